#pragma once
// The editor of a library's notes that the bill and ration windows show above their notes
// browser: the notes memo, the hint on the HTML mark and the button that opens a notes file,
// hidden until the window's toggle shows it; and the reading of the file that button picks.

#include <QString>
#include <QStringList>

class QPlainTextEdit;
class QPushButton;
class QWidget;

namespace qv::libraries {

struct TNotesEditor {
    QWidget* Panel = nullptr;
    QPlainTextEdit* Memo = nullptr;
    QPushButton* Open = nullptr;
};

// The hidden editor panel below parent; the open button has the caption and object name.
TNotesEditor MakeNotesEditor(QWidget* parent, const QString& openCaption, const QString& openName);

// The lines of the notes file the user picks through the program's file dialog (default
// extension ext, filter in its "text|*.ext" form), read as UTF-8 with the line ends' CR
// dropped; false when nothing was picked or the file cannot be read.
bool AskNotesFileLines(const QString& ext, const QString& filter, QStringList& lines);

}  // namespace qv::libraries
