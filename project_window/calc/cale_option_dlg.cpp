/*
 * Asks for the options of a full calculation in a modal dialog and returns the answer through a
 * reference. The constructor wires the two buttons to accept and reject, and ShowCaleOptionDlg
 * reads the check box after the dialog has closed, while the dialog object still exists.
 */
#include "project_window/calc/cale_option_dlg.h"

#include "app/windows/message_boxes.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::project_window {

TCaleOptionDlg::TCaleOptionDlg(QWidget* parent) : TBaseDlg(parent) {
    setObjectName(QStringLiteral("CaleOptionDlg"));
    setWindowTitle(QStringLiteral("工程计算"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("计算选项"), this);
    auto* inner = new QVBoxLayout(group);
    chkBasicList = new QCheckBox(QStringLiteral("重新统计工料机。"), group);
    chkBasicList->setObjectName(QStringLiteral("chkBasicList"));
    // Rebuilding is the preset, so pressing Enter at once, which triggers the default button, asks
    // for a full rebuild.
    chkBasicList->setChecked(true);
    inner->addWidget(chkBasicList);
    layout->addWidget(group);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    btnOK = new QPushButton(QStringLiteral("计算(&J)"), this);
    btnOK->setDefault(true);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    buttons->addWidget(btnOK);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

bool ShowCaleOptionDlg(bool& rebuild) {
    TCaleOptionDlg dlg;
    // Cancelling returns before the assignment, so the caller's value stays untouched.
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    rebuild = dlg.chkBasicList->isChecked();
    return true;
}

}  // namespace qv::project_window
