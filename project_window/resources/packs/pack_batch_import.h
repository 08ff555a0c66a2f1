#pragma once
// Batch price import over the resource page's lines: the lines in grid order handed to the
// batch import dialog with automatic calculation switched off, and one recalculation of the
// shown unit afterwards when the dialog changed prices and the calculation was on.

#include "tools/pricing/packs/price_rules.h"

#include <QString>

#include <functional>
#include <vector>

namespace qv::model {
class TBasicItem;
class TStructNode;
}  // namespace qv::model
namespace qv::documents {
class TPricePack;
class TProjectFile;
}  // namespace qv::documents

namespace qv::project_window {

using tools::pricing::TNewPriceRuleArray;

struct TBatchImportRequest {
    std::vector<model::TBasicItem*> Items;
    documents::TPricePack* Pack = nullptr;  // null: import without a pack
    int Kind = 3;                           // the price kind number
    const TNewPriceRuleArray* Rules = nullptr;
};
// The batch import dialog: true when it imported prices.
using TBatchImportDialog = std::function<bool(const TBatchImportRequest&)>;

struct TBatchImportResult {
    bool Changed = false;
    QString Warning;  // in the system's words; the dialog was not shown
};

// Without a pack, a project whose prices live on the whole project's summary is priced there
// only: another unit gets the warning "选择整体工料机汇总进行载价。".
TBatchImportResult BatchImportPrices(documents::TProjectFile& AFile, model::TStructNode* AUnit,
                                     const TBatchImportRequest& ARequest, const TBatchImportDialog& ADialog);

}  // namespace qv::project_window
