#pragma once
// What the three lock dialogs edit: one entry per item of the whole project's summary with
// its lock flag and price limits, read from and written to the adjustment's lock list.

#include <QString>
#include <QStringList>

#include <vector>

namespace qv::model {
class TBasicItem;
}
namespace qv::documents {
struct TBasicListFilter;
class TProjectFile;
}  // namespace qv::documents

namespace qv::tools::pricing {

enum class TLockMode {
    Limits,  // "锁定材料及上下限设置": lock and both limits
    Rate,    // "锁定材料设置" of the coefficient adjustment: lock only
    Price,   // "锁定材料设置" of the unit-price adjustment: lock only
};

QString LockListName(TLockMode AMode);
QString LockDialogCaption(TLockMode AMode);

struct TLockEntry {
    model::TBasicItem* Item = nullptr;
    bool Locked = false;
    double Upper = 0;  // 0: none
    double Lower = 0;
};

class TLockEntries {
public:
    TLockEntries(documents::TProjectFile& AFile, TLockMode AMode);

    TLockMode Mode() const { return FMode; }
    std::vector<TLockEntry>& Entries() { return FEntries; }
    TLockEntry* Find(const QString& AKey);
    // The entries a filter shows: passing it, with consumption, not analysed; list order.
    std::vector<TLockEntry*> Rows(const documents::TBasicListFilter* AFilter);
    // The refusal of a limit typed for the entry's real price; empty when it may be kept.
    QString UpperRefusal(const TLockEntry& AEntry, double AUpper) const;
    QString LowerRefusal(const TLockEntry& AEntry, double ALower) const;
    // "统一设置主要材料上下限": every primary item with consumption gets limits at the
    // percentages above and below its real price (0 %: no limit).
    void SetPrimaryLimits(double AUpperPercent, double ALowerPercent);
    // The lines to store: entries locked or (limits mode) with a limit, in summary order.
    QStringList Lines() const;
    bool Save();

private:
    documents::TProjectFile& FFile;
    TLockMode FMode;
    std::vector<TLockEntry> FEntries;
};

}  // namespace qv::tools::pricing
