/*
 * Turns sort keys into one row per field and back, with the position of a chosen row standing for
 * the rank of its key. BasicSortRows builds the rows, the two move functions change the ranks, and
 * BasicSortsFromRows reads the keys from top to bottom. No state is kept between calls; the caller
 * owns the rows.
 */
#include "tools/editing/resources/summary/basic_sort_edit.h"

#include "documents/files/project_file.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"

#include <algorithm>

namespace qv::tools::editing {

namespace {
// The position is the field number stored in a sort key, so the order must not change.
const char* const kFieldNames[kBasicSortFieldCount] = {
    "类型", "编号", "名称", "规格型号", "单位", "消耗量", "单价", "市场价",
    "实际价", "A单价", "B单价", "C单价", "D单价", "E单价", "备注"};
}

QString BasicSortFieldName(int AField, const model::TBudgetColumn* AColumns) {
    if (AField < 0 || AField >= kBasicSortFieldCount)
        return {};
    const QString name = QString::fromUtf8(kFieldNames[AField]);
    // The built-in name doubles as the column code to look for; the first match gives the caption.
    if (AField >= 9 && AField <= 13 && AColumns)
        for (int i = 0; i < AColumns->GetColumnCount(); ++i)
            if (const model::TColumn* c = AColumns->GetColumns(i);
                c && c->fCode.compare(name, Qt::CaseInsensitive) == 0)
                return c->fCaption;
    return name;
}

std::vector<TBasicSortRow> BasicSortRows(const std::vector<documents::TBasicListSort>& ASorts,
                                         const model::TBudgetColumn* AColumns) {
    std::vector<TBasicSortRow> rows;
    for (int f = 0; f < kBasicSortFieldCount; ++f)
        rows.push_back({false, BasicSortFieldName(f, AColumns), QString(), f});
    for (const documents::TBasicListSort& s : ASorts)
        if (s.Column >= 0 && s.Column < kBasicSortFieldCount) {
            // Indexing by field number works only while the rows are still in field order, so this
            // comes before the reordering.
            rows[size_t(s.Column)].Chosen = true;
            rows[size_t(s.Column)].Direction = s.Direction == 1 ? QStringLiteral("升序") : QStringLiteral("降序");
        }
    // From the last key to the first each key's row goes to the top.
    for (auto s = ASorts.rbegin(); s != ASorts.rend(); ++s) {
        // Going backwards leaves the first key on top: for keys 4, 2 row 2 moves up first, then
        // row 4, giving 4, 2, 0, 1, 3 and so on.
        const auto at = std::find_if(rows.begin(), rows.end(),
                                     [&](const TBasicSortRow& r) { return r.Field == s->Column; });
        if (at != rows.end())
            std::rotate(rows.begin(), at, at + 1);
    }
    return rows;
}

bool MoveBasicSortRowUp(std::vector<TBasicSortRow>& ARows, int ARow) {
    if (ARow <= 0 || ARow >= int(ARows.size()))
        return false;
    std::swap(ARows[size_t(ARow)], ARows[size_t(ARow - 1)]);
    return true;
}

bool MoveBasicSortRowDown(std::vector<TBasicSortRow>& ARows, int ARow) {
    // The size is cast before subtracting, so an empty list gives -1 instead of wrapping round.
    if (ARow < 0 || ARow >= int(ARows.size()) - 1)
        return false;
    std::swap(ARows[size_t(ARow)], ARows[size_t(ARow + 1)]);
    return true;
}

std::vector<documents::TBasicListSort> BasicSortsFromRows(const std::vector<TBasicSortRow>& ARows) {
    std::vector<documents::TBasicListSort> sorts;
    for (const TBasicSortRow& r : ARows)
        if (r.Chosen)
            sorts.push_back({r.Field, r.Direction == QStringLiteral("降序") ? 0 : 1});
    return sorts;
}

}  // namespace qv::tools::editing
