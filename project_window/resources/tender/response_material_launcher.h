#pragma once
// The response material picker of a bill that answers a tender (the bill grid's double click
// on its picture column), and the chosen material added under the bill.

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

// The picture column's id in the bill grid's column set.
inline constexpr int BillPictureColumnId = 2;

// Opens "响应材料" for the bill and the shown unit; the material chosen joins the bill (before a
// trailing blank row) with the quantity "Q" as a line added by hand. False when nothing was
// added (read-only window, no unit shown, no answer GUID, cancelled).
bool RespondBillMaterial(TProjectChildwin& AWindow, model::TObjectNode* ABill);

}  // namespace qv::project_window
