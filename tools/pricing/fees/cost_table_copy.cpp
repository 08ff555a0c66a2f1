/*
 * Copies a cost table, or one cell of it, from a structure node to others. A cell travels as a key
 * list made by CostTableCellKeys and read back by CopyCostTableCellTo, so the layout of that list
 * must change in both together.
 */
#include "tools/pricing/fees/cost_table_copy.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

namespace qv::tools::pricing {

using documents::TCostTable;
using documents::TCostTableList;

// Null for a null node, for a node without a list and for a list of another class; the callers
// rely on this single check.
TCostTableList* CostTablesOf(const model::TStructNode* n) {
    return n ? dynamic_cast<TCostTableList*>(n->CostTableList.get()) : nullptr;
}

TCostTable* CostTableOf(const model::TStructNode* n, const QString& code) {
    TCostTableList* list = CostTablesOf(n);
    return list ? list->GetCostTableByCodeid2(code) : nullptr;
}

bool CopyCostTableTo(model::TStructNode* source, const QString& code, const std::vector<model::TStructNode*>& targets) {
    TCostTable* from = CostTableOf(source, code);
    if (!from)
        return false;
    for (model::TStructNode* n : targets) {
        TCostTableList* list = CostTablesOf(n);
        // The source may be among the targets; it is skipped so that its table is not cloned onto
        // itself.
        if (n == source || !list)
            continue;
        // An existing table is overwritten in place and so keeps its position in the list.
        if (TCostTable* same = list->GetCostTableByCodeid2(code)) {
            same->Clone(from);
            continue;
        }
        auto copy = std::make_unique<TCostTable>(list);
        copy->Clone(from);
        // A list without "FF" takes the copy at its end; one that takes it nowhere drops it.
        if (list->GetCostTableByCodeid2(QStringLiteral("FF")))
            list->InsertCostTableBefore(QStringLiteral("FF"), std::move(copy));
        else
            list->Add(std::move(copy));
        n->SetModified(true);
    }
    return true;
}

// Layout: table code, row, the row's "Ind", then the values from column A up to and including the
// chosen one. Column "C" gives 67 - 64 = 3 values, so 6 keys.
QStringList CostTableCellKeys(TCostTable& t, int row, const QString& columnCode) {
    const QString code = columnCode.toUpper();
    if (code.isEmpty() || code < QStringLiteral("A") || code > QStringLiteral("Z") || row < 0 || row >= t.RowCount())
        return {};
    QStringList keys{t.Codeid, QString::number(row), t.GetValues(row, QStringLiteral("Ind"))};
    const int count = code.at(0).unicode() - 64;
    for (int c = 0; c < count && c < documents::CostTableValueColumns; ++c)
        keys << t.Items(row)->fValues[size_t(c)];
    return keys;
}

int CopyCostTableCellTo(model::TStructNode* source, const QStringList& keys, const std::vector<model::TStructNode*>& targets) {
    // Three leading keys and at least one value are needed.
    if (keys.size() < 4)
        return 0;
    qint32 row = -1;
    if (!rtl::TryStrToInt(keys.at(1), row) || row < 0)
        return 0;
    // Reverses the count above: 6 keys give index 2, which is column C.
    const int column = int(keys.size()) - 4;  // the copied cell's value index: L - "A"
    if (column >= documents::CostTableValueColumns)
        return 0;
    int written = 0;
    for (model::TStructNode* n : targets) {
        TCostTable* t = n == source ? nullptr : CostTableOf(n, keys.at(0));
        if (!t || t->RowCount() < row + 1)
            continue;
        // The same row number may hold a different line in another table, so "Ind" and all values
        // left of the target column must match before the cell is written.
        if (t->GetValues(row, QStringLiteral("Ind")) != keys.at(2))
            continue;
        bool same = true;
        for (int c = 0; c < column && same; ++c)
            same = t->Items(row)->fValues[size_t(c)] == keys.at(3 + c);
        if (!same)
            continue;
        // The last key is the copied value itself; it is not part of the comparison.
        t->Items(row)->fValues[size_t(column)] = keys.last();
        n->SetModified(true);
        ++written;
    }
    return written;
}

}  // namespace qv::tools::pricing
