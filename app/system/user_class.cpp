#include "app/system/user_class.h"

#include "app/system/settings_xml.h"
#include "platform/secret/secret.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

namespace qv::app {

namespace {
std::unique_ptr<TUserClass> gUserClass;
}

TUserClass* UserClass() {
    return gUserClass.get();
}

void CreateUserClass(const QString& userName, const QString& baseDir) {
    gUserClass.reset();
    gUserClass = std::make_unique<TUserClass>(userName, baseDir);
}

void FreeUserClass() {
    gUserClass.reset();
}

TUserClass::TUserClass(const QString& userName, const QString& baseDir)
    : FUserName(userName), FBaseDir(baseDir) {
    LoadConfig();
}

bool TUserClass::IsJointLoggedIn() const {
    return !FAccountId.trimmed().isEmpty();
}

QString TUserClass::userDirPath() const {
    return FUserName.isEmpty() ? FBaseDir : FBaseDir + QLatin1Char('/') + FUserName;
}

QString TUserClass::GetUserDir() const {
    const QString dir = userDirPath();
    if (!dir.isEmpty())
        QDir().mkpath(dir);
    return dir;
}

QString TUserClass::ConfigFileName() const {
    return userDirPath() + QStringLiteral("/userconfig.xml");
}

void TUserClass::LoadConfig() {
    if (userDirPath().isEmpty() || !QFileInfo::exists(ConfigFileName()))
        return;
    std::unique_ptr<TXmlElement> root = LoadXmlFile(ConfigFileName());
    const TXmlElement* o = root ? root->Find(QStringLiteral("option")) : nullptr;
    if (!o)
        return;
    newfilecatalog = o->ReadText(QStringLiteral("newfilecatalog"));
    newfileviewStyle = o->ReadInt(QStringLiteral("newfileviewStyle"), 0);
    ImportTenderFileCatalog = o->ReadText(QStringLiteral("ImportTenderFileCatalog"));
    ImportTenderFileViewStyle = o->ReadInt(QStringLiteral("ImportTenderFileViewStyle"), 0);
    UpdateTenderFileCatalog = o->ReadText(QStringLiteral("UpdateTenderFileCatalog"));
    UpdateTenderFileViewStyle = o->ReadInt(QStringLiteral("UpdateTenderFileViewStyle"), 0);
    JointLoginName = o->ReadText(QStringLiteral("JointLoginName"));
    IsJointLoginPsd = o->ReadBool(QStringLiteral("IsJointLoginPsd"), false);
    // A clear value of an older version is taken as it is and stored protected next time.
    JointLoginPsd = secret::unseal(o->ReadText(QStringLiteral("JointLoginPsd")));
    IsJointAutoLogin = o->ReadBool(QStringLiteral("IsJointAutoLogin"), false);
}

void TUserClass::SaveConfig() const {
    const QString dir = userDirPath();
    if (dir.isEmpty() || !QDir().mkpath(dir))
        return;
    TXmlElement root(QStringLiteral("userconfig"));
    TXmlElement* o = root.Add(QStringLiteral("option"));
    o->AddText(QStringLiteral("newfilecatalog"), newfilecatalog);
    o->AddInt(QStringLiteral("newfileviewStyle"), newfileviewStyle);
    o->AddText(QStringLiteral("ImportTenderFileCatalog"), ImportTenderFileCatalog);
    o->AddInt(QStringLiteral("ImportTenderFileViewStyle"), ImportTenderFileViewStyle);
    o->AddText(QStringLiteral("UpdateTenderFileCatalog"), UpdateTenderFileCatalog);
    o->AddInt(QStringLiteral("UpdateTenderFileViewStyle"), UpdateTenderFileViewStyle);
    o->AddText(QStringLiteral("JointLoginName"), JointLoginName);
    o->AddBool(QStringLiteral("IsJointLoginPsd"), IsJointLoginPsd);
    const QString sealed = secret::seal(JointLoginPsd);
    if (!JointLoginPsd.isEmpty() && sealed.isEmpty())
        throw ESettingsError(QStringLiteral("无法保护登录密码，用户设置未保存（密钥文件 %1 不可用）。")
                                 .arg(secret::keyFilePath()));
    o->AddText(QStringLiteral("JointLoginPsd"), sealed);
    o->AddBool(QStringLiteral("IsJointAutoLogin"), IsJointAutoLogin);
    SaveXmlFile(ConfigFileName(), root, true);
}

}  // namespace qv::app
