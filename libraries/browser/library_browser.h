#pragma once
// The GUI-free half of the library browser panel: the groups of the library index offered by
// a panel, the chapter scan that fills its tree lazily, the rows of a chapter and of a bill's
// guidance, the display texts, the query history and the quantity rule of "替换".
//
// Everything the panel keeps of the library index is a position (library, entry) taken with
// the database's reload count: a position of an older count is stale and resolves to nothing,
// so a panel that missed the clear message before a reload shows harmless rows.

#include "model/core/model_types.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace qv::documents {
class TBudgetDataBase;
class TDataBaseItem;
class TDataIndex;
class TDataIndexItem;
}  // namespace qv::documents
namespace qv::model {
class TBillNode;
class TObjectNode;
}  // namespace qv::model

namespace qv::libraries {

// A kept position in the library database.
struct TLibraryEntryRef {
    int Library = -1;
    int Entry = -1;  // -1: the library itself
    quint64 Reload = 0;
    bool operator==(const TLibraryEntryRef&) const = default;
};

TLibraryEntryRef MakeRef(const documents::TBudgetDataBase& db, int library, int entry = -1);
// The position of an entry of a loaded index; an invalid reference for a copy or guide entry.
TLibraryEntryRef RefOf(const documents::TBudgetDataBase& db, const documents::TDataIndexItem* entry);
// Null for a stale or out-of-range reference.
documents::TDataBaseItem* ResolveLibrary(const documents::TBudgetDataBase& db, const TLibraryEntryRef& ref);
documents::TDataIndexItem* ResolveEntry(const documents::TBudgetDataBase& db, const TLibraryEntryRef& ref);

// ---- groups ------------------------------------------------------------------------------
// Browse letters 0..3 (A..D) head groups; 4 is a library without a letter.
// Positions of the group heads a panel of the letter offers; selector: the project's
// one-character library selector (empty: every group).
QList<int> LibraryGroups(const documents::TBudgetDataBase& db, int letter, const QString& selector);
// Positions of the libraries of a group: the items after its head up to the next lettered item.
QList<int> GroupLibraries(const documents::TBudgetDataBase& db, int group);
// The library kind of a group: that of its head's index, else of its first opened library.
model::TFileType GroupKind(const documents::TBudgetDataBase& db, int group);
// The position in groups of the first group that matches the trade project's library keys
// (ration keys ";" bill keys); -1 when none does.
int SelectGroupForUnit(const documents::TBudgetDataBase& db, const QList<int>& groups,
                       const QString& dataBaseIndexStr);
// "\" + bid occurs in "\" + keys.
bool BidInKeys(const QString& bid, const QString& keys);
// The code prefix rule: a fetched item gets its library's prefix when the library's key is not
// one of the trade project's keys.
bool WantsPrefix(const QString& libraryBid, const QString& dataBaseIndexStr);
// The library selector is not empty and does not occur in the library's mark.
bool SelectorExcludes(const documents::TDataBaseItem& library, const QString& selector);

// ---- chapters ----------------------------------------------------------------------------
// The index holds a section or a bill after the entry before the next entry of its level or
// higher: its tree node gets a placeholder.
bool HasStructureBelow(const documents::TDataIndex& index, int entry);
// The chapter entries of a library.
QList<int> LibraryChapters(const documents::TDataIndex& index);
// The ration entries of a library in index order, up to its first bill.
QList<int> LibraryRations(const documents::TDataIndex& index);

struct TChapterChild {
    int Entry = -1;
    bool Placeholder = false;
    // A bill that goes under the section child added last.
    bool UnderLastSection = false;
};
// The tree children of an opened chapter or section entry whose tree node is at treeDepth
// (the library node at 0). hasDeeper tells whether any entry lies below it at all.
QList<TChapterChild> ChapterChildren(const documents::TDataIndex& index, int entry, int treeDepth,
                                     bool& hasDeeper);

// A planned list row: an entry position (or a guidance row), under the row planned at
// ParentRow (-1: top level).
struct TListRowPlan {
    int Entry = -1;
    int ParentRow = -1;
};
// The rows of a chapter: the entries below it; a "*" entry is a top-level row, any other a
// child of the last "*" row, else top level.
QList<TListRowPlan> ListChapterRows(const documents::TDataIndex& index, int entry);

// Guidance rows of a bill: temporary entries made from its records; a "*" record is a
// top-level row, any other a child of the last "*" row, else top level.
struct TGuidanceRow {
    std::unique_ptr<documents::TDataIndexItem> Entry;
    int ParentRow = -1;
};
std::vector<TGuidanceRow> GuidanceRows(const model::TBillNode& bill);

// ---- texts -------------------------------------------------------------------------------
// Chapter or section node: code, blank, name, and the new price when not 0.
QString ChapterCaption(const documents::TDataIndexItem& entry);
// A query hit: bills "%s %s"; other kinds code, name, 规格型号, units and price.
QString HitCaption(const documents::TDataIndexItem& entry);
// Quick find of frame A: code, blank, name.
QString BillCaption(const documents::TDataIndexItem& entry);
// The list row of an entry: check, code, name (with 规格型号 for resources), units, price.
QStringList EntryRowTexts(const documents::TDataIndexItem& entry, bool showPrice = true);
// The drag text of a list row: "%s %s %s %f".
QString EntryDragText(const documents::TDataIndexItem& entry);
bool IsSubHeading(const documents::TDataIndexItem& entry);
bool IsResourceKind(int attrib);
// Tree images: 2 chapter, 3 section/bill/ration, 4 machine group, 5 resources; 6 library, 8
// a library whose file did not open.
int EntryImage(int attrib);

// ---- query history -----------------------------------------------------------------------
// The enterprise-quota folder's "GlobSearchKey.txt".
QString QueryHistoryPath(const QString& enterpriseDir);
// One query per line, newest first, in the system code page.
QStringList LoadQueryHistory(const QString& path);
bool SaveQueryHistory(const QString& path, const QStringList& queries);
// Puts an upper-case query first unless it is empty or already listed; true when added.
bool AddQueryToHistory(QStringList& queries, const QString& query);
// The query text of the combo box: trimmed, in upper case.
QString QueryText(const QString& typed);

// ---- quantity rule -----------------------------------------------------------------------
// "替换" with the unit-division option: the old item's quantity expression carried to an item
// of another unit multiple. An old multiple of one character divides the expression by the
// new one; otherwise only an expression that ends with "/" + the old multiple has that ending
// changed (to none for a new multiple of 1, else to "/" + the new one); any
// other expression is carried unchanged.
QString ReplacedAmountExpression(const QString& expression, int oldMultiple, int newMultiple);
// The unit multiple of an item: its own, its library record's, else the number before its unit.
int UnitMultiple(const model::TObjectNode* node);

}  // namespace qv::libraries
