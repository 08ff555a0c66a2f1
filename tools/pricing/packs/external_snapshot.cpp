#include "tools/pricing/packs/external_snapshot.h"

#include "app/start/my_external.h"

#include <QJsonArray>

namespace qv::tools::pricing {

namespace {

// Theme colours a page may ask for; indexes past the theme's answer 0 on both sides.
constexpr int SkinColorCount = 16;

QJsonValue jsonOf(const QVariant& AValue) {
    if (!AValue.isValid())
        return QJsonValue(QJsonValue::Undefined);
    if (AValue.typeId() == QMetaType::QDateTime)
        return double(AValue.toDateTime().toMSecsSinceEpoch());
    return QJsonValue::fromVariant(AValue);
}

void put(QJsonObject& AObject, const QString& AKey, const QVariant& AValue) {
    const QJsonValue v = jsonOf(AValue);
    // An empty answer stays out, so the script gives `undefined` as the object does.
    if (!v.isUndefined())
        AObject.insert(AKey, v);
}

}  // namespace

QJsonObject ExternalSnapshot(app::TMyExternal& AObject) {
    QJsonObject s;
    QJsonArray recent;
    for (int i = 0, n = AObject.GetRecentFileCount(); i < n; ++i)
        recent.append(AObject.GetRecentFileName(i));
    s.insert(QStringLiteral("recent"), recent);
    s.insert(QStringLiteral("version"), AObject.GetExeVersion());
    s.insert(QStringLiteral("online"), AObject.GetOnLine());
    QJsonObject license;
    for (const char* name : {"gid", "code", "passwd", "username"})
        put(license, QString::fromLatin1(name), AObject.GetLicense(QString::fromLatin1(name)));
    s.insert(QStringLiteral("license"), license);
    s.insert(QStringLiteral("webHost"), AObject.GetWebHost());
    s.insert(QStringLiteral("priceArea"), AObject.GetPriceArea());
    s.insert(QStringLiteral("pricePacksInet"), AObject.GetPricePackFromInet());
    QJsonArray packs;
    for (int i = 0, n = AObject.GetPricePackCount(); i < n; ++i) {
        QJsonObject p;
        for (const char* code : {"guid", "name", "date", "version", "areaguid", "filename"})
            put(p, QString::fromLatin1(code), AObject.GetPricePack(i, QString::fromLatin1(code)));
        packs.append(p);
    }
    s.insert(QStringLiteral("packs"), packs);
    s.insert(QStringLiteral("hasDownLoad"), AObject.GetHasDownLoad());
    s.insert(QStringLiteral("share"), AObject.GetShareMen());
    QJsonArray skin;
    for (int i = 0; i < SkinColorCount; ++i)
        skin.append(AObject.GetSkinColor(i));
    s.insert(QStringLiteral("skin"), skin);
    QJsonObject system;
    put(system, QStringLiteral("Softbackadminid"), AObject.GetClientSystem(QStringLiteral("Softbackadminid")));
    for (const char* code : {"pricepackareaname", "pricepackareaguid", "upgradever", "appvind", "hasdownload"})
        put(system, QString::fromLatin1(code), AObject.GetClientSystem(QString::fromLatin1(code)));
    s.insert(QStringLiteral("system"), system);
    s.insert(QStringLiteral("resHost"), AObject.GetResHost());
    return s;
}

TExternalHost ExternalHostOf(app::TMyExternal& AObject) {
    TExternalHost h;
    h.Snapshot = [&AObject] { return ExternalSnapshot(AObject); };
    h.SetShareMem = [&AObject](const QString& AText) { AObject.SetShareMem(AText); };
    h.SetClientSystem = [&AObject](const QString& ACode, const QVariant& AValue) { AObject.SetClientSystem(ACode, AValue); };
    h.PopupNotice = [&AObject](int AKind, const QString& AText, const QString& AUrl) {
        if (AUrl.isEmpty())
            AObject.DoPopupWindows(AKind, AText);
        else
            AObject.DoPopupWindowsEx(AKind, AText, AUrl);
    };
    h.CheckNetUserGroup = [&AObject] { return AObject.CheckNetUserGroup(); };
    return h;
}

}  // namespace qv::tools::pricing
