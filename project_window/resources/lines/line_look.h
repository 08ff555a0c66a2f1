#pragma once
// How a cell of a resource line is drawn in the line list and in its submitted (audit)
// counterpart: the font colour by conversion mode (new blue, deleted purple, replacing green,
// replaced teal, otherwise olive when converted), the actual price red or green against the
// norm price, a changed coefficient red.

#include "project_window/value_lists.h"

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window::lines {

QColor LineModeColor(const model::TObjectNode* ALine);
// Lines taken out by a conversion are struck out.
bool LineStruckOut(const model::TObjectNode* ALine);
// The look of column ACol (of the thirteen list columns) of a line; ARead only: unselected
// cells take the info background.
TCellLook ResourceLineLook(const model::TObjectNode* ALine, int ACol, bool AReadOnly, bool ASelected);

}  // namespace qv::project_window::lines
