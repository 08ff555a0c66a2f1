/*
 * Keeps one help window with two read-only text tabs for the whole run. The free functions share
 * it through the static pointer behind instance(): ShowHelpWindow creates it on demand, while
 * HelpWindow answers null before creation and after FreeHelpWindow.
 */
#include "tools/templates/help_dlg.h"

#include "tools/templates/script_help_text.h"

#include <QPlainTextEdit>
#include <QTabWidget>
#include <QVBoxLayout>
#include <memory>

namespace qv::tools::templates {

namespace {

// Answers a reference so that callers can fill and reset the pointer. FreeHelpWindow has to run
// while the QApplication exists; otherwise the static would destroy a widget after it.
std::unique_ptr<THelpDlg>& instance() {
    static std::unique_ptr<THelpDlg> dlg;
    return dlg;
}

QPlainTextEdit* memo(const QString& AText) {
    auto* m = new QPlainTextEdit;
    m->setReadOnly(true);
    m->setLineWrapMode(QPlainTextEdit::NoWrap);
    m->setPlainText(AText);
    return m;
}

}  // namespace

THelpDlg::THelpDlg(QWidget* parent)
    : QDialog(parent, Qt::Window | Qt::WindowStaysOnTopHint | Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("HelpDlg"));
    setWindowTitle(QStringLiteral("脚本说明"));
    setModal(false);
    fTabs = new QTabWidget(this);
    fCodeVariables = memo(CodeVariablesHelpText());
    fConversionScript = memo(ConversionScriptHelpText());
    fTabs->addTab(fCodeVariables, QStringLiteral("代码变量"));
    fTabs->addTab(fConversionScript, QStringLiteral("换算脚本"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fTabs);
    resize(720, 560);
}

void CreateHelpWindow() {
    if (!instance())
        instance() = std::make_unique<THelpDlg>();
}

void FreeHelpWindow() { instance().reset(); }

THelpDlg* HelpWindow() { return instance().get(); }

void ShowHelpWindow() {
    CreateHelpWindow();
    THelpDlg* dlg = instance().get();
    dlg->show();
    // show() does nothing for a window already visible, so raising and activating bring it
    // forward.
    dlg->raise();
    dlg->activateWindow();
}

}  // namespace qv::tools::templates
