#pragma once
// A norm item (定额): a line whose unit price is built up from its resource lines and nested
// norm items, whose children's quantities are consumptions per unit of the item. It carries
// work content and note texts, script parameters, quantity details, its linked sub-items,
// submitted copies for audits and the unit-multiple operations.

#include "model/nodes/object_node.h"

#include <functional>
#include <memory>
#include <vector>

namespace qv::model {

class TAmmountExpression;

class TRationNode : public TObjectNode, public TRationNodeIntf {
public:
    TRationNode();
    ~TRationNode() override;

    // The flags first, so that they pack without gaps.
    bool NeedCalc = false;
    bool NeedCalc2 = false;
    bool ShowExchangeMark = true;
    QString JobContent;
    QString AnNote;
    QString ScriptXParam, ScriptYParam, ScriptZParam;
    TNodePart<TAmmountExpression> AmmountExpression{this};  // quantity details: made on first use
    QString IndexItem;
    double RationFactor = 1.0;
    std::vector<std::unique_ptr<TRationNode>> VsNodes;  // submitted copies, the last in use

    TAmmountExpression* GetAmmountExpression() const override { return AmmountExpression.get(); }
    TRationNode* GetVsNode() const { return VsNodes.empty() ? nullptr : VsNodes.back().get(); }
    void ClearVsNodes() { VsNodes.clear(); }
    TObjExData* GetExData() const { return ExData.get(); }

    void Calculate() override;
    // The script calculation of a script norm item; for others it clears the mark only.
    void Recalc() override;
    bool GetHasExchange() const override;
    bool GetShowExchangeMark() const override { return ShowExchangeMark; }
    void ApplyUnData() override;
    void RevokeUnData() override;
    void Copyfrom(const TObjectNode* ASource, bool AOnlySelf, bool Afromtemplate,
                  bool AKeepTenderGuid) override;
    bool LoadSelfFromReader(filer::TReader& AReader, int AVer) override;
    bool SaveSelfToWriter(filer::TWriter& AWriter, int AVer) override;
    bool SavetoJSONObject(QJsonObject& AObject, int AVer) override;
    bool LoadfromJSONObject(const QJsonObject& AObject, int AVer) override;

    // Evaluates the quantity expression again.
    void ReevaluateAmount();
    // "设置定额为一单位": the item and its lines restated for one unit.
    void BranchOneUnit();
    // The same with the divisor X in place of the stored multiples.
    void SetOneUnitBy(double X);
    // "设置定额原单位": the item restated for the multiple AMultiple and the units AUnitText
    // (the library's), by X = the library record's multiple / AMultiple; nothing when X is 0
    // or 1. ALibraryUnits answers a child norm item's units in its library (empty when not
    // found); without it child norm items count as not found.
    void BranchUnit(int AMultiple, const QString& AUnitText,
                    const std::function<QString(const TObjectNode*)>& ALibraryUnits = {});
    // The conversion description: conversions, coefficients, added and removed lines.
    QString GetExchangeText() const;

private:
    void CalculateParts(bool ALibrary);
    void ApplyGroupPriceLine(const QString& ALine);
    void ScaleToOneUnit(double ADataDivisor, double AViewDivisor, bool AStoredMultiples);
};

}  // namespace qv::model
