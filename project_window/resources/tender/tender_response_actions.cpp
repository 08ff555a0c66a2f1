/*
 * Adds the respond and undo actions to the summary page's menu and runs them on the structure node
 * selected in the window. One update routine sets visibility and enabling from the project, the
 * selection and the focused item, and both handlers call it again before they act. Each handler
 * changes the model first, recalculates if the project has automatic calculation on, and then
 * refills the grid, since the rows shown date from before the change.
 */
#include "project_window/resources/tender/tender_response_actions.h"

#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/grid/tree_list_source.h"
#include "documents/files/auto_calc_guard.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_cell_rules.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/tender/undo_response.h"
#include "tools/editing/resources/tender/tender_response.h"
#include "tools/editing/resources/tender/tender_response_dlg.h"

#include <QAction>
#include <QMenu>

namespace qv::project_window {

TTenderResponseActions::TTenderResponseActions(TBasicListPage* APage, TProjectChildwin* AWindow, QMenu* AMenu)
    : QObject(APage), FPage(APage), FWindow(AWindow) {
    setObjectName(QStringLiteral("TenderResponseActions"));
    AMenu->addSeparator();
    actBasicList_Response = AMenu->addAction(QStringLiteral("响应招标材料"));
    actBasicList_Response->setObjectName(QStringLiteral("actBasicList_Response"));
    actBasicList_UndoResponse = AMenu->addAction(QStringLiteral("撤消响应材料"));
    actBasicList_UndoResponse->setObjectName(QStringLiteral("actBasicList_UndoResponse"));
    connect(actBasicList_Response, &QAction::triggered, this, [this] { actBasicList_ResponseExecute(); });
    connect(actBasicList_UndoResponse, &QAction::triggered, this, [this] { actBasicList_UndoResponseExecute(); });
    // The state is worked out anew each time the menu opens, as selection, focus and read-only
    // state can change in between without a call to this object.
    connect(AMenu, &QMenu::aboutToShow, this, [this] { Update(); });
    Update();
}

void TTenderResponseActions::Update() {
    documents::TProjectFile* f = FWindow->ProFile();
    model::TStructNode* node = FWindow->SelectedStructNode();
    const bool tender = f && f->StructRoot() && f->StructRoot()->IsTender;
    // Implies a loaded project and a selected node, so both enable tests below build on it.
    // Visibility depends on the tender flag alone: in a read-only tender project the actions are
    // shown but disabled.
    const bool editable = tender && !FWindow->IsReadOnly() && node;
    const model::TObjectNode* materials = tools::editing::TenderMaterialsOf(node);
    actBasicList_Response->setVisible(tender);
    actBasicList_UndoResponse->setVisible(tender);
    actBasicList_Response->setEnabled(editable && materials && materials->NodeCount() > 0 &&
                                      FPage->FocusedItem() != nullptr);
    actBasicList_UndoResponse->setEnabled(editable);
}

void TTenderResponseActions::actBasicList_ResponseExecute() {
    // An action can be triggered without the menu having just opened, so the enabled state is
    // refreshed before it is relied on.
    Update();
    documents::TProjectFile* f = FWindow->ProFile();
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (!actBasicList_Response->isEnabled() || !f || !node)
        return;
    if (!tools::editing::ShowTenderResponseDlg(node, f->FileRule->ShowMainBasicTables(), FWindow))
        return;
    // For the whole project the summary lists are rebuilt and shown before the optional
    // calculation of the entire file. For any other node only that node is calculated, and only
    // with automatic calculation on.
    if (IsWholeProject(node)) {
        app::ShowWaitForm(QStringLiteral("统计工料机..."), 0);
        f->StructRoot()->RebuildBasicLists();
        FWindow->FillBasicList(node);
        app::HideWaitForm();
        if (f->HasAutoCalc())
            f->Calc();
    } else if (f->HasAutoCalc()) {
        node->Calc();
    }
    // The grid shows the summary as the recalculation left it.
    FWindow->FillBasicList(node);
    FWindow->SetModified(true);
}

void TTenderResponseActions::actBasicList_UndoResponseExecute() {
    Update();
    documents::TProjectFile* f = FWindow->ProFile();
    model::TStructNode* node = FWindow->SelectedStructNode();
    if (!actBasicList_UndoResponse->isEnabled() || !f || !node)
        return;
    if (!app::ConfirmYesNo(QStringLiteral("是否撤消响应材料?")))
        return;
    // The items are taken from the grid's rows, so only materials listed on the page at this
    // moment can be taken back. Rows without an item may enter as null; the filter drops them.
    std::vector<model::TBasicItem*> rows;
    for (int i = 0; i < FPage->RowCount(); ++i)
        rows.push_back(FPage->ItemOfRow(i));
    const std::vector<model::TBasicItem*> items = TenderResponseItems(rows);
    if (items.empty()) {
        app::ShowWarning(QStringLiteral("无招标要求响应的材料?"));
        return;
    }
    app::TBudgetTreeList* grid = FPage->lstBasicList;
    // The position is remembered as a row number, not as an item pointer, because the undo and the
    // refills may remove the item. It is -1 when the grid has no source.
    const int focused = grid->Source() ? FPage->RowOfItem(FPage->FocusedItem()) : -1;
    bool handled = false;
    {
        // One recalculation at the end, however many lines change.
        documents::TAutoCalcGuard guard(f);
        // The inner block ends the guard's life here, before the refill and the check for
        // automatic calculation below.
        handled = UndoTenderResponse(node, items);
    }
    // The grid is refilled even when no line was handled; a second fill follows only if a
    // calculation has changed the figures again.
    FWindow->FillBasicList(node);
    if (handled && f->HasAutoCalc()) {
        f->StructRoot()->Calc();
        FWindow->FillBasicList(node);
    }
    // The list may have become shorter: with row 7 focused before and five rows left, the focus is
    // not set. Otherwise the same position is focused, which may now hold a different item.
    if (focused >= 0 && focused < FPage->RowCount() && grid->Source())
        grid->SetFocusedNode(grid->Source()->Row(app::TTreeListRow(), focused));
    FWindow->SetModified(true);
}

}  // namespace qv::project_window
