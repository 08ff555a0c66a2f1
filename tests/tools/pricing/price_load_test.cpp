// Price loading: the source table from real workbooks (openpyxl, LibreOffice) and from a real
// project file, the matching rows, the unit and tax roads, search and the run's stop.

#include "app/system/client_system.h"
#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/core/budget_utils.h"
#include "platform/rtl/rtl.h"
#include "tests/tools/pricing/pricing_fixture.h"
#include "tools/pricing/packs/price_load.h"
#include "tests/platform/workbook/workbook_test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QStandardPaths>

namespace qv::tools::pricing::test {
namespace {

using model::TBasicItem;

// Builds a table in memory with its rows in the order given; captions are not filled. Rows are
// counted from 0 and columns from 1, so the expected row numbers below are positions in the
// braces, and Cell(0, 6) would be the first row's column F.
TPriceSourceTable table(const std::vector<QStringList>& ARows) {
    TPriceSourceTable t;
    t.Rows.assign(ARows.begin(), ARows.end());
    return t;
}

// Columns: A number, B code, C name, D spec, E unit, F price (the Excel defaults).
const TPriceSourceTable Sheet = table({
    {"序号", "编码", "名称", "规格", "单位", "单价"},       // heading: its price is no number
    {"1", "C9", "水泥 32.5", "", "t", "0"},                 // price 0 never matches
    {"2", "C8", "水泥 32.5", "", "t", "四百"},              // nor text
    {"3", "C7", " 水泥 32.5 ", "", " T ", " 410 "},         // trimmed, letter case ignored
    {"4", "C6", "水泥 32.5", "", "t", "420"},               // a later row of the same key
    {"5", "R1", "综合工日", "", "工日", "135"},
});

// Small calculated project with one labour and one cement line taken from its first unit's
// summary. These are raw pointers into the model that "file" owns, so they are valid only while it
// lives; tests overwrite their fields freely because each test gets a new fixture.
struct PriceLoadTest : PricingTest {
    void SetUp() override {
        PricingTest::SetUp();
        small = test_support::BuildSmallProject(file);
        ASSERT_TRUE(file.StructRoot()->Calc());
        list = model::SummaryOf(small.Units[0]);
        labour = test_support::SummaryLineOf(list, QStringLiteral("R00001"));
        cement = test_support::SummaryLineOf(list, QStringLiteral("C0111"));
        ASSERT_TRUE(labour && cement);
        // A successful load writes this name into the item's PriceSource, which the tests use to
        // tell a loaded item from a refused one.
        options.SourceName = QStringLiteral("价格.xlsx");
    }
    // Runs a script and waits up to a minute. ADD_FAILURE is used because the ASSERT macros need a
    // function returning void; callers wrap the result in ASSERT_TRUE to stop.
    bool python(const QStringList& AArgs, QString* AOut = nullptr) {
        QProcess p;
        p.start(QStringLiteral("/usr/bin/python3"), AArgs);
        if (!p.waitForFinished(60000) || p.exitCode() != 0) {
            ADD_FAILURE() << p.readAllStandardError().toStdString();
            return false;
        }
        if (AOut)
            *AOut = QString::fromUtf8(p.readAllStandardOutput());
        return true;
    }
    documents::TProjectFile file;
    test_support::TSmallProject small;
    model::TBasicList* list = nullptr;
    TBasicItem* labour = nullptr;
    TBasicItem* cement = nullptr;
    TLoadOptions options;
};

TEST_F(PriceLoadTest, MatchingRows) {
    const TLoadColumns cols;
    const struct {
        const char* what;
        TLoadConditions conditions;
        int cementRow, labourRow;
    } cases[] = {
        {"name, spec, unit", {false, true, true, true}, 3, 5},
        {"code as well", {true, true, true, true}, -1, -1},
        {"no condition: the first priced row", {false, false, false, false}, 3, 3},
        {"unit only", {false, false, false, true}, 3, 5},
    };
    // Cement (t) finds row 3 because rows 1 and 2 have no usable price, and row 4 loses to the
    // earlier row of its key. With the code compared as well, neither C0111 nor R00001 stands in
    // column B, hence -1. With nothing compared, both items get row 3, the first with a positive
    // number.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TPriceLoadMatcher m(Sheet, cols, c.conditions);
        EXPECT_EQ(m.Find(*cement), c.cementRow);
        EXPECT_EQ(m.Find(*labour), c.labourRow);
    }
    // Name and spec from one cell split at its first blank.
    const TPriceSourceTable both = table({{"", "", "", "", "t", "", "钢筋 HRB400 E"}, {"", "", "", "", "t", "5", "钢筋"},
                                          {"", "", "", "", "t", "6", "钢筋 HRB400 E"}});
    // Column 7 holds "name spec" in one cell. Row 0 has the right text but an empty price, and row
    // 1 has no blank to split at, so the entry is found in row 2: 钢筋 before the first blank,
    // "HRB400 E" with its own blank after it.
    TLoadColumns split;
    split.NameAndSpec = 7;
    cement->Name = QStringLiteral("钢筋");
    cement->SpecName = QStringLiteral("HRB400 E");
    EXPECT_EQ(TPriceLoadMatcher(both, split, {}).Find(*cement), 2);
    // A cell without a blank has an empty name and the whole text as spec.
    cement->Name.clear();
    cement->SpecName = QStringLiteral("钢筋");
    EXPECT_EQ(TPriceLoadMatcher(both, split, {}).Find(*cement), 1);
    // Column names.
    EXPECT_EQ(ExcelColumnName(1), QStringLiteral("A"));
    // Letters count from 1 with no zero digit: 26 is Z, 27 = 1 * 26 + 1 is AA, 52 = 1 * 26 + 26 is
    // AZ and 53 = 2 * 26 + 1 is BA.
    EXPECT_EQ(ExcelColumnName(26), QStringLiteral("Z"));
    EXPECT_EQ(ExcelColumnName(27), QStringLiteral("AA"));
    EXPECT_EQ(ExcelColumnName(52), QStringLiteral("AZ"));
    EXPECT_EQ(ExcelColumnName(53), QStringLiteral("BA"));
}

TEST_F(PriceLoadTest, UnitRoadsBothWaysAndTheQuestion) {
    system->FUnitExchangeRates = {{QStringLiteral("t"), QStringLiteral("kg"), 1000, 2, 2}};
    // The options carry their own list of rates, so the steps below can change or clear it without
    // touching the system's settings.
    options.Rates.assign(system->FUnitExchangeRates.begin(), system->FUnitExchangeRates.end());
    int asked = 0;
    double factor = 3;
    bool ok = true;
    // Stands in for the unit question. It sets the price itself, times "factor" on OK and
    // unconverted on Cancel, and ticks the "do not ask again" box whenever it is handed one. "ok"
    // is captured by reference, so changing it between calls changes the next answer.
    const TAskUnit ask = [&](TBasicItem* AItem, const QString&, const QString&, bool* ASuppress, double APrice) {
        ++asked;
        AItem->SetNewPrice(ok ? APrice * factor : APrice);
        if (ASuppress)
            *ASuppress = true;
        return ok;
    };
    const TPriceSourceTable perKg = table({{"", "", "水泥 32.5", "", "kg", "0.42"}});
    const TPriceSourceTable perT = table({{"", "", "水泥 32.5", "", "t", "420"}});
    TLoadOptions o = options;
    // Units must not take part in the matching here: in the run at the end both items are in kg
    // and the row is in t, so with the condition on neither would find it.
    o.Conditions.Unit = false;
    // Item t, row kg: x 1000.
    EXPECT_TRUE(LoadRowIntoItem(cement, perKg, 0, o, &file, ask, nullptr));
    // One t is 1000 kg, so 0.42 per kg becomes 420 per t. The rate is listed once and used in both
    // directions.
    EXPECT_NEAR(cement->NewPrice, 420, 1e-9);
    EXPECT_EQ(cement->PriceSource, QStringLiteral("价格.xlsx"));
    // Item kg, row t: / 1000.
    cement->Units = QStringLiteral("kg");
    EXPECT_TRUE(LoadRowIntoItem(cement, perT, 0, o, &file, ask, nullptr));
    EXPECT_NEAR(cement->NewPrice, 0.42, 1e-12);
    EXPECT_EQ(asked, 0);
    // A rate of 0 decides and leaves the price as it is.
    o.Rates = {{QStringLiteral("t"), QStringLiteral("kg"), 0, 2, 2}};
    EXPECT_TRUE(LoadRowIntoItem(cement, perT, 0, o, &file, ask, nullptr));
    EXPECT_DOUBLE_EQ(cement->NewPrice, 420);
    // Still no question: an entry with rate 0 counts as found, unlike the empty list that follows.
    EXPECT_EQ(asked, 0);
    // No entry: the question; Cancel sets the price unconverted and no source.
    o.Rates.clear();
    // The earlier loads left their source name here; without clearing it the check for an empty
    // source after Cancel would fail.
    cement->PriceSource.clear();
    ok = false;
    EXPECT_FALSE(LoadRowIntoItem(cement, perT, 0, o, &file, ask, nullptr));
    EXPECT_EQ(asked, 1);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 420);
    EXPECT_TRUE(cement->PriceSource.isEmpty());
    // In a run the box "此次载价不再弹出" stops further questions: the second item gets p.
    ok = true;
    labour->Units = QStringLiteral("kg");
    // Both items now carry the same name and unit, so the single row serves them both and each
    // would need the question.
    labour->Name = cement->Name;
    const TPriceSourceTable two = table({{"", "", "水泥 32.5", "", "t", "400"}});
    EXPECT_EQ(RunPriceLoad({cement, labour}, two, o, &file, ask, {}), 2);
    // One question from the cancelled load and one from this run. Cement gets 400 * 3 = 1200;
    // labour, no longer asked about, gets the plain 400, yet is still counted in the result and
    // given its source.
    EXPECT_EQ(asked, 2);
    EXPECT_DOUBLE_EQ(cement->NewPrice, 1200);
    EXPECT_DOUBLE_EQ(labour->NewPrice, 400);
    EXPECT_EQ(labour->PriceSource, QStringLiteral("价格.xlsx"));
}

TEST_F(PriceLoadTest, TaxRoadRemarkAndStop) {
    TLoadOptions o = options;
    o.IncTaxPrice = true;
    o.Columns.Remark = 7;
    // With no tax rate of its own the item takes over the business rate of 13, so the price
    // without tax is 565 / 1.13 = 500. The remark comes from column 7 with its blanks trimmed.
    cement->TaxRate = 0;
    cement->BusinessTaxRate = 13;
    const TPriceSourceTable t = table({{"", "", "水泥 32.5", "", "t", "565", " 含税 "}});
    EXPECT_TRUE(LoadRowIntoItem(cement, t, 0, o, &file, {}, nullptr));
    EXPECT_DOUBLE_EQ(cement->IncTaxPrice, 565);
    EXPECT_DOUBLE_EQ(cement->TaxRate, 13);
    EXPECT_NEAR(cement->NewPrice, 565 / 1.13, 1e-9);
    EXPECT_EQ(cement->Remark, QStringLiteral("含税"));

    // The stop is read before each item.
    int asked = 0;
    // The callback answers false, then true: labour is loaded, and cement keeps the price of the
    // step above although the sheet has a row for it. No question function is needed since the
    // units agree.
    const int n = RunPriceLoad({labour, cement}, Sheet, options, &file, {}, [&] { return ++asked > 1; });
    EXPECT_EQ(n, 1);
    EXPECT_DOUBLE_EQ(labour->NewPrice, 135);
    EXPECT_NEAR(cement->NewPrice, 565 / 1.13, 1e-9);
}

TEST_F(PriceLoadTest, SearchAndReset) {
    TLoadColumns cols;
    // Search goes by text alone, so the rows priced 0 and 四百, which the matcher skips, are counted
    // too.
    EXPECT_EQ(FilterSourceTable(Sheet, cols, QStringLiteral("水泥")).Rows.size(), 4u);
    EXPECT_EQ(FilterSourceTable(Sheet, cols, QStringLiteral("R1")).Rows.size(), 1u);
    // Search respects letter case, whereas the matcher ignores it.
    EXPECT_EQ(FilterSourceTable(Sheet, cols, QStringLiteral("r1")).Rows.size(), 0u);
    EXPECT_EQ(FilterSourceTable(Sheet, cols, QStringLiteral("单价")).Rows.size(), 0u);  // the price is not searched
    // An empty search text gives back the whole table, heading row included.
    EXPECT_EQ(FilterSourceTable(Sheet, cols, QString()).Rows.size(), Sheet.Rows.size());
}

TEST_F(PriceLoadTest, WorkbooksWrittenByOtherProgramsAndAProjectFile) {
    const QString xlsx = tmp.filePath(QStringLiteral("价格.xlsx"));
    // The script fills rows 1, 2 and 4 and never touches row 3. The doubled backslash leaves the
    // escape for Python to turn into a line feed inside the cell, and column 53 (BA) makes the
    // sheet wider than two-letter names starting with A.
    ASSERT_TRUE(python({QStringLiteral("-c"),
                        QStringLiteral("import openpyxl,sys\n"
                                       "wb=openpyxl.Workbook(); ws=wb.active; ws.title='材料'\n"
                                       "ws.append(['序号','编码','名称','规格','单位','单价'])\n"
                                       "ws.append([1,'C1','水泥 32.5',None,'t',410.5])\n"
                                       "ws.cell(row=4,column=3,value='钢筋\\n线材'); ws.cell(row=4,column=6,value=4000)\n"
                                       "ws.cell(row=4,column=53,value='BA列')\n"
                                       "wb.create_sheet('机械').append(['x'])\n"
                                       "wb.save(sys.argv[1])\n"),
                        xlsx}));
    TPriceSourceTable t;
    QStringList sheets;
    QString error;
    // Only the sheet at index 0 is read into the table, but the names of both are returned.
    ASSERT_TRUE(ReadSheetTable(xlsx, 0, t, &sheets, &error)) << error.toStdString();
    EXPECT_EQ(sheets, QStringList({QStringLiteral("材料"), QStringLiteral("机械")}));
    // The empty third row stays an empty row.
    ASSERT_EQ(t.Rows.size(), 4u);
    EXPECT_EQ(t.Cell(0, 6), QStringLiteral("单价"));
    EXPECT_EQ(t.Cell(1, 6), QStringLiteral("410.5"));
    EXPECT_TRUE(t.Rows[2].isEmpty());
    EXPECT_EQ(t.Cell(3, 3), QStringLiteral("钢筋线材"));  // line feeds removed
    EXPECT_EQ(t.Captions.size(), 53);
    // Captions are a plain list counted from 0, so column 53 of Cell is caption 52.
    EXPECT_EQ(t.Captions.value(51), QStringLiteral("AZ"));
    EXPECT_EQ(t.Captions.value(52), QStringLiteral("BA"));
    EXPECT_EQ(t.Cell(3, 53), QStringLiteral("BA列"));
    EXPECT_EQ(TPriceLoadMatcher(t, {}, {}).Find(*cement), 1);

    // An xls from LibreOffice reads the same.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without LibreOffice on the machine this part is passed over and the test goes on.
    if (!soffice.isEmpty()) {
        QProcess p;
        // A user profile inside the temporary folder keeps the conversion apart from the user's
        // own settings and from an office instance already running. The result lands beside the
        // source under the same base name.
        p.start(soffice, {QStringLiteral("--headless"), QStringLiteral("-env:UserInstallation=file://") + tmp.filePath(QStringLiteral("lo")),
                          QStringLiteral("--convert-to"), QStringLiteral("xls"), QStringLiteral("--outdir"), tmp.path(), xlsx});
        ASSERT_TRUE(p.waitForFinished(180000));
        TPriceSourceTable x;
        ASSERT_TRUE(ReadSheetTable(tmp.filePath(QStringLiteral("价格.xls")), 0, x, nullptr, &error)) << error.toStdString();
        ASSERT_EQ(x.Rows.size(), 4u);
        EXPECT_EQ(x.Cell(1, 3), QStringLiteral("水泥 32.5"));
        EXPECT_EQ(x.Cell(1, 6), QStringLiteral("410.5"));
        EXPECT_EQ(x.Cell(3, 53), QStringLiteral("BA列"));
    }
    // A file that is no workbook: the reader's message.
    const QString junk = tmp.filePath(QStringLiteral("坏.xlsx"));
    app::test::writeAll(junk, "no workbook");
    EXPECT_FALSE(ReadSheetTable(junk, 0, t, nullptr, &error));
    EXPECT_FALSE(error.isEmpty());

    // Another project's whole-project resources: A code .. G remark, price at 3 decimals.
    model::TBasicList* whole = model::SummaryOf(file.StructRoot());
    TBasicItem* wholeCement = test_support::SummaryLineOf(whole, QStringLiteral("C0111"));
    ASSERT_TRUE(wholeCement);
    wholeCement->SetNewPrice(412.34567);
    wholeCement->Brand = QStringLiteral("海螺");
    // The project is calculated again before saving, as the changed price has to reach RealPrice,
    // which the check below reads.
    ASSERT_TRUE(file.StructRoot()->Calc());
    const QString yss = tmp.filePath(QStringLiteral("别的工程.yss"));
    ASSERT_TRUE(file.Savetofile(yss));
    TPriceSourceTable pt;
    QString name;
    ASSERT_TRUE(ReadProjectTable(yss, pt, &name, &error)) << error.toStdString();
    EXPECT_EQ(pt.Captions.value(4), QStringLiteral("价格"));
    // Stays -1 when no row has the code, so the ASSERT below stops the test before a bad row index
    // is used.
    int at = -1;
    for (int r = 0; r < int(pt.Rows.size()); ++r)
        if (pt.Cell(r, 1) == QStringLiteral("C0111"))
            at = r;
    ASSERT_GE(at, 0);
    // The expected text is built from the item's own RealPrice; a value of 412.34567 would read
    // 412.346.
    EXPECT_EQ(pt.Cell(at, 5), rtl::FloatToStr(model::RoundFloat(3, wholeCement->RealPrice)));
    EXPECT_EQ(pt.Cell(at, 6), QStringLiteral("海螺"));
    EXPECT_FALSE(ReadProjectTable(tmp.filePath(QStringLiteral("无.yss")), pt, &name, &error));
    EXPECT_EQ(error, QStringLiteral("打开工程文件失败."));
}

// Rows that each hold one cell in column XFD: read sparse, a small one loads with its column
// count; one whose rows span more cells than the grid holds is refused, naming the file.
TEST(PriceLoadSheet, RowsWithOneFarCellStaySparseOrAreRefused) {
    QTemporaryDir tmp;
    const QString small = tmp.filePath(QStringLiteral("远列.xlsx"));
    const QString bomb = tmp.filePath(QStringLiteral("远列炸弹.xlsx"));
    ASSERT_TRUE(qv::workbook::test::makeWorkbook({QStringLiteral("farcolumns"), small, QStringLiteral("20")}));
    // The last argument is the number of rows. 60000 rows reaching to column 16384 span about 983
    // million cells, although each row holds only one.
    ASSERT_TRUE(qv::workbook::test::makeWorkbook({QStringLiteral("farcolumns"), bomb, QStringLiteral("60000")}));
    TPriceSourceTable t;
    QString error;
    ASSERT_TRUE(ReadSheetTable(small, 0, t, nullptr, &error)) << error.toStdString();
    ASSERT_EQ(t.Rows.size(), 20u);
    // XFD is 24 * 676 + 6 * 26 + 4 = 16384. The captions cover the full width while each row
    // stores just the cells it has.
    EXPECT_EQ(t.Captions.size(), 16384);
    EXPECT_EQ(t.Cell(19, 16384), QStringLiteral("20"));
    EXPECT_EQ(t.Rows[19].cells().size(), 1u);
    EXPECT_FALSE(ReadSheetTable(bomb, 0, t, nullptr, &error));
    EXPECT_TRUE(error.contains(bomb)) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
}

}  // namespace
}  // namespace qv::tools::pricing::test
