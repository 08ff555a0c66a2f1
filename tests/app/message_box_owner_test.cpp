// A message box is shown over the topmost modal dialog: owned by the window beneath (the
// main window, still active while the window manager has not yet focused the dialog), it was
// stacked under the dialog and never painted.

#include "app/windows/message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>
#include <QMessageBox>
#include <QPointer>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace qv::app::test {
namespace {

class MessageBoxOwnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The real boxes: no answerer.
        SetMessageAnswerer({});
        SetDefaultMessageAnswerer({});
    }
    void TearDown() override {
        SetDefaultMessageAnswerer([](TMessageKind, const QString& caption, const QString& text) {
            qWarning("unanswered message box %s: %s", qPrintable(caption), qPrintable(text));
            return false;
        });
    }
    // Shows the box of AKind and returns the widget that owned it, closing it at once.
    static QWidget* ownerOfBox(TMessageKind AKind) {
        QPointer<QWidget> owner;
        bool seen = false;
        QTimer::singleShot(0, [&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
                    owner = box->parentWidget();
                    seen = true;
                    box->reject();
                }
        });
        ShowMessage(AKind, QStringLiteral("错误提示"), QStringLiteral("导入出错"));
        EXPECT_TRUE(seen);
        return owner;
    }
};

TEST_F(MessageBoxOwnerTest, TheBoxIsOwnedByTheTopmostModalDialog) {
    QMainWindow main;
    main.resize(400, 300);
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    main.activateWindow();
    QDialog import(&main);
    import.setWindowTitle(QStringLiteral("导入Excel"));
    import.setModal(true);
    import.open();
    // The main window keeps the focus, as under a window manager that has not yet moved it.
    main.activateWindow();
    QCoreApplication::processEvents();
    ASSERT_EQ(QApplication::activeModalWidget(), &import);
    for (TMessageKind kind : {TMessageKind::mkError, TMessageKind::mkWarning, TMessageKind::mkInformation,
                              TMessageKind::mkYesNo})
        EXPECT_EQ(ownerOfBox(kind), &import) << int(kind);

    // A nested modal dialog of the import takes the box in its turn.
    QDialog columns(&import);
    columns.setModal(true);
    columns.open();
    QCoreApplication::processEvents();
    EXPECT_EQ(ownerOfBox(TMessageKind::mkError), &columns);
    columns.reject();
    import.reject();
    QCoreApplication::processEvents();
    // Without a modal dialog the active window owns it, as before.
    main.activateWindow();
    QCoreApplication::processEvents();
    if (QApplication::activeWindow() == &main) {
        EXPECT_EQ(ownerOfBox(TMessageKind::mkError), &main);
    }
}

}  // namespace
}  // namespace qv::app::test
