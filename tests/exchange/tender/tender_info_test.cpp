// "招标文件版本信息...": the history newest first, dates in one form, the GUID for the
// administrator only.

#include "exchange/tender/show_tender_info_dlg.h"
#include "model/structure/tender_file_info.h"

#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

TEST(TenderInfo, HistoryNewestFirstWithDatesInOneFormAndTheGuidForTheAdministrator) {
    model::TTenderFileInfo info;
    info.SetTenderVer(3);
    info.SetTenderRootGUID(QStringLiteral("{1A2B}"));
    info.SetRemark(QStringLiteral("说明"));
    info.AddItem(QStringLiteral("招标"), 1, QStringLiteral("2026/12/18 9:5:7"), QStringLiteral("第一版"));
    info.AddItem(QStringLiteral("答疑"), 2, QStringLiteral("上周"), QStringLiteral("答疑后"));
    TShowTenderInfoDlg plain(info, false);
    EXPECT_TRUE(plain.txtTenderRootGUID->isHidden());
    ASSERT_EQ(plain.lstInfo->topLevelItemCount(), 2);
    EXPECT_EQ(plain.lstInfo->topLevelItem(0)->text(0), QStringLiteral("2"));
    EXPECT_EQ(plain.lstInfo->topLevelItem(0)->text(1), QStringLiteral("上周"));  // no date: as stored
    EXPECT_EQ(plain.lstInfo->topLevelItem(1)->text(1), QStringLiteral("2026-12-18 09:05:07"));
    EXPECT_EQ(plain.lstInfo->topLevelItem(1)->text(2), QStringLiteral("第一版"));
    TShowTenderInfoDlg admin(info, true);
    EXPECT_FALSE(admin.txtTenderRootGUID->isHidden());
    EXPECT_EQ(admin.txtTenderRootGUID->text(), QStringLiteral("{1A2B}"));
    EXPECT_EQ(admin.txtTenderver->text(), QStringLiteral("3"));
}

}  // namespace
}  // namespace qv::exchange
