/*
 * Builds the editable lock state of one adjustment from the project's summary and its stored list,
 * and turns that state back into lines. The constructor makes one entry per summary item and then
 * lays the stored lines over them by key. Find and Rows hand out pointers into the same vector, so
 * a change made through them is what Lines later formats and Save writes. The mode picks the list
 * name for both reading and writing, and decides whether limits count at all.
 */
#include "tools/pricing/adjust/lock_entries.h"

#include "documents/files/project_file.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "tools/pricing/adjust/dream_adjust.h"
#include "tools/pricing/adjust/lock_list.h"
#include "tools/pricing/adjust/resource_filter.h"

namespace qv::tools::pricing {

QString LockListName(TLockMode AMode) {
    switch (AMode) {
    case TLockMode::Limits: return QString::fromUtf8(kDreamLockList);
    case TLockMode::Rate: return QString::fromUtf8(kRateLockList);
    case TLockMode::Price: break;
    }
    return QString::fromUtf8(kPriceLockList);
}

QString LockDialogCaption(TLockMode AMode) {
    return AMode == TLockMode::Limits ? QStringLiteral("锁定材料及上下限设置") : QStringLiteral("锁定材料设置");
}

TLockEntries::TLockEntries(documents::TProjectFile& AFile, TLockMode AMode) : FFile(AFile), FMode(AMode) {
    TProjectDreamSite site(AFile);
    for (model::TBasicItem* item : site.Items())
        FEntries.push_back({item});
    for (const QString& text : ReadLockList(AFile, LockListName(AMode))) {
        const TLockLine line = ParseLockLine(text);
        const bool limits = AMode == TLockMode::Limits;
        if (!line.Locked && !(limits && (line.Upper != 0 || line.Lower != 0)))
            continue;
        // A line whose key matches no current item is dropped here and so is absent from the next
        // Save. When two lines share a key, the later one wins.
        TLockEntry* e = line.Key.isEmpty() ? nullptr : Find(line.Key);
        if (!e)
            continue;
        e->Locked = line.Locked;
        if (limits) {
            e->Upper = line.Upper;
            e->Lower = line.Lower;
        }
    }
}

TLockEntry* TLockEntries::Find(const QString& AKey) {
    for (TLockEntry& e : FEntries)
        if (e.Item->GLJGUID == AKey)
            return &e;
    return nullptr;
}

// Items with Split set never show, so a filter with OnlyWithAnalysis yields no rows. The pointers
// stay valid only while FEntries keeps its size.
std::vector<TLockEntry*> TLockEntries::Rows(const documents::TBasicListFilter* AFilter) {
    std::vector<TLockEntry*> rows;
    for (TLockEntry& e : FEntries)
        if (BasicItemHasConsumption(*e.Item) && !e.Item->Split && BasicItemPassesFilter(*e.Item, AFilter))
            rows.push_back(&e);
    return rows;
}

QString TLockEntries::UpperRefusal(const TLockEntry& AEntry, double AUpper) const {
    // The comparison is exact: at a real price of 10, 9.99 is refused, while 10 itself and 0 (no
    // limit) are kept.
    if (AUpper != 0 && AUpper < AEntry.Item->RealPrice)
        return QStringLiteral("单价调整上限不能小于实际单价");
    return {};
}

QString TLockEntries::LowerRefusal(const TLockEntry& AEntry, double ALower) const {
    if (ALower != 0 && ALower > AEntry.Item->RealPrice)
        return QStringLiteral("单价调整下限不能大于实际单价");
    return {};
}

void TLockEntries::SetPrimaryLimits(double AUpperPercent, double ALowerPercent) {
    for (TLockEntry& e : FEntries) {
        if (!e.Item->Primary || e.Item->Amount == 0)
            continue;
        const double p = e.Item->RealPrice;
        // At a real price of 50, 10 above and 5 below give 55 and 47.5. A percentage of 0 also
        // clears a limit the entry already had.
        e.Upper = AUpperPercent == 0 ? 0 : RoundTwo(p * (AUpperPercent / 100 + 1));
        e.Lower = ALowerPercent == 0 ? 0 : RoundTwo(p * (1 - ALowerPercent / 100));
    }
}

QStringList TLockEntries::Lines() const {
    QStringList lines;
    const bool limits = FMode == TLockMode::Limits;
    for (const TLockEntry& e : FEntries)
        if (e.Locked || (limits && (e.Upper != 0 || e.Lower != 0)))
            lines << FormatLockLine(e.Item->GLJGUID, e.Item->RealPrice, limits ? e.Upper : 0,
                                    limits ? e.Lower : 0, e.Locked);
    return lines;
}

// With nothing locked or limited the list is still replaced, by an attachment without lines.
bool TLockEntries::Save() { return WriteLockList(FFile, LockListName(FMode), Lines()); }

}  // namespace qv::tools::pricing
