#pragma once
// The GUI-free half of the online upgrade: the plan list and a plan's file list as the
// service writes them, which files a plan needs, where each goes, and the checks that come
// before anything downloaded is used: the file list counts only with a valid signature of
// the maker's key, and a file only when its MD5 matches the signed list.

#include <QByteArray>
#include <QList>
#include <QString>

namespace qv::app {

class TClientSystem;

struct TUpgradePlan {
    int AppvId = 1;
    QString AppvInd, UpGuid, UpName, UpTime;
    QString Caption() const;  // "upname uptime"
};

struct TUpgradeItem {
    QString Code, Name, WebPath, LocalPath, Note;
    bool Zip = false;
    int Action = 0;  // 1 replace, 2 delete, 4 register (not applied here)
    int Sort = 0;
    QString Md5;
    // Computed and filled while the plan runs.
    QString Target;       // empty when the local path resolves nowhere allowed
    bool Needed = false;
    bool Failed = false;
    QString Downloaded;   // the verified download beside the target
    QString Caption() const;  // "code name"
};

// The product id this program answers to.
constexpr int kUpgradeProductId = 1;

// The plans of the list offered to a program of the edition indicator; false when the bytes
// are no XML.
bool ParseUpgradePlans(const QByteArray& AXml, const QString& AEditionIndicator, QList<TUpgradePlan>& APlans);
// A plan's items; false when the bytes are no XML.
bool ParseUpgradeItems(const QByteArray& AXml, QList<TUpgradeItem>& AItems);

// The target of a local path: its placeholder's folder joined with "/" and the rest; empty
// when the path names no placeholder folder or its rest leads out of that folder.
QString UpgradeTargetPath(const QString& ALocalPath, const TClientSystem& ASystem);
// Whether the item must be downloaded, from its target as it is now.
bool UpgradeItemNeeded(const TUpgradeItem& AItem);
// The MD5 digest of a file in hexadecimal, lower case; empty when it cannot be read.
QString FileMd5(const QString& APath);

// The maker's public key (32 bytes): the setting when one is stored, else the built-in one.
QByteArray UpgradePublicKey();
void SetUpgradePublicKey(const QByteArray& AKey);  // stores the setting (tests, maker's tools)
// Whether a file list is signed by that key; ASignature raw (64 bytes) or in base64.
bool UpgradeListSigned(const QByteArray& AList, const QByteArray& ASignature);

}  // namespace qv::app
