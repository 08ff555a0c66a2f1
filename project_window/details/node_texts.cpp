/*
 * Narrows a row to a bill or a norm item, then reads or writes the field in which that type keeps
 * the memo text. Readers and writers narrow through the same two helpers, so both accept the same
 * node types. The page memory at the end is a separate small table indexed by row kind.
 */
#include "project_window/details/node_texts.h"

#include "model/nodes/bill_node.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"

namespace qv::project_window::details {

namespace {
// The const is cast away so that readers and writers can share one lookup; a reader must not
// change the node through the result.
model::TBillNode* billOf(const model::TObjectNode* n) {
    return n && n->NodeType == model::ntBill ? dynamic_cast<model::TBillNode*>(const_cast<model::TObjectNode*>(n))
                                             : nullptr;
}
model::TRationNode* rationOf(const model::TObjectNode* n) {
    return n && n->NodeType == model::ntRation
               ? dynamic_cast<model::TRationNode*>(const_cast<model::TObjectNode*>(n))
               : nullptr;
}
}  // namespace

QString WorkContentText(const model::TObjectNode* n) {
    if (model::TBillNode* b = billOf(n))
        return b->Content.ToStringList().join(u'\n');
    if (model::TRationNode* r = rationOf(n))
        return r->JobContent;
    return {};
}

QString CalcRuleText(const model::TObjectNode* n) {
    if (model::TBillNode* b = billOf(n))
        return b->CalcRate;
    if (model::TRationNode* r = rationOf(n))
        return r->AnNote;
    return {};
}

bool StoreWorkContent(model::TObjectNode* n, const QString& text) {
    // A blank row is refused even when its node is a bill or norm item, though the readers still
    // return its text.
    if (!n || n->Attrib == model::saBlank)
        return false;
    if (model::TBillNode* b = billOf(n)) {
        b->SetContent(text);
        return true;
    }
    if (model::TRationNode* r = rationOf(n)) {
        r->JobContent = text;
        return true;
    }
    return false;
}

bool StoreCalcRule(model::TObjectNode* n, const QString& text) {
    if (!n || n->Attrib == model::saBlank)
        return false;
    if (model::TBillNode* b = billOf(n)) {
        b->CalcRate = text;
        return true;
    }
    if (model::TRationNode* r = rationOf(n)) {
        r->AnNote = text;
        return true;
    }
    return false;
}

QStringList RationNamesAsFeatures(const model::TObjectNode* bill) {
    QStringList out;
    if (!bill)
        return out;
    for (int i = 0; i < bill->NodeCount(); ++i) {
        const model::TObjectNode* c = bill->Nodes(i);
        // Names that pass keep the order of the rows, duplicates included; a row without a view
        // has no name to give.
        if (c->PostionMode == model::pmtExchagnePage || !c->View)
            continue;
        if (!c->View->Name.isEmpty())
            out << c->View->Name;
    }
    return out;
}

void TBottomPageMemory::Remember(int attrib, int page) {
    // The table covers kinds 0 to 14. The sign is tested before the cast, because a negative kind
    // would become a huge index.
    if (attrib >= 0 && attrib < int(FPages.size()))
        FPages[size_t(attrib)] = page;
}

int TBottomPageMemory::PageFor(int attrib) const {
    return attrib >= 0 && attrib < int(FPages.size()) ? FPages[size_t(attrib)] : -1;
}

}  // namespace qv::project_window::details
