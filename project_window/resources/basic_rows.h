#pragma once
// The rows of the resource summary page without a window: the texts of a summary line by
// column id (all 51 ids of the resource column set), the search words of the filter edit,
// the rules that keep a line off the page, and the ordered list of the lines shown.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::app {
class TTreeListRows;
}
namespace qv::model {
class TBasicItem;
class TBasicList;
}  // namespace qv::model
namespace qv::documents {
struct TBasicListFilter;
struct TBasicListSort;
}  // namespace qv::documents

namespace qv::project_window {

// The text of one cell of a summary line: numbers as their shortest decimal text, choices as
// "True"/"False", id 0 the row number, id 1 the kind's name. Empty for ids outside 0..50.
QString BasicItemCellText(const model::TBasicItem& AItem, int AId, int ARowNumber);
// All 51 cells of a row, indexed by column id.
QStringList FillBasicItemRow(const model::TBasicItem& AItem, int ARowNumber);
// Each top row's cells again from its line (ALines[i] on row i), without a reset: only the
// texts that changed are set, and the grid hears of them once. The number of rows changed.
int RefreshBasicItemRows(app::TTreeListRows& ARows, const std::vector<model::TBasicItem*>& ALines);

// The filter edit's text as search words: trimmed; with an inner blank up to three words
// (the first word, the next word of the rest, the trimmed remainder); else the one word.
// Empty for a blank text.
QStringList SplitBasicSearch(const QString& AText);

// What the drop rules read besides the line; the filter's texts folded once.
struct TBasicDropContext {
    const documents::TBasicListFilter* Filter = nullptr;  // none: no filter rules
    QStringList Words;                                    // from SplitBasicSearch
    bool JxSplit = false;   // 机械分析 of the list
    bool TongSplit = false; // 级配分析 of the list
    QString SpecialMark;    // the filter's 特材 mark, upper-cased
};
TBasicDropContext BasicDropContext(const documents::TBasicListFilter* AFilter, const QString& ASearch,
                                   bool AJxSplit, bool ATongSplit);

// True when the line stays off the page (the rules in their order: no consumption, kind,
// analysed only, choices, non-zero unit prices, principal and provisional, owner supply,
// tender origin, 特材 mark, category and bulk code, search words, analysed while
// no analysis is switched on).
bool BasicItemDropped(const model::TBasicItem& AItem, const TBasicDropContext& AContext);

// Sorts the list by the project's sort keys and answers the lines that stay, in list order.
// The words are split and the filter texts folded once for the whole walk.
std::vector<model::TBasicItem*> BasicListRows(model::TBasicList& AList,
                                              const std::vector<documents::TBasicListSort>& ASorts,
                                              const QString& ASearch,
                                              const documents::TBasicListFilter* AFilter);

}  // namespace qv::project_window
