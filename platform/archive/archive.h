#pragma once
// Unpacking of the archives the program receives (RAR 4/5, and whatever else libarchive
// reads). Every entry must land inside the target folder: an archive holding an entry whose
// path is absolute, climbs out with "..", or is a link, is refused as a whole before anything
// is written.

#include <QString>
#include <QStringList>

namespace qv::archive {

// True when the entry path stays inside the folder it is unpacked into.
bool IsSafeEntryPath(const QString& entryPath);

// Unpacks every file and folder of the archive below targetFolder (created when missing).
// On success `extracted` holds the written files' full paths in archive order; on failure
// `error` holds the reason and entries written before a read error stay.
bool ExtractArchive(const QString& archivePath, const QString& targetFolder,
                    QString* error = nullptr, QStringList* extracted = nullptr);

}  // namespace qv::archive
