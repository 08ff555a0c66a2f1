#pragma once
// The search of a price pack for a resource and the take-over of a found price, without a
// window: which entries a key finds and in which order, the nine cells of a result row, the
// key a resource is searched by, and what taking a price stores in the resource summary.

#include "tools/pricing/packs/price_rules.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace qv::model {
class TBasicItem;
class TPriceNode;
}  // namespace qv::model
namespace qv::documents {
class TPricePack;
}

namespace qv::project_window {

using tools::pricing::TNewPriceRuleArray;

struct TBasicEditContext;
struct TUnitRate;

enum class TPriceSearchMode {
    ByName,  // "按简称和名称及规格型号"
    ByCode,  // "按编号"
};

struct TPriceSearch {
    QString Key;  // as typed, not trimmed
    TPriceSearchMode Mode = TPriceSearchMode::ByName;
    bool Like = false;  // "模糊查找"
    int Kind = 0;       // price kind number; 0: none selected
};

struct TPriceSearchResult {
    std::vector<model::TPriceNode*> Rows;  // exact hits first, then pack order
    bool HasExactHits = false;             // the top row is then selected
};

// The direct entries of the pack's root that qualify (their price for the kind above 0);
// with an empty key that finds nothing, every priced entry.
TPriceSearchResult SearchPricePack(const documents::TPricePack& APack, const TPriceSearch& ASearch,
                                   const TNewPriceRuleArray& ARules);

// The key a resource is searched by: its code by code, else its short name or, without one,
// its name (always the name for main materials and equipment when AForRowChange).
QString PriceSearchKey(const model::TBasicItem& AItem, TPriceSearchMode AMode, bool AForRowChange);

// The cells of a result row: 0 序号, 1 编号, 2 名称, 3 简称, 4 规格型号, 5 单位, 6 价格 (the
// kind's price), 7 产地, 8 备注.
QStringList FillPriceNodeRow(const model::TPriceNode& ANode, int ARowNumber, double APrice);
QString PriceNodeUnits(const model::TPriceNode& ANode);
QString PriceNodeName(const model::TPriceNode& ANode);

struct TPackPriceResult {
    bool Changed = false;
    QString Error;  // in the system's words; nothing was changed
    model::TBasicItem* Target = nullptr;
};

// Asks for the coefficient between a resource's unit and an entry's and stores coefficient ×
// price as the market price of the line it is given; false when the user cancels.
using TAskPackCoefficient =
    std::function<bool(model::TBasicItem* AItem, model::TPriceNode* AEntry, double APrice)>;

// Takes a pack price into a resource: the price target (the whole project's line under the
// one-price rule) gets it as a price-pack price when the units agree or a unit rate converts
// it; otherwise AAsk restates it for the same target. ASourceText (the pack's name, "-"
// and the kind's caption; empty without a focused pack) becomes the target's price source.
TPackPriceResult TakePackPrice(const TBasicEditContext& AContext, model::TBasicItem* AItem,
                               model::TPriceNode* AEntry, double APrice, const std::vector<TUnitRate>& ARates,
                               const TAskPackCoefficient& AAsk, const QString& ASourceText);

}  // namespace qv::project_window
