/*
 * Carries the settings from the system object into a plain input struct, where the typed numbers
 * are texts, and back again. ApplyAppSettings works in two phases: the conversion rates and the
 * server list are parsed into locals, where a bad entry still ends the call, and the fields of the
 * system object are written after that. Keep new checks in the first phase, so that a refused
 * entry leaves the system object as it was. kViewColorEntries decides which places of the colour
 * table are written back.
 */
#include "app/settings/app_setting_values.h"

#include "model/core/shared_tables.h"
#include "platform/rtl/rtl.h"

#include <QRegularExpression>

namespace qv::app {

// The numbers are places in FColors. They follow no order and leave gaps (20 and 35, for
// instance), so go by index and not by the position in this array.
const TViewColorEntry kViewColorEntries[22] = {
    {"part", 17},      {"bill", 18},      {"ration", 19},    {"rg", 21},       {"cl", 22},
    {"jx", 23},        {"zc", 24},        {"sb", 25},        {"levle1", 0},    {"levle2", 1},
    {"levle3", 2},     {"levle4", 3},     {"part_bg", 32},   {"bill_bg", 33},  {"ration_bg", 34},
    {"rg_bg", 36},     {"cl_bg", 37},     {"jx_bg", 38},     {"zc_bg", 39},    {"sb_bg", 40},
    {"onlyread", 42},  {"usercolortype", 41},
};

TAppSettingInput ReadAppSettings(const TClientSystem& s) {
    TAppSettingInput in;
    in.project = s.FProjectSetting;
    in.download = s.FDownloadSetting;
    in.database = s.FDataBaseSetting;
    in.market = s.FMarketSetting;
    in.backup = s.FBackupSetting;
    in.formula = s.FFormulaSetting;
    in.autoSaveTime = rtl::IntToStr(s.FAutoSaveTime);
    in.imeName = s.FImeName;
    in.fontSize = s.FFontSizeIndex;
    in.closeNet = s.FCloseNet;
    in.autoLogin = s.FAutoLogin;
    in.softBackAdminId = rtl::IntToStr(s.FSoftBackAdminId);
    in.serverAddress = ServerSettingText(model::InternetServerList());
    in.useProxy = s.FUseProxy;
    in.proxyHost = s.FProxy.host;
    in.proxyPort = rtl::IntToStr(s.FProxy.port);
    in.proxyUserName = s.FProxy.username;
    in.proxyPassword = s.FProxy.password;
    // The whole table is copied, including places that ApplyAppSettings does not write back.
    in.colors = s.FColors;
    in.skinAction = s.FSkinAction;
    in.skinFileName = s.FSkinFileName;
    for (const TUnitExchangeRate& r : s.FUnitExchangeRates)
        in.units.append({r.unita, r.unitb, rtl::FloatToStr(r.rate), rtl::IntToStr(r.posa), rtl::IntToStr(r.posb)});
    return in;
}

bool ApplyAppSettings(const TAppSettingInput& in, TClientSystem& s, QString& error) {
    // The rates first: they are the only entries that can refuse the whole change.
    QList<TUnitExchangeRate> rates;
    for (int i = 0; i < in.units.size(); ++i) {
        const TUnitRateRow& row = in.units[i];
        TUnitExchangeRate r;
        r.unita = row.unita;
        r.unitb = row.unitb;
        const QString rate = row.rate.trimmed();
        if (rate.isEmpty())
            r.rate = 1;
        else if (!rtl::TryStrToFloat(rate, r.rate)) {
            // The message counts rows from 1 and quotes the text untrimmed, as it was typed.
            error = QStringLiteral("单位换算第%1行的系数“%2”不是有效的数字。").arg(i + 1).arg(row.rate);
            return false;
        }
        r.posa = rtl::StrToIntDef(row.posa.trimmed(), 0);
        r.posb = rtl::StrToIntDef(row.posb.trimmed(), 0);
        rates.append(r);
    }
    const QList<model::TServerRecord> servers = ParseServerSetting(in.serverAddress);
    // Compares the number of parsed servers with the number of non-empty parts of the text. "a:80;
    // b" has two parts, so two records are expected; an entry the parser leaves out makes the
    // counts differ. An empty text has no parts.
    if (servers.size() != in.serverAddress.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts).size()) {
        error = QStringLiteral("服务器地址“%1”无效：每个地址写作“主机”或“主机:端口”，以分号分开。").arg(in.serverAddress.trimmed());
        return false;
    }

    // No return with false follows from here on.
    s.FProjectSetting = in.project;
    s.FDownloadSetting = in.download;
    s.FDataBaseSetting = in.database;
    s.FMarketSetting = in.market;
    s.FBackupSetting = in.backup;
    s.FFormulaSetting = in.formula;
    s.FAutoSaveTime = rtl::StrToIntDef(in.autoSaveTime.trimmed(), s.FAutoSaveTime);
    s.FImeName = in.imeName.trimmed();
    s.FFontSizeIndex = in.fontSize;
    s.FCloseNet = in.closeNet;
    s.FAutoLogin = in.autoLogin;
    s.FSoftBackAdminId = rtl::StrToIntDef(in.softBackAdminId.trimmed(), s.FSoftBackAdminId);
    // An unchanged list causes no call of SetServerSetting.
    if (servers != model::InternetServerList())
        s.SetServerSetting(servers);
    s.FUseProxy = in.useProxy;
    s.FProxy.host = in.proxyHost;
    s.FProxy.port = rtl::StrToIntDef(in.proxyPort.trimmed(), s.FProxy.port);
    s.FProxy.username = in.proxyUserName;
    s.FProxy.password = in.proxyPassword;
    // Places outside the list keep their present colour, whatever in.colors holds for them.
    for (const TViewColorEntry& c : kViewColorEntries)
        s.FColors[c.index] = in.colors[c.index];
    s.FSkinAction = in.skinAction;
    s.FSkinFileName = in.skinFileName;
    s.FUnitExchangeRates = rates;
    // Removes a message that an earlier refused attempt may have left in the caller's string.
    error.clear();
    return true;
}

}  // namespace qv::app
