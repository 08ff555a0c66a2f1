// Kind 3: the detail lines of the quantity expressions of bills and norms.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "documents/records/data_source_list.h"
#include "model/content/ammount_expression.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"

namespace qv::reports {

using model::TObjectNode;

namespace {
// Writes one record per item of a quantity expression, for the subtrees whose Codeid is listed in
// the source. BuildExpressionDataSet declares the columns, loads the sheets and picks the start
// nodes; appendExpressionLines walks each start node's subtree and appends a TExprRow per item. A
// row only borrows the item and the node that owns the expression, and the column getters read
// through both unchecked, so neither may be null when a row is appended.
struct TExprRow {
    const model::TAmmountExpressionItem* Line = nullptr;
    const TObjectNode* Owner = nullptr;
};

void appendExpressionLines(TBuildContext& C, const TColumnTable<TExprRow>& t, const TTypeFilter& filter,
                           TObjectNode* AStart) {
    TObjectNode* n = model::GetNextWithin(AStart, AStart);
    while (n) {
        model::TAmmountExpression* expr = n->GetAmmountExpression();
        // A refused node, or one without an expression, is stepped over with GetNextWithin; a node
        // whose items were written is left through GetNofxNextWithin below. AStart bounds both
        // steps.
        if (!filter.Accepts(int(n->Attrib)) || !expr) {
            n = model::GetNextWithin(n, AStart);
            continue;
        }
        for (int i = 0; i < expr->GetItemCount(); ++i)
            if (const model::TAmmountExpressionItem* line = expr->GetItems(i)) {
                t.Append(*C.Set, TExprRow{line, n});
                C.Pump();
            }
        n = model::GetNofxNextWithin(n, AStart);
    }
}
}  // namespace

void BuildExpressionDataSet(TBuildContext& C) {
    TColumnTable<TExprRow> t;
    using R = const TExprRow&;
    t.Text(QStringLiteral("名称"), 1000, [](R r) { return r.Line->Content; });
    t.Int(QStringLiteral("序号"), [](R r) { return r.Line->Index; });
    t.Int(QStringLiteral("类型"), [](R r) { return r.Line->ItemType; });
    t.Text(QStringLiteral("计算式"), 1000, [](R r) { return r.Line->Expression; });
    t.Float(QStringLiteral("数值"), [](R r) { return r.Line->Value; });
    t.Text(QStringLiteral("备注"), 400, [](R r) { return r.Line->Remark; });
    t.Int(QStringLiteral("上级主键"), [](R r) { return r.Owner->ID; });
    t.Text(QStringLiteral("变量"), 100, [](R r) { return r.Line->Code; });
    t.Bool(QStringLiteral("排除"), [](R r) { return r.Line->NoSum; });
    ResetDataSet(*C.Set);
    t.Declare(C);
    const QStringList codes = SplitCodes(C.Source->Code);
    // The columns are declared by now, so a source without codes still yields a set with its full
    // layout and no records.
    if (codes.isEmpty() || !C.Node)
        return;
    const TTypeFilter filter(*C.Source);
    C.Node->LoadAllSheetsByLazy();
    // At a saPro node each code is looked up directly and gives at most one start node, in the
    // order of the codes. Elsewhere the tree is walked and matches come in tree order.
    if (C.Node->Attrib == model::saPro) {
        for (const QString& code : codes)
            if (TObjectNode* hit = model::GetObjectByCodeid(C.Node, code))
                appendExpressionLines(C, t, filter, hit);
    } else {
        TObjectNode* n = model::GetNofxNextWithin(C.Node, C.Node);
        while (n) {
            bool listed = false;
            for (const QString& code : codes)
                listed = listed || n->Codeid.compare(code, Qt::CaseInsensitive) == 0;
            if (!listed) {
                n = model::GetNofxNextWithin(n, C.Node);
                continue;
            }
            appendExpressionLines(C, t, filter, n);
            // Going on at the sibling keeps a listed node nested under this one from becoming a
            // second start node and repeating lines.
            n = n->GetNextSibling2();
        }
    }
    ApplyExcludeFilter(*C.Source, *C.Set);
}

}  // namespace qv::reports
