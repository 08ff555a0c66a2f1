#pragma once
// Library entries and resource nodes dropped onto the resource-line list "人材机明细": the
// drag's link read as the conversion grid's drop (fees/exchange_rules.h decides and drops a
// resource node), a library entry fetched and placed. The window's list binds these to its
// drag events (resource_line_drop.cpp).

#include "project_window/fees/exchange_rules.h"

#include <memory>

class QMimeData;
class QObject;

namespace qv::documents {
class TProjectFile;
}
namespace qv::model {
class TObjectNode;
}
namespace qv::project_window {
class TBillDragData;
}

namespace qv::project_window::lines {

struct TLineDropFacts {
    bool ReadOnly = false;
    bool HasFocusedRow = false;              // a row is focused (the empty last row counts)
    model::TObjectNode* Line = nullptr;      // the focused row's line; null on the empty row
    model::TObjectNode* TreeNode = nullptr;  // the node of the selected analysis-tree item
};

// A row dragged out of a library browser frame's list (its own format, the row's number in
// that list) read as a list entry drag. ASource is the drag's source widget, known only for a
// drag of this program: without it, or for a row the list no longer shows, false.
bool LibraryRowDrag(const QMimeData* AMime, QObject* ASource, TBillDragData& AOut);

// The drag as the conversion grid's drop; Other for a drag the grid never takes.
fees::TExchangeDrop ExchangeDropOf(const TBillDragData& AData, const TLineDropFacts& AFacts);
bool AcceptLineDrop(const TBillDragData& AData, const TLineDropFacts& AFacts);

// The drop made: a resource node's copy through DropResourceNode; a library entry fetched
// with the file rule (told whether a list's entry comes from another library than the line's
// parent), which then, library consumption 1, replaces the line or, without one, joins the tree
// node with the expression "1". The new line, or null when nothing was placed.
model::TObjectNode* DropLine(const TBillDragData& AData, const TLineDropFacts& AFacts, documents::TProjectFile* AFile);

}  // namespace qv::project_window::lines
