#pragma once
// "加权计算" over the rows of a pack: one price kind copied into another, or a weighted sum of
// up to six kinds written into one. Kinds are numbered as everywhere (1 supply, 2 information,
// 3..14 months); 0 is the blank choice.

#include <QString>

#include <array>
#include <vector>

namespace qv::model {
class TPriceNode;
}

namespace qv::tools::pricing {

enum class TWeightMode { None, Copy, Calc };

struct TWeightChoice {
    TWeightMode Mode = TWeightMode::None;
    int From = -1;  // copy: the source position (-1 none chosen)
    int To = -1;    // copy: the target position
    std::array<int, 6> Sources{};  // calc: kinds, 0 blank
    std::array<QString, 6> Weights{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1"),
                                   QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("1")};
    int ValueTo = -1;  // calc: the target position (-1 none chosen)
};

// The warning the dialog's OK shows, empty when the choice may run.
QString CheckWeightChoice(const TWeightChoice& AChoice);
// Applies the choice to the entries; false when nothing was written.
bool ApplyWeighting(const std::vector<model::TPriceNode*>& AEntries, const TWeightChoice& AChoice);

}  // namespace qv::tools::pricing
