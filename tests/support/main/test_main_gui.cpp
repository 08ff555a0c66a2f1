#include "app/windows/message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <gtest/gtest.h>

#include <unistd.h>

// Window tests run under QT_QPA_PLATFORM=offscreen (set by CTest and ./dev test).
int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program does, for the windows that hold a web page.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // Run as root (CI, containers), the browser's sandbox cannot start and its process would
    // end the whole test program.
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    // A box or dialog that no test answers is refused and logged instead of waiting for a
    // person.
    qv::app::SetDefaultMessageAnswerer(
        [](qv::app::TMessageKind, const QString& caption, const QString& text) {
            qWarning("unanswered message box %s: %s", qPrintable(caption), qPrintable(text));
            return false;
        });
    qv::app::SetDefaultDialogAnswerer([](QDialog* dialog) {
        qWarning("unanswered modal dialog \"%s\" refused", qPrintable(dialog->windowTitle()));
        return int(QDialog::Rejected);
    });
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
