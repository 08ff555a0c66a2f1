#pragma once
// The small files the fee tools exchange (.flb, .cybl, .paramt): the program's open and save
// dialogs (which tests answer), bounded reads, and writes through a temporary file beside the
// target that is renamed over it.

#include <QByteArray>
#include <QString>

namespace qv::tools::pricing {

// Filters in the "name(*.ext)|*.ext" form; empty on cancel. A name typed without an extension
// gets ADefaultExt.
QString AskOpenSmallFile(const QString& ADefaultExt, const QString& AFilter, const QString& AInitialDir);
QString AskSaveSmallFile(const QString& ADefaultExt, const QString& AFilter, const QString& AInitialDir);
// The formula folder of the system object (empty without one).
QString FormulaFolder();

// A list of a few hundred records is far below this; a larger file is not one of ours.
inline constexpr qint64 kMaxSmallFile = 16 * 1024 * 1024;
// The whole file; false with the reason in AError.
bool ReadSmallFile(const QString& APath, QByteArray& ABytes, QString& AError);
bool WriteSmallFile(const QString& APath, const QByteArray& ABytes, QString& AError);
// "文件已损坏：" and the path: the warning of a file that does not read.
QString DamagedFileText(const QString& APath);

}  // namespace qv::tools::pricing
