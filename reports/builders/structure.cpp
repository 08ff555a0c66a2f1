// Kind 5: one row per structure node below the report's node, with its totals.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/records/data_source_list.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"

#include <algorithm>

namespace qv::reports {

using model::TStructNode;

namespace {

// Walks the structure nodes below the report's node and writes one row for each, combining the
// node's own fields with figures looked up in its cost tables. For every node the total table is
// found once and kept in TStructRow together with the audit texts read from it, so the columns can
// share both. Total may be null, and the columns that depend on it then stay empty. Partial
// amounts are found by row name, and the specialty estimate also descends into child nodes.
struct TStructRow {
    TStructNode* Node = nullptr;
    documents::TCostTable* Total = nullptr;
    QStringList Audit;
};

// The last cost table coded "FF": the node's total table.
documents::TCostTable* totalTable(TStructNode* ANode) {
    auto* tables = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
    documents::TCostTable* found = nullptr;
    // The search goes on after a hit, so a later match replaces an earlier one. If the list is
    // missing or has another type, the loop does not run and the result is null.
    for (int i = 0; tables && i < tables->ItemCount(); ++i)
        if (documents::TCostTable* t = tables->Items(i); t && t->Codeid.compare(QStringLiteral("FF"), Qt::CaseInsensitive) == 0)
            found = t;
    return found;
}

// Reads up to five cells from the table's first total row. The column of each comes from the part
// of a VsExp line before the equals sign. The list is empty if there is no table, no VsExp line or
// no total row.
QStringList auditTexts(documents::TCostTable* ATable) {
    QStringList texts;
    if (!ATable || ATable->VsExp.isEmpty())
        return texts;
    int totalRow = -1;
    for (int r = 0; r < ATable->RowCount(); ++r)
        if (ATable->Items(r)->fTotalRow) {
            // Cell references count rows from one. A total row at index 4 and a line starting with
            // "F=" give the reference "F5".
            totalRow = r + 1;
            break;
        }
    if (totalRow < 0)
        return texts;
    for (const QString& line : ATable->VsExp) {
        const QString name = line.section(u'=', 0, 0).trimmed();
        texts << ATable->CellsByStr(name + QString::number(totalRow));
        // Five texts are all the row can show, one for each 送审数据 column.
        if (texts.size() == 5)
            break;
    }
    return texts;
}

// The amount of the total table's row named AName ("其中：" before the name counts as the
// same row): the summary forms print the safety and fee parts of each node beside its total.
QVariant partAmount(documents::TCostTable* ATable, const QString& AName) {
    // TotalColumnindex is used below as an index into fValues, so a value outside the table's
    // columns gives an empty result.
    if (!ATable || ATable->TotalColumnindex < 0 || ATable->TotalColumnindex >= documents::CostTableValueColumns)
        return {};
    for (int r = 0; r < ATable->RowCount(); ++r) {
        const documents::TCostTableItem* row = ATable->Items(r);
        if (!row || row->fTotalRow)
            continue;
        // The name may stand in any cell of the row, and the first row that has it wins. The
        // comparison is exact after trimming and removing the lead: "其中：规费" matches 规费, but "规费合计"
        // does not.
        for (const QString& cell : row->fValues) {
            QString name = cell.trimmed();
            for (const QString& lead : {QStringLiteral("其中："), QStringLiteral("其中:")})
                if (name.startsWith(lead))
                    name = name.mid(lead.size()).trimmed();
            if (name == AName)
                return TextNumber(row->fValues[size_t(ATable->TotalColumnindex)]);
        }
    }
    return {};
}

// The specialty estimate (专业工程暂估价) of a node: the row of that name in its own cost
// tables, else the sum of its children's, each weighed by its building count as the totals are.
double specialtyEstimate(TStructNode* ANode) {
    auto* tables = dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get());
    // The first valid amount is returned at once, even a zero, and the children are then not
    // looked at, so a figure entered on the node is not counted a second time through them.
    for (int i = 0; tables && i < tables->ItemCount(); ++i)
        if (const QVariant v = partAmount(tables->Items(i), QStringLiteral("专业工程暂估价")); v.isValid())
            return v.toDouble();
    double sum = 0;
    // Counts below 1 weigh as one building. Children with 1000 for 2 buildings and 500 for 0
    // buildings give 2500. Counts multiply down the levels, while ANode's own count is left to its
    // caller.
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        if (TStructNode* child = ANode->GetStructNodes(i))
            sum += specialtyEstimate(child) * std::max(1, child->BuildingCount);
    return sum;
}

}  // namespace

void BuildStructureDataSet(TBuildContext& C) {
    TColumnTable<TStructRow> t;
    using R = const TStructRow&;
    t.Text(QStringLiteral("专业类型"), 100, [](R r) { return r.Node->BidStr; });
    t.Text(QStringLiteral("专业类型名"), 100, [](R r) { return r.Node->TradeType; });
    t.Float(QStringLiteral("建筑面积"), [](R r) { return r.Node->BuildArea; });
    t.Text(QStringLiteral("名称"), 800, [](R r) { return r.Node->View->GetName(); });
    t.Float(QStringLiteral("合价"), [](R r) -> QVariant { return r.Total ? QVariant(r.Total->Total) : QVariant(); });
    // The provisional amounts of the node's bills and its specialty estimate: both are
    // provisional parts of its amount, as the summary forms print them.
    t.Float(QStringLiteral("暂估价"), [](R r) { return r.Node->View->Zgf + specialtyEstimate(r.Node); });
    t.Text(QStringLiteral("清单号"), 100, [](R r) { return r.Node->BillCode; });
    // Searched in the total table alone, unlike the specialty estimate, which tries all of the
    // node's cost tables.
    t.Float(QStringLiteral("安全文明施工费"), [](R r) { return partAmount(r.Total, QStringLiteral("安全文明施工费")); });
    t.Float(QStringLiteral("规费"), [](R r) { return partAmount(r.Total, QStringLiteral("规费")); });
    t.Float(QStringLiteral("A单价"), [](R r) { return r.Node->View->A_dj; });
    t.Float(QStringLiteral("B单价"), [](R r) { return r.Node->View->B_dj; });
    t.Float(QStringLiteral("C单价"), [](R r) { return r.Node->View->C_dj; });
    t.Float(QStringLiteral("D单价"), [](R r) { return r.Node->View->D_dj; });
    t.Float(QStringLiteral("E单价"), [](R r) { return r.Node->View->E_dj; });
    t.Text(QStringLiteral("A文本"), 2000, [](R r) { return r.Node->View->A_Wb.Text(); });
    t.Text(QStringLiteral("B文本"), 2000, [](R r) { return r.Node->View->B_Wb.Text(); });
    t.Text(QStringLiteral("C文本"), 2000, [](R r) { return r.Node->View->C_Wb.Text(); });
    t.Text(QStringLiteral("D文本"), 2000, [](R r) { return r.Node->View->D_Wb.Text(); });
    t.Text(QStringLiteral("E文本"), 2000, [](R r) { return r.Node->View->E_Wb.Text(); });
    t.Text(QStringLiteral("库索引"), 100, [](R r) { return r.Node->DataBaseIndexStr; });
    for (char c = 'A'; c <= 'Z'; ++c) {
        const QString name = QChar(c) + QStringLiteral("金额");
        // The name is captured by value because the function runs when rows are filled, after this
        // loop variable is gone.
        t.Float(name, [name](R r) { return ViewNumber(r.Node->View.get(), name); });
    }
    // Has no value function, so Fill skips it: the column exists in the set but stays empty.
    t.Text(QStringLiteral("代码"), 100, {});
    t.Text(QStringLiteral("特项"), 100, [](R r) { return r.Node->View->GetIndStr(); });
    t.Int(QStringLiteral("类型"), [](R r) { return int(r.Node->Attrib); });
    t.Int(QStringLiteral("层次"), [](R r) { return r.Node->Level; });
    t.Int(QStringLiteral("主键"), [](R r) { return r.Node->ID; });
    // The topmost rows carry the ID of the report's node, which has no row itself.
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Node->ParentNode() ? r.Node->ParentNode()->ID : -1; });
    t.Int(QStringLiteral("栋数"), [](R r) { return r.Node->BuildingCount; });
    for (int k = 0; k < 5; ++k)
        t.Text(QStringLiteral("送审数据%1").arg(k + 1), 100,
               [k](R r) -> QVariant { return k < r.Audit.size() ? QVariant(r.Audit[k]) : QVariant(); });
    ResetDataSet(*C.Set);
    t.Declare(C);
    if (C.Node) {
        // Null when the node has no following sibling, in which case the ancestor check in the
        // loop has to end the walk.
        model::TObjectNode* stop = C.Node->GetNextSibling2();
        for (model::TObjectNode* n = C.Node->GetStructNext2(); n && n != stop; n = n->GetStructNext2()) {
            bool below = false;
            for (model::TObjectNode* p = n->ParentNode(); p && !below; p = p->ParentNode())
                below = p == C.Node;
            // Leaving the loop here, rather than skipping the node, relies on the walk visiting
            // the whole subtree before anything outside it.
            if (!below)
                break;
            auto* s = dynamic_cast<TStructNode*>(n);
            // Nodes of other types get no row, but the walk goes on past them.
            if (!s)
                continue;
            documents::TCostTable* total = totalTable(s);
            TStructRow row{s, total, auditTexts(total)};
            t.Append(*C.Set, row);
        }
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
