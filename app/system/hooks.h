#pragma once
// Named hooks through which this part of the frame reaches windows that other parts build
// (the main window, the document window base). Each is empty until its owner fills it; an
// empty hook answers as "no such window".

#include <functional>

class QWidget;

namespace qv::app {

// What a dialog asks of the active document window.
class IChildwinState {
public:
    virtual ~IChildwinState() = default;
    virtual bool IsReadOnly() const = 0;
    virtual bool IsAdminMode() const = 0;
};

namespace hooks {
// The main window (TMainDlg), owner of the wait window's position and of dialogs.
extern std::function<QWidget*()> MainWindow;
// The main window's active document window (a TBaseChildwin, which implements
// IChildwinState); null when there is none.
extern std::function<QWidget*()> ActiveChildwin;
}  // namespace hooks

QWidget* MainWindow();
QWidget* ActiveChildwin();

}  // namespace qv::app
