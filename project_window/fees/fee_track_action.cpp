#include "project_window/fees/fee_track_action.h"

#include "app/frame/action_list.h"
#include "documents/calc/fee_track.h"
#include "documents/files/project_file.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/summary/summary_totals.h"
#include "tools/pricing/fees/set_fee_track_dlg.h"

#include <QAction>
#include <QEvent>
#include <QLabel>

namespace qv::project_window {

namespace {

// A click on the lamp runs the action.
class TLampClick : public QObject {
public:
    TLampClick(TProjectChildwin& AWindow, QObject* parent) : QObject(parent), W(AWindow) {}
    bool eventFilter(QObject* AObject, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::MouseButtonRelease) {
            if (QAction* a = W.actlst1->Action(QStringLiteral("actOthre_FeeTrack")); a && a->isEnabled())
                a->trigger();
            return true;
        }
        return QObject::eventFilter(AObject, AEvent);
    }

private:
    TProjectChildwin& W;
};

}  // namespace

void actOthre_FeeTrackExecute(TProjectChildwin& W) {
    documents::TProjectFile* f = W.ProFile();
    if (!f || !f->FeeTrack || !tools::pricing::ShowSetFeeTrackDlg(*f->FeeTrack))
        return;
    f->FeeTrack->Calculate();
    W.SetStatusText(FeeTrackStatusText(f->FeeTrack.get()));
    W.SetModified(true);
}

void InstallFeeTrackAction(TProjectChildwin& W) {
    QAction* a = W.actlst1->Add(QStringLiteral("actOthre_FeeTrack"), QStringLiteral("费用跟踪"), QStringLiteral("--状态栏"));
    W.addAction(a);
    W.actlst1->SetExecute(a->objectName(), [&W](QAction*) { actOthre_FeeTrackExecute(W); });
    W.actlst1->SetUpdate(a->objectName(), [&W](QAction* act) { act->setEnabled(W.ProFile() != nullptr); });
    if (W.lblStatusLamp)
        W.lblStatusLamp->installEventFilter(new TLampClick(W, W.lblStatusLamp));
}

}  // namespace qv::project_window
