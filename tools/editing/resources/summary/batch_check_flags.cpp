/*
 * Reads four flags from summary items and writes them back. The size of the item vector picks the
 * mode in both InitialGLJCheckFlags and ApplyGLJCheckFlags, so the boxes open in the state that
 * the later apply expects.
 */
#include "tools/editing/resources/summary/batch_check_flags.h"

#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"

namespace qv::tools::editing {

using model::TBasicItem;

TGLJCheckFlags GLJCheckFlagsOf(const TBasicItem& I) { return {I.HasZanguItem, I.A_XZ, I.B_XZ, I.C_XZ}; }

TGLJCheckFlags InitialGLJCheckFlags(const std::vector<TBasicItem*>& AItems) {
    return AItems.size() == 1 && AItems.front() ? GLJCheckFlagsOf(*AItems.front()) : TGLJCheckFlags{};
}

int ApplyGLJCheckFlags(const std::vector<TBasicItem*>& AItems, const TGLJCheckFlags& B) {
    int changed = 0;
    // Null entries count too: one item plus a null is a batch of two and is inverted.
    const bool one = AItems.size() == 1;
    // The lines' nodes are found through one index for the whole batch.
    model::TBasicList* owner = nullptr;
    for (TBasicItem* I : AItems)
        if (I && !owner)
            owner = I->Owner();
    const model::TBasicList::TNodeIndexHold hold(owner);
    for (TBasicItem* I : AItems) {
        if (!I)
            continue;
        const TGLJCheckFlags before = GLJCheckFlagsOf(*I);
        // One item: the boxes are its flags. Several: a checked box inverts that flag.
        const TGLJCheckFlags after = one ? B
                                         : TGLJCheckFlags{B.Zg ? !before.Zg : before.Zg, B.A ? !before.A : before.A,
                                                          B.B ? !before.B : before.B, B.C ? !before.C : before.C};
        // An unchanged item is neither written, spread nor counted; a batch with all boxes
        // unchecked therefore changes nothing.
        if (after == before)
            continue;
        I->SetHasZanguItem(after.Zg);
        I->SetA_XZ(after.A);
        I->SetB_XZ(after.B);
        I->SetC_XZ(after.C);
        // Runs after all four setters, so the list sees the complete new set of flags rather than
        // a half-written one.
        if (model::TBasicList* list = I->Owner())
            list->UpdateCheckValue(I);
        ++changed;
    }
    return changed;
}

}  // namespace qv::tools::editing
