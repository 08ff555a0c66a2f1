/*
 * Shows what a project records about its tender file in a read-only window. The constructor copies
 * the texts out of the info object into widgets and keeps no reference to it, so later changes to
 * the object do not show. ShowTenderFileInfo builds the dialog and runs it through ExecDialog, and
 * TenderHistoryDate prepares the date column.
 */
#include "exchange/tender/show_tender_info_dlg.h"

#include "app/windows/message_boxes.h"
#include "model/structure/tender_file_info.h"
#include "platform/rtl/rtl.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace qv::exchange {

// The format puts the month at mm and the minutes at nn. A text that does not parse is handed back
// as it is, so an unusual date still appears in the list.
QString TenderHistoryDate(const QString& AText) {
    double value = 0;
    if (!rtl::TryStrToDateTime(AText, value))
        return AText;
    return rtl::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), value);
}

TShowTenderInfoDlg::TShowTenderInfoDlg(const model::TTenderFileInfo& AInfo, bool AShowGUID, QWidget* parent)
    : app::TBaseDlg(parent) {
    setObjectName(QStringLiteral("ShowTenderInfoDlg"));
    setWindowTitle(QStringLiteral("招标文件信息"));
    lblTenderver = new QLabel(QStringLiteral("当前招标文件版本号：  "), this);
    txtTenderver = new QLabel(QString::number(AInfo.GetTenderVer()), this);
    lblTenderRootGUID = new QLabel(QStringLiteral("招标文件GUID： "), this);
    txtTenderRootGUID = new QLabel(AInfo.GetTenderRootGUID(), this);
    txtTenderRootGUID->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The version row and the GUID row are shown or hidden together; the labels are created in
    // both cases.
    for (QLabel* l : {lblTenderver, txtTenderver, lblTenderRootGUID, txtTenderRootGUID})
        l->setVisible(AShowGUID);
    mmo1 = new QPlainTextEdit(AInfo.GetRemark(), this);
    mmo1->setReadOnly(true);
    mmo1->setMaximumHeight(90);
    lstInfo = new QTreeWidget(this);
    lstInfo->setRootIsDecorated(false);
    lstInfo->setHeaderLabels({QStringLiteral("版本号"), QStringLiteral("日期"), QStringLiteral("版本说明")});
    // Counting down puts the newest stored entry on top: with three items the rows come from
    // indexes 2, 1, 0. An index that yields null gives no row.
    for (int i = AInfo.GetItemCount() - 1; i >= 0; --i)
        if (const model::TTenderFileInfoItem* it = AInfo.GetItems(i))
            new QTreeWidgetItem(lstInfo, {QString::number(it->Version), TenderHistoryDate(it->Date), it->Note});
    lstInfo->setColumnWidth(1, 160);
    btnClose = new QPushButton(QStringLiteral("关闭"), this);
    auto* grid = new QGridLayout;
    grid->addWidget(lblTenderver, 0, 0);
    grid->addWidget(txtTenderver, 0, 1);
    grid->addWidget(lblTenderRootGUID, 1, 0);
    grid->addWidget(txtTenderRootGUID, 1, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnClose);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(mmo1);
    layout->addWidget(lstInfo, 1);
    layout->addLayout(buttons);
    resize(560, 420);
    connect(btnClose, &QPushButton::clicked, this, &QDialog::accept);
    ApplyFontSize(true);
}

bool ShowTenderFileInfo(const model::TTenderFileInfo& AInfo, bool AShowGUID) {
    TShowTenderInfoDlg dlg(AInfo, AShowGUID);
    app::ExecDialog(&dlg);
    // True says that the window was shown; how the user closed it is not passed on.
    return true;
}

}  // namespace qv::exchange
