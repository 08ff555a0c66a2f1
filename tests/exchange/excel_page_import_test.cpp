// "数据导入" over the small fixture project and libraries made in the test: the tree it
// builds, library lookups with their coefficient suffixes and cache, units, quantities and
// the automatic pricing of bills, appending and the start row.

#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "exchange/excel/excel_bill_match.h"
#include "exchange/excel/excel_import_session.h"
#include "exchange/excel/excel_page_import.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace qv::exchange {
namespace {

using model::TObjectNode;

// Gives each test a project, two saved libraries, an empty row table and a column map of its own,
// since gtest builds a new fixture object for every test. A test adds rows with row(), imports
// them with run() and compares the tree by shape() or node by node. A fatal failure in SetUp keeps
// the test body from running.
class ExcelPageImportTest : public ::testing::Test {
protected:
    void SetUp() override {
        test_support::RegisterClassesOnce();
        small = test_support::BuildSmallProject(file);
        unit = small.Units[0];
        // The two names are the Bid values given to the library items below; both places have to
        // agree for the unit's lookups to reach these libraries.
        unit->DataBaseIndexStr = QStringLiteral("R1;B1");
        page = unit->GetSheetNodes(0);
        ASSERT_TRUE(dir.isValid());
        {
            // The inner block ends the life of both builders before the saved files are loaded
            // below.
            test::TLibraryBuilder rations(model::ftRation);
            model::TSheetNode* p = rations.AddPage(rations.Root(), QStringLiteral("土方"));
            rations.AddLine(p, model::saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土"), QStringLiteral("m3"), 30);
            // The unit is 100m3 while the tests' sheets say m3 or 10m3, so this item shows which
            // unit an imported ration ends up with.
            rations.AddLine(p, model::saRation, QStringLiteral("1-2"), QStringLiteral("人工运土"), QStringLiteral("100m3"), 120);
            ASSERT_TRUE(rations.Save(dir.filePath(QStringLiteral("r.deks"))));
            test::TLibraryBuilder bills(model::ftBill);
            model::TSheetNode* b = bills.AddPage(bills.Root(), QStringLiteral("清单"));
            // A library bill has the nine-digit code; sheet rows may add three digits of their
            // own, as in 010101001001.
            bills.AddLine(b, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2"));
            ASSERT_TRUE(bills.Save(dir.filePath(QStringLiteral("b.qds"))));
        }
        // Pairs each file name with its Bid. The index is loaded through the pointer AddItem
        // returns, because the item itself has been moved into the database.
        for (const auto& [name, bid] : {std::pair{"r.deks", "R1"}, std::pair{"b.qds", "B1"}}) {
            auto item = std::make_unique<documents::TDataBaseItem>();
            item->SetLocalFileName(dir.filePath(QString::fromLatin1(name)));
            item->Bid = QString::fromLatin1(bid);
            item->Name = item->Bid;
            ASSERT_TRUE(db.AddItem(std::move(item))->LoadDataIndex());
        }
        // Column numbers count from 1, and 0 means the sheet has no such column. Unit is therefore
        // cell 3 of a row built by row(), Quantity cell 4 and ZhPrice cell 5. Code and Name keep
        // the map's own setting here.
        map.SetColumn(TExcelContent::Features, 0);
        map.SetColumn(TExcelContent::Unit, 4);
        map.SetColumn(TExcelContent::Quantity, 5);
        map.SetColumn(TExcelContent::ZhPrice, 6);
        map.SetColumn(TExcelContent::ZhTotal, 0);
    }
    // Rows of A..F: number, code, name, unit, quantity, composite unit price; typed as given.
    void row(const QString& AType, const QString& ACode, const QString& AName, const QString& AUnit = {},
             const QString& AQuantity = {}, const QString& APrice = {}) {
        // The row type is given ready-made, so tests that use this helper do not need
        // RecognizeRowTypes. The first cell, the number, stays empty.
        table.Rows.push_back({{QString(), ACode, AName, AUnit, AQuantity, APrice}, AType, false});
        table.ColumnCount = 6;
    }
    // Imports the current table into APage with a new importer each time, so nothing the importer
    // remembers passes from one call to the next. The table itself is kept: rows added before an
    // earlier call are read again.
    bool run(model::TSheetNode* APage, const TPageImportOptions& AOptions = {}) {
        TExcelPageImport import(file, &db, table, map, AOptions);
        const bool ok = import.Run(APage, unit);
        // Copied out because the importer, which holds the message, ends with this call.
        error = import.Error();
        return ok;
    }
    // Lists the direct children as "attribute:code", one level deep. In the expected lists "6:" is
    // a division without a code, "7:010101001001" a bill, "8:1-1" a ration and "1:" a blank line.
    static QStringList shape(const TObjectNode* AParent) {
        QStringList s;
        for (int i = 0; i < AParent->NodeCount(); ++i) {
            const TObjectNode* c = AParent->Nodes(i);
            s << QString::number(c->Attrib) + u':' + c->View->GetCode();
        }
        return s;
    }

    // Declared first and so destroyed last: the folder with the library files is removed after the
    // database and the project are gone.
    QTemporaryDir dir;
    documents::TProjectFile file;
    test_support::TSmallProject small;
    // Points into the project owned by file, as page does; neither is to be deleted here.
    model::TStructNode* unit = nullptr;
    model::TSheetNode* page = nullptr;
    documents::TBudgetDataBase db;
    TExcelRowTable table;
    TExcelColumnMap map;
    QString error;
};

TEST_F(ExcelPageImportTest, DivisionBillAndRationsWithSuffixAndCache) {
    row(RowTypePart, QString(), QStringLiteral("土方工程"));
    row(RowTypeBill, QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"), QStringLiteral("100"));
    row(RowTypeRation, QStringLiteral("1-1"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("5"));
    // The same library item as in the row before, now with a suffix. The first ration has to keep
    // its coefficient of 1.0, so a repeated lookup must not hand out a shared node.
    row(RowTypeRation, QStringLiteral("1-1*r1.2"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("6"));
    // A capital R works like the small one.
    row(RowTypeRation, QStringLiteral("1-2*R1.1"), QStringLiteral("人工运土"), QStringLiteral("m3"), QStringLiteral("7"));
    ASSERT_TRUE(run(page)) << error.toStdString();
    ASSERT_EQ(shape(page), QStringList({"6:"}));
    TObjectNode* division = page->Nodes(0);
    EXPECT_EQ(division->View->GetName(), QStringLiteral("土方工程"));
    // The blank line closes the division, and the bill below gets one too: three rations and a
    // blank line make its four children.
    ASSERT_EQ(shape(division), QStringList({"7:010101001001", "1:"}));
    TObjectNode* bill = division->Nodes(0);
    // The twelve digits stay in the view, while the record's code is cut to the first nine.
    EXPECT_EQ(bill->FData->Code, QStringLiteral("010101001"));
    EXPECT_EQ(bill->View->GetName(), QStringLiteral("平整场地"));
    ASSERT_EQ(bill->NodeCount(), 4);
    EXPECT_EQ(bill->Nodes(3)->Attrib, model::saBlank);
    auto* first = dynamic_cast<model::TRationNode*>(bill->Nodes(0));
    auto* second = dynamic_cast<model::TRationNode*>(bill->Nodes(1));
    auto* third = dynamic_cast<model::TRationNode*>(bill->Nodes(2));
    // One check covers the three casts; a child that is no ration would give a null pointer and
    // crash the lines below.
    ASSERT_TRUE(first && second && third);
    // Library items keep the library's code; the suffix multiplies the labour coefficient.
    EXPECT_EQ(first->Origin, model::OtFile);
    EXPECT_DOUBLE_EQ(first->GetExData()->GetrgRate(), 1.0);
    EXPECT_DOUBLE_EQ(second->GetExData()->GetrgRate(), 1.2);
    EXPECT_DOUBLE_EQ(third->GetExData()->GetrgRate(), 1.1);
    EXPECT_EQ(first->View->AmountExpression, QStringLiteral("5"));
    // 100m3 in the library against m3 in the sheet: one unit.
    EXPECT_EQ(third->View->UnitsRate, 1);
}

TEST_F(ExcelPageImportTest, BillsBeforeAnyDivisionGoIntoADefaultDivisionWhenPagesRefuseBills) {
    row(RowTypeBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2"), QStringLiteral("1"));
    row(RowTypeRation, QStringLiteral("1-1"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("1"));
    // The project's rules decide which of two trees is right, so the test asks them instead of
    // fixing one outcome.
    const bool pagesTakeBills = file.CanAddChild(model::saSheet, model::saBill);
    ASSERT_TRUE(run(page));
    if (pagesTakeBills) {
        EXPECT_EQ(page->Nodes(0)->Attrib, model::saBill);
    } else {
        ASSERT_EQ(page->Nodes(0)->Attrib, model::saPart);
        EXPECT_EQ(page->Nodes(0)->View->GetName(), QStringLiteral("默认分部"));
        EXPECT_EQ(page->Nodes(0)->Nodes(0)->Attrib, model::saBill);
    }
}

TEST_F(ExcelPageImportTest, UnitsQuantitiesAndAutomaticPricing) {
    row(RowTypePart, QString(), QStringLiteral("一"));
    // Quantity 12 at a composite price of 35.5. With AutoPriceBill the bill gets an extra child 暂估
    // that carries this price.
    row(RowTypeBill, QStringLiteral("010101002"), QStringLiteral("挖土"), QStringLiteral("m3"), QStringLiteral("12"),
        QStringLiteral("35.5"));
    row(RowTypeBill, QStringLiteral("010101003"), QStringLiteral("运土"), QStringLiteral("m3"), QStringLiteral("3"),
        QStringLiteral("0"));
    // The library has 100m3 for this item. The sheet's 10m3 is what the ration must show, with a
    // multiple of 10.
    row(RowTypeRation, QStringLiteral("1-2"), QStringLiteral("人工运土"), QStringLiteral("10m3"), QStringLiteral("2"));
    row(RowTypeMaterial, QStringLiteral("ZC1"), QStringLiteral("钢管"), QStringLiteral("10kg"), QStringLiteral("5"));
    TPageImportOptions o;
    o.AutoPriceBill = true;
    // The quantity as a number, not as the bill's "Q" a norm item may be given instead.
    file.FileCalcOption->AddRationAmountQ = false;
    ASSERT_TRUE(run(page, o));
    TObjectNode* division = page->Nodes(0);
    TObjectNode* priced = division->Nodes(0);
    ASSERT_GE(priced->NodeCount(), 2);
    TObjectNode* est = priced->Nodes(0);
    EXPECT_EQ(est->View->GetCode(), QStringLiteral("暂估"));
    EXPECT_EQ(est->View->AmountExpression, QStringLiteral("12"));
    EXPECT_DOUBLE_EQ(est->View->Clf, 35.5);
    // The price is carried by one resource line: quantity 35.5 at a price of 1, which again gives
    // 35.5 for one unit of the bill.
    ASSERT_EQ(est->NodefxCount(), 1);
    EXPECT_EQ(est->Nodefxs(0)->View->AmountExpression, QStringLiteral("35.5"));
    EXPECT_DOUBLE_EQ(est->Nodefxs(0)->View->Price, 1);
    // A price of 0 adds nothing.
    TObjectNode* plain = division->Nodes(1);
    ASSERT_GE(plain->NodeCount(), 1);
    // The bill priced at 0 has its own ration as first child, with no 暂估 in front of it.
    EXPECT_NE(plain->Nodes(0)->View->GetCode(), QStringLiteral("暂估"));
    auto* ration = dynamic_cast<model::TRationNode*>(plain->Nodes(0));
    ASSERT_TRUE(ration);
    EXPECT_EQ(ration->View->GetUnits(), QStringLiteral("10m3"));
    EXPECT_EQ(ration->View->UnitsRate, 10);
    // A new main material of 10kg: the quantity times the unit's multiple.
    TObjectNode* zc = nullptr;
    // Walks on from the bill and stops at the first main material, so the test does not depend on
    // the level at which the importer places it.
    for (TObjectNode* n = plain; n && !zc; n = n->GetNext2())
        if (n->Attrib == model::saZC)
            zc = n;
    ASSERT_TRUE(zc);
    // The product stays an expression and is not worked out to 50.
    EXPECT_EQ(zc->View->AmountExpression, QStringLiteral("5*10"));
}

TEST_F(ExcelPageImportTest, TwiceWithoutAppendKeepsTheSecondRunAndStartRowSkipsRows) {
    row(RowTypePart, QString(), QStringLiteral("一"));
    row(RowTypeBill, QStringLiteral("010101001"), QStringLiteral("平整场地"), QStringLiteral("m2"), QStringLiteral("1"));
    // The session gathers the imports in a replacement page; the real page gets the result with
    // Finish.
    TExcelImportSession session(file, page);
    QString err;
    ASSERT_TRUE(session.ImportPage(page, &db, table, map, {}, &err));
    ASSERT_TRUE(session.ImportPage(page, &db, table, map, {}, &err));
    ASSERT_TRUE(session.Replacement());
    // One division and not two: without Append the second import takes the place of the first.
    EXPECT_EQ(shape(session.Replacement()), QStringList({"6:"}));
    TPageImportOptions append;
    append.Append = true;
    // Rows count from 1, so 2 skips the division row and begins at the bill.
    append.StartRow = 2;
    ASSERT_TRUE(session.ImportPage(page, &db, table, map, append, &err));
    // The first row is not read: the bill, with no division of this run, goes onto the page
    // behind what the earlier run built.
    ASSERT_EQ(session.Replacement()->NodeCount(), 2);
    EXPECT_EQ(session.Replacement()->Nodes(0)->NodeCount(), 2);  // the bill and the blank line
    EXPECT_EQ(session.Replacement()->Nodes(1)->Attrib, model::saBill);
    // A copy taken before Finish, so that a changed title would show. The page pointer is used
    // afterwards as well: Finish has to fill this page and not put another in its place.
    const QString title = page->Title;
    EXPECT_TRUE(session.Finish());
    EXPECT_EQ(page->Title, title);
    EXPECT_EQ(page->NodeCount(), 2);
    EXPECT_EQ(page->Nodes(0)->Attrib, model::saPart);
}

TEST_F(ExcelPageImportTest, SettingsComeBackAfterTheSession) {
    // HasAutoCalc starts as false while the other two start as true. The session must bring back
    // the earlier value of each, so simply switching everything on at the end would fail here.
    file.FileRule->HasAutoCalc = false;
    file.FileCalcOption->BillAutoincIdx = true;
    file.FileCalcOption->ExchangeBill = true;
    {
        // The inner block matters: the settings come back when the session is destroyed at its
        // end.
        TExcelImportSession session(file, page);
        EXPECT_FALSE(file.FileCalcOption->BillAutoincIdx);
        EXPECT_FALSE(file.FileCalcOption->ExchangeBill);
        EXPECT_FALSE(file.FileRule->HasAutoCalc);
    }
    EXPECT_TRUE(file.FileCalcOption->BillAutoincIdx);
    EXPECT_TRUE(file.FileCalcOption->ExchangeBill);
    EXPECT_FALSE(file.FileRule->HasAutoCalc);
}

TEST_F(ExcelPageImportTest, CoefficientLettersAndRenumbering) {
    // The node belongs to this unique_ptr and hangs in no project; the plain pointer below only
    // borrows it. The static_cast holds because ntRation was asked for.
    auto r = model::CreateObjectNode(model::ntRation);
    r->Attrib = model::saRation;
    auto* ration = static_cast<model::TRationNode*>(r.get());
    // Each letter is followed by its factor: R2 sets labour to 2, c3 material to 3 and z0.5 main
    // material to 0.5. Case does not matter for the R, and x9 must not disturb the three before
    // it.
    ApplyCodeCoefficients(ration, QStringLiteral("R2c3z0.5x9"), false);
    EXPECT_DOUBLE_EQ(ration->GetExData()->GetrgRate(), 2);
    EXPECT_DOUBLE_EQ(ration->GetExData()->GetclRate(), 3);
    EXPECT_DOUBLE_EQ(ration->GetExData()->GetzcRate(), 0.5);
    auto s = model::CreateObjectNode(model::ntRation);
    s->Attrib = model::saRation;
    auto* other = static_cast<model::TRationNode*>(s.get());
    // With the last argument true another set of letters applies: a2 sets the labour coefficient
    // and e5 that of main material.
    ApplyCodeCoefficients(other, QStringLiteral("a2e5"), true);
    EXPECT_DOUBLE_EQ(other->GetExData()->GetrgRate(), 2);
    EXPECT_DOUBLE_EQ(other->GetExData()->GetzcRate(), 5);

    row(RowTypePart, QString(), QStringLiteral("一"));
    row(RowTypeBill, QStringLiteral("010101001"), QStringLiteral("甲"), QStringLiteral("m2"), QStringLiteral("1"));
    row(RowTypeBill, QStringLiteral("010101002"), QStringLiteral("乙"), QStringLiteral("m2"), QStringLiteral("1"));
    // Only bills show line numbers and the numbers are not locked, so the import numbers the two
    // bills 1 and 2.
    file.FileCalcOption->ShowPartLineNo = false;
    file.FileCalcOption->ShowBillLineNo = true;
    file.FileCalcOption->LockLineNo = false;
    ASSERT_TRUE(run(page));
    EXPECT_EQ(page->Nodes(0)->Nodes(0)->LineNo, QStringLiteral("1"));
    EXPECT_EQ(page->Nodes(0)->Nodes(1)->LineNo, QStringLiteral("2"));
}

// An empty bill with a blank line at the page's end, as "清单匹配导入" fills.
TObjectNode* addEmptyBill(model::TSheetNode* APage, const QString& ACode, const QString& AName) {
    std::unique_ptr<TObjectNode> b = NewImportNode(model::saBill);
    b->View->SetCode(ACode);
    // Same split as in an imported bill: the full code in the view, nine characters in the record.
    b->FData->SetCode(ACode.left(9));
    b->View->SetName(AName);
    b->View->SetUnits(QStringLiteral("m2"));
    // A bill with just this blank line counts as empty, so its NodeCount is 1 and not 0.
    b->AddNode(NewImportNode(model::saBlank));
    // Taken before the move. The page owns the bill from then on, and the returned pointer is
    // valid as long as the page keeps it.
    TObjectNode* raw = b.get();
    APage->AddNode(std::move(b));
    // The code as typed, not the running number a new bill gets on its way in.
    raw->View->SetCode(ACode);
    return raw;
}

TEST_F(ExcelPageImportTest, MatchingImportBringsRationsIntoEmptyBillsByNineOrTwelveCharacters) {
    // The code ends in 999 and the sheet's in 001: the first nine characters agree, the twelve do
    // not.
    TObjectNode* empty = addEmptyBill(page, QStringLiteral("010101001999"), QStringLiteral("平整场地"));
    // Noted before any import, for the check at the end that this bill has not changed.
    const int filled = small.FirstBill->NodeCount();
    // The blank inside the name must not prevent the match with 平整场地.
    row(RowTypeBill, QStringLiteral("010101001001"), QStringLiteral("平整 场地"), QStringLiteral("m2"), QStringLiteral("10"));
    row(RowTypeRation, QStringLiteral("1-1*r2"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("5"));
    row(RowTypeMaterial, QStringLiteral("ZC1"), QStringLiteral("钢管"), QStringLiteral("kg"), QStringLiteral("3"));
    row(RowTypeRation, QStringLiteral("1-2"), QStringLiteral(""), QStringLiteral("m3"), QStringLiteral("5"));  // no name
    row(RowTypeBill, QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"), QStringLiteral("10"));
    row(RowTypeRation, QStringLiteral("1-2"), QStringLiteral("人工运土"), QStringLiteral("m3"), QStringLiteral("4"));
    TBillMatchOptions twelve;
    twelve.TwelveDigits = true;
    // The twelve-character run has to come first. It finds no bill and leaves the blank line
    // alone; after the nine-character run the bill would no longer be empty.
    TExcelBillMatch none(file, &db, table, map, twelve);
    none.ImportRations(page);
    EXPECT_EQ(empty->NodeCount(), 1);
    TExcelBillMatch nine(file, &db, table, map, {});
    nine.ImportRations(page);
    EXPECT_TRUE(nine.FailedBills.isEmpty());
    // Both occurrences of the bill row give their rations; the blank line stays last.
    ASSERT_EQ(shape(empty), QStringList({"8:1-1换", "8:1-2", "1:"}));
    auto* first = dynamic_cast<model::TRationNode*>(empty->Nodes(0));
    ASSERT_TRUE(first);
    EXPECT_DOUBLE_EQ(first->GetExData()->GetrgRate(), 2);
    ASSERT_EQ(first->NodeCount() > 0, true);
    // The material row behind the first ration becomes that ration's last child, not a child of
    // the bill.
    EXPECT_EQ(first->GetLastChild2()->Attrib, model::saZC);
    // A bill that holds rations already is left alone.
    EXPECT_EQ(small.FirstBill->NodeCount(), filled);
}

TEST_F(ExcelPageImportTest, QuantityMatchSetsBillsAndRationsButKeepsQExpressions) {
    TObjectNode* bill = addEmptyBill(page, QStringLiteral("010101001999"), QStringLiteral("平整场地"));
    // Two rations alike in code and name that differ in the quantity alone; one sheet row stands
    // against both.
    for (const char* expr : {"1", "Q*2"}) {
        std::unique_ptr<TObjectNode> r = NewImportNode(model::saRation);
        r->View->SetCode(QStringLiteral("1-1"));
        r->View->SetName(QStringLiteral("人工挖土"));
        r->View->AmountExpression = QString::fromLatin1(expr);
        // Inserted before the blank line, which keeps the last place; the rations end up at 0 and
        // 1 in the order of the list.
        bill->InsertNodeBefore(bill->GetLastChild2(), std::move(r));
    }
    row(RowTypeBill, QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"), QStringLiteral("12"));
    row(RowTypeRation, QStringLiteral("1-1"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("7"));
    TBillMatchOptions o;
    // With Code off the bill is still found, though its code ends in 999 and the row's in 001.
    o.Code = false;
    TExcelBillMatch match(file, &db, table, map, o);
    match.UpdateQuantities(page);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("12"));
    EXPECT_EQ(bill->Nodes(0)->View->AmountExpression, QStringLiteral("7"));
    // Q stands for the bill's quantity, so this ration follows the new 12 by itself (12 * 2 = 24);
    // writing 7 over it would cut that link.
    EXPECT_EQ(bill->Nodes(1)->View->AmountExpression, QStringLiteral("Q*2"));
}

// Quantities come from the cell's value, not from the text its number format shows; a text
// that groups its digits is that number; a quantity that is no number is reported by row.
TEST_F(ExcelPageImportTest, QuantitiesAreTheCellsValuesAndOthersAreReported) {
    row(RowTypePart, QString(), QStringLiteral("土方工程"));
    row(RowTypeBill, QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"),
        QStringLiteral("1,245.60"), QStringLiteral("1,234.50"));
    // Values counts cells from 0, so 4 is the quantity, which the column map calls 5. The price
    // cell gets no value, only its text.
    table.Rows.back().Values.set(4, QStringLiteral("1245.6"));  // as the workbook holds it
    row(RowTypeBill, QStringLiteral("010101001002"), QStringLiteral("平整场地"), QStringLiteral("m2"),
        QStringLiteral("388.06"));
    // The text is rounded to two places; the import has to take the unrounded 388.055.
    table.Rows.back().Values.set(4, QStringLiteral("388.055"));
    row(RowTypeBill, QStringLiteral("010101001003"), QStringLiteral("平整场地"), QStringLiteral("m2"),
        QStringLiteral("1,234.50"));  // a text cell
    row(RowTypeBill, QStringLiteral("010101001004"), QStringLiteral("平整场地"), QStringLiteral("m2"),
        QStringLiteral("暂定"));
    row(RowTypeBill, QStringLiteral("010101001005"), QStringLiteral("平整场地"), QStringLiteral("m2"),
        QStringLiteral("2*3"));
    // Built here and not through run(), because the warnings are read from the importer after the
    // import.
    TExcelPageImport import(file, &db, table, map, {});
    ASSERT_TRUE(import.Run(page, unit)) << import.Error().toStdString();
    TObjectNode* division = page->Nodes(0);
    // A grouped text loses its comma but keeps its last zero: 1,234.50 becomes 1234.50. A text
    // that is no number is still stored as the quantity.
    const char* expected[] = {"1245.6", "388.055", "1234.50", "暂定", "2*3"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(division->Nodes(i)->View->AmountExpression, QString::fromUtf8(expected[i])) << i;
    double price = 0;
    ASSERT_TRUE(division->Nodes(0)->GetValueByCode(QStringLiteral("综合单价"), price));
    EXPECT_DOUBLE_EQ(price, 1234.5);
    // The division is row 1, so the fourth bill is row 5. The expression 2*3 counts as a quantity
    // and is not reported.
    EXPECT_EQ(import.QuantityWarnings(), QStringList{QStringLiteral("第5行“暂定”")});
}

// Real bill lists: sub-total rows of any wording are left out by the recognition, and a bill's
// features written one per row under it join the bill with "清单名称下的行是项目特征".
TEST_F(ExcelPageImportTest, SubtotalRowsAndFeatureLinesOfRealBillLists) {
    // Recognition looks at codes and names, so this test sets their columns itself, counted from 1
    // like the others.
    map.SetColumn(TExcelContent::Code, 2);
    map.SetColumn(TExcelContent::Name, 3);
    auto sheetRow = [&](const QString& ACode, const QString& AName, const QString& AUnit = {},
                        const QString& AQuantity = {}, const QString& APrice = {}) {
        // The type stays empty for RecognizeRowTypes to fill in, unlike in row().
        table.Rows.push_back({QStringList{QString(), ACode, AName, AUnit, AQuantity, APrice}, QString(), false});
        table.ColumnCount = 6;
    };
    sheetRow(QString(), QStringLiteral("土方工程"), QString(), QString(), QString());
    sheetRow(QStringLiteral("010101001001"), QStringLiteral("平整场地"), QStringLiteral("m2"), QStringLiteral("100"));
    sheetRow(QString(), QStringLiteral("1.土壤类别：三类土"));
    sheetRow(QString(), QStringLiteral("2、弃土运距：5km"));
    sheetRow(QStringLiteral("1-1"), QStringLiteral("人工挖土"), QStringLiteral("m3"), QStringLiteral("5"));
    sheetRow(QString(), QStringLiteral("分部小计"), QString(), QString(), QStringLiteral("8000"));
    // The blanks between the characters must not hide the sub-total.
    sheetRow(QString(), QStringLiteral("本 页 合 计"));
    // A row with just a name, like the feature lines, but it comes after a ration and not directly
    // under a bill, so it has to open a new division.
    sheetRow(QString(), QStringLiteral("砌筑工程"));
    ASSERT_TRUE(RecognizeRowTypes(table, map, {}));
    EXPECT_TRUE(table.Rows[5].Excluded) << "分部小计";
    EXPECT_TRUE(table.Rows[6].Excluded) << "本页合计";
    EXPECT_EQ(table.Rows[2].RowType, RowTypePart) << "the recognition cannot tell; the import does";
    // Both runs read the same recognised table and write to the same page. Two divisions after the
    // second run show that it replaced the first run's result.
    for (const bool intoFeatures : {true, false}) {
        TPageImportOptions o;
        o.BillDownBlank = true;
        o.BillDownLineIntoInd = intoFeatures;
        ASSERT_TRUE(run(page, o)) << error.toStdString();
        ASSERT_EQ(shape(page), QStringList({"6:", "6:"})) << intoFeatures;
        EXPECT_EQ(page->Nodes(1)->View->GetName(), QStringLiteral("砌筑工程"));
        TObjectNode* bill = page->Nodes(0)->Nodes(0);
        ASSERT_EQ(bill->Attrib, model::saBill);
        EXPECT_EQ(shape(bill), QStringList({"8:1-1", "1:"}));
        if (intoFeatures) {
            // Feature lines are joined with a line break in the order of their rows, and the
            // bill's name stays as it was.
            EXPECT_EQ(bill->View->IndContent.Text(), QStringLiteral("1.土壤类别：三类土\r\n2、弃土运距：5km"));
        } else {
            // With the option off, the same lines are added to the name, with a break after the
            // original 平整场地.
            EXPECT_EQ(bill->View->GetName(), QStringLiteral("平整场地\r\n1.土壤类别：三类土\r\n2、弃土运距：5km"));
        }
    }
    // Without the option the lines stay divisions, as the rows say.
    ASSERT_TRUE(run(page, {}));
    // Rows 0, 2, 3 and 7 of the table, counted from 0; the two excluded sub-totals add no
    // division.
    EXPECT_EQ(shape(page).size(), 4);
}

}  // namespace
}  // namespace qv::exchange
