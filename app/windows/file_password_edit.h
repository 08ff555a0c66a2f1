#pragma once
// What the file-password dialog is handed and answers: stored passwords are protected, so the
// dialog learns only whether each is set, and answers per group whether it changed.

#include <QString>

namespace qv::app {

// The passwords handed to and taken from the dialog.
struct TFilePasswordEdit {
    bool OpenSet = false;  // in: the document has an open password
    bool EditSet = false;  // in: the document has an edit password
    QString Open;          // out: the new open password (empty: none), when OpenChanged
    QString Edit;          // out: the new edit password, when EditChanged
    bool OpenChanged = false;
    bool EditChanged = false;
};

}  // namespace qv::app
