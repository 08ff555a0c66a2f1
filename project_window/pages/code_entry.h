#pragma once
// The code entry of the bill grid's code column: a typed code finds its library bill, norm
// or resource item (or a composite norm code, or a provisional item the user describes) and
// puts it in place of the row, or beside it where the row's parent may not hold it.

#include <QString>

namespace qv::model {
class TObjectNode;
}

namespace qv::project_window {

class TProjectChildwin;

// The node that now stands for the row; null when nothing was found or placed (a warning
// told the user why). A code ending in "." is kept as the row's own code; one ending in "+"
// keeps the row's texts.
model::TObjectNode* ReplaceRowByCode(TProjectChildwin& AWindow, model::TObjectNode* ARow, const QString& ACode);

}  // namespace qv::project_window
