/*
 * Fetches one norm item as a new node: a ration search by code, a second search with the fallback
 * index if the first comes up empty, then the first hit built into a node.
 */
#include "tools/editing/guidance/guidance_lookup.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "libraries/browser/library_browser.h"
#include "model/nodes/object_node.h"

namespace qv::tools::editing {

std::unique_ptr<model::TObjectNode> FetchGuidanceRation(documents::TBudgetDataBase& ADb,
                                                        const documents::TFileRule* ARule,
                                                        const TRationSearch& ASearch) {
    const documents::TFileTypeSet kinds{model::ftRation};
    bool found = ADb.SearchObject(ASearch.Code, kinds, ASearch.LoadClass, QString(), ASearch.Index) &&
                 ADb.GetSearchDataIndexCount() > 0;
    if (!found && !ASearch.FallbackIndex.isEmpty())
        found = ADb.SearchObject(ASearch.Code, kinds, ASearch.LoadClass, QString(), ASearch.FallbackIndex) &&
                ADb.GetSearchDataIndexCount() > 0;
    if (!found)
        return nullptr;
    // The hits are held in ADb, so hit 0 belongs to whichever search ran last; no other search may
    // come before this read. A hit without an owner has no library key to test and gets no prefix.
    const documents::TDataIndexItem* hit = ADb.GetSearchDataIndexs(0);
    const bool prefix = ASearch.Prefix && hit->Owner && libraries::WantsPrefix(hit->Owner->Bid, ASearch.UnitIndex);
    return ADb.SearchObjectNode(hit, prefix, ARule);
}

}  // namespace qv::tools::editing
