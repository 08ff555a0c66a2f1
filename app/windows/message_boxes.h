#pragma once
// The message boxes through which the program talks to the user, and the one place where
// modal dialogs run. Tests install answerers here, so no test ever waits on a window.

#include <QString>
#include <functional>

class QDialog;
class QWidget;

namespace qv::app {

enum class TMessageKind { mkInformation, mkWarning, mkError, mkOkCancel, mkYesNo };

// Returns the user's answer: true on OK or Yes (ignored for the plain notices).
using TMessageAnswerer = std::function<bool(TMessageKind kind, const QString& caption,
                                            const QString& text)>;
// An empty answerer puts the default back (SetDefaultMessageAnswerer; in the program, the
// real boxes).
void SetMessageAnswerer(TMessageAnswerer answerer);

bool ShowMessage(TMessageKind kind, const QString& caption, const QString& text);

// The window a box is shown over: the innermost TMessageOwner's window, else the topmost
// modal dialog, else the active window.
QWidget* MessageBoxOwner();

void ShowInfo(const QString& text);        // "信息提示"
void ShowWarning(const QString& text);     // "错误提示"
void ShowError(const QString& text);       // "错误提示"
bool ConfirmOkCancel(const QString& text); // "确认提示", true on OK
bool ConfirmYesNo(const QString& text);    // "确认提示", true on Yes

// Runs a dialog modally and returns its result code. A test's answerer receives the shown
// dialog instead, may work its controls, and returns the result.
using TDialogAnswerer = std::function<int(QDialog* dialog)>;
void SetDialogAnswerer(TDialogAnswerer answerer);
int ExecDialog(QDialog* dialog);

// What answers while no answerer is set; empty (as in the program): the real boxes and
// dialogs. Test programs install answerers here that refuse every box, so a box a test did
// not expect is logged and never waits for a person. The dialog answerer gets the dialog
// unshown.
void SetDefaultMessageAnswerer(TMessageAnswerer answerer);
void SetDefaultDialogAnswerer(TDialogAnswerer answerer);

// While one lives, message boxes open as children of its window instead of the active one:
// a window that stays on top keeps its boxes above it, also when no window is active (just
// after a file dialog closed). Owners nest; the innermost holds.
class TMessageOwner {
public:
    explicit TMessageOwner(QWidget* owner);
    ~TMessageOwner();
    TMessageOwner(const TMessageOwner&) = delete;
    TMessageOwner& operator=(const TMessageOwner&) = delete;

private:
    QWidget* fPrevious;
};

}  // namespace qv::app
