#pragma once
// The entry of the main window's "导入计价2007文件...": the new project's path, empty when
// nothing was imported.

#include <QString>

namespace qv::exchange {

// The message shown when no 2007 reader component is installed.
QString Edition2007ReaderMissingText();

QString ImportBudget2007File(const QString& APath);

}  // namespace qv::exchange
