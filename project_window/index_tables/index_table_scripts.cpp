/*
 * Offers two modal source look-ups to scripts by handing the host a callback that declares them on
 * a script engine. Each call turns its first argument into a structure node and passes it on with
 * the name.
 */
#include "project_window/index_tables/index_table_scripts.h"

#include "model/structure/struct_node.h"
#include "platform/pascal/script_engine.h"
#include "scripting/script_host.h"
#include "tools/pricing/index/index_tools.h"

namespace qv::project_window::index_tables {

namespace {
// Scripts hand structure nodes as the binding's node objects.
model::TStructNode* structNodeArg(const pascal::TCall& c, int AIndex) {
    // Yields null when the script passes a node of another kind; both procedures then do nothing.
    return dynamic_cast<model::TStructNode*>(c.Obj<model::TCustomNode>(AIndex));
}
}  // namespace

void RegisterIndexTableScripts(scripting::TScriptHost& host) {
    // The lambda captures nothing, so the host may keep it after this function returns.
    host.SetWindowRegistration([](pascal::TScriptEngine& e) {
        e.AddFunction("procedure ShowIndexTableBudgetNodeSource(ACurStructNode:TStructNode;AIndexName:string)",
                      [](pascal::TCall& c) {
                          if (model::TStructNode* n = structNodeArg(c, 0))
                              tools::pricing::ShowIndexItemSource(n, c.Str(1));
                      });
        e.AddFunction("procedure ShowIndexTableBasicItemSource(ACurStructNode:TStructNode;AdcName:string)",
                      [](pascal::TCall& c) {
                          if (model::TStructNode* n = structNodeArg(c, 0))
                              tools::pricing::ShowBulkMaterialSource(n, c.Str(1));
                      });
    });
}

}  // namespace qv::project_window::index_tables
