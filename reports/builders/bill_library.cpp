// Kind 12: the first-level rows of every page of a bill library, with the bill's index item,
// coefficient, numbered features, work content and calculation rule.

#include "reports/builders/builders.h"
#include "reports/column_table.h"

#include "model/content/obj_data.h"
#include "model/core/name_values.h"
#include "model/nodes/bill_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"

namespace qv::reports {

using model::TObjectNode;

namespace {

// Gives null for a row that is not a bill, and the bill columns below turn that null into an empty
// QVariant rather than a 0 or a blank text.
const model::TBillNode* billOf(const TObjectNode* ANode) {
    return ANode->Attrib == model::saBill ? dynamic_cast<const model::TBillNode*>(ANode) : nullptr;
}

// The number comes from the position in the list, not from a running count: with a null entry at
// index 1 the text reads "1. …" and then "3. …". Lines are joined, so no break follows the last
// one, unlike contentText, which ends each line with a break.
QString featureText(const model::TBillNode& ABill) {
    QStringList lines;
    for (int i = 0; i < ABill.Inds.ItemCount(); ++i)
        if (const model::TNameValues* f = ABill.Inds.Items(i))
            lines << QStringLiteral("%1. %2").arg(i + 1).arg(f->name);
    return lines.join(QStringLiteral("\r\n"));
}

QString contentText(const model::TBillNode& ABill) {
    QString text;
    for (int i = 0; i < ABill.Content.Count(); ++i)
        text += ABill.Content.Strings(i) + QStringLiteral("\r\n");
    return text;
}

}  // namespace

void BuildBillLibraryDataSet(TBuildContext& C) {
    TColumnTable<const TObjectNode*> t;
    using R = const TObjectNode* const&;
    auto data = [](auto f) { return [f](R n) -> QVariant { return QVariant(f(n->DataValues())); }; };
    // Wraps a getter that takes a bill so that it can serve as a column of mixed rows; the getter
    // is not called for a row that billOf rejects, so it may use the reference freely.
    auto bill = [](auto f) {
        return [f](R n) -> QVariant {
            const model::TBillNode* b = billOf(n);
            return b ? QVariant(f(*b)) : QVariant();
        };
    };
    using D = const model::TObjData&;
    using B = const model::TBillNode&;
    t.Int(QStringLiteral("类型"), [](R n) { return int(n->Attrib); });
    t.Text(QStringLiteral("代号"), 50, data([](D d) { return d.FastCode; }), 1);
    t.Text(QStringLiteral("编号"), 50, data([](D d) { return d.Code; }), 1);
    t.Text(QStringLiteral("名称"), 1000, data([](D d) { return d.Name; }), 1);
    t.Text(QStringLiteral("单位"), 40, data([](D d) { return d.Units; }), 1);
    t.Int(QStringLiteral("排序号"), [](R n) { return n->SortCode; });
    t.Float(QStringLiteral("工程量"), data([](D d) { return d.Amount; }));
    t.Text(QStringLiteral("指标项"), 1000, bill([](B b) { return b.IndexItem; }), 1);
    t.Float(QStringLiteral("指标系数"), bill([](B b) { return b.BillFactor; }));
    t.Text(QStringLiteral("项目特征"), 8000, bill([](B b) { return featureText(b); }), 1);
    t.Text(QStringLiteral("工作内容"), 8000, bill([](B b) { return contentText(b); }), 1);
    t.Text(QStringLiteral("计算规则"), 8000, bill([](B b) { return b.CalcRate; }), 1);
    // The set is reset and its columns declared before the node is tested, so a missing node still
    // leaves an empty set with the full column list.
    ResetDataSet(*C.Set);
    t.Declare(C);
    if (!C.Node)
        return;
    // The sheets are loaded before they are counted, since the loop bounds are read from the node
    // afterwards.
    C.Node->LoadAllSheetsByLazy();
    for (int p = 0; p < C.Node->GetSheetCount(); ++p) {
        const model::TSheetNode* page = C.Node->GetSheetNodes(p);
        // Takes the page's direct rows without going down into their children. A null page ends
        // the loop at once, and null or analysis rows are left out.
        for (int i = 0; page && i < page->NodeCount(); ++i)
            if (const TObjectNode* row = page->Nodes(i); row && !row->IsAnalysis()) {
                C.Pump();
                t.Append(*C.Set, row);
            }
    }
}

}  // namespace qv::reports
