/*
 * Routes message boxes, file names, input, printing and modal windows through one shared set of
 * replaceable hooks. Each function tries its hook first, then gives a cancel-like answer where
 * nobody could respond, and only then opens the real Qt dialog. That order has to stay: a hook
 * must also work on the offscreen platform, and a real dialog there would block. Callers cannot
 * tell a refusal from a user's cancel.
 */
#include "report_engine/ui/library_dialogs.h"

#include <QApplication>
#include <QGuiApplication>
#include <QButtonGroup>
#include <QDesktopServices>
#include <QUrl>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::report {

// Without widgets, or without a screen to show it on (the offscreen platform), nobody can
// answer a dialog and it would wait for ever: it is refused instead and its text goes to the
// log. Hosts and tests that answer install their own hook.
bool LibraryDialogUnanswerable() {
    // The cast also gives null when no application object exists, so a console program and a
    // program not yet started both count as unanswerable. The platform name is asked for only
    // after that.
    return !qobject_cast<QApplication*>(QCoreApplication::instance()) ||
           QGuiApplication::platformName() == QLatin1String("offscreen");
}

namespace {
bool unanswerable() { return LibraryDialogUnanswerable(); }
}  // namespace

// Created on first use and shared by the whole process. The reference is writable, and a hook
// stays installed until it is replaced or cleared; an empty hook means the normal behaviour.
TLibraryDialogs& LibraryDialogs() {
    static TLibraryDialogs dialogs;
    return dialogs;
}

QMessageBox::StandardButton LibraryMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text, QMessageBox::StandardButtons buttons) {
    if (LibraryDialogs().Message) return LibraryDialogs().Message(parent, icon, caption, text, buttons);
    if (unanswerable()) {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
        // Cancel is returned even when the box was asked to offer only OK, so a caller should
        // treat everything but the button it wants as a refusal.
        return QMessageBox::Cancel;
    }
    QMessageBox box(icon, caption, text, buttons, parent);
    return QMessageBox::StandardButton(box.exec());
}

// An empty result means no file was chosen, whether by cancel or because no dialog could be shown.
QString LibraryFileName(QWidget* parent, const QString& caption, const QString& filter, bool save) {
    if (LibraryDialogs().FileName) return LibraryDialogs().FileName(parent, caption, filter, save);
    if (unanswerable()) return QString();
    // The process's current folder stays as it is: Qt's dialogs never change it.
    return save ? QFileDialog::getSaveFileName(parent, caption, QString(), filter)
                : QFileDialog::getOpenFileName(parent, caption, QString(), filter);
}

void LibraryOpenUrl(const QUrl& url) {
    if (LibraryDialogs().OpenUrl) return LibraryDialogs().OpenUrl(url);
    if (unanswerable()) return;
    QDesktopServices::openUrl(url);
}

bool LibraryDesignDialog(QDialog& dialog) {
    if (LibraryDialogs().DesignDialog) return LibraryDialogs().DesignDialog(dialog);
    if (unanswerable()) return false;
    return dialog.exec() == QDialog::Accepted;
}

bool LibraryInput(QWidget* parent, const QString& caption, const QString& prompt, QString& value) {
    if (LibraryDialogs().Input) return LibraryDialogs().Input(parent, caption, prompt, value);
    if (unanswerable()) return false;
    bool ok = false;
    const QString answer = QInputDialog::getText(parent, caption, prompt, QLineEdit::Normal, value, &ok);
    // The caller's value is replaced only on OK; after a cancel it still holds the text that was
    // offered.
    if (ok) value = answer;
    return ok;
}

bool LibraryPrintDialog(QWidget* parent, QPrinter& printer, qv::rpt::TPrintOptions& options) {
    if (LibraryDialogs().PrintDialog) return LibraryDialogs().PrintDialog(parent, printer, options);
    if (unanswerable()) return false;
    QPrintDialog dialog(&printer, parent);
    dialog.setWindowTitle(QStringLiteral("打印"));
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
    dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
    // The odd/even choice lives on a tab of its own.
    auto* tab = new QWidget;
    tab->setWindowTitle(QStringLiteral("奇偶页"));
    auto* layout = new QVBoxLayout(tab);
    auto* all = new QRadioButton(QStringLiteral("全部页"), tab);
    auto* odd = new QRadioButton(QStringLiteral("奇数页"), tab);
    auto* even = new QRadioButton(QStringLiteral("偶数页"), tab);
    // Parity is 0 for all pages, 1 for odd and 2 for even, and the same numbers are read back
    // below.
    all->setChecked(options.Parity == 0);
    odd->setChecked(options.Parity == 1);
    even->setChecked(options.Parity == 2);
    layout->addWidget(all);
    layout->addWidget(odd);
    layout->addWidget(even);
    layout->addStretch();
    dialog.setOptionTabs({tab});
    if (dialog.exec() != QDialog::Accepted) return false;
    // Nothing in the options is changed before the dialog was accepted. The copies and collation
    // come from the printer object, where the dialog leaves them.
    options.Parity = odd->isChecked() ? 1 : even->isChecked() ? 2 : 0;
    options.Copies = printer.copyCount();
    options.Collate = printer.collateCopies();
    // Cleared first so that a selection from an earlier print does not survive. Pages 3 to 7 give
    // "3-7"; every other print range leaves the text empty.
    options.PageSelection.clear();
    if (dialog.printRange() == QAbstractPrintDialog::PageRange)
        options.PageSelection = QStringLiteral("%1-%2").arg(printer.fromPage()).arg(printer.toPage());
    return true;
}

}  // namespace qv::report
