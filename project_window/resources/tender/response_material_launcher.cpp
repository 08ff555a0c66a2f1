/*
 * Lets the user pick a response material for a bill and hangs the resulting line under that bill.
 * The dialog hands over an owned line, which is prepared while still detached, moved into the
 * bill's children and then evaluated through its document. Only after that are the bill's row
 * expanded and the window marked as modified.
 */
#include "project_window/resources/tender/response_material_launcher.h"

#include "app/grid/budget_tree_list.h"
#include "model/core/model_document.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/project_childwin.h"
#include "tools/editing/resources/tender/response_material_dlg.h"


namespace qv::project_window {

using model::TObjectNode;

bool RespondBillMaterial(TProjectChildwin& W, TObjectNode* ABill) {
    model::TStructNode* unit = W.SelectedStructNode();
    // These tests come before the dialog opens, so a refused bill costs the user no input.
    if (W.IsReadOnly() || !unit || !ABill || ABill->Attrib != model::saBill || ABill->AnswerGuid.isEmpty())
        return false;
    std::unique_ptr<TObjectNode> line = tools::editing::ShowResponseBasicByBillNodeDlg(ABill, unit);
    if (!line)
        return false;
    // Ownership moves into the bill below and leaves the unique_ptr empty, so this raw pointer is
    // kept to reach the line afterwards.
    TObjectNode* added = line.get();
    line->View->AmountExpression = QStringLiteral("Q");
    line->ExchangeMode = model::emtNew;
    // A blank last child stays last: children A, B, blank become A, B, new line, blank. A bill
    // without children takes the plain append.
    TObjectNode* last = ABill->NodeCount() > 0 ? ABill->GetLastChild2() : nullptr;
    if (last && last->Attrib == model::saBlank)
        ABill->InsertNodeBefore(last, std::move(line));
    else
        ABill->AddNode(std::move(line));
    // The quantity follows the bill's from now on.
    if (model::TModelDocument* doc = added->BaseFile())
        doc->ReevaluateAmount(added);
    W.lstBudgetNode->ExpandNode(TBudgetNodeSource::RowOf(ABill), true);
    W.SetModified(true);
    return true;
}

}  // namespace qv::project_window
