/*
 * Scans the bill libraries in memory for entries whose guide lists a ration code, returning
 * pointers to the libraries' own index entries.
 */
#include "tools/editing/guidance/ration_negative_bill.h"

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"

#include <QSet>

namespace qv::tools::editing {

std::vector<const documents::TDataIndexItem*> SearchBillsByRation(const documents::TBudgetDataBase& ADb,
                                                                  const QString& AKey, const QString& ABidFilter,
                                                                  const QString& ALoadClass) {
    std::vector<const documents::TDataIndexItem*> out;
    const QString key = AKey.toUpper();
    if (key.isEmpty())
        return out;
    QSet<QString> codes;
    for (int l = 0; l < ADb.GetItemCount(); ++l) {
        const documents::TDataBaseItem* lib = ADb.GetItems(l);
        const documents::TDataIndex* index = lib ? lib->DataIndex.get() : nullptr;
        // The empty key is refused by name because QString::contains accepts an empty string,
        // which would let such a library through any filter.
        if (!index || index->fileType != model::ftBill || lib->Bid.isEmpty() || !ABidFilter.contains(lib->Bid))
            continue;
        // The load class filters only when both sides have one; a library without a class is
        // searched for every document.
        if (!ALoadClass.isEmpty() && !lib->LoadClass.isEmpty() && !lib->LoadClass.contains(ALoadClass))
            continue;
        // A bill library has a guide for most of its bills: one pass finds each bill's.
        const std::vector<const documents::TBillZyItemIndex*> guides = index->GuidesByEntry();
        for (int i = 0; i < index->GetItemCount(); ++i) {
            const documents::TDataIndexItem* entry = index->GetItems(i);
            // A code is marked as taken only once it matches, so a bill whose guide lacks the key
            // here can still be found in a later library.
            if (!entry || entry->Attrib != model::saBill || codes.contains(entry->Code))
                continue;
            // guides runs parallel to the index items, one slot per item, null where an entry has
            // no guide.
            const documents::TBillZyItemIndex* guide = guides[size_t(i)];
            if (guide && guide->GuideCodes.contains(key)) {
                codes.insert(entry->Code);
                out.push_back(entry);
            }
        }
    }
    return out;
}

}  // namespace qv::tools::editing
