#pragma once
// Where backups go when the user chose no folder: the program's own data folder, never the
// home itself; a home folder that earlier runs filled keeps serving its backups.

#include <QString>

namespace qv::app {

// The backup folder setting of a new installation: "工程备份" of the program folder, or the
// home folder's "…-工程备份" that earlier runs used when it is there (LegacyBackupDir).
QString DefaultBackupSetting();
QString LegacyBackupDir();

}  // namespace qv::app
