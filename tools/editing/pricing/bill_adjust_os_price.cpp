/*
 * Forces a bill's composite unit price to a given figure in one of three ways. AdjustBillOsPrice
 * checks the input and looks for script calculations first, then runs one way and returns from it.
 * The replacing way swaps the bill for a childless copy holding one supplementary item worth the
 * new price; the other two form a factor from new and old price and put it on quantities or
 * consumptions. The factor reaches quantities as text in front of their expressions, so the
 * original figures stay readable in them.
 */
#include "tools/editing/pricing/bill_adjust_os_price.h"

#include "documents/files/project_file.h"
#include "documents/records/fee.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_services.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"

namespace qv::tools::editing {

using model::TObjectNode;

namespace {

// One text for several causes: no bill, no parent, a refused replacement, an old price of zero,
// all categories left out, or nothing left to scale.
const QString kFailed = QStringLiteral("综合单价调价失败！");

// The factor of two prices as the dialog forms it: twelve decimals.
double factorOf(double p, double q) { return rtl::StrToFloatDef(rtl::FormatFloat(QStringLiteral("0.############"), p / q), 0); }

// acSb takes the default branch, so c has to be a valid category index.
double partOf(const model::TObjView& v, int c) {
    switch (c) {
    case acRg: return v.Rgf;
    case acCl: return v.Clf;
    case acJx: return v.Jxf;
    case acZc: return v.Zcf;
    default: return v.Sbf;
    }
}

// Gives -1 for a line outside the five categories; test for it before using the result as an index
// into LeftOut.
int categoryOfKind(int AAttrib) {
    switch (AAttrib) {
    case model::saRG: return acRg;
    case model::saCL: return acCl;
    case model::saJX: return acJx;
    case model::saZC: return acZc;
    case model::saSB: return acSb;
    default: return -1;
    }
}

// The order has to match TAdjustCategory, as the same index reads LeftOut, partOf and this table.
const QString kFeeNames[acCount] = {QStringLiteral("人工费"), QStringLiteral("材料费"), QStringLiteral("机械费"),
                                    QStringLiteral("主材费"), QStringLiteral("设备费")};

// With automatic calculation on, the whole structure node holding the bill is calculated;
// otherwise, or when there is no such node, only the bill's own subtree is.
void recalc(documents::TProjectFile* AFile, TObjectNode* ABill) {
    auto* unit = dynamic_cast<model::TStructNode*>(ABill->StructNode());
    if (AFile && AFile->HasAutoCalc() && unit)
        unit->Calc();
    else
        ABill->RecalcSubtree(ABill);
}

// An empty expression stays empty here, because ScaledInFront returns no text for it.
void setExpression(TObjectNode* ANode, double AFactor) {
    ANode->View->SetAmountExpression(ScaledInFront(AFactor, ANode->View->AmountExpression));
}

}  // namespace

// The rounded text matters beyond display: the RationAmount way parses it back as the old price.
QString ShownOsPrice(const TObjectNode* ABill) {
    return ABill ? rtl::FormatFloat(QStringLiteral("0.##"), ABill->View->GetOsPrice()) : QString();
}

// Without the brackets 0.75 before "2+3" would give 4.5 instead of 3.75. A second scaling nests:
// "0.75*10" is no plain number, so a factor of 2 makes it "2*(0.75*10)".
QString ScaledInFront(double AFactor, const QString& AExpression) {
    const QString e = AExpression.trimmed();
    if (e.isEmpty())
        return QString();
    const QString factor = rtl::FloatToStr(AFactor) + QLatin1Char('*');
    return rtl::IsFloatStr(e) ? factor + e : factor + QLatin1Char('(') + e + QLatin1Char(')');
}

// ABill is a reference that only the Replace way redirects. Both scaling ways work on the bill in
// place and finish their checks before the first change.
QString AdjustBillOsPrice(documents::TProjectFile* AFile, TObjectNode*& ABill,
                          const std::vector<documents::TFeeItem*>& AFeeItems, const TAdjustOsPriceOptions& o) {
    if (!ABill)
        return kFailed;
    if (o.NewPrice.trimmed().isEmpty())
        return QStringLiteral("请填写修正价格");
    // Text that is no number parses as 0 and so gets the same message as a zero price.
    double p = rtl::StrToFloatDef(o.NewPrice.trimmed(), 0);
    if (model::FloatEquals(p, 0))
        return QStringLiteral("填写修正价格不能为零");
    // The walk starts at the first child, so the bill's own calculation is not looked at, and a
    // bill without children passes.
    for (TObjectNode* n = ABill->NodeCount() ? ABill->Nodes(0) : nullptr; n; n = model::GetNofxNextWithin(n, ABill))
        if (!n->IsAnalysis() && n->HasScriptCalc())
            return QStringLiteral("该清单子目含有脚本关联计算式，无法强制修改清单综合单价");

    if (o.Way == TAdjustWay::Replace) {
        TObjectNode* parent = ABill->ParentNode();
        if (!parent)
            return kFailed;
        std::unique_ptr<TObjectNode> copy = ABill->Clone();
        copy->DeleteChildNodes();
        // The raw pointer is taken before the move below empties the unique_ptr.
        TObjectNode* bill = copy.get();
        {
            // The copy keeps the bill's code: no sequence number is given to it.
            bool dummy = false;
            // The dummy gives the guard a flag to bind to when there is no file or no calculation
            // option.
            bool& sequence = AFile && AFile->FileCalcOption ? AFile->FileCalcOption->BillAutoincIdx : dummy;
            const model::TFlagGuard keepCode(sequence, false);
            if (!parent->ReplaceNode(ABill, std::move(copy)))
                return kFailed;
        }
        // From here on the caller's pointer names the copy that now stands in the tree.
        ABill = bill;
        const model::TObjView& bv = *bill->View;
        std::unique_ptr<TObjectNode> ration = model::CreateObjectNode(model::ntRation);
        ration->Attrib = model::saRation;
        ration->View->Code = QStringLiteral("补");
        ration->View->Name = bv.GetName();
        ration->View->IndContent = QString(bv.IndContent);
        ration->View->Units = bv.GetUnits();
        ration->FData->Code = QStringLiteral("补");
        ration->FData->Name = bv.GetName();
        ration->FData->Units = bv.GetUnits();
        TObjectNode* placed = ration.get();
        // Before the blank row the grid keeps at the end of a bill, when it has one.
        TObjectNode* last = bill->NodeCount() > 0 ? bill->GetLastChild2() : nullptr;
        if (last && last->Attrib == model::saBlank)
            bill->InsertNodeBefore(last, std::move(ration));
        else
            bill->AddNode(std::move(ration));
        std::unique_ptr<TObjectNode> material = model::CreateObjectNode(model::ntBasic);
        material->Attrib = model::saCL;
        material->Origin = model::OtTemp;
        model::TObjView& mv = *material->View;
        mv.Code = QStringLiteral("补");
        mv.Name = bv.GetName();
        mv.Units = bv.GetUnits();
        // A price of 1 with the new price as quantity makes the line worth that price: for 125.5
        // it is 1 * 125.5.
        mv.Clf = mv.Price = mv.DeClf = mv.DePrice = 1;
        mv.AmountExpression = rtl::FloatToStr(p);
        mv.Amount = p;
        model::TObjData& d = *material->FData;
        d.Code = QStringLiteral("补");
        d.Name = bv.GetName();
        d.Units = bv.GetUnits();
        d.Clf = d.Price = 1;
        d.Amount = p;
        TObjectNode* line = material.get();
        placed->AddfxNode(std::move(material));
        line->View->SetAmountExpression(rtl::FloatToStr(p));
        // Written after the setter, so Amount holds p whatever the setter made of it.
        line->View->Amount = p;
        recalc(AFile, bill);
        return QString();
    }

    if (o.Way == TAdjustWay::RationAmount) {
        // Blank or unreadable old text counts as 0 and fails below. With 100 before and 120 after
        // the factor is 1.2, and a row of "10" becomes "1.2*10".
        const double b = rtl::StrToFloatDef(o.OldPrice, 0);
        // An old price shown as 0 gives no factor.
        if (model::FloatEquals(b, 0))
            return kFailed;
        const double x = factorOf(p, b);
        // Rows are gathered before the first one changes, so the loop does not depend on what
        // setting an expression does to the children.
        std::vector<TObjectNode*> rows;
        for (int i = 0; i < ABill->NodeCount(); ++i) {
            TObjectNode* n = ABill->Nodes(i);
            if (n->Attrib != model::saBlank && n->Unid < 0)
                rows.push_back(n);
        }
        for (TObjectNode* n : rows)
            setExpression(n, x);
        return QString();
    }

    bool all = true;
    for (bool b : o.LeftOut)
        all = all && b;
    if (all)
        return kFailed;
    double q = 0;
    ABill->GetValueByCode(QStringLiteral("综合单价"), q);
    const model::TObjView& bv = *ABill->View;
    // Left-out categories keep their cost, so they come off both prices before the division. Old
    // 100, new 120 and a left-out part of 20 give 100 / 80 = 1.25; the scaled 80 becomes 100, and
    // the fixed 20 brings it to 120.
    for (int c = 0; c < acCount; ++c)
        if (o.LeftOut[c]) {
            q -= partOf(bv, c);
            p -= partOf(bv, c);
        }
    for (documents::TFeeItem* item : AFeeItems) {
        // The composite price itself is the total already held in q, so its fee item is not
        // counted.
        if (!item || item->GetCode().compare(QStringLiteral("综合单价"), Qt::CaseInsensitive) == 0)
            continue;
        double r = 0;
        if (!ABill->EvalExpression(item->GetRate(), r))
            r = 0;
        const QString expression = item->GetExpression();
        // A fee charged on a left-out category stays fixed as well. The test looks for the
        // category's name in the expression text: with a part of 20 and a rate of 0.1, another 2
        // comes off both prices.
        for (int c = 0; c < acCount; ++c)
            if (o.LeftOut[c] && expression.contains(kFeeNames[c])) {
                q -= partOf(bv, c) * r;
                p -= partOf(bv, c) * r;
            }
    }
    if (model::FloatEquals(q, 0))
        return kFailed;
    const double x = factorOf(p, q);
    for (int i = 0; i < ABill->NodeCount(); ++i) {
        TObjectNode* n = ABill->Nodes(i);
        if (n->Attrib == model::saBlank)
            continue;
        for (int k = 0; k < n->NodeCount(); ++k) {
            TObjectNode* a = n->Nodes(k);
            if (!a->IsAnalysis() || a->Attrib == model::saBlank)
                continue;
            const int c = categoryOfKind(a->Attrib);
            // Analysis lines of kind saRation are scaled whatever is left out; the other kinds
            // follow their category's flag.
            if (a->Attrib == model::saRation || (c >= 0 && !o.LeftOut[c]))
                a->ExData->SetAmountRate(x * a->ExData->GetAmountRate());
        }
        // Main material and equipment lines that are not analysis lines carry a quantity
        // expression, so the factor goes there. With both left out, as by default, the pass is
        // skipped.
        if (!(o.LeftOut[acZc] && o.LeftOut[acSb]))
            for (int k = 0; k < n->NodeCount(); ++k) {
                TObjectNode* m = n->Nodes(k);
                if (m->IsAnalysis() || m->Attrib == model::saBlank)
                    continue;
                if ((m->Attrib == model::saZC && !o.LeftOut[acZc]) || (m->Attrib == model::saSB && !o.LeftOut[acSb]))
                    setExpression(m, x);
            }
    }
    recalc(AFile, ABill);
    return QString();
}

}  // namespace qv::tools::editing
