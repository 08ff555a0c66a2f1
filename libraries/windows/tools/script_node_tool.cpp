#include "libraries/windows/tools/script_node_tool.h"

namespace qv::libraries {

TScriptNodeTool& ScriptNodeTool() {
    static TScriptNodeTool tool;
    return tool;
}

}  // namespace qv::libraries
