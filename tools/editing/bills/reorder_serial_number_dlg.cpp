/*
 * Asks for the range of the renumbering and, on OK, runs it at once. The dialog class only holds
 * the two choices; ShowReorderSerialNumberDlg shows it and passes the answer to
 * ApplyReorderSerialNumber.
 */
#include "tools/editing/bills/reorder_serial_number_dlg.h"

#include "app/windows/message_boxes.h"
#include "tools/editing/bills/reorder_serial_number.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TReorderserialnumberDlg::TReorderserialnumberDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("刷新清单流水号"));
    setObjectName(QStringLiteral("TReorderserialnumberDlg"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("选择排序范围："), this));
    rbInTotalProject = new QRadioButton(QStringLiteral("整个标段内"), this);
    rbInCurProject = new QRadioButton(QStringLiteral("专业内"), this);
    // Radio buttons with the same parent exclude each other, so one of them is always checked
    // after this and reading rbInTotalProject alone tells the choice.
    rbInTotalProject->setChecked(true);
    auto* choices = new QHBoxLayout;
    choices->addWidget(rbInTotalProject);
    choices->addWidget(rbInCurProject);
    choices->addStretch(1);
    layout->addLayout(choices);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    btnOk = new QPushButton(QStringLiteral("确定"), this);
    btnCancel = new QPushButton(QStringLiteral("取消"), this);
    btnOk->setDefault(true);
    buttons->addWidget(btnOk);
    buttons->addWidget(btnCancel);
    layout->addLayout(buttons);
    connect(btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    ApplyFontSize(true);
}

// False means that nothing was renumbered: there was no file, or the dialog was left without OK.
bool ShowReorderSerialNumberDlg(documents::TProjectFile* AFile, model::TStructNode*) {
    if (!AFile)
        return false;
    TReorderserialnumberDlg dlg;
    if (app::ExecDialog(&dlg) != QDialog::Accepted)
        return false;
    // The dialog is a local object and still exists after it closes, so its button can be read
    // here. Unchecked means numbering per trade.
    ApplyReorderSerialNumber(AFile, dlg.rbInTotalProject->isChecked());
    return true;
}

}  // namespace qv::tools::editing
