/*
 * Matches the priced direct children of a pack's root against a key, turns an entry into row texts
 * and writes a chosen price into a resource line. The search and the row cells read an entry
 * through the same helpers, so the texts matched are the texts shown. The rows found are plain
 * pointers to the pack's own nodes and must not outlive them. Taking a price needs an entry and a
 * price, not an earlier search.
 */
#include "project_window/resources/packs/price_pack_search.h"

#include "documents/records/price_pack.h"
#include "model/summary/basic_item.h"
#include "model/core/model_types.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/bills/row_commands.h"
#include "project_window/resources/basic_cell_rules.h"

namespace qv::project_window {

using tools::pricing::GetPeriodPrice;

using model::TBasicItem;
using model::TPriceNode;

namespace {

bool same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }
bool holds(const QString& a, const QString& b) { return a.contains(b, Qt::CaseInsensitive); }

// Texts of an entry: its own, else its library record's (packs from outside may lack either).
QString dataText(const TPriceNode& n, QString model::TObjData::*AField) {
    return n.OwnData() ? n.OwnData()->*AField : QString();
}
QString codeOf(const TPriceNode& n) { return n.View ? n.View->GetCode() : dataText(n, &model::TObjData::Code); }
QString simpleNameOf(const TPriceNode& n) {
    return n.View ? n.View->GetSimpleName() : dataText(n, &model::TObjData::SimpleName);
}
// An empty specification in the view falls back to the entry's own data. The other texts stop at
// the view, even when it gives an empty one.
QString specNameOf(const TPriceNode& n) {
    const QString own = n.View ? n.View->SpecName : QString();
    return own.isEmpty() ? dataText(n, &model::TObjData::Specname) : own;
}

}  // namespace

QString PriceNodeName(const TPriceNode& n) { return n.View ? n.View->GetName() : dataText(n, &model::TObjData::Name); }
QString PriceNodeUnits(const TPriceNode& n) {
    return n.View ? n.View->GetUnits() : dataText(n, &model::TObjData::Units);
}

TPriceSearchResult SearchPricePack(const documents::TPricePack& APack, const TPriceSearch& s,
                                   const TNewPriceRuleArray& ARules) {
    TPriceSearchResult out;
    const TPriceNode* root = APack.GetRoot2();
    if (!root || s.Kind <= 0)
        return out;
    const QString& k = s.Key;
    std::vector<TPriceNode*> exact, others;
    for (int i = 0; i < root->NodeCount(); ++i) {
        auto* e = dynamic_cast<TPriceNode*>(root->Nodes(i));
        // Children of another node type fail the cast and are skipped, as are entries with no
        // price above 0 for the kind.
        if (!e || !(GetPeriodPrice(*e, s.Kind, ARules) > 0))
            continue;
        const QString code = codeOf(*e), name = PriceNodeName(*e), simple = simpleNameOf(*e), specName = specNameOf(*e);
        bool byCode = false, found = false;
        // Without Like the mode plays no part: code, short name, name and specification are all
        // compared whole, ignoring case. With Like, the mode decides whether the names or the code
        // must contain the key.
        if (!s.Like) {
            byCode = same(code, k);
            found = byCode || same(simple, k) || same(name, k) || same(specName, k);
        } else if (s.Mode == TPriceSearchMode::ByName) {
            found = holds(simple, k) || holds(name, k) || holds(specName, k);
        } else {
            found = byCode = holds(code, k);
        }
        if (!found)
            continue;
        // Equality on the specification alone does not count as exact. In a Like search by name
        // for "steel", an entry named "Steel" goes to the front and "Steel bar" to the others.
        if (same(simple, k) || same(name, k) || (byCode && same(code, k)))
            exact.push_back(e);
        else
            others.push_back(e);
    }
    // Has to be read before the move on the next line empties the vector.
    out.HasExactHits = !exact.empty();
    out.Rows = std::move(exact);
    out.Rows.insert(out.Rows.end(), others.begin(), others.end());
    // With Like, an empty key has already matched every priced entry, since any text contains the
    // empty string. Without Like it matches only entries that have one of the compared texts
    // empty, and the full list is the fallback when there are none.
    if (k.isEmpty() && out.Rows.empty())
        for (int i = 0; i < root->NodeCount(); ++i)
            if (auto* e = dynamic_cast<TPriceNode*>(root->Nodes(i)); e && GetPeriodPrice(*e, s.Kind, ARules) > 0)
                out.Rows.push_back(e);
    return out;
}

QString PriceSearchKey(const TBasicItem& AItem, TPriceSearchMode AMode, bool AForRowChange) {
    if (AMode == TPriceSearchMode::ByCode)
        return AItem.Code;
    if (AForRowChange && (AItem.Attrib == model::saZC || AItem.Attrib == model::saSB))
        return AItem.Name;
    return AItem.SimpleName.isEmpty() ? AItem.Name : AItem.SimpleName;
}

QStringList FillPriceNodeRow(const TPriceNode& n, int ARowNumber, double APrice) {
    return {rtl::IntToStr(ARowNumber), codeOf(n),      PriceNodeName(n), simpleNameOf(n), specNameOf(n),
            PriceNodeUnits(n),        rtl::FloatToStr(APrice), n.MakeIn,         n.Remark};
}

TPackPriceResult TakePackPrice(const TBasicEditContext& c, TBasicItem* AItem, TPriceNode* AEntry, double X,
                               const std::vector<TUnitRate>& ARates, const TAskPackCoefficient& AAsk,
                               const QString& ASourceText) {
    TPackPriceResult res;
    if (!AItem || !AEntry || c.ReadOnly)
        return res;
    TBasicItem* target = BasicPriceTarget(c, AItem);
    if (!target) {
        res.Error = QStringLiteral("整体工料机内无材料");
        return res;
    }
    // Set before the units are compared, so a cancelled question returns the target with Changed
    // still false.
    res.Target = target;
    // The resource's unit comes from the item passed in, even when the price goes to a different
    // target line.
    const QString units = AItem->Units, entryUnits = PriceNodeUnits(*AEntry);
    double factor = 1;
    // This comparison is case-sensitive, so "M3" and "m3" need a rate or the question. Without an
    // AAsk function, units that neither agree nor convert leave the target as it was.
    if (units == entryUnits) {
        target->InputType = model::int_MarkPack;
        target->SetNewPrice(X);
    } else if (ReplacementFactor(units, entryUnits, ARates, factor)) {
        // A rate from the entry's unit to the resource's divides, the reverse multiplies.
        target->InputType = model::int_MarkPack;
        // With a factor of 1000, a pack price of 3000 is stored as 3.
        target->SetNewPrice(X / factor);
    } else if (AAsk && AAsk(target, AEntry, X)) {
        // The asked coefficient prices the target, as the other two roads do: under the
        // one-price rule that is the whole project's line, not the unit's.
        target->InputType = model::int_MarkPack;
    } else {
        // Cancelled: no price, so no price source either.
        return res;
    }
    res.Changed = true;
    // An empty text leaves the target's earlier price source standing.
    if (!ASourceText.isEmpty())
        target->PriceSource = ASourceText;
    return res;
}

}  // namespace qv::project_window
