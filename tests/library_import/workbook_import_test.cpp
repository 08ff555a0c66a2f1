// The workbook importers over workbooks written by openpyxl (Debian's python), into real
// library documents.

#include "app/system/model_classes.h"
#include "documents/files/basic_file.h"
#include "documents/files/bill_file.h"
#include "libraries/import/basic_excel_import.h"
#include "libraries/import/guidance_excel_import.h"
#include "libraries/import/workbook_sheet.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/workbook/workbook_reader.h"
#include "tests/platform/workbook/workbook_test_support.h"

#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

// Runs the Python script with the kind and the target path. The result is false when Python does
// not start, needs more than 120 seconds or exits with a code other than 0; the exit code is read
// only once the process has finished.
bool makeWorkbook(const QString& kind, const QString& path) {
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QV_SOURCE_DIR "/tests/library_import/make_workbooks.py"), kind, path});
    return p.waitForFinished(120000) && p.exitCode() == 0;
}

class WorkbookImportTest : public ::testing::Test {
protected:
    void SetUp() override { app::RegisterModelClasses(); }
    // EXPECT is used because ASSERT needs a function that returns void. After a failed script the
    // path is still returned, and the test then stops at its own assertion on Open.
    QString book(const QString& kind) {
        const QString path = tmp.filePath(kind + QStringLiteral(".xlsx"));
        EXPECT_TRUE(makeWorkbook(kind, path));
        return path;
    }
    // The test framework makes a new fixture object for each test, so workbooks of different tests
    // cannot collide, and the directory goes away with the object.
    QTemporaryDir tmp;
};

TEST(ColumnLetterTest, NamesColumnsAsSpreadsheetsDo) {
    // Column letters count in base 26 without a zero digit, so the risky values are where a letter
    // is added: 26 is Z and 27 is AA, 702 = 26 × 26 + 26 is ZZ and 703 is AAA.
    const std::pair<int, const char*> cases[] = {{1, "A"}, {26, "Z"}, {27, "AA"}, {30, "AD"}, {52, "AZ"}, {53, "BA"}, {702, "ZZ"}, {703, "AAA"}};
    for (const auto& [n, text] : cases)
        EXPECT_EQ(ColumnLetter(n), QLatin1String(text)) << n;
}

TEST_F(WorkbookImportTest, SheetGridReadsValuesAsTextOverTheUsedRange) {
    workbook::TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(book(QStringLiteral("resources")))) << reader.LastError().toStdString();
    // The flag is false here and true in the guidance test, where it leaves out a hidden sheet.
    EXPECT_EQ(SheetNames(reader, false), QStringList({QStringLiteral("工料机"), QStringLiteral("第二页")}));
    TSheetGrid grid;
    QString error;
    ASSERT_TRUE(ReadSheetGrid(reader, 0, TCellText::Value, grid, error)) << error.toStdString();
    EXPECT_EQ(grid.rows.size(), 4u);
    EXPECT_EQ(grid.ColumnCount(), 30);  // A to AD
    // Rows and columns count from 0, so this is column B of the second row held in the grid.
    EXPECT_EQ(grid.rows[1][1], QStringLiteral("12"));  // a number code reads as its text
    EXPECT_EQ(grid.rows[2][6], QStringLiteral("500.5"));
    EXPECT_GT(grid.widths[2], grid.widths[1]);
}

// One cell far out made the grid rows x columns empty cells (20 000 x 702, and 1 048 576 x
// 16 384 from a 4.8 kB file): the grid holds the cells present.
TEST_F(WorkbookImportTest, OneFarCellMakesNoHugeGrid) {
    // LastRow counts from 0 and Columns from 1: 19999 is sheet row 20 000, and 702 columns end at
    // ZZ. The second file reaches the last row and column of the xlsx format.
    const struct {
        const char* File;
        int LastRow, Columns;
    } cases[] = {{"grid-zz20000.xlsx", 19999, 702}, {"grid-one-far-cell.xlsx", 1048575, 16384}};
    for (const auto& c : cases) {
        workbook::TWorkbookReader reader;
        ASSERT_TRUE(reader.Open(QStringLiteral(QV_SOURCE_DIR "/tests/library_import/fixtures/") +
                                QLatin1String(c.File)))
            << reader.LastError().toStdString();
        TSheetGrid grid;
        QString error;
        ASSERT_TRUE(ReadSheetGrid(reader, 0, TCellText::Value, grid, error)) << error.toStdString();
        EXPECT_EQ(grid.ColumnCount(), c.Columns) << c.File;
        ASSERT_EQ(grid.rows.size(), 2u) << c.File;
        // rowNumbers gives the sheet row, from 0, of each row held. Two entries therefore stand
        // for the whole sheet, and code that needs a real row number must go through this list
        // rather than use the index in rows.
        EXPECT_EQ(grid.rowNumbers, (std::vector<int>{0, c.LastRow})) << c.File;
        EXPECT_FALSE(grid.rows[0].value(0).isEmpty()) << c.File;
        EXPECT_EQ(grid.rows[1].size(), c.Columns) << c.File;  // up to its one cell
        EXPECT_FALSE(grid.rows[1].value(c.Columns - 1).isEmpty()) << c.File;
        // The first row has no cell this far out; value() answers with empty text there.
        EXPECT_TRUE(grid.rows[0].value(c.Columns - 1).isEmpty()) << c.File;
    }
}

TEST_F(WorkbookImportTest, ResourceKindsByUnitAndTheImportModes) {
    workbook::TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(book(QStringLiteral("resources"))));
    TSheetGrid grid;
    QString error;
    ASSERT_TRUE(ReadSheetGrid(reader, 0, TCellText::Value, grid, error));
    std::vector<TExcelResourceRow> rows;
    for (const auto& cells : grid.rows) {
        // Rows are copied cell by cell through value(), which fills gaps with empty text. That
        // keeps each text at its sheet column, the position the mapping refers to.
        QStringList dense;
        for (int c = 0; c < cells.size(); ++c)
            dense << cells.value(c);
        // Every row starts as 主材, a kind none of the three checked rows should keep, so the
        // expectations below show that RecognizeTypes really set it.
        rows.push_back({false, QStringLiteral("主材"), dense});
    }
    const TExcelMapping mapping = DefaultExcelMapping();
    // The kind is derived from the text in the units column, which is why the mapping is needed
    // before the import itself.
    RecognizeTypes(rows, mapping[efUnits]);
    EXPECT_EQ(rows[1].kind, QStringLiteral("人工"));
    EXPECT_EQ(rows[2].kind, QStringLiteral("机械"));
    EXPECT_EQ(rows[3].kind, QStringLiteral("材料"));
    rows[0].excluded = true;  // the heading row
    // A kind that matches no page, to show that such a row is dropped without failing the import.
    rows[3].kind = QStringLiteral("other");

    // Replace: five pages, also the empty ones; the target is untouched until OK.
    documents::TBasicFile target, own;
    QString message;
    // With false the result goes into own and target is only passed along; with true, further
    // down, the rows go straight into target.
    ASSERT_TRUE(ImportExcelResources(rows, mapping, false, target, own, {}, message));
    model::TStructRoot* r = own.StructRoot();
    ASSERT_EQ(r->NodeCount(), 5);
    QStringList titles;
    for (int i = 0; i < 5; ++i)
        titles << static_cast<model::TSheetNode*>(r->Nodes(i))->GetTitle();
    EXPECT_EQ(titles, ResourcePageTitles());
    ASSERT_EQ(r->Nodes(0)->NodeCount(), 1);
    model::TObjectNode* labour = r->Nodes(0)->Nodes(0);
    EXPECT_EQ(labour->Attrib, model::saRG);
    EXPECT_EQ(labour->OwnData()->Code, QStringLiteral("12"));
    EXPECT_EQ(labour->OwnData()->Name, QStringLiteral("综合工日"));
    // The three prices differ on purpose, so a mix-up of columns shows. The rated and budget
    // prices are in the node's own data, while the market price is read through View.
    EXPECT_DOUBLE_EQ(labour->OwnData()->Price, 100);     // 定额价 G
    EXPECT_DOUBLE_EQ(labour->View->Price, 120);          // 市场价 H
    EXPECT_DOUBLE_EQ(labour->OwnData()->BudgetPrice, 110);  // 预算价 I
    EXPECT_EQ(r->Nodes(2)->NodeCount(), 1);
    EXPECT_EQ(r->Nodes(1)->NodeCount(), 0);  // the row of no known kind imports nothing
    // A new library has three pages; five here would mean that the replace had already written to
    // the target.
    EXPECT_EQ(target.StructRoot()->NodeCount(), 3);

    // Append: the library's pages keep their items; 主材 and 设备 are appended.
    rows[3].kind = QStringLiteral("材料");
    // The target grows from three pages to five, and the 材料 row, now of a known kind again, lands
    // on page 1.
    ASSERT_TRUE(ImportExcelResources(rows, mapping, true, target, own, {}, message));
    model::TStructRoot* t = target.StructRoot();
    ASSERT_EQ(t->NodeCount(), 5);
    EXPECT_EQ(static_cast<model::TSheetNode*>(t->Nodes(3))->GetTitle(), QStringLiteral("主材"));
    EXPECT_EQ(t->Nodes(1)->NodeCount(), 1);
    EXPECT_DOUBLE_EQ(t->Nodes(1)->Nodes(0)->OwnData()->BudgetPrice, 0);  // "n/a" reads as 0
    // A second append finds the pages already there and adds none, but it does not merge equal
    // items: page 1 goes from one item to two.
    ASSERT_TRUE(ImportExcelResources(rows, mapping, true, target, own, {}, message));
    EXPECT_EQ(t->NodeCount(), 5);
    EXPECT_EQ(t->Nodes(1)->NodeCount(), 2);  // appended after the existing ones
}

// Rations of a library built in code, looked up by code as the ration libraries answer.
struct TRationShelf {
    documents::TBillFile bills;
    // The shelf keeps these rations for its whole life; lookups hand out clones.
    std::vector<std::unique_ptr<model::TRationNode>> rations;
    TRationShelf() {
        for (int i = 1; i <= 20; ++i) {
            auto r = std::make_unique<model::TRationNode>();
            r->OwnData()->Code = QStringLiteral("1-%1").arg(i);
            r->OwnData()->Name = QStringLiteral("定额%1").arg(i);
            r->OwnData()->Units = QStringLiteral("m3");
            // The price equals the number in the code, so a price alone tells which ration was
            // found: 1-3 costs 3.
            r->OwnData()->Price = i;
            rations.push_back(std::move(r));
        }
    }
    // The returned function holds a pointer to this shelf, so the shelf must outlive it. Each hit
    // is a fresh clone that the caller owns, and an unknown code such as 9-9 gives nullptr.
    TRationLookup lookup() {
        return [this](const QString& code) -> std::unique_ptr<model::TObjectNode> {
            for (auto& r : rations)
                if (r->OwnData()->Code == code)
                    return r->Clone();
            return nullptr;
        };
    }
    // Puts a bill on the page with this title and makes the page first if there is none, so two
    // calls with one title share a page. The returned pointer is owned by the tree in bills.
    model::TBillNode* addBill(const QString& page, const QString& code) {
        model::TStructRoot* root = bills.StructRoot();
        model::TObjectNode* p = nullptr;
        for (int i = 0; i < root->NodeCount(); ++i)
            if (static_cast<model::TSheetNode*>(root->Nodes(i))->GetTitle() == page)
                p = root->Nodes(i);
        if (!p) {
            auto s = std::make_unique<model::TSheetNode>();
            s->SetTitle(page);
            // The plain pointer is taken before the move, since s is empty afterwards; raw below
            // does the same for the bill.
            p = s.get();
            root->AddNode(std::move(s));
        }
        auto b = std::make_unique<model::TBillNode>();
        b->OwnData()->Code = code;
        auto* raw = b.get();
        p->AddNode(std::move(b));
        return raw;
    }
};

std::vector<TGuidanceRow> rowsOf(workbook::TWorkbookReader& reader, const QString& sheet) {
    TSheetGrid grid;
    QString error;
    // Guidance is read as display text, not as the values used for resources. EXPECT again stands
    // in for ASSERT, because the function returns a value.
    EXPECT_TRUE(ReadSheetGrid(reader, reader.SheetIndex(sheet), TCellText::Display, grid, error));
    std::vector<TGuidanceRow> rows;
    for (const workbook::TTextRow& cells : grid.rows) {
        QStringList dense;
        for (int c = 0; c < cells.size(); ++c)
            dense << cells.value(c);
        // No row is marked as excluded, so the importer also gets the sheet's heading row, if it
        // has one.
        rows.push_back({false, dense});
    }
    return rows;
}

TEST_F(WorkbookImportTest, GuidanceRowsBecomeHeadingsAndRations) {
    workbook::TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(book(QStringLiteral("guidance"))));
    EXPECT_EQ(SheetNames(reader, true), QStringList({QStringLiteral("指引")}));  // the hidden sheet has no tab
    TRationShelf shelf;
    model::TBillNode* b1 = shelf.addBill(QStringLiteral("010101 土方"), QStringLiteral("010101001"));
    model::TBillNode* b2 = shelf.addBill(QStringLiteral("010101 土方"), QStringLiteral("010101002"));
    // Gives the bill a record before the import, so the list below shows that new guidance
    // replaces the old instead of following it.
    auto old = std::make_unique<model::TBillZYItemRec>();
    old->fName = QStringLiteral("old");
    b1->AddZY(std::move(old));
    QString warning;
    ASSERT_TRUE(ImportGuidanceRows(rowsOf(reader, QStringLiteral("指引")), {}, QStringLiteral("0101"),
                                   shelf.bills.StructRoot(), shelf.lookup(), warning)) << warning.toStdString();
    // The eight-digit code found 010101001; its old guidance is gone.
    QStringList got;
    for (int i = 0; i < b1->ZyItemCount(); ++i)
        got << b1->ZyItems(i)->fCode + u':' + b1->ZyItems(i)->fName;
    // Each entry reads code:name. Headings have the code *, and rations take their name from the
    // lookup. The shelf ends at 1-20, so 9-9 is not found and is kept as a record with an empty
    // code and its text as the name.
    EXPECT_EQ(got, QStringList({"*:场地平整", "1-1:定额1", "1-2:定额2", "1-3:定额3", "*:余土外运",
                                "1-1:定额1", "1-2:定额2", "1-5:定额5", ":9-9"}));
    // Index 3 is 1-3, so price and unit were copied from the ration the lookup returned.
    EXPECT_DOUBLE_EQ(b1->ZyItems(3)->Price, 3);
    EXPECT_EQ(b1->ZyItems(3)->fUnits, QStringLiteral("m3"));
    // 1-4~5 and a trailing comma: 1-4, 1-5 and one empty record.
    ASSERT_EQ(b2->ZyItemCount(), 4);
    EXPECT_EQ(b2->ZyItems(2)->fCode, QStringLiteral("1-5"));
    // The trailing comma yields one last empty entry in the split, and that entry still becomes a
    // record.
    EXPECT_TRUE(b2->ZyItems(3)->fCode.isEmpty());
    EXPECT_TRUE(b2->ZyItems(3)->fName.isEmpty());
}

TEST_F(WorkbookImportTest, AMalformedRangeChangesNothing) {
    workbook::TWorkbookReader reader;
    ASSERT_TRUE(reader.Open(book(QStringLiteral("badrange"))));
    TRationShelf shelf;
    model::TBillNode* b1 = shelf.addBill(QStringLiteral("010101 土方"), QStringLiteral("010101001"));
    auto old = std::make_unique<model::TBillZYItemRec>();
    old->fName = QStringLiteral("kept");
    b1->AddZY(std::move(old));
    QString warning;
    // One bad range fails the whole import. The old record must survive, so guidance may not be
    // cleared before the ranges have been checked.
    EXPECT_FALSE(ImportGuidanceRows(rowsOf(reader, QStringLiteral("指引")), {}, QStringLiteral("0101"),
                                    shelf.bills.StructRoot(), shelf.lookup(), warning));
    // The message opens with the faulty entry itself and is compared in full, so any change of
    // wording has to be made here too.
    EXPECT_EQ(warning, QStringLiteral("1-x~3格式出错，你可以这样写 1-1～1-20 表示1-1 到1-20的定额"));
    ASSERT_EQ(b1->ZyItemCount(), 1);
    EXPECT_EQ(b1->ZyItems(0)->fName, QStringLiteral("kept"));
}

TEST(GuidanceTextTest, EntriesAndRanges) {
    // Blanks at the ends go, the Chinese separators 、 and ， become plain commas, and the 换 after a
    // code is dropped.
    EXPECT_EQ(CleanRationText(QStringLiteral(" 1-1、1-3，1-5换 ")), QStringLiteral("1-1,1-3,1-5"));
    // Empty fields count: a trailing comma gives a last empty entry, and two commas in a row give
    // one between them. Quotes keep a comma inside its field, while an empty text gives no entries
    // at all rather than one empty entry.
    EXPECT_EQ(SplitDelimited(QStringLiteral("1-1,1-3,")), QStringList({"1-1", "1-3", ""}));
    EXPECT_EQ(SplitDelimited(QStringLiteral("a,,b")), QStringList({"a", "", "b"}));
    EXPECT_EQ(SplitDelimited(QStringLiteral("\"x,y\",z")), QStringList({"x,y", "z"}));
    EXPECT_EQ(SplitDelimited(QString()), QStringList());
    // A NUL in a cell ends its text (the split once stood on it for ever).
    EXPECT_EQ(SplitDelimited(QString::fromUtf8("1-1,1-2\0,1-3", 12)), QStringList({"1-1", "1-2"}));
    // The length is passed because the text would otherwise end at the NUL: one NUL and three
    // characters make 4. The literal is in two pieces because \0 followed by the digit 1 would be
    // read as a single octal escape.
    EXPECT_EQ(SplitDelimited(QString::fromUtf8("\0" "1-1", 4)), QStringList());
    struct Case { const char* entry; bool ok; int count; const char* first; const char* last; };
    // An end without a prefix takes that of the start, so 1-1~20 equals 1-1~1-20. A reversed range
    // succeeds with no codes, while a start without a dash fails. The limit is on the number of
    // codes, not on the end value: 999 codes pass and 1000 fail, yet the two codes next to the
    // largest integer pass.
    const Case cases[] = {
        {"1-1~1-20", true, 20, "1-1", "1-20"}, {"1-1~20", true, 20, "1-1", "1-20"},
        {"1-5~3", true, 0, "", ""},           {"2-1", true, 1, "2-1", "2-1"},
        {"1-x~3", false, 0, "", ""},          {"1~3", false, 0, "", ""},
        {"1-1~1000", false, 0, "", ""},       {"1-1~999", true, 999, "1-1", "1-999"},
        // A range up to the largest integer ends there (the count once ran past it).
        {"1-2147483646~2147483647", true, 2, "1-2147483646", "1-2147483647"},
    };
    for (const Case& c : cases) {
        // Both outputs are new for each case, so codes from an earlier entry cannot enter the
        // count.
        QStringList codes;
        QString warning;
        EXPECT_EQ(ExpandRationEntry(QString::fromUtf8(c.entry), codes, warning), c.ok) << c.entry;
        EXPECT_EQ(codes.size(), c.count) << c.entry;
        // first() and last() must not be called on an empty list, so cases without codes stop at
        // the count.
        if (c.count > 0) {
            EXPECT_EQ(codes.first(), QString::fromUtf8(c.first));
            EXPECT_EQ(codes.last(), QString::fromUtf8(c.last));
        }
    }
}

// The library windows hold every row's cells up to its last one: rows that each hold one cell in
// column XFD, beyond what they may span, are refused with the file's name instead of taking
// gigabytes.
TEST(WorkbookSheetGrid, RowsSpanningTooManyCellsAreRefusedNamingTheFile) {
    QTemporaryDir tmp;
    const QString bomb = tmp.filePath(QStringLiteral("远列.xlsx"));
    // The full qualification is needed because this file has its own makeWorkbook with other
    // parameters.
    ASSERT_TRUE(qv::workbook::test::makeWorkbook({QStringLiteral("farcolumns"), bomb, QStringLiteral("60000")}));
    workbook::TWorkbookReader reader;
    // Opening the file succeeds; the refusal comes only when the grid is read. A single cell in
    // the last column is accepted, as the test with one far cell shows, so it is the sum over the
    // rows that counts.
    ASSERT_TRUE(reader.Open(bomb)) << reader.LastError().toStdString();
    TSheetGrid grid;
    QString error;
    EXPECT_FALSE(ReadSheetGrid(reader, 0, TCellText::Value, grid, error));
    EXPECT_TRUE(error.contains(reader.FileName())) << error.toStdString();
    EXPECT_TRUE(error.contains(QStringLiteral("过大"))) << error.toStdString();
    // A refused sheet leaves no partly filled grid behind.
    EXPECT_TRUE(grid.rows.empty());
}

}  // namespace
}  // namespace qv::libraries
