/*
 * Multiplies quantities or rates of nodes by typed factors. ApplyBlockExchange turns the scope
 * into a series of nodes, and BlockExchangeNode decides for each whether the mode applies and
 * reports whether it changed it, which makes up the count. Quantities are adjusted by wrapping
 * their expression text, rates by setting numbers in the extra data.
 */
#include "tools/editing/bills/block_exchange.h"

#include "model/nodes/bill_node.h"
#include "model/core/budget_utils.h"
#include "model/core/model_document.h"
#include "model/nodes/node_services.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "tools/editing/dialog_helpers.h"

namespace qv::tools::editing {

using model::TObjectNode;

bool AddedByConversion(const TObjectNode* n) {
    return n->ExchangeMode == model::emtNew || n->ExchangeMode == model::emtRepalce ||
           n->ExchangeMode == model::emtRepalceTong;
}

namespace {

double factorOf(const QString& text) { return NumberOr(text, 1); }

// The brackets keep the factor on the whole expression: "2+3" with 1.5 becomes "(2+3)*1.5", which
// is 7.5, not 2+3*1.5. A second run wraps the result again, so factors build up.
QString timesText(const QString& expression, double factor) {
    return QStringLiteral("(") + expression + QStringLiteral(")*") + rtl::FloatToStr(factor);
}

void adjustBill(TObjectNode* n, double factor) {
    const QString expression = timesText(n->View->AmountExpression, factor);
    model::TModelDocument* doc = n->BaseFile();
    double value = 0;
    // The amount is set directly only if the document has this option on and the new expression
    // evaluates to something other than 0. The expression text is stored in either case, after the
    // amount.
    if (doc && doc->BillFixPriceAdjustAmount() && n->EvalExpression(expression, value) && value != 0)
        if (auto* bill = dynamic_cast<model::TBillNode*>(n))
            bill->SetAmount(value);
    n->View->SetAmountExpression(expression);
}

}  // namespace

bool BlockExchangeNode(TObjectNode* n, const TBlockExchangeOptions& o) {
    if (!n || (o.SkipProvisional && n->GetHasZanguNode()) || AddedByConversion(n))
        return false;
    const int kind = n->Attrib;
    if (o.Mode == TBlockMode::BillAmount) {
        const double factor = factorOf(o.Bill);
        // A factor of 1 counts as no adjustment, which keeps a needless "*1" out of the expression
        // and the node out of the count.
        if (kind != model::saBill || n->HasScriptCalc() || model::FloatEquals(factor, 1))
            return false;
        adjustBill(n, factor);
        return true;
    }
    const bool ration = kind == model::saRation && !n->HasScriptCalc();
    // saZC and saSB lines count when they stand beside norm items; those directly under a norm
    // item are left out.
    const bool beside = (kind == model::saZC || kind == model::saSB) &&
                        !(n->ParentNode() && n->ParentNode()->Attrib == model::saRation);
    if (!ration && !beside)
        return false;
    if (o.Mode == TBlockMode::Amount) {
        const double factor = factorOf(o.Amount);
        if (model::FloatEquals(factor, 1))
            return false;
        n->View->SetAmountExpression(timesText(n->View->AmountExpression, factor));
        return true;
    }
    model::TObjExData* ex = n->ExData.get();
    if (!ex)
        return false;
    const double rg = factorOf(o.Rg), cl = factorOf(o.Cl), jx = factorOf(o.Jx);
    // With a rate of 1.1 and a factor of 1.2, cumulative mode gives 1.32 and the other mode 1.2.
    // Factors of 1 are not skipped here: without cumulation they put the rates back to 1, and the
    // node is counted.
    if (o.Cumulative) {
        ex->SetrgRate(rg * ex->GetrgRate());
        ex->SetclRate(cl * ex->GetclRate());
        ex->SetjxRate(jx * ex->GetjxRate());
    } else {
        ex->SetrgRate(rg);
        ex->SetclRate(cl);
        ex->SetjxRate(jx);
    }
    return true;
}

int ApplyBlockExchange(const std::vector<TObjectNode*>& selected, TObjectNode* division, model::TStructNode* unit,
                       const TBlockExchangeOptions& o) {
    int count = 0;
    // Visits the nodes below top, and top itself if withTop is set and it is no analysis node.
    // Sheets and the project root pass false, as they are containers.
    auto walk = [&](TObjectNode* top, bool withTop) {
        if (withTop && !top->IsAnalysis())
            count += BlockExchangeNode(top, o);
        for (TObjectNode* n = model::GetNofxNextWithin(top, top); n; n = model::GetNofxNextWithin(n, top))
            count += BlockExchangeNode(n, o);
    };
    switch (o.Scope) {
    case TBlockScope::SelectedRows:
        for (TObjectNode* n : selected)
            count += BlockExchangeNode(n, o);
        break;
    case TBlockScope::Division:
        if (division)
            walk(division, true);
        break;
    case TBlockScope::StructNode:
        if (unit)
            for (int i = 0; i < unit->GetSheetCount(); ++i)
                walk(unit->GetSheetNodes(i), false);
        break;
    case TBlockScope::Project: {
        TObjectNode* root = unit;
        while (root && root->ParentNode())
            root = root->ParentNode();
        if (!root)
            break;
        // Sheets load lazily, so the struct nodes are told to load theirs before the walk goes
        // through the tree.
        for (TObjectNode* s = root; s; s = s->GetStructNext2())
            if (auto* sn = dynamic_cast<model::TStructNode*>(s))
                sn->LoadAllSheetsByLazy();
        walk(root, false);
        break;
    }
    }
    return count;
}

}  // namespace qv::tools::editing
