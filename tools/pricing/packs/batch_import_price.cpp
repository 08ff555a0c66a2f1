/*
 * Finds pack prices for a project's resources and writes the chosen ones. SearchBatchPrices builds
 * a hash of the pack's entries by matchKey and looks each resource up with a key made from the
 * same conditions. The caller may then clear Checked on some rows before WriteBatchPrices changes
 * the resources.
 */
#include "tools/pricing/packs/batch_import_price.h"

#include "model/content/obj_view.h"
#include "model/nodes/price_node.h"
#include "model/summary/basic_item.h"
#include "tools/pricing/packs/pack_rows.h"

#include <QHash>

namespace qv::tools::pricing {

namespace {

// The parts the conditions name, letter case folded, joined by a separator no text holds.
QString matchKey(const TBatchConditions& c, const QString& ACode, const QString& AName, const QString& ASpec,
                 const QString& AUnits) {
    // A part that is switched off still adds its separator, so the texts keep their places. With
    // the code off, "Pipe", "DN20" and "M" give an empty part, then "pipe", "dn20" and "m". The
    // separators also keep "ab" with "c" apart from "a" with "bc".
    QString key;
    const auto part = [&](bool on, const QString& text) {
        key += on ? text.toCaseFolded() : QString();
        key += QChar(0x1f);
    };
    part(c.Code, ACode);
    part(c.Name, AName);
    part(c.Spec, ASpec);
    part(c.Units, AUnits);
    return key;
}

}  // namespace

std::vector<TBatchPriceRow> SearchBatchPrices(const std::vector<model::TBasicItem*>& AItems,
                                              const model::TPriceNode* ARoot, int AKind,
                                              const TNewPriceRuleArray& ARules, const TBatchConditions& AConditions) {
    std::vector<TBatchPriceRow> rows;
    if (!ARoot)
        return rows;
    // Every price entry is indexed, the first of a key winning: an entry priced 0 still hides
    // later ones of its key.
    QHash<QString, const model::TPriceNode*> index;
    for (int i = 0; i < ARoot->NodeCount(); ++i) {
        auto* e = dynamic_cast<const model::TPriceNode*>(ARoot->Nodes(i));
        if (!e || IsPackCategory(e) || !e->View)
            continue;
        const QString key = matchKey(AConditions, e->View->GetCode(), e->View->GetName(), e->View->SpecName,
                                     e->View->GetUnits());
        // QHash::insert replaces an existing value, so the check is what keeps the first entry.
        if (!index.contains(key))
            index.insert(key, e);
    }
    for (model::TBasicItem* item : AItems) {
        if (!item)
            continue;
        const model::TPriceNode* e =
            index.value(matchKey(AConditions, item->Code, item->Name, item->SpecName, item->Units), nullptr);
        if (!e)
            continue;
        const double price = GetPeriodPrice(*e, AKind, ARules);
        if (price == 0)
            continue;
        rows.push_back({item, price, true});
    }
    return rows;
}

int WriteBatchPrices(const std::vector<TBatchPriceRow>& ARows, const TBatchKeep& AKeep, const QString& APackName,
                     const QString& AKindText) {
    int count = 0;
    for (const TBatchPriceRow& r : ARows) {
        model::TBasicItem* i = r.Item;
        if (!r.Checked || !i)
            continue;
        // Tested before the write below, which overwrites InputType. Skipped resources are not
        // counted: three checked rows with one kept give 2.
        if ((AKeep.Hand && i->InputType == model::int_Hand) || (AKeep.Tender && i->InputType == model::int_Tender) ||
            (AKeep.Marked && i->InputType == model::int_MarkPack))
            continue;
        i->SetNewPrice(r.Price);
        i->InputType = model::int_MarkPack;
        i->PriceSource = APackName + u'-' + AKindText;
        ++count;
    }
    return count;
}

}  // namespace qv::tools::pricing
