// The project window's holders of node pointers, told that a node leaves the tree (see
// node_leaving.h): each lets go at once, and what was dropped is filled again from the model
// once the call that removed the node is over.

#include "model/nodes/object_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/library_dock.h"
#include "project_window/node_leaving.h"
#include "project_window/project_childwin.h"
#include "app/find/find_and_replace_dlg.h"
#include "app/grid/struct_tree_fill.h"
#include "tools/editing/resources/summary/basic_item_source_dlg.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include <vector>

namespace qv::project_window {

namespace {
// Removes every item (with its child items) whose record in ARole the leaving node takes;
// whether any went. The items' records are compared, never followed.
bool dropItems(QTreeWidget* ATree, int ARole, const TLeavingNode& ALeaving) {
    std::vector<QTreeWidgetItem*> gone;
    for (QTreeWidgetItemIterator it(ATree); *it; ++it) {
        bool inGone = false;
        for (QTreeWidgetItem* p = (*it)->parent(); p && !inGone; p = p->parent())
            inGone = std::find(gone.begin(), gone.end(), p) != gone.end();
        if (!inGone && ALeaving.Takes((*it)->data(0, ARole).value<void*>()))
            gone.push_back(*it);
    }
    for (QTreeWidgetItem* item : gone)
        delete item;
    return !gone.empty();
}
}  // namespace

void TProjectChildwin::queueRowPanels() {
    if (FRowPanelsQueued)
        return;
    FRowPanelsQueued = true;
    queue([this] {
        FRowPanelsQueued = false;
        // A background calculation fills every panel again when it ends.
        if (!FCalcThread)
            showRowPanels(FocusedNode());
    });
}

void TProjectChildwin::nodeLeaving(const TLeavingNode& leaving) {
    const model::TFlagGuard guard(updating, true);
    auto goes = [&leaving](const model::TObjectNode* n) { return leaving.Takes(n); };
    // The panels first: removing the grid's row below moves the focus, and nothing of the
    // leaving node may be shown by then.
    if (pgcBudgetBottom)
        switch (pgcBudgetBottom->NodeLeaving(leaving)) {
        case fees::TBudgetBottomPages::TDropped::All:
            queueRowPanels();
            break;
        case fees::TBudgetBottomPages::TDropped::Lines:
            queue([this] {
                if (!FCalcThread)
                    pgcBudgetBottom->ShowNodeDetail(pgcBudgetBottom->TreeNode());
            });
            break;
        case fees::TBudgetBottomPages::TDropped::None:
            break;
        }
    if (LibraryDock)
        LibraryDock->ForgetNodes(goes);
    app::FindAndReplaceRemoveNode(leaving.Node());
    // The source window is one for the program: it forgets only the nodes it named.
    if (tools::editing::TBasicItemProSourceDlg* source = tools::editing::ExistingBasicItemProSourceDlg())
        source->ForgetNodes(goes);
    if (dropItems(lstReference, app::kStructNodeRole, leaving))
        queue([this] { FillDivisionIndex(); });
    // A structure node that goes was handed over before (see TBillGridTools::BeforeDeleteNode);
    // its item and those below it go with it.
    if (leaving.Node()->NodeType == model::ntStruct)
        dropItems(tvStructTree, app::kStructNodeRole, leaving);
    FSource.NodeLeaving(leaving.Node());
}

}  // namespace qv::project_window
