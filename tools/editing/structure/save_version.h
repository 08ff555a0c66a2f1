#pragma once
// The older data versions a document may be written in, and the note about the document's
// own versions that the chooser shows above them.

#include "documents/files/version.h"

#include <QList>
#include <QString>

namespace qv::tools::editing {

// The offered rows of the version table, in table order (the current version is never one).
QList<documents::TVersionInfo> OfferedSaveVersions();
// "最后修改时间:...", "创建该文件版本:..." and "最后修改该文件版本..." on three lines.
QString SaveVersionNote(const documents::TVersion& AVersion);

}  // namespace qv::tools::editing
