#pragma once
// The GUI-free half of the bill library window: the grid's cells, their edit rules, the page
// labels, where new rows go, and the sort-code renumbering.

#include "model/core/model_types.h"

#include <QString>
#include <QStringList>

#include <memory>

namespace qv::model {
class TObjectNode;
class TSheetNode;
}  // namespace qv::model

namespace qv::libraries {

// The bill grid's columns by identity.
enum TBillColumn {
    bcKind, bcIndStr, bcFastCode, bcCode, bcName, bcUnits, bcSortCode, bcAmount, bcIndexItem,
    bcIndexRate, bcBillColumnCount
};

QStringList BillColumnCaptions();
QStringList BillRowTexts(model::TObjectNode* node);
// "类型" never; "工程量" neither, since nothing would store it; the rest in a writable library.
bool BillCellEditable(const model::TObjectNode* node, int column, bool readOnly);
// Stores a typed cell by the column's rule; true when the node changed.
bool ApplyBillEdit(model::TObjectNode* node, int column, const QString& text);

// The page's tree label: code, title and units, each part only when not empty.
QString BillSheetLabel(const model::TSheetNode* page);

// A new node of a library: the node class of its kind (resource kinds and blank lines are
// resource nodes), or the class given.
std::unique_ptr<model::TObjectNode> NewLibraryNode(model::TAttrib kind, int nodeType = -1);

// Where "增加分部" puts a division: the focused row's parent division, else the page.
model::TObjectNode* BillPartParent(model::TObjectNode* focused, model::TObjectNode* page);
// Where "增加清单" puts a bill item: the focused division, its parent division, else the page.
model::TObjectNode* BillItemParent(model::TObjectNode* focused, model::TObjectNode* page);
// Where "插入清单" puts a bill item: the focused node's parent when that is a page, a division
// or a ration; null otherwise.
model::TObjectNode* BillInsertParent(model::TObjectNode* focused);

// Every bill item of the library gets its code read as an integer (0 for none) as sort code.
void ResetBillSortCodes(model::TObjectNode* root);

}  // namespace qv::libraries
