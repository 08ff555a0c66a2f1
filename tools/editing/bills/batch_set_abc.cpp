/*
 * Applies one set of choices to many lines. FindChoiceColumns supplies the row kind of each choice
 * column, and ApplyBatchABC combines it with the kind of a line to decide the value to store.
 * Local cost is handled separately from the columns and may also tick the line's ancestors.
 */
#include "tools/editing/bills/batch_set_abc.h"

#include "model/content/obj_view.h"
#include "model/interfaces/object_node_intf.h"
#include "model/nodes/object_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"

namespace qv::tools::editing {

using model::TObjectNode;

std::array<TChoiceColumn, 3> FindChoiceColumns(const model::TBudgetColumn* AColumns) {
    std::array<TChoiceColumn, 3> out;
    if (!AColumns)
        return out;
    const QString names[] = {QStringLiteral("A选择"), QStringLiteral("B选择"), QStringLiteral("C选择")};
    for (int i = 0; i < AColumns->GetColumnCount(); ++i) {
        const model::TColumn* c = AColumns->GetColumns(i);
        if (!c)
            continue;
        // The first column with a given code wins, because a filled slot has an Index of 0 or
        // more. A slot never filled keeps Index -1 and RowKind 0.
        for (int k = 0; k < 3; ++k)
            if (c->fCode == names[k] && out[size_t(k)].Index < 0)
                out[size_t(k)] = {i, c->fCaption, int(c->fColumnStyle)};
        if (c->fCode == names[2])
            break;
    }
    return out;
}

// For a norm item in a bill in a division, all three get the tick and the page does not. A struct
// node also ends the climb, and a null line does nothing.
void SetLocalCostUpwards(TObjectNode* ALine) {
    TObjectNode* page = ALine ? ALine->SheetNode() : nullptr;
    for (TObjectNode* n = ALine; n && n != page && n->NodeType != model::ntStruct; n = n->ParentNode())
        n->SetLocalCost(true);
}

namespace {

// The value "set" gives a line by the column's row-kind rule; false: the rule leaves it alone.
bool setValueFor(int ARowKind, const TObjectNode* ALine, bool& AValue) {
    switch (ARowKind) {
    case 2: AValue = true; return true;
    case 7: AValue = ALine->Attrib == model::saPart; return true;
    case 8: AValue = ALine->Attrib == model::saBill; return true;
    case 9: AValue = ALine->Attrib == model::saRation; return true;
    default: return false;
    }
}

void setChoice(TObjectNode* ALine, int AGroup, bool AValue) {
    auto* v = static_cast<model::TObjViewIntf*>(ALine->View.get());
    switch (AGroup) {
    case 0: v->SetA_XZ(AValue); break;
    case 1: v->SetB_XZ(AValue); break;
    default: v->SetC_XZ(AValue); break;
    }
}

}  // namespace

void ApplyBatchABC(const std::vector<TObjectNode*>& ALines, const std::array<TChoiceColumn, 3>& AColumns,
                   const TBatchABCChoice& AChoice) {
    for (TObjectNode* n : ALines) {
        // setChoice uses View unchecked, so lines without one are dropped here, and their local
        // cost stays untouched too.
        if (!n || !n->View)
            continue;
        for (int g = 0; g < 3; ++g) {
            const TChoiceAction a = AChoice.Choices[size_t(g)];
            if (a == TChoiceAction::Clear) {
                // Clearing ignores the row kind, so it works even for a group whose column was not
                // found, where setting does nothing.
                setChoice(n, g, false);
            } else if (a == TChoiceAction::Set) {
                bool value = false;
                if (setValueFor(AColumns[size_t(g)].RowKind, n, value))
                    setChoice(n, g, value);
            }
        }
        if (AChoice.LocalCost == TLocalCostAction::Select) {
            // A blank line is ticked alone, without its ancestors. Kinds not named here are left
            // as they are.
            if (n->Attrib == model::saBlank)
                n->SetLocalCost(true);
            else if (n->Attrib == model::saPart || n->Attrib == model::saBill || n->Attrib == model::saRation)
                SetLocalCostUpwards(n);
        } else if (AChoice.LocalCost == TLocalCostAction::Cancel) {
            // Cancelling stays on the line itself; ticks on its ancestors remain.
            n->SetLocalCost(false);
        }
    }
}

}  // namespace qv::tools::editing
