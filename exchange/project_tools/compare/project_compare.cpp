/*
 * Walks two project trees in step and writes one element tree with the figures of both sides and
 * their percent difference. Children are paired by index, not searched for, so an inserted or
 * moved line shows up as a mismatch. Compare drives the walk: pages go through comparePage, their
 * lines through comparePair, and nested lines through compareChildNodes, which calls comparePair
 * again. Differences in price are the output, while differences in structure end a level's walk.
 * FFailed collects failures from any depth, and FNo numbers the root, units and trades in the
 * order they are added.
 */
#include "exchange/project_tools/compare/project_compare.h"

#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"

#include <QVariant>

namespace qv::exchange {

namespace {

using model::TObjectNode;
using model::TStructNode;

// Recurses through the node and its struct children so that lazily loaded sheets are present
// before the walk reads sheet counts and pairs pages by index. A null node ends the recursion.
void loadAllPages(TStructNode* ANode) {
    if (!ANode)
        return;
    ANode->LoadAllSheetsByLazy();
    for (int i = 0; i < ANode->GetStructCount(); ++i)
        loadAllPages(ANode->GetStructNodes(i));
}

// Divisions and bills are the two kinds that get rows in the result; nodes of another kind are at
// most checked for having the same kind on both sides.
bool isLine(const TObjectNode* ANode) { return ANode->Attrib == model::saPart || ANode->Attrib == model::saBill; }

// A view column's value as a number; 0 when the view has no such column or it holds no number.
double viewValue(TObjectNode* ANode, const QString& AName) {
    QVariant v;
    if (!ANode || !ANode->View || !ANode->View->GetValueByName(AName, v))
        return 0;
    return rtl::StrToFloatDef(v.toString().trimmed(), 0);
}

}  // namespace

TProjectCompare::TProjectCompare(documents::TProjectFile& ABase, documents::TProjectFile& ACompared)
    : FBase(ABase), FCompared(ACompared) {}

QString TProjectCompare::Number(double AValue) { return rtl::FormatFloat(QStringLiteral("0.##"), AValue); }

// Percent change relative to the base: 200 against 250 gives 50 / 200 * 100, shown as "25%". A
// base of 0 would divide by zero, so it yields "0%" whatever the compared value is.
QString TProjectCompare::FloatRate(double ABase, double ACompared) {
    const double rate = ABase == 0 ? 0 : (ACompared - ABase) / ABase * 100;
    return Number(rate) + u'%';
}

// The search stops at the first row marked "1", so if column "E" of that row holds no number the
// result is 0 and later rows are not tried. A null node, a list of another type or a missing table
// also gives 0.
double TProjectCompare::GetCostTableTotal(TStructNode* ANode) {
    auto* list = ANode ? dynamic_cast<documents::TCostTableList*>(ANode->CostTableList.get()) : nullptr;
    documents::TCostTable* table = list ? list->GetCostTableByCodeid2(QStringLiteral("FF")) : nullptr;
    if (!table)
        return 0;
    for (int i = 0; i < table->RowCount(); ++i)
        if (table->GetValues(i, QStringLiteral("Total")) == u"1")
            return rtl::StrToFloatDef(table->GetValues(i, QStringLiteral("E")).trimmed(), 0);
    return 0;
}

// Adds five rows: the direct cost, its three parts and the total. The direct cost is the sum of
// the three view columns, so 10, 20 and 5 give 35, while the total comes from the cost table and
// need not follow from the rows above it.
void TProjectCompare::addFeeSummary(TCompareElement& AElement, TStructNode* ABase, TStructNode* ACompared) {
    TCompareElement* summary = AElement.Add(QStringLiteral("费用汇总"));
    auto row = [&](const QString& AName, double ABaseValue, double AComparedValue) {
        TCompareElement* r = summary->Add(QStringLiteral("费用明细"));
        r->SetAttr(QStringLiteral("费用名称"), AName);
        r->SetAttr(QStringLiteral("基准工程"), Number(ABaseValue));
        r->SetAttr(QStringLiteral("合并工程"), Number(AComparedValue));
        r->SetAttr(QStringLiteral("浮动率"), FloatRate(ABaseValue, AComparedValue));
    };
    const QString names[] = {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费")};
    double b[3], c[3];
    // The parts are read into arrays first because the row with their sum is written before the
    // rows of the parts.
    for (int i = 0; i < 3; ++i) {
        b[i] = viewValue(ABase, names[i]);
        c[i] = viewValue(ACompared, names[i]);
    }
    row(QStringLiteral("直接费"), b[0] + b[1] + b[2], c[0] + c[1] + c[2]);
    for (int i = 0; i < 3; ++i)
        row(names[i], b[i], c[i]);
    row(QStringLiteral("总价"), GetCostTableTotal(ABase), GetCostTableTotal(ACompared));
}

// Numbers are handed out on entry, parent before child: the root is 1, the first unit 2 and that
// unit's first trade 3. The name is taken from the base side, and the fee summary becomes the
// first child, ahead of any trades or pages added later.
TCompareElement* TProjectCompare::addStruct(TCompareElement& AParent, const QString& ATag, TStructNode* ABase,
                                            TStructNode* ACompared) {
    TCompareElement* e = AParent.Add(ATag);
    e->SetAttr(QStringLiteral("序号"), QString::number(++FNo));
    e->SetAttr(QStringLiteral("名称"), ABase->View->GetName());
    addFeeSummary(*e, ABase, ACompared);
    return e;
}

// Descriptive attributes and the quantity come from the compared side. For a bill that makes no
// difference, since comparePair has already found them equal; for a division, matched by name
// alone, the quantity shown may differ from the base's. Prices and the three cost parts are
// written for both sides.
void TProjectCompare::lineAttributes(TCompareElement& AElement, TObjectNode* ABase, TObjectNode* ACompared) {
    model::TObjView* b = ABase->View.get();
    model::TObjView* c = ACompared->View.get();
    if (ACompared->Attrib == model::saBill) {
        AElement.SetAttr(QStringLiteral("编码"), c->GetCode());
        AElement.SetAttr(QStringLiteral("名称"), c->GetName());
        AElement.SetAttr(QStringLiteral("单位"), c->GetUnits());
        AElement.SetAttr(QStringLiteral("项目特征"), c->IndContent.Text());
    } else {
        AElement.SetAttr(QStringLiteral("名称"), c->GetName());
    }
    AElement.SetAttr(QStringLiteral("工程量"), Number(c->GetAmount()));
    const double bp = b->GetOsPrice();
    const double cp = c->GetOsPrice();
    AElement.SetAttr(QStringLiteral("基准工程综合单价"), Number(bp));
    AElement.SetAttr(QStringLiteral("合并工程综合单价"), Number(cp));
    AElement.SetAttr(QStringLiteral("浮动率"), FloatRate(bp, cp));
    for (const QString& name : {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费")}) {
        AElement.SetAttr(QStringLiteral("基准工程") + name, Number(viewValue(ABase, name)));
        AElement.SetAttr(QStringLiteral("合并工程") + name, Number(viewValue(ACompared, name)));
    }
}

// Expects two nodes of the same kind, because the base's Attrib alone chooses the rules. A
// division matches by name; a bill must agree in name, code, units, feature text and quantity, the
// last compared without a tolerance. Unit prices are left out of the test since their difference
// is what the result shows. Nothing is added for a pair that does not match.
bool TProjectCompare::comparePair(TObjectNode* ABase, TObjectNode* ACompared, TCompareElement& AElement) {
    model::TObjView* b = ABase->View.get();
    model::TObjView* c = ACompared->View.get();
    if (ABase->Attrib == model::saPart) {
        if (b->GetName() != c->GetName())
            return false;
        TCompareElement* e = AElement.Add(QStringLiteral("分部"));
        lineAttributes(*e, ABase, ACompared);
        // A mismatch inside the division is recorded in FFailed, yet the pair still counts as
        // matched, so the caller goes on to the next sibling and Compare reports the failure at
        // the end.
        if (ABase->NodeCount() > 0 || ACompared->NodeCount() > 0)
            if (!compareChildNodes(ACompared, ABase, *e))
                FFailed = true;  // only this division's walk ends
        return true;
    }
    if (b->GetName() != c->GetName() || b->GetCode() != c->GetCode() || b->GetUnits() != c->GetUnits() ||
        b->IndContent.Text() != c->IndContent.Text() || b->GetAmount() != c->GetAmount())
        return false;
    TCompareElement* e = AElement.Add(QStringLiteral("清单"));
    lineAttributes(*e, ABase, ACompared);
    return true;
}

// Takes the compared node first, the reverse of comparePair and comparePage. Under the bcrs_ZHDJ
// rule style the child counts must be equal. Otherwise the compared side sets the length of the
// walk: 2 children against 3 in the base pass if the first two pairs do, and the third base child
// is not looked at.
bool TProjectCompare::compareChildNodes(TObjectNode* ACompared, TObjectNode* ABase, TCompareElement& AElement) {
    const bool composite = FBase.FileRule->BudgetCalcRuleStyle == documents::bcrs_ZHDJ;
    if (composite && ACompared->NodeCount() != ABase->NodeCount())
        return false;
    for (int i = 0; i < ACompared->NodeCount(); ++i) {
        TObjectNode* c = ACompared->Nodes(i);
        TObjectNode* b = ABase->Nodes(i);
        if (!b)
            return false;
        // A line facing a node of another kind is passed over rather than treated as a mismatch.
        if (!isLine(c) || !isLine(b))
            continue;
        // The kinds are tested first because comparePair looks at the base's kind only.
        if (c->Attrib != b->Attrib || !comparePair(b, c, AElement))
            return false;
    }
    return true;
}

// With AOtherKindsMustMatch, any pair of different kinds ends the page, even when neither is a
// division or bill. Without it, a pair is skipped as soon as one side is not such a line, and
// kinds are compared only between a division and a bill.
bool TProjectCompare::comparePage(TObjectNode* ABase, TObjectNode* ACompared, TCompareElement& AElement,
                                  bool AOtherKindsMustMatch) {
    if (ABase->NodeCount() != ACompared->NodeCount() || ABase->Codeid != ACompared->Codeid)
        return false;
    for (int i = 0; i < ABase->NodeCount(); ++i) {
        TObjectNode* b = ABase->Nodes(i);
        TObjectNode* c = ACompared->Nodes(i);
        if (AOtherKindsMustMatch) {
            if (b->Attrib != c->Attrib)
                return false;
            if (!isLine(b))
                continue;
        } else {
            if (!isLine(b) || !isLine(c))
                continue;
            if (b->Attrib != c->Attrib)
                return false;
        }
        if (!comparePair(b, c, AElement))
            return false;
    }
    return true;
}

bool TProjectCompare::Compare() {
    FNo = 0;
    FFailed = false;
    TStructNode* base = FBase.StructRoot();
    TStructNode* cmp = FCompared.StructRoot();
    loadAllPages(base);
    loadAllPages(cmp);
    FDoc.Root = std::make_unique<TCompareElement>();
    TCompareElement& root = *FDoc.Root;
    root.Tag = QStringLiteral("整体工程");
    root.SetAttr(QStringLiteral("序号"), QString::number(++FNo));
    root.SetAttr(QStringLiteral("名称"), base->View->GetName());
    addFeeSummary(root, base, cmp);
    // Units and pages are paired by index below, so the counts must agree first. On this exit the
    // document already holds the root and its fee summary.
    if (base->GetStructCount() != cmp->GetStructCount() || base->GetSheetCount() != cmp->GetSheetCount())
        return false;
    if (base->GetSheetCount() > 0) {
        TCompareElement* measures = root.Add(QStringLiteral("技术措施"));
        for (int p = 0; p < base->GetSheetCount(); ++p)
            if (!comparePage(base->GetSheetNodes(p), cmp->GetSheetNodes(p), *measures, true)) {
                FFailed = true;
                break;
            }
    }
    for (int u = 0; u < base->GetStructCount(); ++u) {
        TStructNode* bu = base->GetStructNodes(u);
        TStructNode* cu = cmp->GetStructNodes(u);
        // The unit is added before its name and trade count are tested, so a unit that fails the
        // test stands last in the document.
        TCompareElement* unit = addStruct(root, QStringLiteral("单位工程"), bu, cu);
        if (bu->View->GetName() != cu->View->GetName() || bu->GetStructCount() != cu->GetStructCount()) {
            FFailed = true;
            break;
        }
        // FFailed may already be set by the root's own measures pages; then no trade is walked and
        // this unit keeps just its name, number and fee summary.
        for (int t = 0; t < bu->GetStructCount() && !FFailed; ++t) {
            TStructNode* bt = bu->GetStructNodes(t);
            TStructNode* ct = cu->GetStructNodes(t);
            TCompareElement* trade = addStruct(*unit, QStringLiteral("专业工程"), bt, ct);
            if (bt->View->GetName() != ct->View->GetName() || bt->GetSheetCount() != ct->GetSheetCount()) {
                FFailed = true;
                break;
            }
            for (int p = 0; p < bt->GetSheetCount(); ++p) {
                model::TSheetNode* bp = bt->GetSheetNodes(p);
                // Pages with other codes are skipped without being compared. The code of the other
                // side's page is checked in comparePage, by which time the group element exists,
                // so a failing page leaves an empty or partly filled group.
                const QString key = bp->Codeid;
                if (key != u"P1" && key != u"P2")
                    continue;
                TCompareElement* group = trade->Add(key == u"P1" ? QStringLiteral("分部分项") : QStringLiteral("技术措施"));
                if (!comparePage(bp, ct->GetSheetNodes(p), *group, false)) {
                    FFailed = true;
                    break;
                }
            }
        }
        if (FFailed)
            break;
    }
    return !FFailed;
}

}  // namespace qv::exchange
