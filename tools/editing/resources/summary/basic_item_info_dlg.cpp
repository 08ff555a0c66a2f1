/*
 * Wraps the text lines of one summary line in a read-only window: the constructor builds the
 * controls, and ShowBasicItemInfoDlg fills the memo before it runs the dialog.
 */
#include "tools/editing/resources/summary/basic_item_info_dlg.h"

#include "app/windows/message_boxes.h"
#include "tools/editing/resources/summary/basic_item_info.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace qv::tools::editing {

TShowBasicItemInfoDlg::TShowBasicItemInfoDlg(QWidget* AParent) : TBaseDlg(AParent) {
    setWindowTitle(QStringLiteral("显示工料机信息"));
    setObjectName(QStringLiteral("TShowBasicItemInfoDlg"));
    resize(560, 360);
    auto* layout = new QVBoxLayout(this);
    lblHint = new QLabel(QStringLiteral("功能只限于用于查问题用,仅限二次开发用。"), this);
    layout->addWidget(lblHint);
    mmoInfo = new QPlainTextEdit(this);
    mmoInfo->setObjectName(QStringLiteral("mmoInfo"));
    mmoInfo->setReadOnly(true);
    // The stretch of 1 gives the memo the spare height when the window grows.
    layout->addWidget(mmoInfo, 1);
    auto* buttons = new QHBoxLayout;
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);
    layout->addLayout(buttons);
    // There is nothing to accept here, so closing ends the dialog as rejected.
    connect(btnClose, &QPushButton::clicked, this, &QDialog::reject);
}

void ShowBasicItemInfoDlg(const model::TBasicItem& AItem) {
    // Living on the stack without a parent, the dialog takes its controls with it on return.
    TShowBasicItemInfoDlg dlg;
    dlg.mmoInfo->clear();
    dlg.mmoInfo->setPlainText(BasicItemInfoLines(AItem).join(u'\n'));
    app::ExecDialog(&dlg);
}

}  // namespace qv::tools::editing
