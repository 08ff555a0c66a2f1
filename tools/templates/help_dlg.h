#pragma once
// "脚本说明": the one reference window of the program run for people who write template and
// conversion scripts. Stays on top, never blocks; Esc hides it, showing it again brings it
// forward with the tab it had.

#include <QDialog>

class QPlainTextEdit;
class QTabWidget;

namespace qv::tools::templates {

class THelpDlg : public QDialog {
    Q_OBJECT
public:
    explicit THelpDlg(QWidget* parent = nullptr);
    QTabWidget* Tabs() const { return fTabs; }
    QPlainTextEdit* CodeVariables() const { return fCodeVariables; }
    QPlainTextEdit* ConversionScript() const { return fConversionScript; }

private:
    QTabWidget* fTabs;
    QPlainTextEdit* fCodeVariables;
    QPlainTextEdit* fConversionScript;
};

// Made once at program start; freed at its end.
void CreateHelpWindow();
void FreeHelpWindow();
// The window of the run (null before CreateHelpWindow).
THelpDlg* HelpWindow();
// Shows the window without blocking, or brings it forward.
void ShowHelpWindow();

}  // namespace qv::tools::templates
