#include "project_window/calc/background_calc_view.h"

#include "app/grid/budget_tree_list.h"
#include "documents/files/project_file.h"
#include "model/core/model_document.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/pages/bill_grid_view.h"
#include "project_window/pages/page_tabs.h"
#include "project_window/bills/bill_grid_tools.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/structure/struct_tree_presenter.h"

#include <QMainWindow>

namespace qv::project_window {

void TBackgroundCalcView::Begin() {
    CloseCellEditor(W.lstBudgetNode);
    W.FPageTabs->RememberRow();
    W.FCalcThread = true;
    // Nothing paints the document's views while the thread owns it.
    W.FFrame->setUpdatesEnabled(false);
    W.lstBudgetNode->SetSource(nullptr);
    // The summary rows answer from their lines, which the thread may free and collect again.
    if (TBasicListPage* page = W.MadeBasicListPage())
        page->LetGoOfLines();
}

void TBackgroundCalcView::End() {
    W.FCalcThread = false;
    W.lstBudgetNode->SetSource(&W.FSource);
    W.FFrame->setUpdatesEnabled(true);
    Refill();
    W.FillBasicList(W.SelectedStructNode());
}

void TBackgroundCalcView::Refill() {
    model::TSheetNode* sheet = W.FSource.Sheet();
    const model::TFlagGuard guard(W.updating, true);
    W.FSource.Reset();
    W.restoreExpansion();
    if (sheet)
        if (model::TObjectNode* focus = W.FPageTabs->SessionRow(sheet))
            W.FocusNode(focus);
    model::TStructNode* n = W.ProFile() ? W.ProFile()->CurrentStructNode() : nullptr;
    W.FStructTree->RefillAndShow(n);
    // The calculation priced every row: the page's totals follow and nothing waits for 计算.
    W.FBillTools->RefreshFooter();
    W.FFiguresStale = false;
    W.RefreshStatusBar();
    // The recalculated values of the row.
    W.showFocusedRowPanels();
}

}  // namespace qv::project_window
