#pragma once
// The values of the settings dialog as the user typed them, and the one step that checks the
// whole entry and only then takes it over into the system object. Kept apart from the dialog
// so that the rules can be driven without a window.

#include "app/system/client_system.h"

#include <QList>
#include <QString>
#include <array>

namespace qv::app {

// One row of the unit-conversion grid, as texts.
struct TUnitRateRow {
    QString unita;
    QString unitb;
    QString rate;
    QString posa;
    QString posb;
};

struct TAppSettingInput {
    // Folders as the boxes show them (relative to the program folder when below it).
    QString project, download, database, market, backup, formula;
    QString autoSaveTime;
    QString imeName;
    int fontSize = 0;  // -1 when no item is chosen
    bool closeNet = false;
    bool autoLogin = false;
    QString softBackAdminId;
    // The login server, "host[:port]" entries separated by ";"; empty: offline.
    QString serverAddress;
    bool useProxy = false;
    QString proxyHost, proxyPort, proxyUserName, proxyPassword;
    std::array<qint32, vcColorCount> colors{};  // only the dialog's entries are taken over
    bool skinAction = true;
    QString skinFileName;
    QList<TUnitRateRow> units;
};

// The colour entries the dialog edits: the setting's name and its place in the colour table.
struct TViewColorEntry {
    const char* name;
    int index;
};
extern const TViewColorEntry kViewColorEntries[22];

// The dialog's values read from the system object.
TAppSettingInput ReadAppSettings(const TClientSystem& system);

// Checks every entry, then takes the whole change over; on a coefficient that is no number
// nothing is changed and error names the row ("第2行的系数“abc”不是有效的数字。").
// Texts that are no integer keep the old value (interval, region number, proxy port);
// decimals that are no integer give 0 and an empty coefficient gives 1.
bool ApplyAppSettings(const TAppSettingInput& input, TClientSystem& system, QString& error);

}  // namespace qv::app
