#pragma once
// The GUI-free half of "批量导价": for each resource the first price entry of a pack that
// matches by the chosen conditions, and the write of the chosen prices with the keep options.

#include "tools/pricing/packs/price_rules.h"

#include <QString>

#include <vector>

namespace qv::model {
class TBasicItem;
class TPriceNode;
}  // namespace qv::model

namespace qv::tools::pricing {

struct TBatchConditions {
    bool Code = false;   // "编码"
    bool Name = true;    // "名称"
    bool Spec = true;    // "规格型号"
    bool Units = true;   // "单位"
};

struct TBatchKeep {
    bool Hand = true;     // "手改单价": prices typed by hand stay
    bool Tender = true;   // "招标要求材料": prices the tender requires stay
    bool Marked = false;  // "已有市场价": prices already taken from a list stay
};

struct TBatchPriceRow {
    model::TBasicItem* Item = nullptr;
    double Price = 0;
    bool Checked = true;
};

// One row per item whose first matching entry (texts compared as they are, letter case
// ignored; categories never match) has a non-zero price of the kind. The entries are indexed
// once, so the search is linear in items and entries.
std::vector<TBatchPriceRow> SearchBatchPrices(const std::vector<model::TBasicItem*>& AItems,
                                              const model::TPriceNode* ARoot, int AKind,
                                              const TNewPriceRuleArray& ARules, const TBatchConditions& AConditions);

// Writes the checked rows: market price, input type "from a list" and the price source
// "<pack name>-<kind text>". The count of items priced.
int WriteBatchPrices(const std::vector<TBatchPriceRow>& ARows, const TBatchKeep& AKeep, const QString& APackName,
                     const QString& AKindText);

}  // namespace qv::tools::pricing
