#pragma once
// The expression button of the cost grids (the cost-table page's and the index tables'): the
// editor of a cell in an expression column carries "...", which posts the pending edit and opens
// "编辑表达式" on the cell's value with the table as context.

#include <QString>

#include <functional>

class QAbstractItemDelegate;
class QWidget;

namespace qv::documents {
class TCostTable;
class TProjectFile;
}  // namespace qv::documents

namespace qv::project_window {

// Adds the button to AEditor when it is a line edit; a press commits and closes the edit
// through ADelegate, then runs AClick.
void AttachCostExpressionButton(QWidget* AEditor, QAbstractItemDelegate* ADelegate, std::function<void()> AClick);

// Opens the editor on the value AValueCol of row ARow; true when a text other than the old one
// (ignoring case) was stored.
bool EditCostCellExpression(documents::TCostTable& ATable, int ARow, int AValueCol, documents::TProjectFile* AFile);

}  // namespace qv::project_window
