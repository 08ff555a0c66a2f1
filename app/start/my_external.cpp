#include "app/start/my_external.h"

#include "app/start/group_info_fetch.h"
#include "app/start/notice_form.h"
#include "app/system/client_system.h"
#include "app/system/settings_xml.h"
#include "app/system/skin_source.h"
#include "app/system/user_class.h"
#include "documents/records/price_pack.h"
#include "platform/rtl/rtl.h"

#include <QDir>
#include <QFileInfo>

#include <exception>

namespace qv::app {

namespace {

// Shared by every page of the run; never written to disk.
QString& shareMem() {
    static QString text;
    return text;
}

bool same(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The preset answer of the price-data calls while no price-data client exists.
QString noPriceData() { return QString(QChar(0)); }

}  // namespace

TMyExternal::TMyExternal(QObject* parent) : QObject(parent) { setObjectName(QStringLiteral("external")); }
TMyExternal::~TMyExternal() = default;

int TMyExternal::GetRecentFileCount() const {
    return ClientSystem() ? static_cast<int>(ClientSystem()->FRecentFiles.size()) : 0;
}

QString TMyExternal::GetRecentFileName(int AIndex) const {
    const TClientSystem* s = ClientSystem();
    return s && AIndex >= 0 && AIndex < s->FRecentFiles.size() ? s->FRecentFiles.at(AIndex) : QString();
}

QString TMyExternal::DoSeaarchData(const QString& ASQL) const { return ASQL; }

QString TMyExternal::GetExeVersion() const {
    const TClientSystem* s = ClientSystem();
    if (!s)
        return {};
    return rtl::Format(QStringLiteral("%d.%d.%d.%d"), {s->FMajor, s->FMinor, s->FRelease, s->FBuild});
}

bool TMyExternal::GetOnLine() const { return ClientSystem() && !ClientSystem()->FCloseNet; }

void TMyExternal::DoPopupWindows(int AType, const QString& AMsg) { ShowUpdateNotice(AMsg, AType & 0xFF, QString()); }

void TMyExternal::DoPopupWindowsEx(int AType, const QString& AMsg, const QString& AUrl) {
    ShowUpdateNotice(AMsg, AType & 0xFF, AUrl);
}

QVariant TMyExternal::GetLicense(const QString& AName) const {
    const TClientSystem* s = ClientSystem();
    const TUserClass* user = UserClass();
    if (same(AName, "GID"))
        return s ? QVariant(s->FGroupId) : QVariant();
    if (same(AName, "Code"))
        return user ? user->FUserName : QString();
    if (same(AName, "Passwd"))
        return QString();  // neither the password nor its digest goes to a page
    if (same(AName, "UserName")) {
        if (s && !s->FGroupUserName.isEmpty())
            return s->FGroupUserName;
        return user ? user->FUserName : QString();
    }
    return {};
}

QString TMyExternal::GetWebHost() const { return ClientSystem() ? ClientSystem()->GetServerAddress() : QString(); }

QString TMyExternal::GetPriceArea() const { return noPriceData(); }

QString TMyExternal::GetPricePackFromInet() const { return noPriceData(); }

int TMyExternal::GetPricePackCount() {
    FPacks.clear();
    const TClientSystem* s = ClientSystem();
    if (!s)
        return 0;
    const QDir dir(s->GetPricePackDir());
    if (s->GetPricePackDir().isEmpty() || !dir.exists())
        return 0;
    for (const QString& name : dir.entryList({QStringLiteral("*.nrvj")}, QDir::Files, QDir::Name)) {
        documents::TPricePack pack;
        const QString path = dir.filePath(name);
        try {
            if (!pack.Loadfromfile(path, true) || !pack.Published)
                continue;
        } catch (const std::exception&) {
            continue;  // a pack newer than this program: not listed
        }
        FPacks.push_back({path, pack.Guid, QFileInfo(name).completeBaseName(), pack.Date, pack.Version, pack.AreaGuid});
    }
    return static_cast<int>(FPacks.size());
}

QVariant TMyExternal::GetPricePack(int AIndex, const QString& ACode) const {
    if (AIndex < 0 || AIndex >= static_cast<int>(FPacks.size()))
        return {};
    const TPackRecord& p = FPacks[static_cast<size_t>(AIndex)];
    if (same(ACode, "guid"))
        return p.Guid;
    if (same(ACode, "name"))
        return p.Name;
    if (same(ACode, "date"))
        return p.Date;
    if (same(ACode, "version"))
        return p.Version;
    if (same(ACode, "areaguid"))
        return p.AreaGuid;
    if (same(ACode, "filename"))
        return p.FileName;
    return {};
}

bool TMyExternal::GetHasDownLoad() const { return ClientSystem() && ClientSystem()->FGroupInfoFetched; }

void TMyExternal::SetShareMem(const QString& AResult) { shareMem() = AResult; }

QString TMyExternal::GetShareMen() const { return shareMem(); }

int TMyExternal::GetSkinColor(int AIndex) const { return app::GetThemeColor(AIndex); }

QVariant TMyExternal::GetClientSystem(const QString& ACode) const {
    const TClientSystem* s = ClientSystem();
    if (!s)
        return {};
    if (ACode == QLatin1String("Softbackadminid"))
        return s->FSoftBackAdminId;
    if (same(ACode, "pricepackareaname"))
        return s->FPricePackAreaName;
    if (same(ACode, "pricepackareaguid"))
        return s->FPricePackAreaGuid;
    if (same(ACode, "upgradever"))
        return s->FUpgradeVer;
    if (same(ACode, "appvind"))
        return s->FAppVInd;
    if (same(ACode, "hasDownLoad"))
        return s->FGroupInfoFetched ? 1 : 0;
    return {};
}

void TMyExternal::SetClientSystem(const QString& ACode, const QVariant& AValue) {
    FLastError.clear();
    TClientSystem* s = ClientSystem();
    if (!s)
        return;
    if (same(ACode, "pricepackareaname"))
        s->FPricePackAreaName = AValue.toString();
    else if (same(ACode, "pricepackareaguid"))
        s->FPricePackAreaGuid = AValue.toString();
    else if (same(ACode, "upgradewebver")) {
        qint32 v = 0;
        if (!rtl::TryStrToInt(AValue.toString(), v)) {
            FLastError = QStringLiteral("\"%1\"不是有效的整数").arg(AValue.toString());
            return;
        }
        s->FOfferedUpgradeVer = v;
    } else {
        return;
    }
    try {
        s->SaveSetting();
    } catch (const ESettingsError& e) {
        FLastError = e.Message();  // the page's call fails with the reason; no box
    }
}

bool TMyExternal::CheckNetUserGroup() {
    const TClientSystem* s = ClientSystem();
    if (!s || s->FCloseNet)
        return false;
    // Never waits: a fetch is started when due and the page asks again later.
    if (!s->FGroupInfoFetched && !TGetGrupInfoThread::Running())
        TGetGrupInfoThread::Start();
    return s->FGroupInfoFetched;
}

QString TMyExternal::GetResHost() const { return ClientSystem() ? ClientSystem()->FWebAddress : QString(); }

}  // namespace qv::app
