// The workbook import dialog over real workbooks made by openpyxl (and one converted to .xls
// by LibreOffice): its sheet tabs in both views, the preview grid, the column selectors and
// "数据导入" into the fixture project's page.

#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/excel_preview_model.h"
#include "app/grid/struct_tree_fill.h"
#include "exchange/excel/import_data_from_excel_dlg.h"
#include "model/structure/budget_tab_set.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QCheckBox>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QTabBar>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

// Runs a python script with openpyxl; false when it fails.
bool python(const QString& AScript) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), AScript});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) {
        ADD_FAILURE() << p.readAllStandardError().toStdString();
        return false;
    }
    return true;
}

class ImportDataFromExcelDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        small = test_support::BuildSmallProject(file);
        page = small.Units[0]->GetSheetNodes(0);
        ASSERT_TRUE(dir.isValid());
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& AText) {
            messages << AText;
            return true;
        });
        book = dir.filePath(QStringLiteral("bills.xlsx"));
        ASSERT_TRUE(python(QStringLiteral(R"(
import openpyxl
wb = openpyxl.Workbook()
ws = wb.active
ws.title = '分部'; ws._WorkbookChild__title = '分部]1'  # a name Excel itself refuses, as sent by other programs
ws['A3'] = '序号'; ws['B3'] = '项目编码'; ws['C3'] = '项目名称'; ws['D3'] = '项目特征'; ws['E3'] = '计量单位'; ws['F3'] = '工程量'
ws['C4'] = '土石方工程'
ws['A5'] = 1; ws['B5'] = '010101001001'; ws['C5'] = '平整场地'; ws['D5'] = '三类土'; ws['E5'] = 'm2'; ws['F5'] = 120.5
ws['A6'] = 2; ws['B6'] = '010101002001'; ws['C6'] = '挖一般土方'; ws['E6'] = 'm3'; ws['F6'] = 40
ws.merge_cells('C7:D7'); ws['C7'] = '合计'
ws.cell(row=8, column=40, value='远列')
hidden = wb.create_sheet('隐藏')
hidden.sheet_state = 'hidden'
hidden['A1'] = 'x'
wb.create_sheet('其他')['B2'] = '1-1'
wb.save(r'%1')
)").arg(book)));
    }
    void TearDown() override { app::SetMessageAnswerer({}); }

    QTemporaryDir dir;
    documents::TProjectFile file;
    test_support::TSmallProject small;
    model::TSheetNode* page = nullptr;
    QString book;
    QStringList messages;
};

TEST_F(ImportDataFromExcelDlgTest, ViewsListSheetsAndColumnsAsTheirReadersDo) {
    TImportDataFromExcelDlg dlg(file, page);
    // The full view: visible sheets, at most "读列数" columns, rows up to the last used one.
    ASSERT_TRUE(dlg.OpenWorkbook(book)) << messages.join(u'|').toStdString();
    ASSERT_EQ(dlg.tsSheet->count(), 2);
    EXPECT_EQ(dlg.tsSheet->tabText(0), QStringLiteral("分部]1"));
    EXPECT_EQ(dlg.Rows().RowCount(), 8);
    EXPECT_EQ(dlg.Rows().ColumnCount, 32);
    EXPECT_EQ(dlg.lstExcel->model()->headerData(TExcelPreviewModel::FixedColumns + 31, Qt::Horizontal).toString(),
              QStringLiteral("AF"));
    // Recognition ran: the header is excluded, the total too, the bills are bills.
    EXPECT_TRUE(dlg.Rows().Rows[2].Excluded);
    EXPECT_EQ(dlg.Rows().Rows[3].RowType, RowTypePart);
    EXPECT_EQ(dlg.Rows().Rows[4].RowType, RowTypeBill);
    EXPECT_TRUE(dlg.Rows().Rows[6].Excluded);
    // Merged cells read as the reader gives them: the top-left cell.
    EXPECT_EQ(dlg.Rows().Cell(6, 3), QStringLiteral("合计"));
    EXPECT_TRUE(dlg.Rows().Cell(6, 4).isEmpty());
    // The quick view: hidden sheets too, every column.
    dlg.chk1->setChecked(true);
    ASSERT_TRUE(dlg.OpenWorkbook(book));
    ASSERT_EQ(dlg.tsSheet->count(), 3);
    EXPECT_EQ(dlg.tsSheet->tabText(1), QStringLiteral("隐藏"));
    EXPECT_EQ(dlg.Rows().ColumnCount, 40);
    EXPECT_EQ(dlg.lstExcel->columnWidth(TExcelPreviewModel::FixedColumns), 80);
    dlg.tsSheet->setCurrentIndex(2);
    EXPECT_EQ(dlg.Rows().Cell(1, 2), QStringLiteral("1-1"));
}

TEST_F(ImportDataFromExcelDlgTest, CodeSelectorMovesTheNextFourAndDamagedFilesSayWhy) {
    file.FileRule->HasAutoCalc = true;
    file.FileCalcOption->BillZyDlg = true;
    const QStringList before = test_support::LineCodes(small.Units[0]);
    {
        TImportDataFromExcelDlg dlg(file, page);
        dlg.cbbCode->setCurrentIndex(23);
        emit dlg.cbbCode->activated(23);
        EXPECT_EQ(dlg.cbbName->currentText(), QStringLiteral("X"));
        EXPECT_EQ(dlg.cbbUnits->currentText(), QStringLiteral("Z"));
        EXPECT_EQ(dlg.cbbAmount->currentText(), QString());
        const QString broken = dir.filePath(QStringLiteral("broken.xlsx"));
        QFile f(broken);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("PK\x03\x04 not really a workbook");
        f.close();
        messages.clear();
        EXPECT_FALSE(dlg.OpenWorkbook(broken));
        ASSERT_FALSE(messages.isEmpty());
        EXPECT_TRUE(messages.first().startsWith(QStringLiteral("打开Excel报错")));
        EXPECT_EQ(dlg.tsSheet->count(), 0);
        EXPECT_FALSE(dlg.Session().Finish());
    }
    // After the damaged workbook the project is as it was and its settings are back.
    EXPECT_EQ(test_support::LineCodes(small.Units[0]), before);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_TRUE(file.FileCalcOption->BillZyDlg);
}

TEST_F(ImportDataFromExcelDlgTest, DataImportBuildsThePageFromTheRows) {
    file.FileRule->HasAutoCalc = true;
    const int pageCount = small.Units[0]->GetSheetCount();
    {
        TImportDataFromExcelDlg dlg(file, page);
        ASSERT_TRUE(dlg.OpenWorkbook(book));
        EXPECT_FALSE(file.FileRule->HasAutoCalc);
        auto* button = dlg.findChild<QPushButton*>(QStringLiteral("btnImport"));
        ASSERT_TRUE(button);
        ASSERT_TRUE(button->isEnabled());
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(messages.contains(QStringLiteral("导入完成"))) << messages.join(u'|').toStdString();
        EXPECT_TRUE(dlg.Session().Imported());
        // The target page keeps its content until the dialog closes.
        ASSERT_TRUE(dlg.Session().Replacement());
        EXPECT_TRUE(dlg.Session().Finish());
    }
    EXPECT_TRUE(file.FileRule->HasAutoCalc);
    EXPECT_EQ(small.Units[0]->GetSheetCount(), pageCount);
    ASSERT_EQ(page->NodeCount(), 1);
    model::TObjectNode* division = page->Nodes(0);
    EXPECT_EQ(division->View->GetName(), QStringLiteral("土石方工程"));
    ASSERT_EQ(division->NodeCount(), 3);
    model::TObjectNode* bill = division->Nodes(0);
    EXPECT_EQ(bill->View->GetCode(), QStringLiteral("010101001001"));
    EXPECT_EQ(bill->View->GetUnits(), QStringLiteral("m2"));
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("120.5"));
    EXPECT_EQ(bill->View->IndContent.Text(), QStringLiteral("三类土"));
    EXPECT_EQ(division->Nodes(1)->View->GetName(), QStringLiteral("挖一般土方"));
}

TEST_F(ImportDataFromExcelDlgTest, AnXlsConvertedByLibreOfficeReadsAlike) {
    QProcess p;
    p.start(QStringLiteral("soffice"), {QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("xls"),
                                        QStringLiteral("--outdir"), dir.path(), book});
    if (!p.waitForStarted(10000))
        GTEST_SKIP() << "LibreOffice is not there";
    ASSERT_TRUE(p.waitForFinished(180000));
    const QString xls = dir.filePath(QStringLiteral("bills.xls"));
    ASSERT_TRUE(QFile::exists(xls));
    TImportDataFromExcelDlg dlg(file, page);
    dlg.chk1->setChecked(true);
    ASSERT_TRUE(dlg.OpenWorkbook(xls)) << messages.join(u'|').toStdString();
    // LibreOffice renames the sheet whose name Excel refuses; the hidden sheet stays.
    EXPECT_EQ(dlg.tsSheet->count(), 3);
    EXPECT_EQ(dlg.Rows().Cell(4, 2), QStringLiteral("010101001001"));
    EXPECT_EQ(dlg.Rows().Cell(4, 6), QStringLiteral("120.5"));
}

// A unit whose pages were never opened keeps no tab layout yet: the window lists its pages all
// the same (and "数据导入" can import into them); a page whose tab the layout hides stays out.
TEST_F(ImportDataFromExcelDlgTest, PagesOfAUnitNeverOpenedAreListed) {
    auto listedPages = [&] {
        TImportDataFromExcelDlg dlg(file, page);
        QList<model::TSheetNode*> listed;
        for (QTreeWidgetItemIterator it(dlg.findChild<QTreeWidget*>(QStringLiteral("tvStruct"))); *it; ++it)
            if (auto* p = dynamic_cast<model::TSheetNode*>(app::TreeItemNode(*it)))
                listed << p;
        return listed;
    };
    model::TStructNode* other = small.Units[1];
    ASSERT_GT(other->GetSheetCount(), 0);
    other->TabSets.Clear();
    QList<model::TSheetNode*> listed = listedPages();
    for (int i = 0; i < other->GetSheetCount(); ++i)
        EXPECT_TRUE(listed.contains(other->GetSheetNodes(i))) << i;
    auto hidden = std::make_unique<model::TBudgetTabSetItem>();
    hidden->Kind = 4;
    hidden->Tag = other->GetSheetNodes(0)->GroupNo;
    hidden->Visible = false;
    other->TabSets.Add(std::move(hidden));
    EXPECT_FALSE(listedPages().contains(other->GetSheetNodes(0)));
}

// The real bill list saved by WPS, mapped as its 表-08 lays out (code B, name D, features F,
// unit G, quantity H, price J, total M): its twelve bills come in with their quantities, and a
// quantity that is no number is reported instead of "导入完成".
TEST_F(ImportDataFromExcelDlgTest, TheRealWpsBillListComesInAndBadQuantitiesAreReported) {
    TImportDataFromExcelDlg dlg(file, page);
    ASSERT_TRUE(dlg.OpenWorkbook(QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/fixtures/wps-bill-list.xls")))
        << messages.join(u'|').toStdString();
    dlg.tsSheet->setCurrentIndex(2);
    const std::pair<QComboBox*, const char*> columns[] = {{dlg.cbbCode, "B"},    {dlg.cbbName, "D"},
                                                          {dlg.cbbIndstr, "F"},  {dlg.cbbUnits, "G"},
                                                          {dlg.cbbAmount, "H"},  {dlg.cbbZhPrice, "J"},
                                                          {dlg.cbbZhTotal, "M"}};
    for (const auto& [box, letter] : columns)
        box->setCurrentIndex(ColumnOfLetters(QString::fromLatin1(letter)));
    dlg.RecognizeRows();
    // A quantity cell overwritten by hand with a word.
    int bad = -1;
    for (int r = 0; r < dlg.Rows().RowCount() && bad < 0; ++r)
        if (dlg.Rows().Cell(r, 2) == QStringLiteral("030502005001"))
            bad = r;
    ASSERT_GE(bad, 0);
    dlg.Rows().Rows[size_t(bad)].Cells.set(7, QStringLiteral("另计"));
    messages.clear();
    auto* button = dlg.findChild<QPushButton*>(QStringLiteral("btnImport"));
    ASSERT_TRUE(button && button->isEnabled());
    QTest::mouseClick(button, Qt::LeftButton);
    ASSERT_EQ(messages.size(), 1) << messages.join(u'|').toStdString();
    EXPECT_TRUE(messages[0].contains(QStringLiteral("第%1行“另计”").arg(bad + 1))) << messages[0].toStdString();
    EXPECT_FALSE(messages.contains(QStringLiteral("导入完成")));
    ASSERT_TRUE(dlg.Session().Replacement());
    QStringList bills;
    model::TObjectNode* cabinet = nullptr;
    for (model::TObjectNode* n = dlg.Session().Replacement()->GetNext2(); n; n = n->GetNext2())
        if (n->Attrib == model::saBill) {
            bills << n->View->GetCode();
            if (n->View->GetCode() == QStringLiteral("030501005001"))
                cabinet = n;
        }
    EXPECT_EQ(bills.size(), 12) << bills.join(u',').toStdString();
    ASSERT_TRUE(cabinet);
    EXPECT_EQ(cabinet->View->GetName(), QStringLiteral("42U机柜"));
    EXPECT_EQ(cabinet->View->GetUnits(), QStringLiteral("台"));
    EXPECT_EQ(cabinet->View->AmountExpression, QStringLiteral("1"));
    EXPECT_TRUE(cabinet->View->IndContent.Text().startsWith(QStringLiteral("1.名称:机柜42U")));
    double price = 0;
    ASSERT_TRUE(cabinet->GetValueByCode(QStringLiteral("综合单价"), price));
    EXPECT_DOUBLE_EQ(price, 2274.87);
}

// "快速打开Execl" reads every column: rows that each hold one cell in column XFD stay sparse
// (padded, 30 000 such rows took gigabytes).
TEST_F(ImportDataFromExcelDlgTest, TheQuickViewKeepsRowsWithAFarCellSparse) {
    const QString bomb = dir.filePath(QStringLiteral("远列.xlsx"));
    ASSERT_TRUE(python(QStringLiteral(R"(
import subprocess, sys
subprocess.check_call([sys.executable, r'%1', 'farcolumns', r'%2', '30000'])
)").arg(QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), bomb)));
    TImportDataFromExcelDlg dlg(file, page);
    dlg.chk1->setChecked(true);
    QElapsedTimer clock;
    clock.start();
    ASSERT_TRUE(dlg.OpenWorkbook(bomb)) << messages.join(u'|').toStdString();
    EXPECT_LT(clock.elapsed(), 20000);
    EXPECT_EQ(dlg.Rows().RowCount(), 30000);
    EXPECT_EQ(dlg.Rows().ColumnCount, 16384);
    EXPECT_EQ(dlg.Rows().Cell(29999, 16384), QStringLiteral("30000"));
    EXPECT_EQ(dlg.Rows().Rows[29999].Cells.cells().size(), 1u);
}

// Shows the dialog with a sheet loaded for a look under a real display (QV_SHOW_DIALOG set).
TEST_F(ImportDataFromExcelDlgTest, ShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    TImportDataFromExcelDlg dlg(file, page);
    // The real bill list saved by WPS, on its 表-08 sheet.
    ASSERT_TRUE(dlg.OpenWorkbook(QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/fixtures/wps-bill-list.xls")))
        << messages.join(u'|').toStdString();
    dlg.tsSheet->setCurrentIndex(2);
    dlg.show();
    QTest::qWait(4000);
}

}  // namespace
}  // namespace qv::exchange
