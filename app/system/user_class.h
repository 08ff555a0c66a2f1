#pragma once
// The profile of the current user: a folder of the user's own holding userconfig.xml, the
// choices of the new-file and tender-file dialogs, the remembered collaboration login and
// the account data handed over by a cloud sign-in.

#include <QString>

namespace qv::app {

class TUserClass {
public:
    TUserClass(const QString& userName, const QString& baseDir);

    bool IsJointLoggedIn() const;
    QString GetUserDir() const;  // created when missing
    QString ConfigFileName() const;
    void LoadConfig();
    // Raises ESettingsError when the file cannot be written; does nothing when the user's
    // folder neither exists nor can be created.
    void SaveConfig() const;
    void SetFileStorePort(qint32 port) { FFileStorePort = port; }
    void SetFileStoreHost(const QString& host) { FFileStoreHost = host; }

    QString FUserName;
    QString FBaseDir;
    qint32 FLevel = 0;
    QString FAccountId;
    QString JointLoginName;
    qint32 FUserKind = 0;
    QString FDisplayName;
    QString FExtra1, FExtra2, FExtra3;
    qint32 FExtraInt = 0;
    QString JointLoginPsd;
    bool IsJointLoginPsd = false;
    bool IsJointAutoLogin = false;
    qint32 FFileStoreKind = 0;
    qint32 FFileStorePort = 0;
    QString FFileStoreHost;
    QString newfilecatalog;
    qint32 newfileviewStyle = 0;
    QString ImportTenderFileCatalog;
    qint32 ImportTenderFileViewStyle = 0;
    QString UpdateTenderFileCatalog;
    qint32 UpdateTenderFileViewStyle = 0;

private:
    QString userDirPath() const;
};

// The one profile of the run (null before it is created).
TUserClass* UserClass();
// Replaces the profile; the old one is freed first.
void CreateUserClass(const QString& userName, const QString& baseDir);
void FreeUserClass();

}  // namespace qv::app
