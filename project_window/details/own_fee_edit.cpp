/*
 * Decides which fee cells can be typed into, and carries a typed text from the shown item to the
 * item at the same position in the node's record. The shown item may belong to another record, so
 * it serves only for comparison and position.
 */
#include "project_window/details/own_fee_edit.h"

#include "documents/records/fee.h"
#include "model/content/obj_data.h"
#include "model/nodes/object_node.h"

namespace qv::project_window::details {

bool FeeCellEditable(bool readOnly, int col) {
    return !readOnly && (col == FeeExpressionColumn || col == FeeRateColumn);
}

bool CommitOwnFeeCell(model::TObjectNode& node, documents::TFeeItem& shown, int col, const QString& typed,
                      const QString& shownRate) {
    const QString text = typed.trimmed();
    // This must come before the record is made, or an unchanged text would give the node a record
    // of its own. The rate is compared with the row's text, not with the item.
    if (col == FeeExpressionColumn ? model::SameLatinText(text, shown.GetExpression())
                                   : col != FeeRateColumn || model::SameLatinText(text, shownRate))
        return false;
    const int index = shown.Owner() ? shown.Owner()->IndexOf(&shown) : -1;
    bool made = false;
    documents::TFee* fee = nullptr;
    if (!node.HasOwnFee() && node.StructNode()) {
        node.CreateOwnFee(node.StructNode());
        made = node.HasOwnFee();
        fee = dynamic_cast<documents::TFee*>(node.Fee.get());
    } else {
        fee = dynamic_cast<documents::TFee*>(node.GetEffectiveFee());
    }
    documents::TFeeItem* item = fee ? fee->GetItems(index) : nullptr;
    if (!item) {
        // Only a record made by this call is dropped; one the node had before stays.
        if (made)
            node.FreeOwnFee();
        return false;
    }
    if (col == FeeExpressionColumn)
        item->SetExpression(text);
    else
        item->SetRate(text);
    return true;
}

}  // namespace qv::project_window::details
