/*
 * Keeps the program-wide settings in memory and moves them to and from setting.xml, system.xml and
 * hotkey.xml in the program folder. LoadSetting fills the members, derives folders from them and
 * creates these; LoadSystemXml belongs after it, because it overrides the upgrade number
 * LoadSetting read. The savers build a whole XML tree and write it last, so an exception on the
 * way leaves the file as it was. Configurable folders are stored as text and expanded on each
 * call. The server list lives in the model; host and port here are a cached copy of its first
 * usable entry.
 */
#include "app/system/client_system.h"
#include "app/system/backup_folder.h"

#include "app/windows/auto_save_thread.h"
#include "platform/storage/run_record.h"

#include "app/system/budget_error.h"
#include "app/windows/message_boxes.h"
#include "app/system/national_unit_decimals.h"
#include "app/system/settings_xml.h"
#include "model/core/shared_tables.h"
#include "platform/rtl/rtl.h"
#include "platform/secret/secret.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

namespace qv::app {

namespace {

// Null until SetClientSystem is called. Nothing here deletes the object, so its owner has to reset
// the pointer when the object goes away.
TClientSystem* gClientSystem = nullptr;

const QString kSoftName = QStringLiteral("TesmorPelvan云计价软件");
const QString kDefaultSkin = QStringLiteral("默认皮肤.nrvface");
// Pages the user opens in the browser. The program itself fetches nothing from these: the
// resource address it reads news, banners and versions from is a setting, empty by default.
const QString kRegisterUrl = QStringLiteral("http://www.tesmorpelvan.cn/user/register.html");
const QString kForgetUrl = QStringLiteral("http://www.tesmorpelvan.cn/user/forget.html");
const QString kCloudSearchUrl = QStringLiteral("http://www.tesmorpelvan.cn/search/index.php?act=");
const QString kCommonProblemUrl =
    QStringLiteral("http://www.tesmorpelvan.cn/help/faq.html?ver=%s&user=%s&id=%d");
const QString kQQServiceUrl = QStringLiteral("http://www.tesmorpelvan.cn/service.html");
const QString kDownloadUrl1 = QStringLiteral("http://www.tesmorpelvan.cn/download/zuvk.html");
const QString kDownloadUrl2 = QStringLiteral("http://down.tesmorpelvan.cn/zuvk.html");

constexpr qint32 kWhite = 0x00FFFFFF;
constexpr qint32 kBlack = 0;
constexpr qint32 kInfoBk = -16777192;  // the system colour of tooltip backgrounds
constexpr int kMaxRecentFiles = 10;

// Ties a key of the viewcolor group to its slot in FColors. LoadSetting and SaveSetting both walk
// the table below, so a new colour needs one entry there and no change in either method. The names
// are the keys of stored files: respelling one would make existing files fall back to
// colorReadDefault.
struct ColorName {
    const char* name;
    int index;
};
// Writing order of the viewcolor group.
const ColorName kColorNames[] = {
    {"levle1", 0},      {"levle2", 1},     {"levle3", 2},        {"levle4", 3},
    {"part", 17},       {"bill", 18},      {"ration", 19},       {"rg", 21},
    {"cl", 22},         {"jx", 23},        {"zc", 24},           {"sb", 25},
    {"onlyread", 42},   {"part_bg", 32},   {"bill_bg", 33},      {"ration_bg", 34},
    {"rg_bg", 36},      {"cl_bg", 37},     {"jx_bg", 38},        {"zc_bg", 39},
    {"sb_bg", 40},      {"usercolortype", 41},
};

// The value for a colour whose key is missing from setting.xml. The two special slots are tested
// before the vcBackBase split, which would otherwise give them plain black or white. The result
// can differ from the constructor's: vcOnlyRead is 0 there, but kInfoBk once a file without that
// key has been loaded.
qint32 colorReadDefault(int index) {
    if (index <= 10)
        return kWhite;
    if (index == vcOnlyRead)
        return kInfoBk;
    if (index == vcUserColorType)
        return 0;
    return index < vcBackBase ? kBlack : kWhite;
}

// Indexed by windowKind up to hkMainWin, so the order must match those constants. The strings are
// element names in hotkey.xml; changing one loses the shortcuts stored under it.
const char* const kHotkeyKinds[] = {"start", "projectfile", "billfile",
                                    "rationfile", "basicfile", "mainwin"};

QString nameValue(const QString& name, const QString& value) {
    return name + QLatin1Char('=') + value;
}

// The "=" belongs to the prefix, so looking for "m" does not stop at "m2=2". Letter case is
// ignored.
bool hasName(const QStringList& list, const QString& name) {
    const QString prefix = name + QLatin1Char('=');
    for (const QString& line : list)
        if (line.startsWith(prefix, Qt::CaseInsensitive))
            return true;
    return false;
}

// Rebuilds the list as "ind=full path" lines. The list is cleared before the group is checked, so
// a file without the group empties it. With the program folder /opt/app, ind "3" and icon
// "icons\a.png" become "3=/opt/app/icons/a.png", provided that file exists; items lacking either
// attribute are passed over.
void readIconList(const TXmlElement* group, const QString& programDir, QStringList& list) {
    list.clear();
    if (!group)
        return;
    for (int i = 0; i < group->ChildCount(); ++i) {
        const TXmlElement* item = group->Child(i);
        const QString ind = item->Attr(QStringLiteral("ind")).trimmed();
        QString icon = item->Attr(QStringLiteral("icon")).trimmed();
        icon.replace(QLatin1Char('\\'), QLatin1Char('/'));  // written on Windows as "icons\a.png"
        if (ind.isEmpty() || icon.isEmpty())
            continue;
        // QDir::filePath returns an absolute icon path unchanged, which is how icons outside the
        // program folder survive writeIconList and come back here.
        const QString full = QDir(programDir).filePath(icon);
        if (QFileInfo::exists(full))
            list << nameValue(ind, full);
    }
}

// The reverse of readIconList: paths inside the program folder lose that prefix, so the file stays
// valid when the whole folder is moved.
void writeIconList(TXmlElement* root, const QString& name, const QStringList& list,
                   const QString& programDir) {
    TXmlElement* group = root->Add(name);
    const QString prefix = programDir + QLatin1Char('/');
    for (const QString& line : list) {
        // The first "=" divides the line, so an icon path may itself contain one.
        const int eq = line.indexOf(QLatin1Char('='));
        QString icon = line.mid(eq + 1);
        // The prefix ends in a slash, so an icon under /opt/app2 is not taken for one under
        // /opt/app; it is stored with its full path.
        if (icon.startsWith(prefix))
            icon = icon.mid(prefix.size());
        TXmlElement* item = group->Add(QStringLiteral("item"));
        item->SetAttr(QStringLiteral("ind"), line.left(eq));
        item->SetAttr(QStringLiteral("icon"), icon);
    }
}

}  // namespace

QList<TServerEndpoint> BuiltInServerEndpoints() {
    // One list of service addresses for the whole program: the model's setting, without the
    // scheme, since the probe and the collaboration client connect to host and port. Empty
    // when the user configured none: the program is offline then.
    QList<TServerEndpoint> endpoints;
    for (const auto& server : qv::model::InternetServerList()) {
        QString host = server.Host;
        for (const char* scheme : {"http://", "https://"})
            if (host.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
                host = host.mid(int(qstrlen(scheme)));
        while (host.endsWith(QLatin1Char('/'))) host.chop(1);
        if (!host.isEmpty())
            endpoints.append({host, server.Port});
    }
    return endpoints;
}

QList<model::TServerRecord> ParseServerSetting(const QString& AText) {
    // "host[:port]" entries separated by ";" or blanks; a scheme is kept as written.
    QList<model::TServerRecord> servers;
    // A run of separators counts as one, so "a; b" gives two entries and an empty setting gives
    // none.
    for (const QString& part : AText.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        QString host = part;
        int port = 80;
        const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
        if (colon > 0 && host.indexOf(QStringLiteral("//")) != colon + 1) {
            bool ok = false;
            const int p = host.mid(colon + 1).toInt(&ok);
            // A port that is no number from 1 to 65535 discards the whole entry instead of sending
            // it to port 80: "host:70000" yields nothing.
            if (!ok || p <= 0 || p > 65535)
                continue;
            port = p;
            host.truncate(colon);
        }
        servers.append({host, port});
    }
    return servers;
}

// Writes what ParseServerSetting reads. Port 80 is left out because the parser assumes it: hosts
// "a" with 80 and "b" with 8080 become "a;b:8080".
QString ServerSettingText(const QList<model::TServerRecord>& AServers) {
    QStringList parts;
    for (const model::TServerRecord& s : AServers)
        parts << (s.Port == 80 ? s.Host : s.Host + QLatin1Char(':') + QString::number(s.Port));
    return parts.join(QLatin1Char(';'));
}

TClientSystem* ClientSystem() {
    return gClientSystem;
}

void SetClientSystem(TClientSystem* system) {
    gClientSystem = system;
}

QString LegacyBackupDir() { return QDir::homePath() + QLatin1Char('/') + kSoftName + QStringLiteral("-工程备份"); }

QString DefaultBackupSetting() {
    // Backups are the program's data: a folder of the writable program folder, never the
    // home itself. A folder left in the home by earlier runs keeps serving its backups.
    const QString legacy = LegacyBackupDir();
    // The two results differ in form: the home folder is a full path, the other a bare name that
    // GetBackupDir expands against the program folder. Only a directory counts; a plain file of
    // the legacy name does not.
    return QFileInfo(legacy).isDir() ? legacy : QStringLiteral("工程备份");
}

TClientSystem::TClientSystem(const QString& programDir, const QString& exeDir)
    : FProgramDir(QDir::cleanPath(programDir)), FExeDir(QDir::cleanPath(exeDir)) {
    // These are full paths, while LoadSetting's defaults for the same folders are bare names.
    // ExpandProgramPath leads both to the same place.
    FMarketSetting = joinProgram(QStringLiteral("价格包"));
    FFormulaSetting = joinProgram(QStringLiteral("方案文件"));
    FToolSetting = joinProgram(QStringLiteral("工具"));
    FBackupSetting = DefaultBackupSetting();
    FSoftName = kSoftName;
    // QStringList::value answers an empty string past the end, which toInt turns into 0. A version
    // of "2.5.1" therefore gives build number 0.
    const QStringList parts =
        QString::fromLatin1(QV_APP_VERSION).split(QLatin1Char('.'), Qt::SkipEmptyParts);
    FMajor = parts.value(0).toInt();
    FMinor = parts.value(1).toInt();
    FRelease = parts.value(2).toInt();
    FBuild = parts.value(3).toInt();
    // Takes the model's server list as it stands at construction; LoadSetting and SetServerSetting
    // repeat the call after they replace that list.
    useFirstServer();
    // Slots 0 to 10 and those from vcBackBase on start white, the ones between black. The two
    // special slots are set afterwards because this loop has already painted them.
    for (int i = 0; i < vcColorCount; ++i)
        FColors[i] = i <= 10 || i >= vcBackBase ? kWhite : kBlack;
    FColors[vcUserColorType] = 0;
    FColors[vcOnlyRead] = 0;
    FSkinFileName = kDefaultSkin;
    FTempFiles << joinProgram(QStringLiteral("baks"));
    FRegisterUrl = kRegisterUrl;
    FForgetUrl = kForgetUrl;
    FCloudSearchUrl = kCloudSearchUrl;
    FCommonProblemUrl = kCommonProblemUrl;
    FQQServiceUrl = kQQServiceUrl;
    FDownloadUrl1 = kDownloadUrl1;
    FDownloadUrl2 = kDownloadUrl2;
}

TClientSystem::~TClientSystem() {
    // The backup list is shared by every program of the folder: only this program's lines go,
    // and the file only when none is left.
    const QString list = joinProgram(QStringLiteral("baks"));
    ReleaseOwnBackupEntries(list);
    // FTempFiles also holds the shared backup list, which ReleaseOwnBackupEntries has just dealt
    // with; removing it here would take other programs' lines along. Names handed out by
    // NewTempFileName but never turned into files are skipped by the existence check.
    for (const QString& f : std::as_const(FTempFiles))
        if (f != list && QFileInfo::exists(f))
            QFile::remove(f);
}

QString TClientSystem::joinProgram(const QString& name) const {
    return FProgramDir + QLatin1Char('/') + name;
}

QString TClientSystem::SettingFileName() const { return joinProgram(QStringLiteral("setting.xml")); }
QString TClientSystem::SystemFileName() const { return joinProgram(QStringLiteral("system.xml")); }
QString TClientSystem::HotkeyFileName() const { return joinProgram(QStringLiteral("hotkey.xml")); }

// ---- folders ------------------------------------------------------------------------------

QString TClientSystem::ExpandProgramPath(const QString& path, const QString& base) const {
    // Empty stays empty, so that an unset folder can be told from the program folder itself.
    // CreateFolders and GetDataBaseDir rely on this.
    if (path.isEmpty())
        return {};
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The base matters only for relative paths. With base /opt/app, "..\data" becomes /opt/data,
    // while /srv/data stays as it is. Backslashes are turned first, since off Windows they would
    // count as part of a name.
    if (QDir::isAbsolutePath(p))
        return QDir::cleanPath(p);
    return QDir::cleanPath(QDir(base.isEmpty() ? FProgramDir : base).filePath(p));
}

QString TClientSystem::MakeProgramRelativePath(const QString& path, const QString& base) const {
    if (path.isEmpty())
        return {};
    // Cleaned in the same way as the path it is compared with, so that a trailing slash or a ".."
    // in the base cannot spoil the prefix test.
    const QString root = QDir::cleanPath(base.isEmpty() ? FProgramDir : base);
    const QString full = ExpandProgramPath(path, root);
    // The added slash keeps /opt/app2/x from passing as a path below /opt/app. With root /opt/app,
    // /opt/app/data becomes "data"; the root itself and paths elsewhere come back in full.
    if (full.startsWith(root + QLatin1Char('/')))
        return full.mid(root.size() + 1);
    return full;
}

// The last part of the executable's folder, which need not be the program folder: /opt/app/bin
// gives "bin".
QString TClientSystem::GetProgramFolderName() const {
    return QFileInfo(FExeDir).fileName();
}

QString TClientSystem::GetTempDir() const { return joinProgram(QStringLiteral("临时文件")); }
// Lies inside the program's temp folder, so it can only be created after that one.
QString TClientSystem::GetHomeDir() const { return GetTempDir() + QStringLiteral("/home"); }

QString TClientSystem::GetSystemTempDir() const {
    const QString t = QDir::tempPath();
    return t.isEmpty() ? GetTempDir() : t;
}

QString TClientSystem::GetMyDocumentsDir() const {
    const QString d = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return d.isEmpty() ? GetTempDir() : d;
}

QString TClientSystem::GetTemplatesDir() const { return joinProgram(QStringLiteral("工程模板")); }
QString TClientSystem::GetSkinsDir() const { return joinProgram(QStringLiteral("换肤文件")); }
QString TClientSystem::GetRegulationsDir() const { return joinProgram(QStringLiteral("政策法规")); }
QString TClientSystem::GetBackupDir() const { return ExpandProgramPath(FBackupSetting); }

// Not empty even when the setting is, as it is before LoadSetting has run, whereas the getters
// that merely expand their setting pass an empty one on.
QString TClientSystem::GetDataBaseDir() const {
    const QString d = ExpandProgramPath(FDataBaseSetting);
    return d.isEmpty() ? joinProgram(QStringLiteral("数据库")) : d;
}

QString TClientSystem::GetDownloadDir() const { return ExpandProgramPath(FDownloadSetting); }
QString TClientSystem::GetFormulaDir() const { return ExpandProgramPath(FFormulaSetting); }
QString TClientSystem::GetPricePackDir() const { return ExpandProgramPath(FMarketSetting); }
QString TClientSystem::GetProjectDir() const { return ExpandProgramPath(FProjectSetting); }
QString TClientSystem::GetToolDir() const { return ExpandProgramPath(FToolSetting); }
QString TClientSystem::GetEnterpriseQuotaDir() const { return ExpandProgramPath(FEnterpriseQuotaDir); }
QString TClientSystem::GetMyPricePackDir() const { return ExpandProgramPath(FMyPricePackDir); }

// The order carries two more dependencies, since each entry gets one level only: the database
// folder precedes the quota folder derived from it, and that precedes the price pack folder
// within. Unset folders arrive as empty strings and are skipped.
void TClientSystem::CreateFolders() const {
    // The temp folder comes before the home folder inside it, so that a first run has both.
    const QString folders[] = {GetDataBaseDir(),  GetProjectDir(),        GetTempDir(),
                               GetHomeDir(),      GetDownloadDir(),       GetTemplatesDir(),
                               GetPricePackDir(), GetSkinsDir(),          GetBackupDir(),
                               GetFormulaDir(),   GetToolDir(),           GetEnterpriseQuotaDir(),
                               GetMyPricePackDir(), GetRegulationsDir()};
    for (const QString& f : folders) {
        if (f.isEmpty() || QFileInfo::exists(f))
            continue;
        // Only one level: a folder whose parent is missing stays missing.
        QDir parent(QFileInfo(f).absolutePath());
        if (parent.exists())
            parent.mkdir(QFileInfo(f).fileName());
    }
}

// ---- small services -----------------------------------------------------------------------

QString TClientSystem::GetVersionText() const {
    // Parts 2, 5, 1 and 40 read "2.5.1-40": the last separator is a hyphen, unlike the dots the
    // constructor splits at.
    return rtl::Format(QStringLiteral("%d.%d.%d-%d"), {FMajor, FMinor, FRelease, FBuild});
}

// Changes the running program only; the list reaches setting.xml with the next SaveSetting. The
// cached host and port must follow at once, or GetServerAddress would go on answering the former
// server.
void TClientSystem::SetServerSetting(const QList<model::TServerRecord>& AServers) {
    model::SetInternetServerList(AServers);
    useFirstServer();
}

// Must run after each change of the model's list. An empty list, or one without a usable host,
// leaves an empty host with port 80, which GetServerAddress reports as an empty address.
void TClientSystem::useFirstServer() {
    const QList<TServerEndpoint> endpoints = BuiltInServerEndpoints();
    FServerHost = endpoints.isEmpty() ? QString() : endpoints.first().host;
    FServerPort = endpoints.isEmpty() ? 80 : endpoints.first().port;
}

QString TClientSystem::GetServerAddress() const {
    // Without a host the program is offline, whatever port is set.
    if (FServerHost.isEmpty())
        return {};
    if (FServerPort == 80)
        return FServerHost;
    return rtl::Format(QStringLiteral("%s:%d"), {FServerHost, FServerPort});
}

// A bare name without a folder; the caller chooses where the file goes. Empty when no GUID could
// be made, so the result has to be checked.
QString TClientSystem::NewHtmlFileName() const {
    const QString guid = rtl::NewGuidString();
    return guid.isEmpty() ? QString() : guid + QStringLiteral(".html");
}

QString TClientSystem::NewTempFileName() {
    const QString base = GetTempDir() + QStringLiteral("/temp");
    QString name = base;
    // Tries "temp", then "temp1", "temp2" and so on. The disk alone is not enough: a name handed
    // out earlier may have no file yet, and a second caller would get it too. The name is
    // reserved, not created, and the destructor removes the file if there is one by then.
    for (int i = 1; QFileInfo::exists(name) || FTempFiles.contains(name); ++i)
        name = base + QString::number(i);
    FTempFiles << name;
    // A killed run leaves it behind: the next start removes it.
    cfb::NoteTemporary(name);
    return name;
}

// Each unit once, in order of first appearance. Rows kg/t and t/g give kg, t and g on separate
// lines.
QString TClientSystem::GetExchangeUnitNames() const {
    QStringList names;
    for (const TUnitExchangeRate& r : FUnitExchangeRates) {
        if (!names.contains(r.unita))
            names << r.unita;
        if (!names.contains(r.unitb))
            names << r.unitb;
    }
    return names.join(QLatin1Char('\n'));
}

// Answers -1 both for an unknown unit and for a line whose number cannot be read. The "=" in the
// prefix keeps "m" from matching "m3=3".
int TClientSystem::GetUnitDecimals(const QString& unit) const {
    const QString prefix = unit + QLatin1Char('=');
    for (const QString& line : FUnitDecimals)
        if (line.startsWith(prefix))
            return rtl::StrToIntDef(line.mid(prefix.size()), -1);
    return -1;
}

// Derives the "unit=decimals" lines that GetUnitDecimals searches, so it has to follow each change
// of FUnitExchangeRates. The first row naming a unit decides: with kg/t at 2 and 3 decimals and
// then t/g at 4 and 0, t keeps 3.
void TClientSystem::rebuildUnitDecimals() {
    FUnitDecimals.clear();
    for (const TUnitExchangeRate& r : std::as_const(FUnitExchangeRates)) {
        if (!hasName(FUnitDecimals, r.unita))
            FUnitDecimals << nameValue(r.unita, rtl::IntToStr(r.posa));
        if (!hasName(FUnitDecimals, r.unitb))
            FUnitDecimals << nameValue(r.unitb, rtl::IntToStr(r.posb));
    }
}

// An index without a stored width answers 0, so callers need not know how many columns were saved.
qint32 TClientSystem::GetRationPriceColWidth(int index) const {
    return index >= 0 && index < FRationPriceColWidth.size() ? FRationPriceColWidth[index] : 0;
}

void TClientSystem::SetRationPriceColWidth(int index, qint32 width) {
    // The upper bound keeps one stray index from growing the list without limit; at most 1001
    // widths are held.
    if (index < 0 || index > 1000)
        return;
    // Fills the gap with zeros, because the list is stored by position: setting index 5 of an
    // empty list leaves six entries, five of them 0.
    while (FRationPriceColWidth.size() <= index)
        FRationPriceColWidth << 0;
    FRationPriceColWidth[index] = width;
}

int TClientSystem::GetFontSize() const {
    static const int sizes[] = {9, 15, 21};
    // An index outside 0..2 is taken as the small font.
    return FFontSizeIndex >= 0 && FFontSizeIndex <= 2 ? sizes[FFontSizeIndex] : 9;
}

void TClientSystem::AddRecentFile(const QString& path) {
    if (!QFileInfo::exists(path))
        return;
    // Reopening the file already on top changes nothing and spares a write of setting.xml. This
    // test heeds letter case, so the same path spelled differently goes on and replaces the old
    // spelling.
    if (!FRecentFiles.isEmpty() && FRecentFiles.first() == path)
        return;
    // Runs backwards so that a removal does not shift entries still to be visited.
    for (int i = FRecentFiles.size() - 1; i >= 0; --i)
        if (FRecentFiles[i].compare(path, Qt::CaseInsensitive) == 0)
            FRecentFiles.removeAt(i);
    FRecentFiles.prepend(path);
    while (FRecentFiles.size() > kMaxRecentFiles)
        FRecentFiles.removeLast();
    // Saved at once, so the list survives a run that ends without a regular save. This writes all
    // of setting.xml, not just the recent files.
    SaveSettingOrReport();
}

// For callers that cannot handle the exception themselves: false means the user has already been
// told. Only ESettingsError is caught; other exceptions pass through.
bool TClientSystem::SaveSettingOrReport() {
    try {
        SaveSetting();
        return true;
    } catch (const ESettingsError& e) {
        WriteDebugLog(e.Message());
        ShowError(e.Message());
        return false;
    }
}

namespace {

// A settings file that is missing or unreadable leaves the values as they are.
std::unique_ptr<TXmlElement> loadIfPresent(const QString& file) {
    return QFileInfo::exists(file) ? LoadXmlFile(file) : nullptr;
}

// A secret is stored only protected: without the key file the settings are not saved at all.
QString sealOrRefuse(const QString& value, const QString& what) {
    // An empty value is let through, since there is nothing to protect. A non-empty value with an
    // empty result means sealing failed, and the exception leaves the saver before it reaches
    // SaveXmlFile, so the stored file keeps its former content.
    const QString sealed = secret::seal(value);
    if (!value.isEmpty() && sealed.isEmpty())
        throw ESettingsError(QStringLiteral("无法保护%1，设置未保存（密钥文件 %2 不可用）。")
                                 .arg(what, secret::keyFilePath()));
    return sealed;
}

}  // namespace

// ---- setting.xml --------------------------------------------------------------------------

void TClientSystem::LoadSetting() {
    // Without a usable file the method stops here: the constructor's values stay and CreateFolders
    // is not called.
    std::unique_ptr<TXmlElement> root = loadIfPresent(SettingFileName());
    if (!root)
        return;
    const TXmlElement& r = *root;
    FCloseNet = r.ReadBool(QStringLiteral("option/closenet"), FCloseNet);
    FAutoLogin = r.ReadBool(QStringLiteral("option/autologin"), FAutoLogin);
    FAutoSaveTime = r.ReadInt(QStringLiteral("option/autosavetime"), FAutoSaveTime);
    // Values outside the range are pulled to its edge: -1 becomes 0 and 5000 becomes 1000.
    FHistoryCount = std::clamp(r.ReadInt(QStringLiteral("option/historycount"), FHistoryCount), 0, 1000);
    FPricePackAreaName = r.ReadText(QStringLiteral("option/pricepackareaname"));
    FPricePackAreaGuid = r.ReadText(QStringLiteral("option/pricepackareaguid"));
    FUpgradeVer = r.ReadInt(QStringLiteral("option/upgreadver"), 0);
    // Remembers the number from setting.xml separately, because LoadSystemXml may replace
    // FUpgradeVer with its own. SaveSystemXml can later adopt the remembered one.
    FOfferedUpgradeVer = FUpgradeVer;
    FAppVInd = r.ReadText(QStringLiteral("option/appvind"));
    FImeName = r.ReadText(QStringLiteral("option/imename"));
    FFontSizeIndex = r.ReadInt(QStringLiteral("option/fontsize"), 0);
    FDataBaseViewWidth = r.ReadInt(QStringLiteral("option/DataBaseViewWidth"), 260);

    // Where the check below uses this value it is the program folder's bare name, because
    // DefaultBackupSetting answers the home folder only while that exists.
    const QString initialBackup = DefaultBackupSetting();
    FDataBaseSetting = r.ReadText(QStringLiteral("directory/database"), QStringLiteral("数据库"));
    FProjectSetting = r.ReadText(QStringLiteral("directory/project"), QStringLiteral("工程文件"));
    FDownloadSetting = r.ReadText(QStringLiteral("directory/download"), QStringLiteral("下载文件"));
    FMarketSetting = r.ReadText(QStringLiteral("directory/market"), QStringLiteral("价格包"));
    FBackupSetting = r.ReadText(QStringLiteral("directory/backup"), initialBackup);
    // Earlier runs stored the folder of the home as the default: where it holds nothing, the
    // program's own data folder takes its place.
    if (FBackupSetting == LegacyBackupDir() && !QFileInfo::exists(FBackupSetting))
        FBackupSetting = initialBackup;
    FFormulaSetting = r.ReadText(QStringLiteral("directory/formuladir"), QStringLiteral("方案文件"));
    FToolSetting = r.ReadText(QStringLiteral("directory/tooldir"), QStringLiteral("工具"));
    // Derived rather than stored, so it follows the database folder. With the program folder
    // /opt/app and the default setting it is /opt/app/数据库/企业定额, and the price pack folder lies
    // below that.
    FEnterpriseQuotaDir = ExpandProgramPath(FDataBaseSetting.isEmpty()
                                                ? GetDataBaseDir()
                                                : FDataBaseSetting) +
                          QStringLiteral("/企业定额");
    FMyPricePackDir = FEnterpriseQuotaDir + QStringLiteral("/我的价格包");
    // Comes after the folder settings are read, since it asks the getters for each path.
    CreateFolders();

    FRecentFiles.clear();
    if (const TXmlElement* recent = r.Find(QStringLiteral("recentfiles"))) {
        // Entries are looked up by number, f0, f1 and so on, which is why SaveSetting numbers them
        // without gaps. Files that have disappeared are dropped here, and those after them move
        // up.
        for (int i = 0; i < recent->ChildCount(); ++i) {
            const QString f = recent->ReadText(QStringLiteral("f%1").arg(i));
            if (!f.isEmpty() && QFileInfo::exists(f))
                FRecentFiles << f;
        }
    }

    // The list goes to the model first, because useFirstServer reads it back from there. A missing
    // entry gives an empty list and so an offline program.
    model::SetInternetServerList(ParseServerSetting(r.ReadText(QStringLiteral("internet/servers"))));
    useFirstServer();
    FWebAddress = r.ReadText(QStringLiteral("internet/webaddress"));
    FSoftBackAdminId = r.ReadInt(QStringLiteral("internet/softbackadminid"), 0);
    FUseProxy = r.ReadBool(QStringLiteral("internet/proxy/useproxy"), false);
    FProxy.host = r.ReadText(QStringLiteral("internet/proxy/host"));
    FProxy.port = r.ReadInt(QStringLiteral("internet/proxy/prot"), 80);
    FProxy.username = r.ReadText(QStringLiteral("internet/proxy/username"));
    // A clear value of an older version is taken as it is and stored protected next time.
    FProxy.password = secret::unseal(r.ReadText(QStringLiteral("internet/proxy/passwd")));
    FJointHost = r.ReadText(QStringLiteral("internet/proxy/jointhost"));
    FJointPort = r.ReadInt(QStringLiteral("internet/proxy/jointport"), 5940);

    // A missing key resets its slot to the default for loading, not to the value the slot had
    // before.
    for (const ColorName& c : kColorNames)
        FColors[c.index] = r.ReadInt(QStringLiteral("viewcolor/") + QLatin1String(c.name),
                                     colorReadDefault(c.index));

    FSkinAction = r.ReadBool(QStringLiteral("skindata/action"), true);
    FSkinFileName = r.ReadText(QStringLiteral("skindata/skinfilename"), kDefaultSkin);

    // Cleared first so that loading again replaces the list instead of appending to it.
    FConstVarList.clear();
    if (const TXmlElement* consts = r.Find(QStringLiteral("constvarlist")))
        for (int i = 0; i < consts->ChildCount(); ++i)
            FConstVarList << nameValue(consts->Child(i)->Attr(QStringLiteral("code")),
                                       consts->Child(i)->Attr(QStringLiteral("value")));

    FRationPriceColWidth.clear();
    if (const TXmlElement* widths = r.Find(QStringLiteral("RationPriceColWidth")))
        for (int i = 0; i < widths->ChildCount(); ++i)
            FRationPriceColWidth << widths->ReadInt(QStringLiteral("C%1").arg(i), 0);
}

// Builds the complete tree from the members before anything touches the disk. Throws
// ESettingsError when the proxy password cannot be protected; SaveSettingOrReport turns that into
// a message.
void TClientSystem::SaveSetting() {
    TXmlElement root(QStringLiteral("setting"));
    TXmlElement* option = root.Add(QStringLiteral("option"));
    option->AddBool(QStringLiteral("closenet"), FCloseNet);
    option->AddBool(QStringLiteral("autologin"), FAutoLogin);
    option->AddInt(QStringLiteral("autosavetime"), FAutoSaveTime);
    option->AddText(QStringLiteral("pricepackareaname"), FPricePackAreaName);
    option->AddText(QStringLiteral("pricepackareaguid"), FPricePackAreaGuid);
    option->AddText(QStringLiteral("appvind"), FAppVInd);
    option->AddText(QStringLiteral("imename"), FImeName);
    option->AddInt(QStringLiteral("fontsize"), FFontSizeIndex);
    option->AddInt(QStringLiteral("DataBaseViewWidth"), FDataBaseViewWidth);
    // Keys this program added go last: older readers find theirs where they were.
    option->AddInt(QStringLiteral("historycount"), FHistoryCount);

    TXmlElement* dir = root.Add(QStringLiteral("directory"));
    dir->AddText(QStringLiteral("database"), FDataBaseSetting);
    dir->AddText(QStringLiteral("project"), FProjectSetting);
    dir->AddText(QStringLiteral("download"), FDownloadSetting);
    dir->AddText(QStringLiteral("market"), FMarketSetting);
    dir->AddText(QStringLiteral("backup"), FBackupSetting);
    dir->AddText(QStringLiteral("formuladir"), FFormulaSetting);
    dir->AddText(QStringLiteral("tooldir"), FToolSetting);

    TXmlElement* recent = root.Add(QStringLiteral("recentfiles"));
    // Counts only the files written. If the second of three is gone, the others become f0 and f1;
    // with f0 and f2, LoadSetting would stop after f1 and lose the last one.
    int n = 0;
    for (const QString& f : std::as_const(FRecentFiles))
        if (QFileInfo::exists(f))
            recent->AddText(QStringLiteral("f%1").arg(n++), f);

    TXmlElement* internet = root.Add(QStringLiteral("internet"));
    internet->AddInt(QStringLiteral("softbackadminid"), FSoftBackAdminId);
    TXmlElement* proxy = internet->Add(QStringLiteral("proxy"));
    proxy->AddBool(QStringLiteral("useproxy"), FUseProxy);
    proxy->AddText(QStringLiteral("host"), FProxy.host);
    proxy->AddInt(QStringLiteral("prot"), FProxy.port);
    proxy->AddText(QStringLiteral("username"), FProxy.username);
    proxy->AddText(QStringLiteral("passwd"), sealOrRefuse(FProxy.password, QStringLiteral("代理密码")));
    proxy->AddText(QStringLiteral("jointhost"), FJointHost);
    proxy->AddInt(QStringLiteral("jointport"), FJointPort);
    // Written from the model's full list, not from the cached host and port, which know only the
    // first server and have lost its scheme.
    internet->AddText(QStringLiteral("servers"), ServerSettingText(model::InternetServerList()));
    internet->AddText(QStringLiteral("webaddress"), FWebAddress);

    TXmlElement* colors = root.Add(QStringLiteral("viewcolor"));
    colors->SetAttr(QStringLiteral("ext"), QStringLiteral("1"));
    for (const ColorName& c : kColorNames)
        colors->AddInt(QLatin1String(c.name), FColors[c.index]);

    TXmlElement* skin = root.Add(QStringLiteral("skindata"));
    skin->AddBool(QStringLiteral("action"), FSkinAction);
    skin->AddText(QStringLiteral("skinfilename"), FSkinFileName);

    TXmlElement* units = root.Add(QStringLiteral("unitexchangerate"));
    units->AddInt(QStringLiteral("count"), FUnitExchangeRates.size());
    for (int i = 0; i < FUnitExchangeRates.size(); ++i) {
        const TUnitExchangeRate& u = FUnitExchangeRates[i];
        // A row is named by its number; an XML name cannot begin with a digit, so "_1".
        TXmlElement* row = units->Add(QStringLiteral("_%1").arg(i + 1));
        row->AddText(QStringLiteral("unita"), u.unita);
        row->AddText(QStringLiteral("unitb"), u.unitb);
        row->AddText(QStringLiteral("rate"), rtl::FloatToStr(u.rate));
        row->AddInt(QStringLiteral("posa"), u.posa);
        row->AddInt(QStringLiteral("posb"), u.posb);
    }
    // Brings the lookup of GetUnitDecimals in line with the rows just written, so both show the
    // same table.
    rebuildUnitDecimals();

    TXmlElement* consts = root.Add(QStringLiteral("constvarlist"));
    // Split at the first "=", so a value may contain more: "a=b=c" gives code "a" and value "b=c".
    // A line without "=" is kept as a code with an empty value.
    for (const QString& line : std::as_const(FConstVarList)) {
        const int eq = line.indexOf(QLatin1Char('='));
        TXmlElement* item = consts->Add(QStringLiteral("item"));
        item->SetAttr(QStringLiteral("code"), eq < 0 ? line : line.left(eq));
        item->SetAttr(QStringLiteral("value"), eq < 0 ? QString() : line.mid(eq + 1));
    }

    TXmlElement* widths = root.Add(QStringLiteral("RationPriceColWidth"));
    for (int i = 0; i < FRationPriceColWidth.size(); ++i)
        widths->AddInt(QStringLiteral("c%1").arg(i), FRationPriceColWidth[i]);

    // The only write to disk in this method. Everything that can refuse the save, such as
    // sealOrRefuse, has to come before it.
    SaveXmlFile(SettingFileName(), root, true);
}

// ---- system.xml ---------------------------------------------------------------------------

void TClientSystem::LoadSystemXml() {
    std::unique_ptr<TXmlElement> root = loadIfPresent(SystemFileName());
    if (!root) {
        // A first start: bill quantities keep the national standard's decimals from the
        // first project on; the table is the user's to change on the settings page.
        if (FUnitExchangeRates.isEmpty()) {
            FUnitExchangeRates = NationalUnitDecimals();
            rebuildUnitDecimals();
        }
        return;
    }
    const TXmlElement& r = *root;
    FAppCInd = r.ReadText(QStringLiteral("option/appcind"));
    // A file without this key leaves the number LoadSetting took from setting.xml, which is why
    // LoadSetting belongs before this method.
    FUpgradeVer = r.ReadInt(QStringLiteral("option/upgreadver"), FUpgradeVer);

    FTaxRates.clear();
    if (const TXmlElement* tax = r.Find(QStringLiteral("TaxRate")))
        for (int i = 0; i < tax->ChildCount(); ++i)
            FTaxRates << TTaxRate{tax->Child(i)->Attr(QStringLiteral("msg")),
                                  tax->Child(i)->Attr(QStringLiteral("rate"))};

    // An existing but empty group is kept as an empty table; only a file without the group gets
    // the national decimals again.
    FUnitExchangeRates.clear();
    if (const TXmlElement* units = r.Find(QStringLiteral("unitexchangerate"))) {
        for (int i = 0; i < units->ChildCount(); ++i) {
            const TXmlElement* item = units->Child(i);
            TUnitExchangeRate u;
            u.unita = item->Attr(QStringLiteral("unita"));
            u.unitb = item->Attr(QStringLiteral("unitb"));
            // Rates keep their decimals: a kg-to-t rate of 0.001 must not become 0.
            u.rate = rtl::StrToFloatDef(item->Attr(QStringLiteral("rate")), 1);
            // A decimal count that is absent or not a number becomes 2; a rate in that state
            // becomes 1, which leaves quantities unchanged.
            u.posa = rtl::StrToIntDef(item->Attr(QStringLiteral("posa")), 2);
            u.posb = rtl::StrToIntDef(item->Attr(QStringLiteral("posb")), 2);
            FUnitExchangeRates << u;
        }
    } else {
        FUnitExchangeRates = NationalUnitDecimals();
    }
    // Called for both branches above, since either one has replaced the rates.
    rebuildUnitDecimals();

    readIconList(r.Find(QStringLiteral("indicon")), FProgramDir, FIndIcons);
    readIconList(r.Find(QStringLiteral("atxticon")), FProgramDir, FATxtIcons);
    readIconList(r.Find(QStringLiteral("btxticon")), FProgramDir, FBTxtIcons);
    readIconList(r.Find(QStringLiteral("ctxticon")), FProgramDir, FCTxtIcons);

    FPubCloudHost = r.ReadText(QStringLiteral("PubCloud/host"));
    // Kept as text, unlike the proxy and server ports, so nothing checks here that it is a number.
    FPubCloudPort = r.ReadText(QStringLiteral("PubCloud/port"), QStringLiteral("5940"));
    FRegisterUrl = r.ReadText(QStringLiteral("PubCloud/Url"), kRegisterUrl);
    FForgetUrl = r.ReadText(QStringLiteral("PubCloud/ForgetUrl"), kForgetUrl);
    FCloudSearchUrl = r.ReadText(QStringLiteral("PubCloud/searchurl"), kCloudSearchUrl);
    FUsePersonalCloud = r.ReadBool(QStringLiteral("PubCloud/usepersonalcloud"), true);
    FCloudWebHost = r.ReadText(QStringLiteral("PubCloud/webhost"));
    FCloudTokenWord = r.ReadText(QStringLiteral("PubCloud/tokenword"));
    FOssEndpoint = r.ReadText(QStringLiteral("PubCloud/oss/endpoint"));
    FPricePackUrl = r.ReadText(QStringLiteral("PubCloud/packurl"));
    FOssAccessKeyId = r.ReadText(QStringLiteral("PubCloud/oss/keyid"));
    // A clear value is taken as it is and stored protected next time.
    FOssAccessKeySecret = secret::unseal(r.ReadText(QStringLiteral("PubCloud/oss/keysecret")));

    // The folder is the element's text, its type and display name are attributes. A type that is
    // missing or unreadable counts as 1.
    FTemplateDirs.clear();
    if (const TXmlElement* dirs = r.Find(QStringLiteral("templateDir")))
        for (int i = 0; i < dirs->ChildCount(); ++i) {
            const TXmlElement* d = dirs->Child(i);
            FTemplateDirs << TTemplateDir{d->Text(),
                                          rtl::StrToIntDef(d->Attr(QStringLiteral("type"), QStringLiteral("1")), 1),
                                          d->Attr(QStringLiteral("dirName"))};
        }
    // Falls back to the current value, so a missing entry changes nothing, whereas the three
    // addresses above return to their built-in constants.
    FQQServiceUrl = r.ReadText(QStringLiteral("qqserviceurl"), FQQServiceUrl);
}

void TClientSystem::SaveSystemXml(bool takeOfferedUpgrade) {
    TXmlElement root(QStringLiteral("system"));
    TXmlElement* option = root.Add(QStringLiteral("option"));
    option->AddText(QStringLiteral("appcind"), FAppCInd);
    // With takeOfferedUpgrade the file gets the number remembered from setting.xml, otherwise the
    // current one. If 7 was offered and 5 is current, true writes 7 and false writes 5.
    const qint32 upgrade = takeOfferedUpgrade ? FOfferedUpgradeVer : FUpgradeVer;
    option->AddInt(QStringLiteral("upgreadver"), upgrade);

    TXmlElement* tax = root.Add(QStringLiteral("TaxRate"));
    for (const TTaxRate& t : std::as_const(FTaxRates)) {
        TXmlElement* item = tax->Add(QStringLiteral("item"));
        item->SetAttr(QStringLiteral("msg"), t.msg);
        item->SetAttr(QStringLiteral("rate"), t.rate);
    }

    TXmlElement* brevik = root.Add(QStringLiteral("brevik"));
    TXmlElement* d1 = brevik->Add(QStringLiteral("ZuvkDownLoadUrl"));
    d1->SetAttr(QStringLiteral("msg"), QStringLiteral("下载地址一"));
    d1->SetAttr(QStringLiteral("url"), FDownloadUrl1);
    TXmlElement* d2 = brevik->Add(QStringLiteral("ZuvkDownLoadUrl2"));
    d2->SetAttr(QStringLiteral("msg"), QStringLiteral("下载地址二"));
    d2->SetAttr(QStringLiteral("url"), FDownloadUrl2);

    TXmlElement* units = root.Add(QStringLiteral("unitexchangerate"));
    for (const TUnitExchangeRate& u : std::as_const(FUnitExchangeRates)) {
        TXmlElement* item = units->Add(QStringLiteral("item"));
        item->SetAttr(QStringLiteral("unita"), u.unita);
        item->SetAttr(QStringLiteral("unitb"), u.unitb);
        item->SetAttr(QStringLiteral("rate"), rtl::FloatToStr(u.rate));
        item->SetAttr(QStringLiteral("posa"), rtl::IntToStr(u.posa));
        item->SetAttr(QStringLiteral("posb"), rtl::IntToStr(u.posb));
    }

    writeIconList(&root, QStringLiteral("indicon"), FIndIcons, FProgramDir);
    writeIconList(&root, QStringLiteral("atxticon"), FATxtIcons, FProgramDir);
    writeIconList(&root, QStringLiteral("btxticon"), FBTxtIcons, FProgramDir);
    writeIconList(&root, QStringLiteral("ctxticon"), FCTxtIcons, FProgramDir);

    TXmlElement* cloud = root.Add(QStringLiteral("PubCloud"));
    cloud->AddText(QStringLiteral("host"), FPubCloudHost);
    cloud->AddText(QStringLiteral("port"), FPubCloudPort);
    cloud->AddText(QStringLiteral("Url"), FRegisterUrl);
    cloud->AddText(QStringLiteral("ForgetUrl"), FForgetUrl);
    cloud->AddText(QStringLiteral("searchurl"), FCloudSearchUrl);
    cloud->AddBool(QStringLiteral("usepersonalcloud"), FUsePersonalCloud);
    cloud->AddText(QStringLiteral("webhost"), FCloudWebHost);
    cloud->AddText(QStringLiteral("tokenword"), FCloudTokenWord);
    cloud->AddText(QStringLiteral("packurl"), FPricePackUrl);
    TXmlElement* oss = cloud->Add(QStringLiteral("oss"));
    oss->AddText(QStringLiteral("endpoint"), FOssEndpoint);
    oss->AddText(QStringLiteral("keyid"), FOssAccessKeyId);
    // Throws when a non-empty key cannot be protected, before the file is touched.
    oss->AddText(QStringLiteral("keysecret"),
                 sealOrRefuse(FOssAccessKeySecret, QStringLiteral("对象存储密钥")));

    TXmlElement* dirs = root.Add(QStringLiteral("templateDir"));
    for (const TTemplateDir& t : std::as_const(FTemplateDirs)) {
        TXmlElement* d = dirs->AddText(QStringLiteral("dir"), t.dir);
        d->SetAttr(QStringLiteral("type"), rtl::IntToStr(t.type));
        d->SetAttr(QStringLiteral("dirName"), t.dirName);
    }
    root.AddText(QStringLiteral("qqserviceurl"), FQQServiceUrl);

    SaveXmlFile(SystemFileName(), root, true);
    // The member follows only once the write has returned. If the save throws, memory keeps the
    // former number and a later attempt can still take the offered one.
    if (takeOfferedUpgrade)
        FUpgradeVer = FOfferedUpgradeVer;
}

// ---- hotkey.xml ---------------------------------------------------------------------------

namespace {
// The object name is an action's key in hotkey.xml, so an action without one can be neither stored
// nor found. Separators carry nothing worth keeping.
bool isPlainAction(const QAction* a) {
    return a && !a->isSeparator() && !a->objectName().isEmpty();
}
}  // namespace

void TClientSystem::LoadHotkeys(int windowKind, const QList<QAction*>& actions) const {
    // The range test protects the lookup in kHotkeyKinds. Without a file the actions keep what the
    // program gave them.
    if (windowKind < 0 || windowKind > hkMainWin || !QFileInfo::exists(HotkeyFileName()))
        return;
    std::unique_ptr<TXmlElement> root = LoadXmlFile(HotkeyFileName());
    const TXmlElement* kind = root ? root->Find(QLatin1String(kHotkeyKinds[windowKind])) : nullptr;
    if (!kind)
        return;
    for (QAction* a : actions) {
        if (!isPlainAction(a))
            continue;
        // Lower case here must match the lower case SaveHotkeys writes. Two actions whose names
        // differ only in letter case would share one entry.
        const TXmlElement* e = kind->Find(a->objectName().toLower());
        if (!e)
            continue;
        // Only the caption falls back to the action's own value. An entry without a hotkey
        // attribute reads as 0, which becomes an empty sequence and clears the shortcut.
        a->setText(e->Attr(QStringLiteral("caption"), a->text()));
        a->setShortcut(ShortCutToKeySequence(
            rtl::StrToIntDef(e->Attr(QStringLiteral("hotkey"), QStringLiteral("0")), 0)));
        // An empty hint is meaningful: Qt then derives the tooltip from the action's text,
        // matching what SaveHotkeys means by storing none.
        a->setToolTip(e->Attr(QStringLiteral("hint")));
        // Exactly "1" shows the action and other text hides it; an entry without the attribute
        // leaves it visible.
        a->setVisible(e->Attr(QStringLiteral("visible"), QStringLiteral("1")) == QLatin1String("1"));
    }
}

void TClientSystem::SaveHotkeys(int windowKind, const QList<QAction*>& actions) const {
    if (windowKind < 0 || windowKind > hkMainWin)
        return;
    std::unique_ptr<TXmlElement> root;
    // The file holds the groups of several windows, so the existing one is read first and only the
    // group of this window is replaced. Starting from an empty root would drop the shortcuts of
    // the others.
    if (QFileInfo::exists(HotkeyFileName()))
        root = LoadXmlFile(HotkeyFileName());
    if (!root)
        root = std::make_unique<TXmlElement>(QStringLiteral("shortcut"));
    TXmlElement* kind = root->FindOrAdd(QLatin1String(kHotkeyKinds[windowKind]));
    // Entries of actions that no longer exist go too; what remains is the list passed in.
    kind->ClearChildren();
    for (const QAction* a : actions) {
        if (!isPlainAction(a))
            continue;
        TXmlElement* e = kind->Add(a->objectName().toLower());
        e->SetAttr(QStringLiteral("caption"), a->text());
        e->SetAttr(QStringLiteral("hotkey"), rtl::IntToStr(KeySequenceToShortCut(a->shortcut())));
        // A tooltip equal to the text is stored as empty, so that after loading it goes on
        // following the caption instead of being fixed to today's wording.
        e->SetAttr(QStringLiteral("hint"), a->toolTip() == a->text() ? QString() : a->toolTip());
        e->SetAttr(QStringLiteral("visible"), a->isVisible() ? QStringLiteral("1") : QStringLiteral("0"));
    }
    SaveXmlFile(HotkeyFileName(), *root, false);
}

// ---- shortcuts ----------------------------------------------------------------------------

namespace {
// Flags above the low byte, which holds the key code. A stored shortcut is the sum of both, so
// these values must stay as they are for existing files to be read.
constexpr qint32 scShift = 0x2000, scCtrl = 0x4000, scAlt = 0x8000;

struct KeyMap {
    int qt;
    qint32 vk;
};
// Used in both directions, and the first match wins. Return and Enter share 0x0D, so a shortcut on
// Enter comes back as Return; swapping the two rows would reverse that.
const KeyMap kKeys[] = {
    {Qt::Key_Backspace, 0x08}, {Qt::Key_Tab, 0x09},     {Qt::Key_Return, 0x0D},
    {Qt::Key_Enter, 0x0D},     {Qt::Key_Escape, 0x1B},  {Qt::Key_Space, 0x20},
    {Qt::Key_PageUp, 0x21},    {Qt::Key_PageDown, 0x22}, {Qt::Key_End, 0x23},
    {Qt::Key_Home, 0x24},      {Qt::Key_Left, 0x25},    {Qt::Key_Up, 0x26},
    {Qt::Key_Right, 0x27},     {Qt::Key_Down, 0x28},    {Qt::Key_Insert, 0x2D},
    {Qt::Key_Delete, 0x2E},
};
}  // namespace

// Ctrl+S becomes 0x53 + 0x4000 = 0x4053, stored in decimal as 16467. Ctrl+Shift+F5 becomes 0x74 +
// 0x4000 + 0x2000 = 0x6074.
qint32 KeySequenceToShortCut(const QKeySequence& keys) {
    if (keys.isEmpty())
        return 0;
    // Only the first chord counts; later chords of a multi-step sequence have no place in the
    // number.
    const QKeyCombination combo = keys[0];
    const int key = combo.key();
    qint32 vk = 0;
    if ((key >= Qt::Key_A && key <= Qt::Key_Z) || (key >= Qt::Key_0 && key <= Qt::Key_9))
        vk = key;  // the same codes
    else if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        vk = 0x70 + (key - Qt::Key_F1);
    else
        for (const KeyMap& m : kKeys)
            if (m.qt == key) {
                vk = m.vk;
                break;
            }
    // A key without a code here gives 0, meaning no shortcut. Returning before the modifiers are
    // added avoids a number made of modifiers alone.
    if (vk == 0)
        return 0;
    const auto mods = combo.keyboardModifiers();
    if (mods & Qt::ShiftModifier)
        vk |= scShift;
    if (mods & Qt::ControlModifier)
        vk |= scCtrl;
    if (mods & Qt::AltModifier)
        vk |= scAlt;
    return vk;
}

// The reverse of KeySequenceToShortCut: for 0x4053 the low byte 0x53 is S and the bit 0x4000 is
// Ctrl.
QKeySequence ShortCutToKeySequence(qint32 shortcut) {
    const qint32 vk = shortcut & 0xFF;
    int key = 0;
    // Letters and digits have equal codes on both sides. The range 0x70 to 0x87 covers the 24
    // function keys, so 0x74 is four past F1, which is F5.
    if ((vk >= 0x41 && vk <= 0x5A) || (vk >= 0x30 && vk <= 0x39))
        key = vk;
    else if (vk >= 0x70 && vk <= 0x87)
        key = Qt::Key_F1 + (vk - 0x70);
    else
        for (const KeyMap& m : kKeys)
            if (m.vk == vk) {
                key = m.qt;
                break;
            }
    // 0 and unknown codes give an empty sequence, even when modifier bits are set; LoadHotkeys
    // uses this to clear a shortcut.
    if (key == 0)
        return {};
    Qt::KeyboardModifiers mods;
    if (shortcut & scShift)
        mods |= Qt::ShiftModifier;
    if (shortcut & scCtrl)
        mods |= Qt::ControlModifier;
    if (shortcut & scAlt)
        mods |= Qt::AltModifier;
    return QKeySequence(QKeyCombination(mods, static_cast<Qt::Key>(key)));
}

}  // namespace qv::app
