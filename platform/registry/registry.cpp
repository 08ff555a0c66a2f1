/*
 * Maps registry keys onto INI groups through QSettings, with one file per root key. An open call
 * resolves the key path to a group and stores it in FCurrentPath; the value methods then address
 * "group/name" below it, so they do nothing useful until a key is open. Names pass through groupOf
 * and storedName, which pick the spelling already in the file. Writes are synced at once, and the
 * settings status decides their result.
 */
#include "platform/registry/registry.h"

#include <QDir>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

namespace qv::registry {
namespace {

// Marks a key as existing even when it holds no value yet.
const QString kKeyMarker = QStringLiteral(".key");
// The key's default value.
const QString kDefaultValue = QStringLiteral("@");

QMutex& folderMutex() {
    static QMutex m;
    return m;
}
// Callers hold folderMutex while they touch this string. Both are function statics, so they exist
// by the time the first caller needs them.
QString& folderOverride() {
    static QString f;
    return f;
}

QString rootFileName(TRootKey root) {
    switch (root) {
    case TRootKey::HKEY_CLASSES_ROOT:
        return QStringLiteral("HKEY_CLASSES_ROOT.ini");
    case TRootKey::HKEY_LOCAL_MACHINE:
        return QStringLiteral("HKEY_LOCAL_MACHINE.ini");
    case TRootKey::HKEY_CURRENT_USER:
        break;
    }
    return QStringLiteral("HKEY_CURRENT_USER.ini");
}

// Empty parts are dropped, so leading, trailing and doubled separators do not matter:
// "\Software\\X\" gives "Software" and "X".
QStringList keyParts(QString key) {
    key.replace(QLatin1Char('\\'), QLatin1Char('/'));
    return key.split(QLatin1Char('/'), Qt::SkipEmptyParts);
}

}  // namespace

void setRegistryFolder(const QString& folder) {
    QMutexLocker lock(&folderMutex());
    folderOverride() = folder;
}

QString registryFolder() {
    QMutexLocker lock(&folderMutex());
    if (!folderOverride().isEmpty())
        return folderOverride();
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/quantiva/registry");
}

// The folder is read once, here. A later setRegistryFolder affects only objects constructed after
// it.
TRegistry::TRegistry(TRootKey root) : FRoot(root) {
    const QString folder = registryFolder();
    QDir().mkpath(folder);
    FSettings = std::make_unique<QSettings>(folder + QLatin1Char('/') + rootFileName(root),
                                            QSettings::IniFormat);
}

// Defined here because the header only forward-declares QSettings, and unique_ptr needs the
// complete type to delete it.
TRegistry::~TRegistry() = default;

// Registry paths separate with backslashes and ignore letter case; INI groups separate with
// "/" and are case-sensitive. Each part takes the spelling of an existing group, so
// "Software\X" and "software\x" stay one key and the first spelling is kept.
QString TRegistry::groupOf(const QString& key) const {
    QStringList resolved;
    for (const QString& part : keyParts(key)) {
        // Lists the groups below the parts resolved so far; the first round lists the top level.
        // The matching endGroup is essential, since an open group would prefix each later path.
        // With "Software/X" stored, "software\x\New" resolves to "Software/X/New".
        FSettings->beginGroup(resolved.join(QLatin1Char('/')));
        const QStringList groups = FSettings->childGroups();
        FSettings->endGroup();
        QString spelled = part;
        for (const QString& g : groups)
            if (g.compare(part, Qt::CaseInsensitive) == 0) {
                spelled = g;
                break;
            }
        resolved << spelled;
    }
    return resolved.join(QLatin1Char('/'));
}

bool TRegistry::KeyExists(const QString& key) const {
    const QString group = groupOf(key);
    // An empty path means the root itself, which needs no entry in the file.
    if (group.isEmpty())
        return true;
    FSettings->sync();
    const QStringList keys = FSettings->allKeys();
    // The slash keeps "Soft" from matching "Software/...". A key that holds only subkeys also
    // counts as existing.
    const QString prefix = group + QLatin1Char('/');
    for (const QString& k : keys)
        if (k.startsWith(prefix))
            return true;
    return false;
}

// The previous key is closed first, so after a failure no key is open, not even the old one.
bool TRegistry::OpenKey(const QString& key, bool canCreate) {
    CloseKey();
    if (!KeyExists(key)) {
        if (!canCreate)
            return false;
        // An INI group exists only through its entries, so a new key needs the marker to be found
        // again by KeyExists.
        FSettings->setValue(groupOf(key) + QLatin1Char('/') + kKeyMarker, true);
        FSettings->sync();
        if (FSettings->status() != QSettings::NoError)
            return false;
    }
    FCurrentPath = groupOf(key);
    FReadOnly = false;
    FOpen = true;
    return true;
}

bool TRegistry::OpenKeyReadOnly(const QString& key) {
    CloseKey();
    if (!KeyExists(key))
        return false;
    FCurrentPath = groupOf(key);
    FReadOnly = true;
    FOpen = true;
    return true;
}

void TRegistry::CloseKey() {
    FOpen = false;
    FReadOnly = true;
    FCurrentPath.clear();
}

// Gives the stored spelling of a value, or the wanted name when there is none, so a first write
// fixes the spelling. After "Width" is stored, "WIDTH" reads and overwrites that same entry.
QString TRegistry::storedName(const QString& name) const {
    const QString wanted = name.isEmpty() ? kDefaultValue : name;
    FSettings->beginGroup(FCurrentPath);
    const QStringList keys = FSettings->childKeys();
    FSettings->endGroup();
    for (const QString& k : keys)
        if (k.compare(wanted, Qt::CaseInsensitive) == 0)
            return k;
    return wanted;
}

bool TRegistry::ValueExists(const QString& name) const {
    if (!FOpen)
        return false;
    return FSettings->contains(FCurrentPath + QLatin1Char('/') + storedName(name));
}

QString TRegistry::ReadString(const QString& name) const {
    if (!FOpen)
        return {};
    return FSettings->value(FCurrentPath + QLatin1Char('/') + storedName(name)).toString();
}

qint32 TRegistry::ReadInteger(const QString& name, qint32 fallback) const {
    if (!ValueExists(name))
        return fallback;
    // A stored text that is not a number gives the fallback too, just as a missing value does.
    bool ok = false;
    const int v = FSettings->value(FCurrentPath + QLatin1Char('/') + storedName(name)).toInt(&ok);
    return ok ? v : fallback;
}

bool TRegistry::WriteString(const QString& name, const QString& value) {
    if (!FOpen || FReadOnly)
        return false;
    FSettings->setValue(FCurrentPath + QLatin1Char('/') + storedName(name), value);
    FSettings->sync();
    return FSettings->status() == QSettings::NoError;
}

bool TRegistry::WriteInteger(const QString& name, qint32 value) {
    if (!FOpen || FReadOnly)
        return false;
    FSettings->setValue(FCurrentPath + QLatin1Char('/') + storedName(name), value);
    FSettings->sync();
    return FSettings->status() == QSettings::NoError;
}

bool TRegistry::DeleteValue(const QString& name) {
    if (!FOpen || FReadOnly || !ValueExists(name))
        return false;
    // If the key has a marker it stays, so the key outlives its last value.
    FSettings->remove(FCurrentPath + QLatin1Char('/') + storedName(name));
    FSettings->sync();
    return FSettings->status() == QSettings::NoError;
}

QStringList TRegistry::GetValueNames() const {
    if (!FOpen)
        return {};
    FSettings->beginGroup(FCurrentPath);
    QStringList keys = FSettings->childKeys();
    FSettings->endGroup();
    // The marker is internal and stays hidden. The default value is listed as "", the name by
    // which the other methods accept it.
    keys.removeAll(kKeyMarker);
    for (QString& k : keys)
        if (k == kDefaultValue)
            k.clear();
    return keys;
}

}  // namespace qv::registry
