#include "app/upgrade/upgrade_plan.h"

#include "app/system/client_system.h"
#include "platform/registry/registry.h"
#include "platform/rtl/rtl.h"
#include "platform/secret/signature.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QXmlStreamReader>

#include <functional>

namespace qv::app {

namespace {

// A placeholder value that no real signature verifies under: a plan list is refused until the
// maker's key is set.
constexpr char kBuiltInPublicKey[] = "37fab294d554f7026a85650734f3324a34428eb18c247519a6138c528d5a9a8a";
const char* const kKeyPath = "Software\\nrvsoft\\quantiva\\upgrade";
const char* const kKeyValue = "PublicKey";

// Every child element of the root, as element name -> text of its children.
bool forEachRecord(const QByteArray& xml, const std::function<void(const QHash<QString, QString>&)>& take) {
    QXmlStreamReader r(xml);
    int depth = 0;
    QHash<QString, QString> fields;
    QString field;
    while (!r.atEnd()) {
        const auto t = r.readNext();
        if (t == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2)
                fields.clear();
            else if (depth == 3)
                field = r.name().toString().toLower();
        } else if (t == QXmlStreamReader::Characters && depth == 3) {
            fields[field] += r.text().toString();
        } else if (t == QXmlStreamReader::EndElement) {
            if (depth == 2)
                take(fields);
            --depth;
        }
    }
    return !r.hasError();
}

int number(const QHash<QString, QString>& f, const char* name, int fallback) {
    qint32 v = 0;
    return rtl::TryStrToInt(f.value(QLatin1String(name)).trimmed(), v) ? v : fallback;
}

}  // namespace

QString TUpgradePlan::Caption() const { return rtl::Format(QStringLiteral("%s %s"), {UpName, UpTime}); }
QString TUpgradeItem::Caption() const { return Code + QLatin1Char(' ') + Name; }

bool ParseUpgradePlans(const QByteArray& AXml, const QString& AEditionIndicator, QList<TUpgradePlan>& APlans) {
    APlans.clear();
    return forEachRecord(AXml, [&](const QHash<QString, QString>& f) {
        TUpgradePlan p;
        p.AppvId = number(f, "appv_id", 1);
        p.AppvInd = f.value(QStringLiteral("appv_ind"));
        p.UpGuid = f.value(QStringLiteral("upguid"));
        p.UpName = f.value(QStringLiteral("upname"));
        p.UpTime = f.value(QStringLiteral("uptime"));
        const bool suits = (p.AppvInd.isEmpty() && AEditionIndicator.isEmpty()) ||
                           (!AEditionIndicator.isEmpty() && p.AppvInd.contains(AEditionIndicator));
        if (p.AppvId == kUpgradeProductId && suits)
            APlans.append(p);
    });
}

bool ParseUpgradeItems(const QByteArray& AXml, QList<TUpgradeItem>& AItems) {
    AItems.clear();
    return forEachRecord(AXml, [&](const QHash<QString, QString>& f) {
        TUpgradeItem i;
        i.Code = f.value(QStringLiteral("code"));
        i.Name = f.value(QStringLiteral("name"));
        i.WebPath = f.value(QStringLiteral("webpath"));
        i.LocalPath = f.value(QStringLiteral("localpath"));
        i.Note = f.value(QStringLiteral("note"));
        const QString zip = f.value(QStringLiteral("zip")).trimmed();
        const QChar z = zip.isEmpty() ? QChar() : zip.at(0).toUpper();
        i.Zip = z == u'T' || z == u'Y' || zip == QLatin1String("1");
        i.Action = number(f, "action", 0);
        i.Sort = number(f, "sort", 0);
        i.Md5 = f.value(QStringLiteral("md5")).trimmed();
        AItems.append(i);
    });
}

QString UpgradeTargetPath(const QString& ALocalPath, const TClientSystem& s) {
    const QList<QPair<QString, QString>> folders = {
        {QStringLiteral("%App_path%"), s.GetProgramDir()},       {QStringLiteral("%DataBase_Path%"), s.GetDataBaseDir()},
        {QStringLiteral("%Template_Path%"), s.GetTemplatesDir()}, {QStringLiteral("%Market_Path%"), s.GetPricePackDir()},
        {QStringLiteral("%User_Path%"), s.GetProjectDir()},      {QStringLiteral("%Skin_Path%"), s.GetSkinsDir()},
        {QStringLiteral("%Files_Path%"), s.GetFormulaDir()},     {QStringLiteral("%Tool_Path%"), s.GetToolDir()},
        {QStringLiteral("%Doc_Path%"), s.GetRegulationsDir()},
    };
    const QString local = QString(ALocalPath).replace(QLatin1Char('\\'), QLatin1Char('/'));
    for (const auto& [placeholder, folder] : folders) {
        if (!local.startsWith(placeholder, Qt::CaseInsensitive))
            continue;
        if (folder.isEmpty())
            return {};
        const QString base = QDir::cleanPath(folder);
        const QString target = QDir::cleanPath(base + QLatin1Char('/') + local.mid(placeholder.size()));
        return target.startsWith(base + QLatin1Char('/')) ? target : QString();
    }
    return {};
}

bool UpgradeItemNeeded(const TUpgradeItem& AItem) {
    if (QFileInfo(AItem.Target).suffix() == QLatin1String("gld"))
        return true;
    if (AItem.Action & 1)
        return !QFileInfo::exists(AItem.Target) || FileMd5(AItem.Target).compare(AItem.Md5, Qt::CaseInsensitive) != 0;
    if (AItem.Action & 2)
        return QFileInfo::exists(AItem.Target);
    return true;
}

QString FileMd5(const QString& APath) {
    QFile f(APath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QCryptographicHash h(QCryptographicHash::Md5);
    if (!h.addData(&f))
        return {};
    return QString::fromLatin1(h.result().toHex());
}

QByteArray UpgradePublicKey() {
    registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
    if (reg.OpenKeyReadOnly(QLatin1String(kKeyPath))) {
        const QByteArray key = QByteArray::fromHex(reg.ReadString(QLatin1String(kKeyValue)).toLatin1());
        if (key.size() == secret::kSignPublicKeyBytes)
            return key;
    }
    return QByteArray::fromHex(kBuiltInPublicKey);
}

void SetUpgradePublicKey(const QByteArray& AKey) {
    registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
    if (reg.OpenKey(QLatin1String(kKeyPath), true))
        reg.WriteString(QLatin1String(kKeyValue), QString::fromLatin1(AKey.toHex()));
}

bool UpgradeListSigned(const QByteArray& AList, const QByteArray& ASignature) {
    QByteArray sig = ASignature;
    if (sig.size() != secret::kSignatureBytes)
        sig = QByteArray::fromBase64(ASignature.trimmed());
    return secret::VerifyDetached(AList, sig, UpgradePublicKey());
}

}  // namespace qv::app
