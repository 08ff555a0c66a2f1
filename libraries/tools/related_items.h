#pragma once
// Related items (关联子目) of a library node without the window: the grid's cells and edit
// rules, inserting and deleting items, and the ".glzm" file of a node's items.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::model {
class TUnData;
class TUnDataItem;
}  // namespace qv::model

namespace qv::libraries {

enum TRelatedColumn : int {
    ucSelected, ucUnId, ucCode, ucName, ucExpression, ucCoefficient, ucPosition, ucBillCode, ucSuperHigh,
    ucHasExchange, ucX, ucY, ucZ, ucNote, RelatedColumnCount
};

QStringList RelatedItemCaptions();
// The fourteen cells; check columns as "True"/"False", numbers with "#.###".
QStringList RelatedItemRowTexts(const model::TUnDataItem& AItem);
// A typed cell stored when it differs by the column's rule; true when the item changed.
bool ApplyRelatedItemCell(model::TUnDataItem& AItem, int AColumn, const QString& AText);

// A new item (link number -1) at AIndex, appended when AIndex is no index; its index.
int InsertRelatedItem(model::TUnData& AData, int AIndex);
void DeleteRelatedItem(model::TUnData& AData, int AIndex);

// The items in the file form at data version 139.
QByteArray WriteRelatedItems(model::TUnData& AData);
// Replaces the items by the file's; false with the message (the items kept) for a file of a
// newer data version or one that does not read.
bool ReadRelatedItems(model::TUnData& AData, const QByteArray& ABytes, QString& AError);

}  // namespace qv::libraries
