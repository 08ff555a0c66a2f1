#pragma once
// The one place through which the library's message boxes, file dialogs and print dialog
// pass. Tests install answerers here, so no test ever blocks on a dialog.

#include "platform/report/printing.h"

#include <QMessageBox>
#include <QString>
#include <functional>

class QDialog;
class QPrinter;
class QUrl;
class QWidget;

namespace qv::report {

struct TLibraryDialogs {
    // Answers a message box: the button pressed.
    std::function<QMessageBox::StandardButton(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                              const QString& text, QMessageBox::StandardButtons buttons)>
        Message;
    // A save or open file name; empty when cancelled.
    std::function<QString(QWidget* parent, const QString& caption, const QString& filter, bool save)> FileName;
    // The print dialog: printer and options chosen; false when cancelled.
    std::function<bool(QWidget* parent, QPrinter& printer, qv::rpt::TPrintOptions& options)> PrintDialog;
    // Runs right before a printer is used (tests send the output to a PDF file).
    std::function<void(QPrinter& printer)> PrinterReady;
    // Answers an Excel options dialog (the real dialog, to tick and accept): true for OK.
    std::function<bool(QDialog& dialog)> ExcelDialog;
    // Answers a window of the style designer (the editor "报表编辑器" and its dialogs, the
    // real windows, to drive and close): true for OK.
    std::function<bool(QDialog& dialog)> DesignDialog;
    // Answers an input box: true with the value set for OK.
    std::function<bool(QWidget* parent, const QString& caption, const QString& prompt, QString& value)> Input;
    // Opens a written workbook ("open Excel after export"); unset: the desktop's handler.
    std::function<void(const QUrl& url)> OpenUrl;
};

TLibraryDialogs& LibraryDialogs();

// True where nobody can answer a dialog (no widgets, or the offscreen platform).
bool LibraryDialogUnanswerable();

QMessageBox::StandardButton LibraryMessage(QWidget* parent, QMessageBox::Icon icon, const QString& caption,
                                           const QString& text,
                                           QMessageBox::StandardButtons buttons = QMessageBox::Ok);
QString LibraryFileName(QWidget* parent, const QString& caption, const QString& filter, bool save);
void LibraryOpenUrl(const QUrl& url);
// Runs a designer window modally through the answerer (refused where nobody can answer).
bool LibraryDesignDialog(QDialog& dialog);
bool LibraryInput(QWidget* parent, const QString& caption, const QString& prompt, QString& value);
bool LibraryPrintDialog(QWidget* parent, QPrinter& printer, qv::rpt::TPrintOptions& options);

}  // namespace qv::report
