#pragma once
// The tax tools of the resource page, GUI-free: the candidate rows of "辅材除税" (materials and
// machines still at their norm price, by the fixed rule of one period) and of "税率及计价系数调整"
// (lines at the rates the removal wrote, or any taxed line in the manual mode), the apply steps
// of both, and the undo of the removal. Rows keep their grid row; lines of origin 2 (from the
// tender) are never listed.

#include <QString>

#include <vector>

namespace qv::model {
class TBasicItem;
class TBasicList;
}  // namespace qv::model

namespace qv::tools::pricing {

// The removal's fixed rules: one coefficient and rate per period and kind.
struct TMaterialTaxRule {
    double Coefficient;
    double Rate;
};
TMaterialTaxRule MaterialTaxRule(bool ALaterPeriod, bool AMachine);

struct TMaterialTaxRow {
    int GridRow = -1;
    model::TBasicItem* Item = nullptr;
    bool Checked = true;
    bool Machine = false;
    double Price = 0;        // "单价": the real price
    double Coefficient = 0;  // "系数"
    double NewPrice = 0;     // "除税后单价"
    double Rate = 0;         // the hidden "税率"
};

// AGridItems: the grid's rows in display order, null for a row without a line.
std::vector<TMaterialTaxRow> MaterialTaxRows(const std::vector<model::TBasicItem*>& AGridItems, bool ALaterPeriod);
// The checked rows: rate, float rate 0, market price the price without tax. The number changed.
int ApplyMaterialTax(const std::vector<TMaterialTaxRow>& ARows);
// Whether the undo resets the line (the rates the removal writes, not analysed, machine codes
// not "J…" and not 9999991..9999995).
bool MaterialTaxUndone(const model::TBasicItem& AItem);
// Resets those lines (rate 0, market price = norm price) and spreads each through ASummary.
int UndoMaterialTax(const std::vector<model::TBasicItem*>& AGridItems, model::TBasicList* ASummary);

struct TTaxAdjustRow {
    int GridRow = -1;
    model::TBasicItem* Item = nullptr;
    bool Checked = true;
    double Price = 0;       // "单价": the tax-inclusive price
    QString Coefficient;    // "系数": "0.93", "0.95", "0" or empty
    double Rate = 0;        // "税率"
    double NewPrice = 0;    // "除税后单价": the price without the rate
};

// The rate's float text ("7.53", and "7.530001" for a rate that is not quite it).
QString TaxRateText(double ARate);
// File mode: the rates 7.53, 5.26 and 17 by their float text; manual mode: every rate but 0.
std::vector<TTaxAdjustRow> TaxAdjustRows(const std::vector<model::TBasicItem*>& AGridItems, bool AManual);
// The rule of the file mode: 7.53 to 6.38, 5.26 to 4.17, 17 to 16; false for other texts.
bool TaxAdjustTarget(const QString& ARateText, double& ANewRate);
// The checked rows, from their "单价" and "税率" as they stand: the new rate, the market price
// p / (rate / 100 + 1), float rate 0 (other rates of the file mode keep rate and price). The
// number of rows processed.
int ApplyTaxAdjust(const std::vector<TTaxAdjustRow>& ARows, bool AManual, double ATargetRate);

}  // namespace qv::tools::pricing
