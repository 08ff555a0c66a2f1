#pragma once
// The two procedures of the index-table page that scripts call: the source look-ups of an
// index item and of a big material of a structure node ("来源反查", shown modally).

namespace qv::scripting {
class TScriptHost;
}

namespace qv::project_window::index_tables {

// Registers them with the window's own engine of AHost.
void RegisterIndexTableScripts(scripting::TScriptHost& AHost);

}  // namespace qv::project_window::index_tables
