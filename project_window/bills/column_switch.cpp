/*
 * Lets the user edit the set's own columns and the fee columns in one list, then splits the result
 * again. Fee columns exist only in the working copy, behind the set's own, and are matched to
 * their fee items by position.
 */
#include "project_window/bills/column_switch.h"

#include "documents/files/project_file.h"
#include "documents/records/fee.h"
#include "model/structure/budget_column.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/column_sets.h"
#include "project_window/dialogs/dialog_service.h"
#include "project_window/project_childwin.h"

#include <vector>

namespace qv::project_window {

// Until ADialog answers true only the copy changes, so a cancel needs no undo. ADialog must keep
// the count and order of the columns, because the write-back relies on them.
bool SwitchBillColumns(documents::TProjectFile& f, model::TStructNode* n,
                       const std::function<bool(model::TBudgetColumn&)>& ADialog) {
    if (!f.Columns || !n)
        return false;
    model::TBudgetColumn working;
    working.Assign(*f.Columns);
    const int own = working.GetColumnCount();
    // The fee items offered are those whose "显示" flag is set; each column shows as the
    // item's "列显示" says.
    std::vector<documents::TFeeItem*> items;
    // Runs parallel to items: entry k of both belongs to the column at own + k.
    std::vector<TFeeColumnSource> sources;
    // Without a fee object both lists stay empty and the dialog offers just the set's own columns.
    if (auto* fee = dynamic_cast<documents::TFee*>(n->GetFee2()))
        for (int i = 0; i < fee->GetItemCount(); ++i) {
            documents::TFeeItem* item = fee->GetItems(i);
            if (!item->GetVisible())
                continue;
            items.push_back(item);
            sources.push_back({item->GetCode(), item->GetCaption(), item->GetWidth(), item->GetColIndex(),
                               item->GetPoint(), item->GetColor()});
        }
    AppendFeeItemColumns(working, sources);
    // AppendFeeItemColumns marks each new column visible, so the item's own flag has to be applied
    // afterwards.
    for (size_t k = 0; k < items.size(); ++k)
        working.GetColumns(own + int(k))->fVisible = items[k]->GetHasShowColumn();
    if (!ADialog(working))
        return false;
    for (size_t k = 0; k < items.size(); ++k) {
        const model::TColumn& c = *working.GetColumns(own + int(k));
        documents::TFeeItem* item = items[k];
        item->SetHasShowColumn(c.fVisible);
        item->SetCaption(c.fCaption);
        item->SetWidth(c.fColumnSize);
        item->SetPoint(c.fPoint);
        item->SetColor(c.fColor);
    }
    // Cuts the fee columns off before the copy goes back; otherwise they would be stored in the
    // document's set and appended again next time.
    working.SetColumnCount(own);
    f.Columns->Assign(working);
    return true;
}

// The reload comes after the switch succeeded, when the set and fee items already hold the edits.
void actBudget_ColumnExecute(TProjectChildwin& w) {
    documents::TProjectFile* f = w.ProFile();
    model::TStructNode* n = w.SelectedStructNode();
    if (!f || !n)
        return;
    const bool ok = SwitchBillColumns(*f, n, [](model::TBudgetColumn& columns) {
        return ProjectDialogs().ColumnSwitch(columns, app::TColumnEntry::BillGrid, false);
    });
    if (!ok)
        return;
    w.ReloadColumns();
    w.FillFeeList(w.FocusedNode());
    w.SetModified(true);
}

}  // namespace qv::project_window
