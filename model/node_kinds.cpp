/*
 * Ties five node types to factories that make a fresh node on each call, so that code holding only
 * a TNodeType value can create the matching class.
 */
#include "model/node_kinds.h"

#include "model/basic_node.h"
#include "model/bill_node.h"
#include "model/node_factory.h"
#include "model/part_node.h"
#include "model/price_node.h"
#include "model/ration_node.h"

namespace qv::model {

namespace {
template <class T>
void Register(TNodeType AKind) {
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
