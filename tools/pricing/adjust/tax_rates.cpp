/*
 * Holds the rules and loops behind the tax dialogs: one set of functions lists candidate lines,
 * another writes rates and prices to them. Removal, undo and adjustment share no state but the
 * rate stored in each line, and that rate is how a later step recognises what an earlier one did.
 * The rate constants therefore have to agree across MaterialTaxRule, MaterialTaxUndone and
 * TaxAdjustTarget.
 */
#include "tools/pricing/adjust/tax_rates.h"

#include "model/core/budget_utils.h"
#include "model/core/model_types.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "platform/rtl/rtl.h"

#include <QApplication>

namespace qv::tools::pricing {

using model::TBasicItem;

namespace {

constexpr int kMaterial = 11;
constexpr int kMachine = 12;
constexpr int kFromTender = 2;

bool startsWithJ(const QString& code) { return code.startsWith(u'J', Qt::CaseInsensitive); }

// Queued window messages are let through once per row, as the wait window shows.
void letEventsThrough() {
    // Without an application object there are no events to process. User input is held back, so a
    // click cannot start another action in the middle of a loop over item pointers.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

}  // namespace

// Each rate is the coefficient turned into a surcharge: 1 / 0.94 is about 1.0638, hence 6.38, and
// 1 / 0.95 is about 1.0526, hence 5.26.
TMaterialTaxRule MaterialTaxRule(bool later, bool machine) {
    if (later)
        return machine ? TMaterialTaxRule{0.96, 4.17} : TMaterialTaxRule{0.94, 6.38};
    return machine ? TMaterialTaxRule{0.95, 5.26} : TMaterialTaxRule{0.93, 7.53};
}

std::vector<TMaterialTaxRow> MaterialTaxRows(const std::vector<TBasicItem*>& items, bool later) {
    std::vector<TMaterialTaxRow> rows;
    for (int r = 0; r < int(items.size()); ++r) {
        letEventsThrough();
        TBasicItem* item = items[size_t(r)];
        // A line whose market price has left the norm price is passed over, so one already taken
        // from 100 to 94 is not reduced a second time.
        if (!item || item->Origin == kFromTender || item->Split ||
            !model::FloatEquals(item->NewPrice, item->Price))
            continue;
        const bool machine = item->Attrib == kMachine;
        if (!(item->Attrib == kMaterial || (machine && !startsWithJ(item->Code))))
            continue;
        const TMaterialTaxRule rule = MaterialTaxRule(later, machine);
        TMaterialTaxRow row;
        // The index counts null entries too, so it stays the row in the caller's grid and not the
        // position in this result.
        row.GridRow = r;
        row.Item = item;
        row.Machine = machine;
        row.Price = item->RealPrice;
        row.Coefficient = rule.Coefficient;
        row.NewPrice = rule.Coefficient * item->RealPrice;
        row.Rate = rule.Rate;
        rows.push_back(row);
    }
    return rows;
}

int ApplyMaterialTax(const std::vector<TMaterialTaxRow>& rows) {
    int changed = 0;
    for (const TMaterialTaxRow& row : rows) {
        letEventsThrough();
        if (!row.Checked || !row.Item)
            continue;
        row.Item->SetTaxRate(row.Rate);
        row.Item->SetFloatRateAndNewPrice(0, row.NewPrice);
        ++changed;
    }
    return changed;
}

// Recognises a line by its stored rate alone and accepts the rates of both periods, so the undo
// needs no choice of period.
bool MaterialTaxUndone(const TBasicItem& item) {
    if (item.Origin == kFromTender || item.Split)
        return false;
    const auto rateIs = [&](double a, double b) {
        return model::FloatEquals(item.TaxRate, a) || model::FloatEquals(item.TaxRate, b);
    };
    if (item.Attrib == kMaterial)
        return rateIs(7.53, 6.38);
    if (item.Attrib != kMachine || !rateIs(5.26, 4.17) || startsWithJ(item.Code))
        return false;
    static const QStringList kept{QStringLiteral("9999991"), QStringLiteral("9999992"), QStringLiteral("9999993"),
                                  QStringLiteral("9999994"), QStringLiteral("9999995")};
    return !kept.contains(item.Code);
}

int UndoMaterialTax(const std::vector<TBasicItem*>& items, model::TBasicList* summary) {
    int reset = 0;
    for (TBasicItem* item : items) {
        letEventsThrough();
        if (!item || !MaterialTaxUndone(*item))
            continue;
        // With the rate at 0 the line no longer passes MaterialTaxUndone, so a second undo does
        // not count it again.
        item->SetTaxRate(0);
        item->SetNewPrice(item->Price);
        if (summary)
            summary->UpdateCheckValue(item);
        ++reset;
    }
    return reset;
}

QString TaxRateText(double rate) { return rtl::FloatToStr(rate); }

// Compares the exact text, so 7.530001 finds no rule. On false the rate argument is left
// untouched, which ApplyTaxAdjust relies on.
bool TaxAdjustTarget(const QString& text, double& rate) {
    if (text == QStringLiteral("7.53"))
        rate = 6.38;
    else if (text == QStringLiteral("5.26"))
        rate = 4.17;
    else if (text == QStringLiteral("17"))
        rate = 16;
    else
        return false;
    return true;
}

std::vector<TTaxAdjustRow> TaxAdjustRows(const std::vector<TBasicItem*>& items, bool manual) {
    std::vector<TTaxAdjustRow> rows;
    for (int r = 0; r < int(items.size()); ++r) {
        TBasicItem* item = items[size_t(r)];
        if (!item || item->Origin == kFromTender)
            continue;
        const QString text = TaxRateText(item->TaxRate);
        double target = 0;
        // In the file mode the new rates 6.38, 4.17 and 16 are not source rates themselves, so an
        // adjusted line is not listed again.
        if (manual ? model::FloatEquals(item->TaxRate, 0) : !TaxAdjustTarget(text, target))
            continue;
        TTaxAdjustRow row;
        row.GridRow = r;
        row.Item = item;
        row.Price = item->IncTaxPrice;
        row.Coefficient = text == QStringLiteral("7.53")   ? QStringLiteral("0.93")
                          : text == QStringLiteral("5.26") ? QStringLiteral("0.95")
                          : text == QStringLiteral("17")   ? QStringLiteral("0")
                                                           : QString();
        row.Rate = item->TaxRate;
        // A preview at the line's present rate: 117 at 17 gives 117 / 1.17 = 100. ApplyTaxAdjust
        // divides by the new rate instead.
        row.NewPrice = item->IncTaxPrice / (item->TaxRate / 100 + 1);
        rows.push_back(row);
    }
    return rows;
}

int ApplyTaxAdjust(const std::vector<TTaxAdjustRow>& rows, bool manual, double target) {
    int processed = 0;
    for (const TTaxAdjustRow& row : rows) {
        letEventsThrough();
        if (!row.Checked || !row.Item)
            continue;
        // The manual mode keeps the target and skips the lookup; in the file mode a match
        // overwrites it. A price of 116 at rate 17 becomes rate 16 and 116 / 1.16 = 100.
        double rate = target;
        if (manual || TaxAdjustTarget(TaxRateText(row.Rate), rate)) {
            row.Item->SetTaxRate(rate);
            row.Item->SetFloatRateAndNewPrice(0, row.Price / (rate / 100 + 1));
        } else {
            // Reached when the rate cell was edited to a value without a rule; the row still
            // counts as processed.
            row.Item->SetFloatRate(0);
        }
        ++processed;
    }
    return processed;
}

}  // namespace qv::tools::pricing
