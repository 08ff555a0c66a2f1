#include "app/model_classes.h"

#include "documents/cost_table_list.h"
#include "documents/dynamic_data.h"
#include "documents/macro_list.h"
#include "model/basic_list.h"
#include "model/node_kinds.h"
#include "model/object_node.h"
#include "model/struct_node.h"

namespace qv::app {

void RegisterModelClasses() {
    // The plain node first: it is the fallback the node classes then override by kind.
    model::RegisterObjectNodeClass();
    model::RegisterNodeKindClasses();
    model::RegisterStructureClasses();
    // The resource summary is the structure nodes' record "c".
    model::RegisterBasicListClass();

    // Document records the structure nodes own: the macro list is their record "m".
    documents::RegisterMacroListClass();
    // The cost tables are the structure nodes' record "f".
    documents::RegisterCostTableListClass();
    // The dynamic fee data is their record "d".
    documents::RegisterDynamicDataClass();
}

}  // namespace qv::app
