#pragma once
// The two resource adjustments by kind: the coefficient adjustment multiplies the consumption
// of chosen trades' resource lines, the unit-price adjustment sets the float rates of the
// whole project's summary. One value per kind, in the order labour, material, machine, main
// material, equipment.

#include <QString>
#include <QStringList>

#include <array>
#include <functional>

namespace qv::model {
class TStructNode;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::tools::pricing {

using TKindValues = std::array<double, 5>;

// The slot of a kind (labour 10 .. equipment 14); -1 for any other.
int AdjustKindSlot(int AAttrib);
// Whether the edits of both dialogs take a key typed at ACaret into AText: backspace, Enter,
// Delete, digits, one "." and a "-" only first.
bool AdjustEditKeyAccepted(const QString& AText, int ACaret, QChar AKey);
// An edit's number; ADefault when it is blank or no number.
double AdjustEditValue(const QString& AText, double ADefault);

// ---- the coefficient adjustment -----------------------------------------------------------

struct TRateAdjustOptions {
    bool SkipOwnerSupplied = false;  // "甲供材料不参与调整"
    bool SkipProvisional = false;    // "暂估材料不参与调整"
    bool SkipPrimary = false;        // "主要材料不参与调整"
    bool Accumulate = false;         // "累加乘"
};

// The quantity expression with the factor appended: "(E) * b" when E holds "+", "-" or "/",
// else "E*b"; b as its float text.
QString AppendAmountFactor(const QString& AExpression, double AFactor);
// Multiplies the lines of one trade project; AEachNode runs once per node visited.
void AdjustTradeCoefficients(model::TStructNode* ATrade, const TKindValues& AFactors,
                             const TRateAdjustOptions& AOptions, const QStringList& ALockKeys,
                             const std::function<void()>& AEachNode = {});

// ---- the unit-price adjustment ------------------------------------------------------------

struct TPriceFloatOptions {
    bool SkipFloated = false;      // "浮动材料不参与调整"
    bool SkipProvisional = false;  // "暂估材料不参与调整"
    bool SkipPrimary = false;      // "主要材料不参与调整"
    bool Accumulate = false;       // "累加乘"
};

// Sets the float rates of the whole project's summary items by their kind's ratio r (rate
// r × 100; -1 leaves the kind alone), then calculates the project.
void ApplyPriceFloat(documents::TProjectFile& AFile, const TKindValues& ARatios, const TPriceFloatOptions& AOptions,
                     const QStringList& ALockKeys, const std::function<void()>& AEachItem = {});

}  // namespace qv::tools::pricing
