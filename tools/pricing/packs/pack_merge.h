#pragma once
// "统计生成跨年价格包": a new own pack whose information prices are weighted means of chosen
// month prices of up to four packs. The first pack gives the entries and categories; later
// packs are matched into them by a key of the chosen conditions.

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace qv::documents {
class TPricePack;
}
namespace qv::model {
class TObjectNode;
}

namespace qv::tools::pricing {

struct TMergeMonths {
    std::array<bool, 12> Used{};
    std::array<double, 12> Weights{1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
};

struct TMergeSource {
    documents::TPricePack* Pack = nullptr;  // its entries are read when they are not yet
    TMergeMonths Months;                    // the months of the group the pack was laid into
};

struct TMergeConditions {
    bool Code = false, Name = false, Spec = false, Units = false;
};

// The match key: trimmed code, name and spec without blanks, trimmed units, each followed by
// "||" except a key of the units alone; empty without a condition. Letter case is folded.
QString MergeMatchKey(const model::TObjectNode& ANode, const TMergeConditions& AConditions);

// The merged pack (not yet written), named AName at APath; ARate (a number, 1 when none)
// scales each generated information price. Null without sources.
std::unique_ptr<documents::TPricePack> MergePacks(const std::vector<TMergeSource>& ASources,
                                                  const TMergeConditions& AConditions, const QString& AName,
                                                  const QString& APath, const QString& ARate);

}  // namespace qv::tools::pricing
