#pragma once
// "设置浮动率" without a window: which summary lines a new float rate leaves alone, and the
// batch that sets it on the others with one calculation of the units that need it.

#include <vector>

namespace qv::model {
class TBasicItem;
}
namespace qv::documents {
class TProjectFile;
}

namespace qv::project_window {

// The lock bits of the float rate (the file rule's FloatRateExclusions).
enum TFloatRateLock : int {
    frlHand = 1,        // 手输价不设置
    frlTender = 2,      // 招标要求指定单价,暂定单价不设置
    frlProvisional = 4, // <暂估>不设置
    frlTemplate = 8,    // 暂估材料不设置
};

// True for a line the rate leaves: analysed or script-priced, hand-entered or tender-priced
// or provisional or of template origin while that lock is set, and tender materials of type 1
// or 2 always.
bool FloatRateSkips(const model::TBasicItem& AItem, int ALocks);

// Sets the rate on every line not skipped, with automatic calculation held off meanwhile
// (restored on every path), then calculates the units marked as needing it, in structure
// order. Answers how many lines took the rate.
int ApplyFloatRate(documents::TProjectFile& AFile, const std::vector<model::TBasicItem*>& AItems, double ARate,
                   int ALocks);

}  // namespace qv::project_window
