#pragma once
// The script-item dialog as the ration and resource library windows reach it: it lives in the
// editing tools, which build on the library windows, so the program fills this hook at start.
// While it is empty the windows' script-item actions stay disabled.

#include <functional>
#include <memory>

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

struct TScriptNodeTool {
    // A new script node of the kind, not yet in a tree; null on Cancel.
    std::function<std::unique_ptr<model::TObjectNode>(int attrib)> NewScriptNode;
    // Edits a script node; true on OK.
    std::function<bool(model::TObjectNode* node)> EditScriptNode;
};
TScriptNodeTool& ScriptNodeTool();

}  // namespace qv::libraries
