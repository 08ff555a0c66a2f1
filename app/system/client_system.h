#pragma once
// The application-wide system object: folders, version numbers, the settings of setting.xml,
// the table data of system.xml, the shortcut table of hotkey.xml, recent files, display
// colours, server addresses and the temporary files handed out during a run. One instance,
// created before any window; every setting is written to its file when it changes.

#include "platform/inet/inet.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

class QAction;
class QKeySequence;

namespace qv::model {
struct TServerRecord;
}

namespace qv::app {

struct TUnitExchangeRate {
    QString unita;
    QString unitb;
    double rate = 1;
    qint32 posa = 2;
    qint32 posb = 2;
};

struct TTemplateDir {
    QString dir;
    qint32 type = 1;
    QString dirName;
};

struct TTaxRate {
    QString msg;
    QString rate;
};

struct TServerEndpoint {
    QString host;
    qint32 port = 80;
};

// The endpoints the server probe tries in order (the service-address setting of the model's
// shared tables); the first is the default.
QList<TServerEndpoint> BuiltInServerEndpoints();

// The service-address setting ("internet/servers"): "host[:port]" entries separated by ";".
// Entries with a port that is no number are left out.
QList<model::TServerRecord> ParseServerSetting(const QString& AText);
QString ServerSettingText(const QList<model::TServerRecord>& AServers);

// Colour indexes of the display colour table.
enum TViewColorIndex {
    vcLevel1 = 0,
    vcTextBase = 11,     // + node kind
    vcBackBase = 26,     // + node kind
    vcUserColorType = 41,
    vcOnlyRead = 42,
    vcColorCount = 43,
};

// Window kinds of hotkey.xml.
enum THotkeyWindowKind { hkStart = 0, hkProjectFile, hkBillFile, hkRationFile, hkBasicFile, hkMainWin };

class TClientSystem {
public:
    // programDir: the writable program folder that holds the settings files and the
    // program's folders; exeDir: the folder of the program file (its name is this
    // installation's edition tag).
    TClientSystem(const QString& programDir, const QString& exeDir);
    ~TClientSystem();  // deletes the files of the temporary-file list
    TClientSystem(const TClientSystem&) = delete;
    TClientSystem& operator=(const TClientSystem&) = delete;

    // ---- files --------------------------------------------------------------------------
    void LoadSetting();
    void SaveSetting();  // raises ESettingsError
    // SaveSetting for callers that cannot handle the error: a file that cannot be written is
    // shown to the user and logged; false then.
    bool SaveSettingOrReport();
    void LoadSystemXml();
    void SaveSystemXml(bool takeOfferedUpgrade);  // raises ESettingsError
    void LoadHotkeys(int windowKind, const QList<QAction*>& actions) const;
    void SaveHotkeys(int windowKind, const QList<QAction*>& actions) const;  // raises
    QString SettingFileName() const;
    QString SystemFileName() const;
    QString HotkeyFileName() const;

    void AddRecentFile(const QString& path);  // writes setting.xml, reporting a failure
    QString NewTempFileName();
    QString NewHtmlFileName() const;
    QString GetVersionText() const;
    QString GetServerAddress() const;
    // The service addresses the user named (stored as "internet/servers"); the first is used
    // until the probe chooses another. An empty list makes the program offline.
    void SetServerSetting(const QList<model::TServerRecord>& AServers);
    QString GetExchangeUnitNames() const;
    void SetAppTitle(const QString& title) { FAppTitle = title; }
    QString GetAppTitle() const { return FAppTitle; }
    qint32 GetRationPriceColWidth(int index) const;
    void SetRationPriceColWidth(int index, qint32 width);
    int GetFontSize() const;  // 9, 15 or 21 by the font-size index
    // The decimals of a unit name from the unit-decimals list; -1 when unknown.
    int GetUnitDecimals(const QString& unit) const;

    // ---- folders ------------------------------------------------------------------------
    QString ExpandProgramPath(const QString& path, const QString& base = QString()) const;
    QString MakeProgramRelativePath(const QString& path, const QString& base = QString()) const;
    QString GetProgramDir() const { return FProgramDir; }
    QString GetExeDir() const { return FExeDir; }
    // The name of the program folder, recorded in saved documents.
    QString GetProgramFolderName() const;
    QString GetTempDir() const;
    QString GetHomeDir() const;
    QString GetSystemTempDir() const;
    QString GetMyDocumentsDir() const;
    QString GetTemplatesDir() const;
    QString GetSkinsDir() const;
    QString GetRegulationsDir() const;
    QString GetBackupDir() const;
    QString GetDataBaseDir() const;
    QString GetDownloadDir() const;
    QString GetFormulaDir() const;
    QString GetPricePackDir() const;
    QString GetProjectDir() const;
    QString GetToolDir() const;
    QString GetEnterpriseQuotaDir() const;
    QString GetMyPricePackDir() const;
    void CreateFolders() const;

    // ---- fields (read directly by every part of the program) -----------------------------
    // Folder settings as stored (relative to the program folder or absolute).
    QString FDataBaseSetting, FProjectSetting, FDownloadSetting, FMarketSetting,
        FBackupSetting, FFormulaSetting, FToolSetting;
    QString FEnterpriseQuotaDir, FMyPricePackDir;  // set when setting.xml is read

    qint32 FMajor = 0, FMinor = 0, FRelease = 0, FBuild = 0;
    QString FSoftName;
    qint32 FUpgradeVer = -1;        // installed upgrade version (upgreadver)
    qint32 FOfferedUpgradeVer = -1;
    QString FAppVInd;               // edition indicator (appvind)
    QString FAppCInd;               // accepted editions (appcind)
    QStringList FRecentFiles;
    bool FCloseNet = false;
    QString FServerHost;
    qint32 FServerPort = 80;
    QString FWebAddress;
    qint32 FSoftBackAdminId = 0;
    bool FUseProxy = false;
    inet::TInet_Proxyinfo FProxy;
    QString FJointHost;
    qint32 FJointPort = 5940;
    qint32 FGroupId = -1;
    QString FGroupName, FPriceHost, FGroupUserName;
    bool FGroupInfoFetched = false;
    QString FUserName;
    std::array<qint32, vcColorCount> FColors{};
    bool FSkinAction = true;
    QString FSkinFileName;
    QStringList FTempFiles;
    QList<TUnitExchangeRate> FUnitExchangeRates;
    QStringList FUnitDecimals;  // "unit=decimals"
    bool FAutoLogin = false;
    qint32 FAutoSaveTime = 10;
    // How many history copies of one saved file are kept (option/historycount); the oldest
    // go first. 0 keeps no copies.
    qint32 FHistoryCount = 10;
    QString FPricePackAreaName, FPricePackAreaGuid;
    QStringList FIndIcons, FATxtIcons, FBTxtIcons, FCTxtIcons;  // "code=full picture path"
    QList<qint32> FRationPriceColWidth;
    QString FImeName;
    qint32 FFontSizeIndex = 0;
    qint32 FDataBaseViewWidth = 260;
    // The width the user left the project window's structure dock at, for the rest of the
    // run: setting.xml has no place for it, so it is not stored.
    qint32 FStructViewWidth = 260;
    QString FPubCloudHost;
    QString FPubCloudPort = QStringLiteral("5940");
    QString FRegisterUrl, FForgetUrl, FCommonProblemUrl;
    // The cloud search page up to its query (system.xml PubCloud/searchurl); the search
    // appends "getListComms&sech_name=...&username=...&userpwd=".
    QString FCloudSearchUrl;
    bool FUsePersonalCloud = true;
    // The cloud web service: its host (a host name or address with an optional port) and the
    // word its request tokens are made with (a shared setting, never logged).
    QString FCloudWebHost;
    QString FCloudTokenWord;
    // The cloud object storage: endpoint host ("https://" in front asks for https), access key
    // id and secret (kept protected in the file). Every client shares the one key pair.
    QString FOssEndpoint;
    QString FOssAccessKeyId;
    QString FOssAccessKeySecret;
    QList<TTemplateDir> FTemplateDirs;
    QList<TTaxRate> FTaxRates;
    QString FQQServiceUrl;
    QStringList FConstVarList;  // "code=value"
    QString FDownloadUrl1, FDownloadUrl2;
    // The price service's pack download: an https address holding "{guid}".
    QString FPricePackUrl;

private:
    void useFirstServer();
    void rebuildUnitDecimals();
    QString joinProgram(const QString& name) const;

    QString FProgramDir;
    QString FExeDir;
    QString FAppTitle;
};

// The one system object of the run (null before start-up and after exit).
TClientSystem* ClientSystem();
void SetClientSystem(TClientSystem* system);

// Windows shortcut values (virtual key + scShift 0x2000, scCtrl 0x4000, scAlt 0x8000) as
// hotkey.xml stores them.
qint32 KeySequenceToShortCut(const QKeySequence& keys);
QKeySequence ShortCutToKeySequence(qint32 shortcut);

}  // namespace qv::app
