#pragma once
// Whether a document named on the command line is handed on to another installed edition of
// the program or opened by this one. A hand-over ends this program without a window, so it is
// done only when the other edition can take the document: its recorded program exists, may be
// run, and is not this very program. Anything else (no edition tag, an edition that is not
// installed or whose program is gone, a record that names this program) opens the document
// here, so a file never leaves the user with nothing on screen.

#include <QString>

namespace qv::app {

enum class THandOver {
    OpenHere,   // continue the start-up; the main window opens the document
    HandOn,     // start the recorded program with the document and end this one
};

// tag: the edition tag the document records (the folder name of the program that saved it);
// ownFolderName: the folder name of this installation; registeredProgram: the program path the
// edition key records for the tag (empty when the key or the value is missing); ownProgram:
// this program's own file.
THandOver DecideHandOver(const QString& tag, const QString& ownFolderName,
                         const QString& registeredProgram, const QString& ownProgram);

}  // namespace qv::app
