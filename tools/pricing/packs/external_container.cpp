#include "tools/pricing/packs/external_container.h"
#include "tools/pricing/packs/external_bridge.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QWebChannel>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineView>

namespace qv::tools::pricing {

namespace {

const QString ScriptName = QStringLiteral("qv-external");

QString channelLibrary() {
    QFile f(QStringLiteral(":/qtwebchannel/qwebchannel.js"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(f.readAll());
}

QString jsString(const QString& AText) {
    // A JSON string is a JavaScript string literal.
    const QByteArray j = QJsonDocument(QJsonArray{AText}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(j.mid(1, j.size() - 2));
}

// The page's `window.external`: the reading calls answer from the snapshot with the object's
// own name rules (GetLicense and most settings without regard to case, "Softbackadminid" only as
// written), the writing calls update the snapshot and go on to the program.
const char* const ExternalScript = R"JS(
(function () {
  if (location.href.split("#")[0].split("?")[0] !== %1) return;
  var snap = %2;
  var share = snap.share || "";
  var bridge = null;
  var pending = [];
  function send(f) { if (bridge) f(bridge); else pending.push(f); }
  if (typeof qt !== "undefined" && qt.webChannelTransport)
    new QWebChannel(qt.webChannelTransport, function (ch) {
      bridge = ch.objects.external;
      bridge.snapshotChanged.connect(function (s) { snap = JSON.parse(s); });
      pending.forEach(function (f) { f(bridge); });
      pending = [];
    });
  function lc(s) { return String(s).toLowerCase(); }
  function field(o, k) { return Object.prototype.hasOwnProperty.call(o, k) ? o[k] : undefined; }
  var ext = {
    GetRecentFileCount: function () { return snap.recent.length; },
    GetRecentFileName: function (i) { return (i >= 0 && i < snap.recent.length) ? snap.recent[i] : ""; },
    DoSeaarchData: function (s) { return s; },
    GetExeVersion: function () { return snap.version; },
    GetOnLine: function () { return snap.online; },
    DoPopupWindows: function (t, m) { send(function (b) { b.DoPopupWindows(t & 0xff, String(m)); }); },
    DoPopupWindowsEx: function (t, m, u) { send(function (b) { b.DoPopupWindowsEx(t & 0xff, String(m), String(u)); }); },
    GetLicense: function (n) { return field(snap.license, lc(n)); },
    GetWebHost: function () { return snap.webHost; },
    GetPriceArea: function () { return snap.priceArea; },
    GetPricePackFromInet: function () { return snap.pricePacksInet; },
    GetPricePackCount: function () { send(function (b) { b.ScanPricePacks(); }); return snap.packs.length; },
    GetPricePack: function (i, c) {
      if (!(i >= 0 && i < snap.packs.length)) return undefined;
      var k = lc(c), v = field(snap.packs[i], k);
      return (k === "date" && v !== undefined) ? new Date(v) : v;
    },
    GetHasDownLoad: function () { return snap.hasDownLoad; },
    SetShareMem: function (s) { share = String(s); send(function (b) { b.SetShareMem(share); }); },
    GetShareMen: function () { return share; },
    GetSkinColor: function (i) { var v = snap.skin[i]; return v === undefined ? 0 : v; },
    GetClientSystem: function (c) {
      if (c === "Softbackadminid") return snap.system.Softbackadminid;
      var k = lc(c);
      return k === "softbackadminid" ? undefined : field(snap.system, k);
    },
    SetClientSystem: function (c, v) { send(function (b) { b.SetClientSystem(String(c), v); }); },
    CheckNetUserGroup: function () { send(function (b) { b.CheckNetUserGroup(); }); return snap.online && snap.hasDownLoad; },
    GetResHost: function () { return snap.resHost; }
  };
  try { Object.defineProperty(window, "external", { value: ext, configurable: true, writable: true }); }
  catch (e) { window.external = ext; }
})();
)JS";

}  // namespace

bool PackCommandOf(const QUrl& AUrl, TPackCommand* ACommand) {
    const QString at = AUrl.toString().trimmed().toLower();
    if (at.contains(QLatin1String("actpack_downloadpack"))) {
        *ACommand = TPackCommand::Download;
        return true;
    }
    if (at.contains(QLatin1String("actpack_updatepack"))) {
        *ACommand = TPackCommand::Update;
        return true;
    }
    return false;
}

TExternalContainer::TExternalContainer(QWebEngineView* AView, const QUrl& APage, TExternalHost AHost, QObject* AParent)
    : QObject(AParent), FView(AView), FPage(APage), FHost(std::move(AHost)) {
    FWebPage = new TExternalPage(this, FView);
    FView->setPage(FWebPage);
    FChannel = new QWebChannel(this);
    FBridge = new TExternalBridge(this);
    FChannel->registerObject(QStringLiteral("external"), FBridge);
    connect(FWebPage, &QWebEnginePage::loadFinished, this, [this] { RefreshSnapshot(); });
    // The page belongs to the view, which a window may free before this container.
    connect(FWebPage, &QObject::destroyed, this, [this] { FWebPage = nullptr; });
}

TExternalContainer::~TExternalContainer() {
    // The page, if it is still there, lets go of the channel before the channel goes.
    if (FWebPage)
        FWebPage->setWebChannel(nullptr);
}

void TExternalContainer::navigating(const QUrl& AUrl, bool AMainFrame) {
    if (!AMainFrame)
        return;
    const bool local = AUrl.adjusted(QUrl::RemoveFragment | QUrl::RemoveQuery) == FPage;
    if (local) {
        installScript(FHost.Snapshot ? FHost.Snapshot() : QJsonObject{});
        if (!FChannelOn)
            FWebPage->setWebChannel(FChannel);
    } else {
        FWebPage->scripts().clear();
        if (FChannelOn)
            FWebPage->setWebChannel(nullptr);
    }
    FChannelOn = local;
}

void TExternalContainer::installScript(const QJsonObject& snapshot) {
    QWebEngineScript script;
    script.setName(ScriptName);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(false);
    script.setSourceCode(channelLibrary() +
                         QString::fromLatin1(ExternalScript)
                             // As the page's location spells it: a folder of Chinese
                             // characters is percent-encoded there.
                             .arg(jsString(FPage.toString(QUrl::FullyEncoded)),
                                  QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact))));
    FWebPage->scripts().clear();
    FWebPage->scripts().insert(script);
}

bool TExternalContainer::Open() {
    if (!FPage.isLocalFile() || !QFileInfo::exists(FPage.toLocalFile()))
        return false;
    FView->load(FPage);
    return true;
}

void TExternalContainer::RefreshSnapshot() {
    if (!FChannelOn || !FWebPage)
        return;
    const QJsonObject snapshot = FHost.Snapshot ? FHost.Snapshot() : QJsonObject{};
    installScript(snapshot);
    emit FBridge->snapshotChanged(QString::fromUtf8(QJsonDocument(snapshot).toJson(QJsonDocument::Compact)));
}

void TExternalContainer::ReadShareText(const std::function<void(const QString&)>& AResult) {
    if (!FChannelOn || !FWebPage) {
        AResult(QString());
        return;
    }
    FWebPage->runJavaScript(QStringLiteral("(window.external && window.external.GetShareMen) ? "
                                           "String(window.external.GetShareMen()) : ''"),
                            [AResult](const QVariant& AValue) { AResult(AValue.toString()); });
}

}  // namespace qv::tools::pricing
