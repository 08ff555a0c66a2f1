#include "project_window/library_dock.h"

#include "app/budget_tree_list.h"
#include "app/select_dialogs.h"
#include "documents/data_index.h"
#include "documents/file_rule.h"
#include "documents/library_database.h"
#include "documents/project_file.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "libraries/browser/fast_group_price_dlg.h"
#include "model/object_node.h"
#include "model/struct_node.h"
#include "project_window/project_childwin.h"

#include <QDockWidget>
#include <QMainWindow>
#include <QTabWidget>
#include <QTextBrowser>

namespace qv::project_window {

using libraries::TDataBaseViewDlg;

TLibraryDock::TLibraryDock(TProjectChildwin& window) : QObject(&window), FWindow(window) {
    tbxdckblpnlDB = new QDockWidget(QStringLiteral("数据浏览"), window.FFrame);
    tbxdckblpnlDB->setObjectName(QStringLiteral("tbxdckblpnlDB"));
    tbxdckblpnlDB->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable);
    sbxpgcDB = new QTabWidget(tbxdckblpnlDB);
    sbxpgcDB->setObjectName(QStringLiteral("sbxpgcDB"));
    sbxpgcDB->setTabPosition(QTabWidget::South);
    const char* names[] = {"dbvDataBaseViewA", "dbvDataBaseViewB", "dbvDataBaseViewC", "dbvDataBaseViewD",
                           "dbvDataBaseViewE"};
    const char* captions[] = {"A浏览", "B浏览", "C浏览", "D浏览", "E搜索"};
    for (int i = 0; i < 5; ++i) {
        Frames[size_t(i)] = new TDataBaseViewDlg(sbxpgcDB);
        Frames[size_t(i)]->setObjectName(QString::fromLatin1(names[i]));
        sbxpgcDB->addTab(Frames[size_t(i)], QString::fromUtf8(captions[i]));
    }
    tbxdckblpnlDB->setWidget(sbxpgcDB);
    window.FFrame->addDockWidget(Qt::RightDockWidgetArea, tbxdckblpnlDB);
    window.FFrame->resizeDocks({tbxdckblpnlDB}, {420}, Qt::Horizontal);
}

void TLibraryDock::SetupLibraryFrames() {
    documents::TProjectFile* file = FWindow.ProFile();
    for (int i = 0; i < 5; ++i) {
        TDataBaseViewDlg* f = Frames[size_t(i)];
        f->BudgetFile = file;
        f->HostWindow = this;
        f->FOwnerWindow = &FWindow;
        f->SearchMode = i == 4;
        f->GroupLetter = i == 4 ? 3 : i;
        f->InitFrame();
        f->OnShowDescription = [this](const libraries::TLibraryDescription& d) { showDescription(d); };
        if (i == 4) {
            sbxpgcDB->setTabText(i, QStringLiteral("搜索"));
            sbxpgcDB->setTabVisible(i, true);
            continue;
        }
        const documents::TCheckOrName* page = file ? file->FileRule->GetCheckOrName(i) : nullptr;
        f->LibraryKind = page ? page->Kind : 0;
        sbxpgcDB->setTabVisible(i, !page || page->Shown);
        if (page && !page->Name.isEmpty())
            sbxpgcDB->setTabText(i, page->Name);
    }
    if (file)
        tbxdckblpnlDB->setVisible(file->ShowDataBrowser);
}

void TLibraryDock::ClearLibraries() {
    for (TDataBaseViewDlg* f : Frames)
        f->ClearPanels();
}

void TLibraryDock::RefreshLibraries() {
    for (TDataBaseViewDlg* f : Frames)
        f->InitFrame();
    if (model::TStructNode* n = FWindow.SelectedStructNode())
        SelectGroupForUnit(n->DataBaseIndexStr);
}

void TLibraryDock::SelectGroupForUnit(const QString& dataBaseIndexStr) {
    for (TDataBaseViewDlg* f : Frames)
        if (!f->SearchMode)
            f->SelectGroupForUnit(dataBaseIndexStr);
}

void TLibraryDock::ShowBillGuidance(model::TObjectNode* node) {
    if (TDataBaseViewDlg* f = FrameOfKind(model::saBill))
        f->ShowBillGuidance(node);
}

TDataBaseViewDlg* TLibraryDock::FrameOfKind(int kind) const {
    for (TDataBaseViewDlg* f : Frames)
        if (!f->SearchMode && f->LibraryKind == kind)
            return f;
    return nullptr;
}

void TLibraryDock::ShowFastPrice(model::TObjectNode* node) {
    if (!FastPriceDlg) {
        FastPriceDlg = new libraries::TFastGroupPriceDlg(*this, &FWindow);
        FWindow.HideOnEscape(FastPriceDlg);
    }
    FastPriceDlg->ShowForNode(node);
}

void TLibraryDock::FollowGrid(model::TObjectNode* node) {
    if (FastPriceDlg)
        FastPriceDlg->FollowGrid(node);
}

void TLibraryDock::showDescription(const libraries::TLibraryDescription& d) {
    // The description window shows what is selected while it is open.
    app::TShowDataBaseIntroDlg* dlg = app::DataBaseIntroDlg();
    if (!dlg->isVisible())
        return;
    if (d.Entry) {
        dlg->setWindowTitle(QStringLiteral("章节说明 - ") + d.Entry->GetName());
        dlg->wb1->setPlainText(d.Entry->Code + u' ' + d.Entry->GetName() + u' ' + d.Entry->GetUnits());
    } else if (d.Library) {
        dlg->setWindowTitle(QStringLiteral("章节说明 - ") + d.Library->Name);
        dlg->wb1->setPlainText(d.Library->Name);
    }
}

// ---- host ----------------------------------------------------------------------------------

documents::TProjectFile* TLibraryDock::BrowserProject() { return FWindow.ProFile(); }

model::TObjectNode* TLibraryDock::BrowserFocusedNode() { return FWindow.FocusedNode(); }

model::TObjectNode* TLibraryDock::BrowserParentRowNode() {
    app::TBudgetTreeList* grid = FWindow.lstBudgetNode;
    const app::TTreeListRow row = grid->FocusedNode();
    return row && grid->Source() ? TBudgetNodeSource::NodeOf(grid->Source()->Parent(row)) : nullptr;
}

bool TLibraryDock::BrowserDetailLine(model::TObjectNode*& line) {
    // The resource-detail grid of the focused ration is not part of the window yet: no row.
    line = nullptr;
    return false;
}

model::TStructNode* TLibraryDock::BrowserSelectedStructNode() { return FWindow.SelectedStructNode(); }

bool TLibraryDock::BrowserGridEmpty() { return FWindow.Source().RowCount(0) == 0; }

void TLibraryDock::BrowserAddRow() {
    FWindow.actBudget_AddNodeExecute();
    FWindow.Source().Flush();
}

bool TLibraryDock::BrowserReadOnly() { return FWindow.IsReadOnly(); }

void TLibraryDock::BrowserSetModified() {
    FWindow.Source().Flush();
    FWindow.SetModified(true);
}

void TLibraryDock::BrowserFocusNode(model::TObjectNode* node, bool select) {
    FWindow.Source().Flush();
    FWindow.FocusNode(node);
    if (select && FWindow.FocusedNode() == node)
        FWindow.lstBudgetNode->selectionModel()->select(
            FWindow.lstBudgetNode->currentIndex(), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
}

}  // namespace qv::project_window
