#pragma once
// Locating a resource item (a finding of the file check, message 1324 kind 2): the unit whose
// resource summary holds it is selected, its resource page comes up and the item's row gets
// the focus.

namespace qv::model {
class TBasicItem;
}

namespace qv::project_window {

class TProjectChildwin;

// False, with nothing changed, when no unit's summary holds the item (it was taken away);
// false after the page came up when a filter keeps its row out of the grid.
bool LocateBasicItem(TProjectChildwin& AWindow, const model::TBasicItem* AItem);

}  // namespace qv::project_window
