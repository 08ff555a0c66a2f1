#pragma once
// The resource library's bulk tools without the window: sorting a page, merging another
// library's items into a page, removing the size and model text (规格) from item names, copying one grid
// column into another and setting the three choices of many items.

#include <QSet>
#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TObjectNode;
}

namespace qv::libraries {

// Sorts the page's children (and, first, each division's) by code or by name: a stable sort
// in one fixed collation (Chinese order, letter case ignored); divisions take part with their
// own code or name.
void SortLibraryPage(model::TObjectNode* APage, bool AByCode);

// The stored codes of the library's resource items whose trimmed code is not empty, upper
// case (the merge compares them without regard to case).
QSet<QString> LibraryItemCodes(model::TObjectNode* ARoot);
// Appends a copy of every child of every page of ASource to APage, leaving out items whose
// code the library already holds and divisions left empty by that. The number of rows kept.
int MergeLibraryInto(model::TObjectNode* APage, model::TObjectNode* ASource, const QSet<QString>& ACodes);

// "清除重复规格" on one item: a size and model text (规格) that occurs in the name is removed from it, and
// then every blank; true (a new resource key given) when the name changed this way.
bool RemoveSpecFromName(model::TObjectNode* ANode);

// "列名1＝列名2": the target caption before the first "=", the source after it.
struct TColumnCopySpec {
    QString Target, Source;
};
// False when the text is empty after trimming.
bool ParseColumnCopy(const QString& AText, TColumnCopySpec& ASpec);
// Columns whose copy changes only grid cells, never an item: 序号, 类型, 特符, 图示 and Guid.
bool ColumnCopyShowsOnly(int AColumn);
// Copies the source column's cell text of every node into the target column; true when an
// item changed.
bool CopyColumn(const std::vector<model::TObjectNode*>& ARows, int ATarget, int ASource);

// Sets the three choices (A, B, C) of every node; true when any node was given them.
bool SetChoices(const std::vector<model::TObjectNode*>& ANodes, bool AA, bool AB, bool AC);

}  // namespace qv::libraries
