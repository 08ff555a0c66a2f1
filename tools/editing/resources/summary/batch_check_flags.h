#pragma once
// "批量设置" of the summary's check flags without its widgets: the provisional flag (暂估) and
// the user choices A, B and C of the chosen summary items. One item takes the boxes' states;
// several items have each checked flag inverted, each item on its own.

#include <vector>

namespace qv::model {
class TBasicItem;
}

namespace qv::tools::editing {

struct TGLJCheckFlags {
    bool Zg = false, A = false, B = false, C = false;
    bool operator==(const TGLJCheckFlags&) const = default;
};

// The grid column ids of the four flags: 20 (暂估), 36, 37, 38 (A, B, C).
inline constexpr int kGLJCheckFlagIds[4] = {20, 36, 37, 38};

// What the boxes show at opening: the item's flags for one item, all unchecked otherwise.
TGLJCheckFlags InitialGLJCheckFlags(const std::vector<model::TBasicItem*>& AItems);
// The item's four flags.
TGLJCheckFlags GLJCheckFlagsOf(const model::TBasicItem& AItem);
// Applies the boxes through the items' setters and spreads each item's settings to the same
// resource in the other units. The number of items whose flags changed.
int ApplyGLJCheckFlags(const std::vector<model::TBasicItem*>& AItems, const TGLJCheckFlags& ABoxes);

}  // namespace qv::tools::editing
