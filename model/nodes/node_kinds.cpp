/*
 * Fills the node factory with creators for five node kinds, so that a node can later be made from
 * its kind number alone.
 */
#include "model/nodes/node_kinds.h"

#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/node_factory.h"
#include "model/nodes/part_node.h"
#include "model/nodes/price_node.h"
#include "model/nodes/ration_node.h"

namespace qv::model {

namespace {
template <class T>
void Register(TNodeType AKind) {
    // The lambda captures nothing and makes a new node on each call.
    RegisterNodeClass(AKind, [] { return std::make_unique<T>(); });
}
}  // namespace

void RegisterNodeKindClasses() {
    Register<TPartNode>(ntPart);
    Register<TBillNode>(ntBill);
    Register<TRationNode>(ntRation);
    Register<TBasicNode>(ntBasic);
    Register<TPriceNode>(ntPrice);
}

}  // namespace qv::model
