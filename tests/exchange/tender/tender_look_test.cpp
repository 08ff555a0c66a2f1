// The tender and project-tool dialogs shown one after another for a look under a real display
// (QV_SHOW_DIALOG set), each for a few seconds.

#include "tests/exchange/tender/tender_fixture.h"

#include "documents/records/file_rule.h"
#include "exchange/project_tools/backup/open_backup_file_dlg.h"
#include "exchange/project_tools/merge/merger_project_dlg.h"
#include "exchange/project_tools/settings/set_calc_pos_by_attrib_dlg.h"
#include "exchange/project_tools/settings/set_project_other_params_dlg.h"
#include "exchange/tender/new_bid_dlg.h"
#include "exchange/tender/select_tender_dll_dlg.h"
#include "exchange/tender/show_tender_info_dlg.h"
#include "model/structure/tender_file_info.h"

#include <QDir>
#include <QTabBar>
#include <QLineEdit>
#include <QTest>

namespace qv::exchange::test {
namespace {

using Look = TenderTest;

void showFor(QWidget& AWidget, int AMs) {
    AWidget.show();
    AWidget.raise();
    QTest::qWait(AMs);
    AWidget.hide();
}

TEST_F(Look, TenderDialogsShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    const int ms = qEnvironmentVariableIntValue("QV_SHOW_DIALOG") > 100 ? qEnvironmentVariableIntValue("QV_SHOW_DIALOG") : 3000;
    SaveTemplate(QDir(templatesDir()).filePath(QStringLiteral("地区/招标模板.yss")),
                 {{QStringLiteral("tender_test.so"), QStringLiteral("测试")}});
    {
        TNewBidDlg wizard(false);
        EXPECT_EQ(wizard.sptbxtbstTemplate->count(), 1);
        showFor(wizard, ms);
        EXPECT_GT(wizard.sptbxtbstTemplate->height(), 0);
        ASSERT_TRUE(wizard.actNextExecute());
        wizard.edtTenderFile->setText(path(QStringLiteral("a.zbs")));
        wizard.edtSavefile->setText(path(QStringLiteral("a.yss")));
        showFor(wizard, ms);
    }
    TSelectTenderDllDlg select({{QStringLiteral("a.so"), QStringLiteral("地区甲招投标接口")},
                                {QStringLiteral("b.so"), QStringLiteral("地区乙招投标接口")}});
    showFor(select, ms);
    model::TTenderFileInfo info;
    info.SetTenderVer(2);
    info.SetTenderRootGUID(QStringLiteral("{6F1A0C2E-0000-4000-8000-000000000001}"));
    info.SetRemark(QStringLiteral("招标文件说明"));
    info.AddItem(QStringLiteral("招标"), 1, QStringLiteral("2026-12-01 09:00:00"), QStringLiteral("第一版"));
    info.AddItem(QStringLiteral("答疑"), 2, QStringLiteral("2026-12-10 15:30:00"), QStringLiteral("答疑后"));
    TShowTenderInfoDlg infoDlg(info, true);
    showFor(infoDlg, ms);
    documents::TFileRule rule;
    TSetCalcPosByAttribDlg precision(rule);
    showFor(precision, ms);
    documents::TFileCalcOption options;
    TSetProjectOtherParamsDlg other(rule, &options);
    showFor(other, ms);
    TOpenBackUpFileDlg backups(nullptr, dir.path(), QStringLiteral("none"));
    showFor(backups, ms);
    const QString base = SaveTemplate(path(QStringLiteral("基准.yss")), {});
    const QString second = SaveTemplate(path(QStringLiteral("分包.yss")), {});
    TMergerProjectDlg merge;
    merge.LoadBaseFile(base);
    merge.LoadMergedFile(second);
    showFor(merge, ms);
}

}  // namespace
}  // namespace qv::exchange::test
