#pragma once
// One run of the upgrade dialog without its widgets: the plan list and a plan's signed file
// list from the service, the downloads of what the plan needs (each checked against the
// signed MD5 before it is kept), and the installation: verified files renamed over their
// targets, deletions, and the offered version made the installed one only when all went
// well. Nothing downloaded is ever run.

#include "app/upgrade/upgrade_plan.h"

#include <QStringList>

#include <functional>
#include <memory>

namespace qv::inet {
class IInet;
}

namespace qv::app {

class TClientSystem;

class TUpgradeSession {
public:
    // AWebAddress: the base address of the service's files (from the work-group information).
    TUpgradeSession(TClientSystem& ASystem, std::unique_ptr<inet::IInet> AClient, const QString& AWebAddress);
    ~TUpgradeSession();  // the downloads still listed are deleted

    // The plan list; false when it could not be read.
    bool ReadPlans();
    const QList<TUpgradePlan>& Plans() const { return FPlans; }
    // The signed file list of a plan, with each item's target and needed flag; false (and no
    // items) when it cannot be read or is not signed by the maker's key.
    bool ReadItems(int APlan);
    QList<TUpgradeItem>& Items() { return FItems; }
    // Downloads every needed item in order; AAfterItem (the item's index) answers false to
    // cancel the rest. True when every item was gone through.
    bool DownloadAll(const std::function<bool(int)>& AAfterItem = {});
    // Applies the verified downloads; true when every needed item was applied and the
    // installed version was written.
    bool Install();

    QString LastError() const { return FLastError; }
    QStringList Downloads() const { return FDownloads; }

    static inline const QString kPlansUnreadable = QStringLiteral("无法读取升级方案内容,不能升级.");
    static inline const QString kItemsUnreadable = QStringLiteral("无法读取升级方案明细内容,不能升级.");

private:
    bool download(const QString& AAddress, QByteArray& ABytes);
    void downloadItem(TUpgradeItem& AItem, int ANumber);
    void forget(const QString& AFile);

    TClientSystem& FSystem;
    std::unique_ptr<inet::IInet> FClient;
    QString FWebAddress;
    QList<TUpgradePlan> FPlans;
    QList<TUpgradeItem> FItems;
    QStringList FDownloads;
    QString FLastError;
};

}  // namespace qv::app
