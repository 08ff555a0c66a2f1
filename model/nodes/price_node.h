#pragma once
// The resource line of an information price pack: twelve month prices, an information
// price and a supply price.

#include "model/nodes/basic_node.h"
#include "model/nodes/part_node.h"

#include <array>

namespace qv::model {

class TPartNode;

class TPriceNode : public TBasicNode, public TPriceNodeIntf {
public:
    TPriceNode();

    std::array<double, 12> MonthPrices{};
    double InfoPrice = 0;
    double SupplyPrice = 0;

    // Months 1 to 12; 0 (and no change) for any other month.
    double GetMonthPrice(int AMonth) const;
    void SetMonthPrice(int AMonth, double AValue);
    double Getxxj(int AMonth) const { return GetMonthPrice(AMonth); }
    void Setxxj(int AMonth, double AValue) { SetMonthPrice(AMonth, AValue); }
    // Appended directly: no events, no undo, no links.
    TPriceNode* AddPriceNode();
    TPartNode* AddPartNode();

    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;
};

}  // namespace qv::model
