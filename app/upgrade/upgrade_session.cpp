#include "app/upgrade/upgrade_session.h"

#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "platform/inet/inet.h"
#include "platform/rtl/rtl.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

namespace qv::app {

namespace {

QString joinUrl(const QString& base, const QString& path) {
    QString b = base;
    while (b.endsWith(QLatin1Char('/')))
        b.chop(1);
    return b + QLatin1Char('/') + path;
}

// The target's folder, made when missing (and its parent when only the grandparent exists).
bool ensureFolder(const QString& target) {
    const QDir folder = QFileInfo(target).dir();
    if (folder.exists())
        return true;
    const QString parent = QFileInfo(folder.absolutePath()).absolutePath();
    if (!QDir(parent).exists() && !QDir(QFileInfo(parent).absolutePath()).exists())
        return false;
    return QDir().mkpath(folder.absolutePath());
}

bool isUpdater(const QString& target) {
    return QFileInfo(target).fileName().compare(QLatin1String("liftrun.exe"), Qt::CaseInsensitive) == 0;
}

bool isGld(const QString& target) { return QFileInfo(target).suffix() == QLatin1String("gld"); }

}  // namespace

TUpgradeSession::TUpgradeSession(TClientSystem& ASystem, std::unique_ptr<inet::IInet> AClient,
                                 const QString& AWebAddress)
    : FSystem(ASystem), FClient(std::move(AClient)), FWebAddress(AWebAddress) {}

TUpgradeSession::~TUpgradeSession() {
    for (const QString& f : FDownloads)
        QFile::remove(f);
}

bool TUpgradeSession::download(const QString& AAddress, QByteArray& ABytes) {
    ABytes.clear();
    if (!FClient)
        return false;
    QBuffer buffer(&ABytes);
    buffer.open(QIODevice::WriteOnly);
    return FClient->DownloadToStream(AAddress, &buffer, false);
}

bool TUpgradeSession::ReadPlans() {
    FPlans.clear();
    QByteArray xml;
    const QString address =
        joinUrl(FWebAddress, rtl::Format(QStringLiteral("quantiva/filedata/up_%d.xml"), {FSystem.FSoftBackAdminId}));
    if (!download(address, xml) || !ParseUpgradePlans(xml, FSystem.FAppVInd, FPlans)) {
        FPlans.clear();
        FLastError = kPlansUnreadable;
        return false;
    }
    return true;
}

bool TUpgradeSession::ReadItems(int APlan) {
    FItems.clear();
    if (APlan < 0 || APlan >= FPlans.size())
        return false;
    const QString name = rtl::Format(QStringLiteral("quantiva/filedata/up_%s.xml"), {FPlans.at(APlan).UpGuid});
    QByteArray xml, signature;
    // The list counts only when the maker signed exactly these bytes.
    if (!download(joinUrl(FWebAddress, name), xml) || !download(joinUrl(FWebAddress, name + QStringLiteral(".sig")), signature) ||
        !UpgradeListSigned(xml, signature) || !ParseUpgradeItems(xml, FItems)) {
        FItems.clear();
        FLastError = kItemsUnreadable;
        return false;
    }
    for (TUpgradeItem& item : FItems) {
        item.Target = UpgradeTargetPath(item.LocalPath, FSystem);
        item.Needed = !item.Target.isEmpty() && UpgradeItemNeeded(item);
        item.Failed = item.Target.isEmpty();  // a target outside its folder, or none: red
    }
    return true;
}

void TUpgradeSession::forget(const QString& AFile) {
    QFile::remove(AFile);
    FDownloads.removeAll(AFile);
}

void TUpgradeSession::downloadItem(TUpgradeItem& AItem, int ANumber) {
    AItem.Failed = false;
    AItem.Downloaded.clear();
    if (!ensureFolder(AItem.Target))
        return;
    const QString folder = QFileInfo(AItem.Target).absolutePath();
    QString file;
    do {
        file = rtl::Format(QStringLiteral("%s/a%d%d.temp"),
                           {folder, static_cast<int>(QRandomGenerator::global()->bounded(100)), ANumber});
    } while (QFileInfo::exists(file));
    QByteArray bytes;
    if (!download(AItem.WebPath, bytes)) {
        AItem.Failed = true;
        return;
    }
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size()) {
        out.remove();
        AItem.Failed = true;
        return;
    }
    out.close();
    FDownloads.append(file);
    if (AItem.Zip) {
        QString unpacked;
        if (!inet::UnRarFileToFileName(file, unpacked) || unpacked.isEmpty()) {
            forget(file);
            AItem.Failed = true;
            return;
        }
        QFile::remove(file);
        const bool moved = QFile::copy(unpacked, file);
        QFile::remove(unpacked);
        if (!moved) {
            forget(file);
            AItem.Failed = true;
            return;
        }
    }
    // Nothing downloaded is used unless the signed list vouches for its bytes.
    if (AItem.Md5.isEmpty() || FileMd5(file).compare(AItem.Md5, Qt::CaseInsensitive) != 0) {
        WriteDebugLog(QStringLiteral("升级文件%1的MD5与方案不符,已删除").arg(AItem.Caption()));
        forget(file);
        AItem.Failed = true;
        return;
    }
    AItem.Downloaded = file;
}

bool TUpgradeSession::DownloadAll(const std::function<bool(int)>& AAfterItem) {
    for (int i = 0; i < FItems.size(); ++i) {
        TUpgradeItem& item = FItems[i];
        // A deletion uses nothing of the server: only replacements are downloaded.
        const bool fetch = (item.Action & 1) || isGld(item.Target);
        if (item.Needed && !item.Target.isEmpty() && fetch) {
            downloadItem(item, i + 1);
            if (!item.Downloaded.isEmpty() && isUpdater(item.Target)) {
                // The updater of the maker's own installer is not started or replaced here.
                WriteDebugLog(QStringLiteral("升级文件%1不更新: 不运行下载的程序").arg(item.Caption()));
                forget(item.Downloaded);
                item.Downloaded.clear();
                item.Needed = false;
            }
        }
        if (AAfterItem && !AAfterItem(i))
            return false;
    }
    return true;
}

bool TUpgradeSession::Install() {
    bool allWell = true;
    for (TUpgradeItem& item : FItems) {
        if (!item.Needed)
            continue;
        if (item.Failed || item.Target.isEmpty()) {
            allWell = false;
            continue;
        }
        if (isGld(item.Target)) {
            // A script of the maker's installer: downloaded code never runs.
            WriteDebugLog(QStringLiteral("升级文件%1不运行").arg(item.Caption()));
            forget(item.Downloaded);
            continue;
        }
        if (item.Action & 1) {
            if (item.Downloaded.isEmpty() || !QFileInfo::exists(item.Downloaded)) {
                allWell = false;
                continue;
            }
            QFile::remove(item.Target);
            if (!QFile::rename(item.Downloaded, item.Target)) {
                WriteDebugLog(QStringLiteral("升级文件%1无法替换").arg(item.Target));
                allWell = false;
                continue;
            }
            FDownloads.removeAll(item.Downloaded);
        } else if (item.Action & 2) {
            if (!item.Downloaded.isEmpty())
                forget(item.Downloaded);
            if (QFileInfo::exists(item.Target) && !QFile::remove(item.Target)) {
                allWell = false;
                continue;
            }
        } else if (!item.Downloaded.isEmpty()) {
            forget(item.Downloaded);
        }
        if (item.Action & 4)
            WriteDebugLog(QStringLiteral("升级文件%1不注册").arg(item.Target));
    }
    if (!allWell) {
        FLastError = QStringLiteral("部分文件未能更新,版本未变。");
        return false;
    }
    try {
        FSystem.SaveSystemXml(true);
    } catch (const ESettingsError& e) {
        FLastError = e.Message();
        return false;
    }
    return true;
}

}  // namespace qv::app
