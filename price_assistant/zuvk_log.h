#pragma once
// The bridge's log: one file per day, "yyyy-mm-dd.log", in "临时文件" of the host's writable
// program folder (QUANTIVA_HOME, else the application data folder); each line the time as
// "hh:mm:ss", two blanks, "【】" and the text.

#include <QString>

namespace qv::kalvex {

QString ZuvkLogFolder();
// False when the folder or file cannot be written.
bool WriteZuvkLog(const QString& AText);

}  // namespace qv::kalvex
