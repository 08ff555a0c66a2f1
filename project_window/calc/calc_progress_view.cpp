/*
 * Shows and hides the signs of a running calculation in the project window. BeforeCalc and
 * AfterCalc must come in pairs; FDepth counts the nesting, and what the outermost begin stored
 * decides what the matching end undoes.
 */
#include "project_window/calc/calc_progress_view.h"

#include "app/windows/animate.h"
#include "app/windows/progress_form.h"
#include "documents/files/project_file.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/summary/summary_totals.h"

#include <QApplication>
#include <QTreeWidget>

namespace qv::project_window {

void TCalcProgressView::BeforeCalc(bool AAutoCalc) {
    if (FDepth++ > 0)
        return;
    FAsked = !AAutoCalc && !W.CalcThreadRunning();
    if (FAsked) {
        const app::TProgressForm* form = app::ProgressForm();
        FWaitOwned = !(form && form->isVisible());
        if (FWaitOwned) {
            // Taken before the wait window appears, which could become the active window itself.
            FActiveBefore = QApplication::activeWindow();
            app::ShowWaitForm(QStringLiteral("计算分析数据..."), 0);
        }
    }
    if (W.aniStatusCalc) {
        W.aniStatusCalc->show();
        W.aniStatusCalc->Play();
    }
    W.RefreshStatusBar();
}

void TCalcProgressView::AfterCalc(bool) {
    // An end without a begin is ignored, so the depth does not fall below zero.
    if (FDepth == 0 || --FDepth > 0)
        return;
    if (FAsked) {
        if (FWaitOwned) {
            app::HideWaitForm();
            // The pointer is null if that window was destroyed meanwhile; a hidden or disabled one
            // is not activated.
            if (QWidget* back = FActiveBefore.data();
                back && back->isVisible() && back->isEnabled() && QApplication::activeWindow() != back)
                back->activateWindow();
        }
        FWaitOwned = false;
        FActiveBefore = nullptr;
        W.SetModified(true);
    }
    FAsked = false;
    if (documents::TProjectFile* f = W.ProFile())
        W.SetStatusText(FeeTrackStatusText(f->FeeTrack.get()));
    if (W.aniStatusCalc) {
        W.aniStatusCalc->Stop();
        W.aniStatusCalc->hide();
    }
}

}  // namespace qv::project_window
