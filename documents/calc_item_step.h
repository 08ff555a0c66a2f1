#pragma once
// The document's adapter between its calc-list steps and the cost tables.

#include "documents/calc_item.h"
#include "documents/cost_table_site.h"

#include <memory>

namespace qv::documents {

// A calc-list step as a calculating cost table or parameter table uses it: bound to a step
// of the list, or owning a step without list (for code lookups only).
class TCalcItemStep : public TCostTableStep {
public:
    explicit TCalcItemStep(TCalcItem* AStep) : fStep(AStep) {}
    explicit TCalcItemStep(std::unique_ptr<TCalcItem> AOwned)
        : fOwned(std::move(AOwned)), fStep(fOwned.get()) {}
    void Bind(TCalcItem* AStep) { fStep = AStep; }

    int Kind() const override { return fStep->Kind; }
    void SetKind(int AKind) override { fStep->Kind = AKind; }
    void ClearValues() override { fStep->ClearValues(); }
    const model::TCalcNode* CurrentObject() const override { return fStep->Current; }
    model::ICalcNode* CalcNode() override { return fStep; }

private:
    std::unique_ptr<TCalcItem> fOwned;
    TCalcItem* fStep;
};

}  // namespace qv::documents
