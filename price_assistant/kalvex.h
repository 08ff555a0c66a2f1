#pragma once
// The exports of the price-assistant bridge plug-in, in the call forms of the plug-in
// interface: the whole resource summary of the open project's current node, or the lines
// the user selected on the resource page, offered to the outside price assistant while the
// program is locked.

#include <cstdint>

namespace qv::model {
class ISheetNode;
class ISearchCustomNodeList;
}  // namespace qv::model
namespace qv::documents {
class IProjectFile;
}

extern "C" {
// The open-project form. Modified stays 0: the prices mark the document through the setters.
void LoadBasicListfrm(void* AppHandle, qv::documents::IProjectFile* File, int32_t* Modified);
// The node-list form with the selected resource lines; always 0.
int32_t LoadCurBasicItemfrm(void* AppHandle, qv::documents::IProjectFile* File, qv::model::ISheetNode* Sheet,
                            qv::model::ISearchCustomNodeList* Nodes);
}
