/*
 * Changes price, tax, owner-supply and bulk-material data on batches of resource lines, and
 * answers the questions that come before such a change: may prices be loaded here, which line
 * takes the price, which row can be edited next. The batch functions share one shape: hold the
 * node index of the summary for the run, skip null entries, write the line's fields, pass the line
 * to UpdateCheckValue and count it. BulkMaterialFactor works out the unit conversion for both the
 * batch and the single-cell route. Refreshing the page and marking the document modified are left
 * to the caller.
 */
#include "project_window/resources/prices/basic_price_rules.h"

#include "app/system/client_system.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_exception.h"
#include "model/core/budget_utils.h"
#include "model/structure/struct_node.h"
#include "platform/rtl/rtl.h"
#include "project_window/resources/basic_cell_rules.h"

#include <cmath>

namespace qv::project_window {

using model::TBasicItem;

QString WholeProjectGuardText() { return QStringLiteral("选择整体工料机汇总进行载价。"); }

bool WholeProjectGuardStops(const documents::TProjectFile* AFile, const model::TStructNode* ANode) {
    // A null file or a file without a rule record lets the loading tools go on, just as a
    // one-price switch that is off does.
    return AFile && AFile->FileRule && AFile->FileRule->SameBasicSamePrice && !IsWholeProject(ANode);
}

TBasicItem* GetPricedBasicItem(const TBasicEditContext& AContext, TBasicItem* AItem) {
    TBasicItem* target = BasicPriceTarget(AContext, AItem);
    // Only a real line without a target is an error; for a null AItem the result of
    // BasicPriceTarget is passed on without raising.
    if (AItem && !target)
        throw model::TBudgetException(QStringLiteral("整体工料机内无材料"));
    return target;
}

namespace {

// The owner of the first line: its nodes are found through one index for the whole batch.
model::TBasicList* ownerOf(const std::vector<TBasicItem*>& AItems) {
    // Null entries are passed over, so a batch that begins with blank rows still finds its
    // summary.
    for (TBasicItem* I : AItems)
        if (I)
            return I->Owner();
    return nullptr;
}

}  // namespace

int ToggleOwnerSupply(const std::vector<TBasicItem*>& AItems) {
    int changed = 0;
    const model::TBasicList::TNodeIndexHold hold(ownerOf(AItems));
    for (TBasicItem* I : AItems) {
        if (!I)
            continue;
        // The old flag is read before SetAllJG overwrites it, because the quantity depends on it:
        // a line with Amount 12 gets JGAmount 12 when the flag goes on and 0 when it goes off.
        const bool was = I->AllJG;
        I->SetAllJG(!was);
        I->SetJGAmount(was ? 0 : I->Amount);
        // The spread goes through the line's own summary here, while the functions below use the
        // summary handed to them.
        if (model::TBasicList* list = I->Owner())
            list->UpdateCheckValue(I);
        ++changed;
    }
    return changed;
}

double BulkMaterialFactor(const QList<app::TUnitExchangeRate>& ARates, const QString& AItemUnit,
                          const QString& AEntryUnit) {
    auto same = [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; };
    // With a record of unita t, unitb kg and rate 1000, a line in t against an entry in kg gives
    // 1000, and a line in kg against an entry in t gives 1 / 1000 = 0.001. Where several records
    // fit, their order decides.
    for (const app::TUnitExchangeRate& r : ARates) {
        if (same(r.unita, AItemUnit) && same(r.unitb, AEntryUnit))
            return r.rate;
        // The reverse record: a factor of 0 would give no number, so it does not fit.
        if (same(r.unitb, AItemUnit) && same(r.unita, AEntryUnit) && r.rate != 0)
            return 1 / r.rate;
    }
    return 1;
}

int SetBulkMaterialCode(const std::vector<TBasicItem*>& AItems, const documents::TdcItem& AEntry,
                        const QList<app::TUnitExchangeRate>& ARates, model::TBasicList* ASummary) {
    int set = 0;
    const model::TBasicList::TNodeIndexHold hold(ownerOf(AItems));
    for (TBasicItem* I : AItems) {
        if (!I)
            continue;
        I->dcCode = AEntry.Number;
        I->dcxs = BulkMaterialFactor(ARates, I->Units, AEntry.Unit);
        // Without a summary the lines still get code and factor, but nothing is spread.
        if (ASummary)
            ASummary->UpdateCheckValue(I);
        ++set;
    }
    return set;
}

bool BulkMaterialCodeChange(TBasicItem& AItem, const QString& AText, const std::vector<documents::TdcItem>& ATable,
                            const QList<app::TUnitExchangeRate>& ARates) {
    // Committing the same code again must not reset a factor the line already has.
    if (AText.compare(AItem.dcCode, Qt::CaseInsensitive) == 0)
        return false;
    // The reset comes first, so a code that is not in the table, or whose entry has the line's own
    // unit, ends at 1 and not at the factor of the previous code.
    AItem.dcxs = 1;
    for (const documents::TdcItem& e : ATable) {
        if (e.Number.compare(AText, Qt::CaseInsensitive) != 0)
            continue;
        if (e.Unit.compare(AItem.Units, Qt::CaseInsensitive) != 0)
            AItem.dcxs = BulkMaterialFactor(ARates, AItem.Units, e.Unit);
        break;
    }
    return true;
}

int ApplyTaxRate(documents::TProjectFile& AFile, const std::vector<TBasicItem*>& AItems, double ARate,
                 model::TBasicList* ASummary, const std::function<void(int)>& AProgress) {
    int processed = 0;
    const model::TBasicList::TNodeIndexHold hold(ownerOf(AItems));
    for (int k = 0; k < int(AItems.size()); ++k) {
        // Progress is reported before the null test, so the index also counts blank rows and
        // reaches the size of the batch less one.
        if (AProgress)
            AProgress(k);
        TBasicItem* I = AItems[size_t(k)];
        if (!I)
            continue;
        I->SetTaxRate(ARate);
        // A NewPrice of 100 and a rate of 13 give "100*(1+0.13)", which evaluates to 113. TaxRate
        // is read back after SetTaxRate, so the formula follows the rate the line really holds.
        const QString text =
            rtl::FloatToStr(I->NewPrice) + QStringLiteral("*(1+") + rtl::FloatToStr(I->TaxRate / 100) + u')';
        double inc = 0;
        if (AFile.CalcExpression(text, inc, nullptr) && std::isfinite(inc) && !model::FloatEquals(inc, I->IncTaxPrice))
            I->SetIncTaxPrice(inc);
        if (ASummary)
            ASummary->UpdateCheckValue(I);
        ++processed;
    }
    return processed;
}

int NextEditableRow(const TBasicEditContext& AContext, const std::vector<TBasicItem*>& ARows, int AFromRow, int AId) {
    if (AId != 11 && AId != 14 && AId != 15)
        return -1;
    // Any negative AFromRow starts the search at row 0: -1 gives max(0, 0) and -5 gives max(-4,
    // 0). The search does not wrap round to earlier rows.
    for (int i = std::max(AFromRow + 1, 0); i < int(ARows.size()); ++i)
        if (AllowBasicCellEdit(AContext, ARows[size_t(i)], AId))
            return i;
    return -1;
}

}  // namespace qv::project_window
