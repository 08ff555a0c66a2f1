#include "model/calc/calc_node.h"

namespace qv::model {

bool TCalcNode::GetValueByCode(const QString& /*ACode*/, double& /*AValue*/) { return false; }

bool TCalcNode::GetStrByCode(const QString& /*ACode*/, QString& /*AValue*/) { return false; }

bool TCalcNode::GetInterface(const TGUID& iid, void** obj) {
    if (iid == ICalcNode::IID) {
        *obj = static_cast<ICalcNode*>(this);
        return true;
    }
    return TBaseNode::GetInterface(iid, obj);
}

}  // namespace qv::model
