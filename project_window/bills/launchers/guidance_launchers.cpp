// "快速修改项目特征" on the focused bill, and "清单指引" dropped under the code cell.

#include "project_window/bills/launchers/guidance_launchers.h"

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/grid/row_kind.h"
#include "app/system/client_system.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/object_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/project_childwin.h"
#include "tools/editing/features/indscontent_dlg.h"
#include "tools/editing/features/quick_features.h"
#include "tools/editing/guidance/bill_guide_popup.h"
#include "tools/editing/guidance/edit_qd_zy_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "project_window/bills/launchers/double_click_dispatch.h"
#include "project_window/library_dock.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"

#include <QTabWidget>

#include <QGuiApplication>
#include <QScreen>
#include <QTreeView>

#include <QAction>
#include <QMenu>

namespace qv::project_window {

using model::TObjectNode;

namespace {

// The row itself is opened first, then the children that have children of their own; leaves are
// skipped, having nothing to open.
void expandWithDescendants(TProjectChildwin& W, TObjectNode* ANode) {
    W.lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(ANode), true);
    for (int i = 0; i < ANode->NodeCount(); ++i)
        if (TObjectNode* c = ANode->Nodes(i); c && c->NodeCount() > 0)
            expandWithDescendants(W, c);
}

// The dialog reports acceptance and change separately. Acceptance also opens the bill's rows,
// while a change made before a cancelled dialog still marks the bill and the project as modified.
void runQuickFeatures(TProjectChildwin& W) {
    auto* bill = dynamic_cast<model::TBillNode*>(W.FocusedNode());
    if (!bill || W.IsReadOnly())
        return;
    const QString dir = app::ClientSystem() ? app::ClientSystem()->GetEnterpriseQuotaDir() : QString();
    bool changed = false;
    const bool ok = tools::editing::ShowIndscontentDlg(bill, tools::editing::FeatureChoicesFile(dir), &W, &changed);
    if (ok)
        expandWithDescendants(W, bill);
    if (ok || changed) {
        W.Source().MarkChanged(bill);
        W.SetModified(true);
    }
}

}  // namespace

// Doubles as the precondition of ShowBillGuidePopup: the file must be writable, the code column
// focused, and the row a norm item or blank row directly under a bill.
TObjectNode* GuidePopupBill(TProjectChildwin& W) {
    TObjectNode* n = W.FocusedNode();
    const int kind = app::RowKind(n);
    if (!n || W.IsReadOnly() || W.lstBudgetNode->AbsFocusedColumn() != kColumnCode ||
        (kind != model::saRation && kind != model::saBlank))
        return nullptr;
    TObjectNode* parent = n->ParentNode();
    return app::RowKind(parent) == model::saBill ? parent : nullptr;
}

bool ShowBillGuidePopup(TProjectChildwin& W) {
    auto* bill = dynamic_cast<model::TBillNode*>(GuidePopupBill(W));
    app::TShareData* share = app::ShareData();
    if (!bill)
        return false;
    // One pop-up per window, kept between uses.
    auto* popup = W.findChild<tools::editing::TEditQdZyDlg*>(QStringLiteral("TEditQdZyDlg"));
    if (!popup)
        popup = new tools::editing::TEditQdZyDlg(&W);
    app::TBudgetTreeList* grid = W.lstBudgetNode;
    const app::TTreeListRow row = grid->FocusedNode();
    app::TBudgetTreeListColumn* column = nullptr;
    // Columns are matched by their fixed index, as their position in the grid may differ from it.
    // Without a match the pop-up is not moved.
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i)->AbsoluteIndex == kColumnCode)
            column = grid->Column(i);
    if (column) {
        // A column can sit in a frozen band with a view of its own, so the cell is measured in the
        // view that shows it. visualRect is relative to that viewport and has to be mapped to
        // screen coordinates.
        QTreeView* view = grid->ViewOf(column);
        const QModelIndex at = grid->IndexOf(row, column);
        const QRect cell(view->viewport()->mapToGlobal(view->visualRect(at).topLeft()), view->visualRect(at).size());
        QScreen* screen = QGuiApplication::screenAt(cell.center());
        // When no screen holds the cell's centre, an area of 65536 by 65536 stands in for the
        // screen's bounds.
        const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1 << 16, 1 << 16);
        popup->move(tools::editing::GuidePopupPosition(cell, popup->size(), area));
    }
    // The bill, file and library go in before the filling, as the pop-up is reused and would
    // otherwise still hold those of its last use.
    popup->SetBill(bill, W.ProFile(), share ? share->BudgetDataBase.get() : nullptr);
    popup->FillGuidance();
    // A cancelled pop-up returns before the bill is marked, so the project's modified state is
    // left alone.
    if (app::ExecDialog(popup) != QDialog::Accepted)
        return false;
    W.Source().MarkChanged(bill);
    W.SetModified(true);
    return true;
}

bool ShowRationInLibrary(TProjectChildwin& W, TObjectNode* ARation) {
    if (!W.LibraryDock || !ARation)
        return false;
    libraries::TDataBaseViewDlg* frame = W.LibraryDock->FrameOfKind(model::saRation);
    if (!frame)
        return false;
    auto* current = qobject_cast<libraries::TDataBaseViewDlg*>(W.LibraryDock->sbxpgcDB->currentWidget());
    // A current tab that already shows the ration kind is kept; otherwise the ration frame is
    // brought to the front.
    if (!current || current->LibraryKind != model::saRation)
        W.LibraryDock->sbxpgcDB->setCurrentWidget(frame);
    const model::TObjData* data = ARation->Data();
    // The node's data code is preferred, and the view's serves when there is no data. This check
    // follows the tab switch, so the ration tab is in front even when false is returned for a code
    // without digits or capitals.
    if (LibrarySearchCode(data ? data->Code : ARation->View->GetCode()).isEmpty())
        return false;
    // The frame finds the entry among its groups and shows its chapter with the entry focused;
    // a code no library holds leaves the frame as it was.
    return frame->LocateNode(ARation);
}

// The action made here is also what the double click triggers by name and whose visibility
// BillGridClickFacts reads, so its name must match there.
void InstallGuidanceLaunchers(TProjectChildwin& W) {
    const QString rows = QStringLiteral("3、工程量项目");
    QAction* quick = W.actlst1->Add(QStringLiteral("actBudget_QuickInds"), QStringLiteral("快速修改项目特征"), rows);
    quick->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    W.addAction(quick);
    W.actlst1->SetExecute(quick->objectName(), [&W](QAction*) { runQuickFeatures(W); });
    // Enabled for a focused bill in a writable document only; a double click obeys this too, since
    // triggerAction refreshes and tests the state.
    W.actlst1->SetUpdate(quick->objectName(), [&W](QAction* a) {
        a->setEnabled(W.Document() && !W.IsReadOnly() && app::RowKind(W.FocusedNode()) == model::saBill);
    });
    if (auto* tools = W.findChild<QMenu*>(QStringLiteral("mnuBudgetFunctions")))
        tools->addAction(quick);
    // The code cell's ellipsis drops the guidance of the row's bill.
    QObject::connect(W.lstBudgetNode, &app::TBudgetTreeList::ButtonClick, &W, [&W](app::TTreeListRow, int col) {
        // The signal comes for other columns' buttons as well; the pop-up then checks the row
        // itself.
        if (col == kColumnCode)
            ShowBillGuidePopup(W);
    });
    InstallCustomDataActions(W);
}

}  // namespace qv::project_window
