#include "app/windows/message_boxes.h"

#include <QApplication>
#include <QDialog>
#include <QMessageBox>

namespace qv::app {

namespace {
TMessageAnswerer gMessageAnswerer;
TDialogAnswerer gDialogAnswerer;
TMessageAnswerer gDefaultMessageAnswerer;
TDialogAnswerer gDefaultDialogAnswerer;
QWidget* gMessageOwner = nullptr;
}  // namespace

TMessageOwner::TMessageOwner(QWidget* owner) : fPrevious(gMessageOwner) { gMessageOwner = owner; }
TMessageOwner::~TMessageOwner() { gMessageOwner = fPrevious; }


void SetDefaultMessageAnswerer(TMessageAnswerer answerer) {
    gDefaultMessageAnswerer = std::move(answerer);
}

void SetDefaultDialogAnswerer(TDialogAnswerer answerer) {
    gDefaultDialogAnswerer = std::move(answerer);
}

void SetMessageAnswerer(TMessageAnswerer answerer) {
    gMessageAnswerer = std::move(answerer);
}

void SetDialogAnswerer(TDialogAnswerer answerer) {
    gDialogAnswerer = std::move(answerer);
}

QWidget* MessageBoxOwner() {
    // A window that asked for its boxes first (it stays on top). Then the topmost modal
    // dialog: a box owned by a window beneath it (the main window, or no window while the
    // dialog waits for the window manager's focus) is stacked under the dialog and never
    // painted. Then the active window, then none.
    if (gMessageOwner)
        return gMessageOwner;
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    return nullptr;
}

bool ShowMessage(TMessageKind kind, const QString& caption, const QString& text) {
    if (gMessageAnswerer)
        return gMessageAnswerer(kind, caption, text);
    if (gDefaultMessageAnswerer)
        return gDefaultMessageAnswerer(kind, caption, text);
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) {
        qWarning("%s: %s", qPrintable(caption), qPrintable(text));
        return false;
    }
    QWidget* owner = MessageBoxOwner();
    switch (kind) {
    case TMessageKind::mkInformation:
        QMessageBox::information(owner, caption, text);
        return false;
    case TMessageKind::mkWarning:
        QMessageBox::warning(owner, caption, text);
        return false;
    case TMessageKind::mkError:
        QMessageBox::critical(owner, caption, text);
        return false;
    case TMessageKind::mkOkCancel:
        return QMessageBox::question(owner, caption, text, QMessageBox::Ok | QMessageBox::Cancel,
                                     QMessageBox::Ok) == QMessageBox::Ok;
    case TMessageKind::mkYesNo:
        return QMessageBox::question(owner, caption, text, QMessageBox::Yes | QMessageBox::No,
                                     QMessageBox::Yes) == QMessageBox::Yes;
    }
    return false;
}

void ShowInfo(const QString& text) {
    ShowMessage(TMessageKind::mkInformation, QStringLiteral("信息提示"), text);
}

void ShowWarning(const QString& text) {
    ShowMessage(TMessageKind::mkWarning, QStringLiteral("错误提示"), text);
}

void ShowError(const QString& text) {
    ShowMessage(TMessageKind::mkError, QStringLiteral("错误提示"), text);
}

bool ConfirmOkCancel(const QString& text) {
    return ShowMessage(TMessageKind::mkOkCancel, QStringLiteral("确认提示"), text);
}

bool ConfirmYesNo(const QString& text) {
    return ShowMessage(TMessageKind::mkYesNo, QStringLiteral("确认提示"), text);
}

int ExecDialog(QDialog* dialog) {
    if (!dialog)
        return QDialog::Rejected;
    if (gDialogAnswerer) {
        dialog->show();
        const int result = gDialogAnswerer(dialog);
        dialog->hide();
        return result;
    }
    if (gDefaultDialogAnswerer)
        return gDefaultDialogAnswerer(dialog);
    return dialog->exec();
}

}  // namespace qv::app
