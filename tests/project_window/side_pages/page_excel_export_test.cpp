// "导出Excel" of the fee page and the cost-table page: any view to a workbook in the bill
// grid's form, read back by openpyxl (captions in display order, every row, figures as
// numbers), and each page's action with its proposed name and title.

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_node.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/exports/view_excel_export.h"
#include "project_window/fees/fee_page.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

// Runs the workbook tool's dump command, waiting up to two minutes, and returns the cells of the
// first sheet only. They are keyed by address, such as "B2", and each is an object whose "type"
// and "value" the tests read.
QJsonObject cellsOf(const QString& APath) {
    QProcess p;
    p.start("/usr/bin/python3", {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), "dump", APath});
    p.waitForFinished(120000);
    return QJsonDocument::fromJson(p.readAllStandardOutput()).object()["sheets"].toArray()[0].toObject()["cells"].toObject();
}

TEST(ViewExcelExport, ShownColumnsInDisplayOrderEveryRowAndFigures) {
    QTreeWidget tree;
    tree.setHeaderLabels({QStringLiteral("序号"), QStringLiteral("名称"), QStringLiteral("隐藏"), QStringLiteral("金额")});
    tree.setColumnHidden(2, true);
    // Both arguments are visual positions. The logical order 0, 1, 2, 3 becomes 0, 3, 1, 2; with
    // logical column 2 hidden, 0, 3 and 1 are left for the sheet's columns B, C and D.
    tree.header()->moveSection(3, 1);  // shown: 序号, 金额, 名称
    auto* top = new QTreeWidgetItem(&tree, {QStringLiteral("1"), QStringLiteral("人工费"), QStringLiteral("x"),
                                            QStringLiteral("1234.5")});
    new QTreeWidgetItem(top, {QStringLiteral("1-1"), QStringLiteral("其中"), QString(), QStringLiteral("-0.25")});
    new QTreeWidgetItem(&tree, {QStringLiteral("007"), QStringLiteral("代码"), QString(), QStringLiteral("未计价")});
    tree.collapseAll();
    // Says yes to whatever the export asks or reports, so that no message box waits for a user.
    // The answerer is global and is taken out again after the export.
    app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
    QTemporaryDir dir;
    QString written, error;
    // The path asked for ends in .xls, while the file really written is reported through the last
    // argument. The cells must be read from that one.
    ASSERT_TRUE(ExportItemViewToExcel(tree, QStringLiteral("标题"), dir.filePath("t.xls"), &error, &written))
        << error.toStdString();
    app::SetMessageAnswerer({});
    EXPECT_EQ(written, dir.filePath("t.xlsx"));
    const QJsonObject c = cellsOf(written);
    // A missing cell gives an empty string or 0 here, which none of the expected values below
    // equals, so it fails the check instead of passing unseen.
    auto value = [&](const char* ACell) { return c[ACell].toObject()["value"].toVariant(); };
    auto type = [&](const char* ACell) { return c[ACell].toObject()["type"].toString(); };
    // Row 1 holds the title, row 2 the captions and row 3 the first data row, with the first shown
    // column in B. The three tree rows are therefore rows 3, 4 and 5.
    EXPECT_EQ(value("A1").toString(), QStringLiteral("标题"));
    EXPECT_EQ(value("B2").toString(), QStringLiteral("序号"));
    EXPECT_EQ(value("C2").toString(), QStringLiteral("金额"));
    EXPECT_EQ(value("D2").toString(), QStringLiteral("名称"));
    EXPECT_FALSE(c.contains("E2")) << "the hidden column stays out";
    EXPECT_EQ(type("C3"), QStringLiteral("n"));
    EXPECT_DOUBLE_EQ(value("C3").toDouble(), 1234.5);
    EXPECT_EQ(value("B4").toString(), QStringLiteral("1-1")) << "the collapsed child row follows its parent";
    EXPECT_DOUBLE_EQ(value("C4").toDouble(), -0.25);
    EXPECT_EQ(type("B5"), QStringLiteral("s")) << "a code with leading zeros stays text";
    EXPECT_EQ(value("B5").toString(), QStringLiteral("007"));
    EXPECT_EQ(value("C5").toString(), QStringLiteral("未计价"));
}

class PageExcelExportTest : public SidePagesTest {
protected:
    void SetUp() override {
        // The base set-up comes first because the share data is built on the system object, which
        // must exist by then.
        SidePagesTest::SetUp();
        share = std::make_unique<app::TShareData>(*system);
        app::SetShareData(share.get());
    }
    void TearDown() override {
        // The installed answerer captures this fixture, so it must not outlive the test.
        app::SetDialogAnswerer({});
        // The global pointer is cleared before the object behind it is freed.
        app::SetShareData(nullptr);
        share.reset();
        SidePagesTest::TearDown();
    }
    // Answers the shared save dialog with a file in the test's folder; the proposed name is kept.
    void answerSave(const QString& AName) {
        app::SetDialogAnswerer([this, AName](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            if (!files)
                return int(QDialog::Rejected);
            // Read before the next line selects another file, which would replace the proposed
            // name.
            proposed = files->selectedFiles().value(0);
            files->selectFile(out.filePath(AName));
            return int(QDialog::Accepted);
        });
    }
    std::unique_ptr<app::TShareData> share;
    QTemporaryDir out;
    QString proposed;
};

TEST_F(PageExcelExportTest, BothPagesExportTheirGrid) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    answers = {true, true};  // "导出成功!"
    // The page kind is the tens part of the group number in the tab's data: 2 matches groups 20 to
    // 29, and 16 below matches 160 to 169.
    ASSERT_TRUE(showPage(w, 2));
    fees::TFeePage* fee = w->pgFee();
    ASSERT_GT(fee->lstfeede->rowCount(), 0);
    answerSave(QStringLiteral("fee.xls"));
    w->actlst1->UpdateActions();
    // Triggering a disabled action does nothing in Qt, so the state is refreshed and checked
    // first.
    ASSERT_TRUE(w->actlst1->Action(QStringLiteral("actDynamic_ExportExcel"))->isEnabled());
    w->actlst1->Action(QStringLiteral("actDynamic_ExportExcel"))->trigger();
    EXPECT_TRUE(QFileInfo(proposed).completeBaseName() == QStringLiteral("取费设置表")) << proposed.toStdString();
    QJsonObject c = cellsOf(out.filePath("fee.xlsx"));
    EXPECT_EQ(c["A1"].toObject()["value"].toString(), w->SelectedStructNode()->View->GetName() + QStringLiteral("取费设置表"));
    // "13" of fee number 1 (row 5 of the grid, its third column) is a number cell.
    const QString at = QStringLiteral("D%1").arg(5 + 2);
    // Data starts in sheet row 3 and column B, so the fifth row's third column is D7.
    EXPECT_EQ(c[at].toObject()["type"].toString(), QStringLiteral("n")) << at.toStdString();
    EXPECT_DOUBLE_EQ(c[at].toObject()["value"].toDouble(), 13);

    ASSERT_TRUE(showPage(w, 16));
    cost_tables::TCostTablePage* tables = w->pgCostTable();
    tables->FocusTable(tables->TableList()->Items(1));  // F2, rows 1, 2 (with 2-1), 3
    // Collapsed on purpose, so that 2-1 reaches the workbook only if the export goes by the tree's
    // rows and not by those on show.
    tables->lstCostTable->collapseAll();
    answerSave(QStringLiteral("table.xls"));
    w->actlst1->UpdateActions();
    ASSERT_TRUE(w->actlst1->Action(QStringLiteral("actCostTable_ExportExcel"))->isEnabled());
    w->actlst1->Action(QStringLiteral("actCostTable_ExportExcel"))->trigger();
    // The field still held the fee page's name until this export's dialog replaced it.
    EXPECT_TRUE(QFileInfo(proposed).completeBaseName() == QStringLiteral("F2-措施费计算表")) << proposed.toStdString();
    c = cellsOf(out.filePath("table.xlsx"));
    EXPECT_EQ(c["A1"].toObject()["value"].toString(), QStringLiteral("F2-措施费计算表"));
    int rows = 0;
    // Counts down column B to the first missing cell. Rows 1, 2, 2-1 and 3 fill B3 to B6, and the
    // loop stops at B7 with 4.
    for (int r = 3; c.contains(QStringLiteral("B%1").arg(r)); ++r)
        ++rows;
    EXPECT_EQ(rows, 4) << "every row, the collapsed child too";
}

}  // namespace
}  // namespace qv::project_window::test
