#pragma once
// The two column sets of a project (bill grid and resource grid): their default tables, the
// upgrade ladders that bring a stored set to the current version, and the planning of grid
// columns and bands from a set. Plain classes: the grid builder only turns the descriptors
// into widgets.

#include "model/structure/column.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace qv::model {
class TBudgetColumn;
}

namespace qv::project_window {

inline constexpr int kBillColumnVersion = 15;
inline constexpr int kBillColumnCount = 71;
inline constexpr int kBasicColumnVersion = 12;
inline constexpr int kBasicColumnCount = 51;
// The tag of a fee-item column.
inline constexpr int kFeeItemTag = 88;
// The system colour "clWindow".
inline constexpr qint32 kClWindow = qint32(0xFF000005);

// Brings a bill set to version 15 (a set of version 6 or lower is rebuilt; 7 to 14 keep their
// columns and gain the later ones); a set of 15 or more is left alone.
void UpgradeBillColumnSet(model::TBudgetColumn& ASet);
// Brings a resource set to version 12 in the same way (0 rebuilt; 1 to 11 gain columns).
void UpgradeBasicColumnSet(model::TBudgetColumn& ASet);

// "0", "0.#" .. "0.######" for 0..6 decimals; "0.#" for any other value.
QString DisplayFormatForPoint(int APoint);
// Whether the node's hide key hides a column keyed AColumnKey: both non-empty and the hide
// key is one whole entry of the column's key (entries split at ",", "，", ";", "\" and blanks).
bool HideKeyMatches(const QString& AHideKey, const QString& AColumnKey);
// The header text: the code when the caption is empty, code + caption with show codes.
QString ColumnCaption(const model::TColumn& AColumn, bool AShowCodes);

enum class TColumnClass { Text, Currency, Check, Button, Character, Pick };
enum class TBand { Left = 0, Middle = 1, Right = 2 };

// One grid column as the builders plan it.
struct TColumnDescriptor {
    int Position = 0;       // identity (AbsoluteIndex) and value slot
    TColumnClass Class = TColumnClass::Text;
    QString Caption;
    QString Name;           // component name ("feeitem_..." for fee-item columns)
    int WidthUnits = 0;     // in widths of "测"
    bool Visible = true;
    bool TabStop = true;
    TBand Band = TBand::Middle;
    QString DisplayFormat;  // number columns
    int Decimals = 0;
    model::TAlignment Alignment = model::taLeftJustify;
    bool ReadOnly = false;
    int Tag = 0;
    qint32 Color = kClWindow;
    model::TColumnStyle Style = model::csString;
};

struct TBandPlan {
    // Band by band (left, middle, right), each in its display order.
    std::vector<TColumnDescriptor> Columns;
    bool HasBand[3] = {false, false, false};
    int BandWidthUnits[3] = {0, 0, 0};
    bool BandVisible(TBand ABand) const {
        return HasBand[int(ABand)] && BandWidthUnits[int(ABand)] > 0;
    }
};

// The column class of a definition; in the three-band builder the text column at position 4
// becomes a button column.
TColumnClass ColumnClassFor(const model::TColumn& AColumn, int APosition, bool AThreeBand);
// The three-band plan: display indexes 0-99 middle, 100-199 left (only the first
// fixed-column-count stay, the rest lead the middle band), 200-299 right, others middle.
TBandPlan BuildBandedColumns(const model::TBudgetColumn& ASet, const QString& AHideKey,
                             bool AShowCodes);

// The two-band plan of the other grids (resource summary, fee data, library windows): the
// first fixed-column-count shown definitions form the left band (fixed only when the count
// is not 0), the other shown ones the scrolling band, each ordered by display index; hidden
// definitions stay in the scrolling band and count toward no width. No button class for
// position 4.
TBandPlan BuildTreeListColumns(const model::TBudgetColumn& ASet, const QString& AHideKey,
                               bool AShowCodes);

// A shown fee item, as the bill grid appends it as a column.
struct TFeeColumnSource {
    QString Code;
    QString Caption;
    int Width = 0;
    int ColIndex = 0;
    int Decimals = 0;
    qint32 Color = kClWindow;
};
// "feeitem_" + the quick code of the fee item's code.
QString FeeItemColumnName(const QString& ACode);
// Appends one definition per fee item (the k-th at position N + k), read-only except the
// item "综合单价".
void AppendFeeItemColumns(model::TBudgetColumn& ASet, const std::vector<TFeeColumnSource>& AItems);

// The number in front of a units text removed: "100m3" "m3", "10m" "m", "m3" "m3"; only the
// leading number goes, so "2m2" becomes "m2".
QString StripUnitsNumber(const QString& AUnits);
// The digits before the first non-digit of a units text; 1 when there are none or they read 0.
int UnitsMultiplier(const QString& AUnits);

// The decimals of a bill's or norm item's quantity from the unit precision list
// ("units=decimals" lines): false when the node is neither or its units are not listed. A norm
// item's units lose their leading number first when ANationalRule is on; the listed decimals
// grow by the digits of the units rate minus one.
bool BillAmountDecimals(int AKind, const QString& AUnits, int AUnitsRate, bool ANationalRule,
                        const QStringList& AUnitDecimals, int& ADecimals);

}  // namespace qv::project_window
