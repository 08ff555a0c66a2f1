/*
 * Decides whether a summary item is visible under a resource filter. The set criteria are combined
 * with "and": the first one that fails rejects the item, and a criterion left unset restricts
 * nothing. The kind mask is the exception, as it is always tested and a mask of 0 rejects every
 * item.
 */
#include "tools/pricing/adjust/resource_filter.h"

#include "documents/files/project_file.h"
#include "model/core/budget_utils.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"

namespace qv::tools::pricing {

using model::FloatEquals;

namespace {

// The stored kind mask counts from labour: bit 0 labour (10), bit 1 material (11), ...
bool kindInMask(int AKinds, int AAttrib) {
    // The range check also keeps the shift below from getting a negative count. With Kinds = 3,
    // kinds 10 and 11 pass and 12 fails, because 3 & 4 is 0.
    if (AAttrib < model::saRG || AAttrib > 15)
        return false;
    return (AKinds & (1 << (AAttrib - model::saRG))) != 0;
}

}  // namespace

bool BasicItemHasConsumption(const model::TBasicItem& I) {
    return !FloatEquals(I.Amount, 0) || !FloatEquals(I.VsAmount, 0);
}

bool BasicItemPassesFilter(const model::TBasicItem& I, const documents::TBasicListFilter* f) {
    if (!f)
        return true;
    if (!kindInMask(f->Kinds, I.Attrib))
        return false;
    if (f->OnlyWithAnalysis && !I.Split)
        return false;
    if ((f->ASelect && !I.A_XZ) || (f->BSelect && !I.B_XZ) || (f->CSelect && !I.C_XZ))
        return false;
    // The order must match the indexes of PriceNotZero, as entry k of one is tested against entry
    // k of the other.
    const double dj[] = {I.A_dj, I.B_dj, I.C_dj, I.D_dj, I.E_dj};
    for (int k = 0; k < 5; ++k)
        if (f->PriceNotZero[size_t(k)] && FloatEquals(dj[k], 0))
            return false;
    if (f->MainMaterial && !I.Primary)
        return false;
    if (f->ProvisionalMaterial && !I.HasZanguItem)
        return false;
    // Either AllJG or a non-zero JGAmount is enough to pass.
    if (f->OwnerSupplied && !I.AllJG && FloatEquals(I.JGAmount, 0))
        return false;
    if (f->ResponseMaterial && I.Origin != model::OtTender)
        return false;
    // This criterion matches any part of the text, while the two below need the whole value to be
    // equal; all three ignore case.
    if (!f->SpecialMaterial.isEmpty() && !I.SelfIndentity.toUpper().contains(f->SpecialMaterial.toUpper()))
        return false;
    if (!f->MaterialClass.isEmpty() && f->MaterialClass.compare(I.MaterialCategory, Qt::CaseInsensitive) != 0)
        return false;
    if (!f->BigMaterialNo.isEmpty() && f->BigMaterialNo.compare(I.dcCode, Qt::CaseInsensitive) != 0)
        return false;
    return true;
}

const documents::TBasicListFilter* CurrentBasicListFilter(documents::TProjectFile& AFile) {
    model::TStructRoot* root = AFile.StructRoot();
    if (!root)
        return nullptr;
    const int at = root->ResourceFilterIndex;
    // An index out of range means no filter, which lets every item pass. The result points into
    // the file's own list, so it must not be kept across changes to that list.
    return at >= 0 && at < int(AFile.BasicListFilters.size()) ? &AFile.BasicListFilters[size_t(at)] : nullptr;
}

}  // namespace qv::tools::pricing
