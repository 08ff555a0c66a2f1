// "库" and "换" on the bill toolbar: they show and hide the library dock and the pages under
// the grid ("人材机明细"), and the project keeps both states with the file.

#include "app/frame/action_list.h"
#include "documents/files/project_file.h"
#include "model/core/model_document.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"

#include <QAction>
#include <QDockWidget>
#include <QToolBar>

namespace qv::project_window {

void TProjectChildwin::buildPanelToggles() {
    const QString category = QStringLiteral("3、工程量项目");
    QDockWidget* dock = LibraryDock ? LibraryDock->tbxdckblpnlDB : nullptr;
    auto add = [&](const char* AName, const char* ACaption, const char* AHint) {
        QAction* a = actlst1->Add(QString::fromLatin1(AName), QString::fromUtf8(ACaption), category, {},
                                  QString::fromUtf8(AHint));
        a->setCheckable(true);
        tbBudget->addAction(a);
        return a;
    };
    QAction* library = add("tbxvsbltytgltm2", "库", "显示/隐藏数据浏览");
    QAction* exchange = add("tbxvsbltytgltm3", "换", "显示/隐藏人材机明细");
    actlst1->SetExecute(library->objectName(), [this, dock](QAction* a) {
        if (!dock)
            return;
        dock->setVisible(a->isChecked());
        if (ProFile())
            ProFile()->ShowDataBrowser = a->isChecked();
    });
    actlst1->SetUpdate(library->objectName(), [this, dock](QAction* a) {
        a->setEnabled(dock && ProFile());
        a->setChecked(dock && !dock->isHidden());
    });
    actlst1->SetExecute(exchange->objectName(), [this](QAction* a) {
        if (!pgcBudgetBottom)
            return;
        pgcBudgetBottom->setVisible(a->isChecked());
        if (ProFile())
            ProFile()->ShowExchangePanel = a->isChecked();
    });
    actlst1->SetUpdate(exchange->objectName(), [this](QAction* a) {
        a->setEnabled(pgcBudgetBottom && ProFile());
        a->setChecked(pgcBudgetBottom && !pgcBudgetBottom->isHidden());
    });
    // The dock's own close button counts as "库" too. Its own hidden state is what is kept, not
    // the signal's value, which is also false while the whole window is hidden.
    if (dock)
        connect(dock, &QDockWidget::visibilityChanged, this, [this, dock] {
            if (!updating && ProFile())
                ProFile()->ShowDataBrowser = !dock->isHidden();
        });
}

void TProjectChildwin::ApplyPanelToggles() {
    documents::TProjectFile* f = ProFile();
    if (!f)
        return;
    const model::TFlagGuard quiet(updating, true);
    if (LibraryDock)
        LibraryDock->tbxdckblpnlDB->setVisible(f->ShowDataBrowser);
    if (pgcBudgetBottom)
        pgcBudgetBottom->setVisible(f->ShowExchangePanel);
}

}  // namespace qv::project_window
