#pragma once
// The file dialogs of stored reports: the shared open and save dialogs of other files in the
// formula folder, the "报表(*.ext)" filter, and writing a file through a temporary beside it.

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qv::reports {

// The first part of a "caption|pattern" filter, as the Qt dialogs take it.
QString qtFilter(const QString& ADelphiFilter);
QString reportFilter(const QString& AExt);
// The chosen files, empty on Cancel (or without the shared dialogs).
QStringList askOpenFiles(const QString& AFilter, bool AMultiple);
QString askSaveFile(const QString& AExt, const QString& AFilter, const QString& AName);
bool writeFile(const QString& APath, const QByteArray& ABytes);

}  // namespace qv::reports
