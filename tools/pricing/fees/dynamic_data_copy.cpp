/*
 * Copies dynamic fee data from one structure node to others and interprets the "key|name" lines
 * and rate texts used with it. The whole copy and the row copy share one loop that resolves each
 * node's data, skips targets that have none or share the source's, marks the written nodes
 * modified and counts them. The two differ only in the function they hand to that loop.
 */
#include "tools/pricing/fees/dynamic_data_copy.h"

#include "documents/records/dynamic_data.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

#include <QSet>

namespace qv::tools::pricing {

using documents::TDynamicData;

TDynamicData* EffectiveDynamicData(const model::TStructNode* n) {
    return n ? dynamic_cast<TDynamicData*>(n->GetDynamicData()) : nullptr;
}

namespace {

// Returns 0 when the source has no data. The count is of nodes, not data objects: two targets
// sharing one data object are both counted and marked.
template <typename Copy>
int copyTo(model::TStructNode* source, const std::vector<model::TStructNode*>& targets, Copy copy) {
    TDynamicData* from = EffectiveDynamicData(source);
    if (!from)
        return 0;
    int written = 0;
    for (model::TStructNode* n : targets) {
        TDynamicData* to = EffectiveDynamicData(n);
        // The source and the nodes that inherit from it share D: nothing to copy.
        if (!to || to == from)
            continue;
        copy(*from, *to);
        n->SetModified(true);
        ++written;
    }
    return written;
}

// Keys as the grid shows them (row key in the key column, column key in the key row), found
// in each data by its own key index, so that transposed data copies the same cells too.
void setByGridKeys(TDynamicData& d, const QString& rowKey, const QString& colKey, const QString& value) {
    // A key the target lacks gives a negative index and the cell is skipped, so a row copy fills
    // existing cells and adds no rows or columns.
    const int row = d.RowOfKey(rowKey);
    const int col = d.ColumnOfKey(colKey);
    if (row >= 0 && col >= 0)
        d.SetCell(row, col, value);
}

}  // namespace

int CopyDynamicDataTo(model::TStructNode* source, const std::vector<model::TStructNode*>& targets) {
    return copyTo(source, targets, [](const TDynamicData& from, TDynamicData& to) { to.Assign(from); });
}

int CopyDynamicDataRowsTo(model::TStructNode* source, const QStringList& rowKeys,
                          const std::vector<model::TStructNode*>& targets) {
    // A set makes the test for each row cheap and lets a key listed twice count once.
    const QSet<QString> keys(rowKeys.begin(), rowKeys.end());
    return copyTo(source, targets, [&keys](const TDynamicData& from, TDynamicData& to) {
        for (int i = 0; i < from.RowCount(); ++i) {
            const QString rowKey = from.Cell(i, from.KeyColumn);
            if (!keys.contains(rowKey))
                continue;
            for (int j = 0; j < from.ColumnCount(); ++j) {
                const QString colKey = from.Cell(from.KeyRow, j);
                // A column without a key cannot be found in the target, so its cells are left out.
                if (!colKey.isEmpty())
                    setByGridKeys(to, rowKey, colKey, from.Cell(i, j));
            }
        }
    });
}

QString FeeCodeKey(const QString& line) {
    const qsizetype bar = line.indexOf(u'|');
    return bar < 0 ? line : line.left(bar);
}

int FeeCodeLineOf(const QStringList& lines, const QString& code) {
    if (code.isEmpty())
        return lines.isEmpty() ? -1 : 0;
    for (int i = 0; i < lines.size(); ++i)
        if (lines.at(i).contains(u'|') && FeeCodeKey(lines.at(i)) == code)
            return i;
    return -1;
}

// The number is rounded to four decimals and loses trailing zeros: "3.50" gives "3.5" and
// "0.12346" gives "0.1235". Text that does not parse comes back untrimmed.
QString FeeRateText(const QString& cell) {
    double value = 0;
    if (!rtl::TryStrToFloat(cell.trimmed(), value))
        return cell;
    return rtl::FormatFloat(QStringLiteral("0.####"), value);
}

}  // namespace qv::tools::pricing
