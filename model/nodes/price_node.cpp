/*
 * Holds the monthly, information and supply prices of a resource line, adds child lines, and
 * copies and streams these values after the base node's own. Saving and loading use one fixed
 * order, so a change to either must be matched in the other.
 */
#include "model/nodes/price_node.h"

#include "model/nodes/part_node.h"
#include "platform/filer/filer.h"

namespace qv::model {

TPriceNode::TPriceNode() { NodeType = ntPrice; }

double TPriceNode::GetMonthPrice(int AMonth) const {
    return AMonth >= 1 && AMonth <= 12 ? MonthPrices[size_t(AMonth - 1)] : 0;
}

void TPriceNode::SetMonthPrice(int AMonth, double AValue) {
    if (AMonth >= 1 && AMonth <= 12)
        MonthPrices[size_t(AMonth - 1)] = AValue;
}

TPriceNode* TPriceNode::AddPriceNode() {
    auto node = std::make_unique<TPriceNode>();
    // The raw pointer is taken before ownership moves to the child list; the caller gets it
    // without owning the node.
    TPriceNode* raw = node.get();
    AppendChildDirect(std::move(node));
    return raw;
}

TPartNode* TPriceNode::AddPartNode() {
    auto node = std::make_unique<TPartNode>();
    node->Attrib = saPart;
    TPartNode* raw = node.get();
    AppendChildDirect(std::move(node));
    return raw;
}

void TPriceNode::Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                          bool AKeepTenderGuid) {
    TBasicNode::Copyfrom(ASource, AOnlySelf, Afromtemplate, AKeepTenderGuid);
    // A source of another type gives only its base fields, and the prices here stay.
    if (const auto* s = dynamic_cast<const TPriceNode*>(ASource); s && s != this) {
        MonthPrices = s->MonthPrices;
        InfoPrice = s->InfoPrice;
        SupplyPrice = s->SupplyPrice;
    }
}

bool TPriceNode::SaveSelfToWriter(filer::TWriter& w, int AVer) {
    if (!TBasicNode::SaveSelfToWriter(w, AVer))
        return false;
    for (double f : MonthPrices)
        w.WriteFloat(f);
    w.WriteFloat(InfoPrice);
    w.WriteFloat(SupplyPrice);
    return true;
}

bool TPriceNode::LoadSelfFromReader(filer::TReader& r, int AVer) {
    if (!TBasicNode::LoadSelfFromReader(r, AVer))
        return false;
    // A stream that ends early gives false, with the prices read so far already overwritten.
    try {
        for (double& f : MonthPrices)
            f = r.ReadFloat();
        InfoPrice = r.ReadFloat();
        SupplyPrice = r.ReadFloat();
        return true;
    } catch (const filer::EReadError&) {
        return false;
    }
}

}  // namespace qv::model
