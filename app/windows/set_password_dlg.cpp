/*
 * Asks for a file password and an edit password, each typed twice, and reports which of them the
 * user changed. ShowSetPassword drives it: Fill puts a mask into the fields of a password that is
 * already set, okClicked lets the dialog close with OK only when both pairs agree, and Take
 * compares the fields with the mask to tell a kept password from a new or removed one. Fill and
 * Take must therefore use the same mask and be given the same OpenSet and EditSet.
 */
#include "app/windows/set_password_dlg.h"

#include "app/windows/message_boxes.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::app {

// Eight characters that no one types as a password by chance: the mask is never stored.
const QString TSetPasswordDlg::kMask = QString(8, QChar(0x2022));

// Returns an empty string when both pairs agree. focusOpen is written only on a mismatch, to name
// the pair at fault; the file pair is checked first, so its message wins when both differ.
QString CheckPasswordPairs(const QString& open1, const QString& open2, const QString& edit1,
                           const QString& edit2, bool* focusOpen) {
    if (open1.compare(open2, Qt::CaseInsensitive) != 0) {
        *focusOpen = true;
        return QStringLiteral("文件密码两次密码不一致");
    }
    if (edit1.compare(edit2, Qt::CaseInsensitive) != 0) {
        *focusOpen = false;
        return QStringLiteral("编辑密码两次密码不一致");
    }
    return {};
}

namespace {

QLineEdit* passwordField(QWidget* parent, const char* name) {
    auto* e = new QLineEdit(parent);
    e->setObjectName(QLatin1String(name));
    e->setEchoMode(QLineEdit::Password);
    return e;
}

}  // namespace

TSetPasswordDlg::TSetPasswordDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("SetPasswordDlg"));
    setWindowTitle(QStringLiteral("设置密码"));
    resize(402, 301);
    auto* layout = new QVBoxLayout(this);

    auto* open = new QGroupBox(QStringLiteral("文件密码："), this);
    auto* openForm = new QFormLayout(open);
    openForm->addRow(new QLabel(QStringLiteral("如设了密码，请牢记密码，否则工程无法打开。"), open));
    edtPasswd = passwordField(open, "edtPasswd");
    edtPasswd2 = passwordField(open, "edtPasswd2");
    openForm->addRow(QStringLiteral("密    码："), edtPasswd);
    openForm->addRow(QStringLiteral("确定密码："), edtPasswd2);
    openForm->addRow(new QLabel(QStringLiteral("空表示无密码"), open));
    layout->addWidget(open);

    auto* edit = new QGroupBox(QStringLiteral("编辑密码："), this);
    auto* editForm = new QFormLayout(edit);
    edteditpw = passwordField(edit, "edteditpw");
    edteditpw2 = passwordField(edit, "edteditpw2");
    // The first row holds edteditpw2, the second edteditpw (whose text is the password).
    editForm->addRow(QStringLiteral("密    码："), edteditpw2);
    editForm->addRow(QStringLiteral("确定密码："), edteditpw);
    editForm->addRow(new QLabel(QStringLiteral("空表示无密码"), edit));
    layout->addWidget(edit);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    // Goes through okClicked and not straight to accept, so that Enter, which presses this default
    // button, runs the pair check too.
    connect(btnOk, &QPushButton::clicked, this, &TSetPasswordDlg::okClicked);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);

    setTabOrder(edtPasswd, edtPasswd2);
    setTabOrder(edtPasswd2, edteditpw);
    setTabOrder(edteditpw, edteditpw2);
    setTabOrder(edteditpw2, btnCancel);
    setTabOrder(btnCancel, btnOk);
}

// Only the two flags are read; no stored password enters the fields. Both fields of a pair get the
// same text, so an untouched dialog passes the pair check.
void TSetPasswordDlg::Fill(const TFilePasswordEdit& e) {
    const QString open = e.OpenSet ? kMask : QString();
    const QString edit = e.EditSet ? kMask : QString();
    edtPasswd->setText(open);
    edtPasswd2->setText(open);
    edteditpw->setText(edit);
    edteditpw2->setText(edit);
}

void TSetPasswordDlg::Take(TFilePasswordEdit& e) const {
    const bool openKept = e.OpenSet && edtPasswd->text() == kMask && edtPasswd2->text() == kMask;
    const bool editKept = e.EditSet && edteditpw->text() == kMask && edteditpw2->text() == kMask;
    // A password is unchanged if its mask was left in both fields, or if none was set and the
    // field is still empty. With OpenSet true, clearing both fields gives OpenChanged true and an
    // empty Open, which means removal. An unchanged password leaves Open empty as well, so read
    // the flag before the text.
    e.OpenChanged = !openKept && !(!e.OpenSet && edtPasswd->text().isEmpty());
    e.EditChanged = !editKept && !(!e.EditSet && edteditpw->text().isEmpty());
    e.Open = e.OpenChanged ? edtPasswd->text() : QString();
    e.Edit = e.EditChanged ? edteditpw->text() : QString();
}

void TSetPasswordDlg::okClicked() {
    bool focusOpen = false;
    const QString problem = CheckPasswordPairs(edtPasswd->text(), edtPasswd2->text(), edteditpw->text(),
                                               edteditpw2->text(), &focusOpen);
    if (!problem.isEmpty()) {
        ShowMessage(TMessageKind::mkWarning, QStringLiteral("密码"), problem);
        (focusOpen ? edtPasswd : edteditpw)->setFocus();
        return;
    }
    accept();
}

bool ShowSetPassword(TFilePasswordEdit& edit) {
    TSetPasswordDlg dlg;
    dlg.Fill(edit);
    // On Cancel edit stays as the caller passed it, its changed flags included.
    if (ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    dlg.Take(edit);
    return true;
}

}  // namespace qv::app
