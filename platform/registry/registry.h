#pragma once
// The few registry keys the program reads and writes, kept as INI groups in the user's
// configuration folder. Key paths and value names stay as the program names them, so the
// callers read like their counterparts; each root key is its own file.

#include <QString>
#include <QStringList>
#include <memory>

class QSettings;

namespace qv::registry {

enum class TRootKey { HKEY_CLASSES_ROOT, HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE };

// The folder that holds the root-key files; tests point it into a temporary folder.
void setRegistryFolder(const QString& folder);
QString registryFolder();

class TRegistry {
public:
    explicit TRegistry(TRootKey root = TRootKey::HKEY_CURRENT_USER);
    ~TRegistry();
    TRegistry(const TRegistry&) = delete;
    TRegistry& operator=(const TRegistry&) = delete;

    // Opens a key ("Software\\nrvsoft\\quantiva\\sheel"); with canCreate a missing key is
    // created. False when the key does not exist and may not be created.
    bool OpenKey(const QString& key, bool canCreate);
    bool OpenKeyReadOnly(const QString& key);
    bool KeyExists(const QString& key) const;
    void CloseKey();
    QString CurrentPath() const { return FCurrentPath; }

    // Value names are case-insensitive, as in the registry; "" is the key's default value.
    bool ValueExists(const QString& name) const;
    QString ReadString(const QString& name) const;  // empty when missing
    qint32 ReadInteger(const QString& name, qint32 fallback = 0) const;
    // False when no key is open for writing or the file cannot be written.
    bool WriteString(const QString& name, const QString& value);
    bool WriteInteger(const QString& name, qint32 value);
    bool DeleteValue(const QString& name);
    QStringList GetValueNames() const;

private:
    QString storedName(const QString& name) const;
    QString groupOf(const QString& key) const;

    TRootKey FRoot;
    std::unique_ptr<QSettings> FSettings;
    QString FCurrentPath;
    bool FReadOnly = true;
    bool FOpen = false;
};

}  // namespace qv::registry
