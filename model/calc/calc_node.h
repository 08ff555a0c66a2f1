#pragma once
// The calculation and value-lookup contract of model objects. The base calculates nothing
// and knows no codes.

#include "model/core/base_node.h"

namespace qv::model {

class TCalcNode : public TBaseNode, public virtual ICalcNode {
public:
    // The id of the calc-list step that is calculating the object at the moment; below 0
    // while it is in no step. Expressions evaluated for the object find their step by it.
    int CalcItemIndex = -1;

    void Calculate() override {}
    void Recalc() override {}
    bool GetValueByCode(const QString& ACode, double& AValue) override;
    bool GetStrByCode(const QString& ACode, QString& AValue) override;
    ICalcNode* GetParentCalcObject() override { return nullptr; }

protected:
    bool GetInterface(const TGUID& iid, void** obj) override;
};

}  // namespace qv::model
