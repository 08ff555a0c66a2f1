#pragma once
// The installed 2007 reader on this platform: a plug-in library of the fixed name
// "edition2007reader.so" in the program's own folder (beside the executable), loaded with
// QLibrary, exporting
//     extern "C" qv::exchange::TEdition2007Source* Edition2007CreateSource();
// which hands over a new source the caller owns. No path is taken from a setting or a file:
// only that name in that folder, and only a regular file owned by the user or root that
// nobody else may write (the rules of the tender libraries).

#include <QString>
#include <memory>

namespace qv::exchange {

class TEdition2007Source;

QString Edition2007ReaderFileName();
// The library's checked path in AExeDir; empty when there is none fit to load.
QString Edition2007ReaderPath(const QString& AExeDir);
// A new source of the library in AExeDir (loaded once and kept for the run); nullptr when
// it is missing, does not load or lacks the export.
std::unique_ptr<TEdition2007Source> CreateEdition2007SourceFromLibrary(const QString& AExeDir);

}  // namespace qv::exchange
