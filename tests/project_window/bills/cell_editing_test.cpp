/*
 * Checks cell editing in the bill grid at three points: whether a cell may be edited, what a typed
 * text does to its row, and which columns come next. The permission checks need no project, just
 * row facts and a column definition. The commit checks run on a small project built afresh for
 * each test; commits inside one test change the same rows and file options, so their order
 * matters. Cells are addressed by numeric column id.
 */
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/structure/budget_column.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "project_window/bills/cell_editing.h"
#include "project_window/bills/column_sets.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

TEST(EditingDecisionTest, KindsLocksAndColumnsDecide) {
    model::TBudgetColumn set;
    UpgradeBillColumnSet(set);
    // GetColumns returns a pointer into the set, so the set has to outlive the definitions handed
    // to the checks.
    auto def = [&](int id) { return set.GetColumns(id); };
    TEditRowFacts bill;
    bill.Kind = model::saBill;
    TEditRowFacts division;
    division.Kind = model::saPart;
    TEditRowFacts ration;
    ration.Kind = model::saRation;
    struct Case {
        const char* what;
        TEditRowFacts facts;
        int id;
        bool allowed;
    } cases[] = {
        {"bill quantity expression", bill, 11, true},
        {"division quantity expression", division, 11, false},
        {"computed quantity", bill, 12, false},
        {"serial number", bill, 0, false},
        {"kind cell", bill, 64, false},
        {"norm labour fee (no effect)", ration, 24, false},
        {"audit other fee (no effect)", bill, 58, false},
        {"local cost is clicked", bill, 70, false},
        {"index item on a division", division, 67, false},
        {"index item on a ration", ration, 67, true},
        {"remark", division, 44, true},
    };
    // The lock flags keep their defaults in this table, so kind and column alone decide. The false
    // passed last says that the id is not a fee-item column.
    for (const Case& c : cases)
        EXPECT_EQ(AllowCellEdit(c.facts, c.id, def(c.id), false), c.allowed) << c.what;

    TEditRowFacts ro = bill;
    ro.ReadOnly = true;
    EXPECT_FALSE(AllowCellEdit(ro, 5, def(5), false));
    // CanEdit is false and both locks are set, yet column 5 stays open. The tender lock therefore
    // has to be weighed before a general refusal.
    TEditRowFacts tender = bill;
    tender.LockBill = tender.LockTender = true;
    tender.CanEdit = false;
    EXPECT_TRUE(AllowCellEdit(tender, 5, def(5), false));
    EXPECT_FALSE(AllowCellEdit(tender, 9, def(9), false));  // tender lock keeps only name and features
    EXPECT_FALSE(AllowCellEdit(tender, 11, def(11), false));
    TEditRowFacts provisional = ration;
    // Column 5 is the one the tender-locked bill above may still change; a provisional ration
    // whose unit is tender locked may not.
    provisional.Provisional = provisional.UnitTenderLocked = true;
    EXPECT_FALSE(AllowCellEdit(provisional, 5, def(5), false));
    TEditRowFacts zc;
    zc.Kind = model::saZC;
    zc.LibraryOrigin = zc.LockLibZcAmount = true;
    EXPECT_FALSE(AllowCellEdit(zc, 11, def(11), false));
    // A fee-item column is allowed; a column outside the set is not.
    EXPECT_TRUE(AllowCellEdit(bill, 72, nullptr, true));
    // Both calls pass a null definition, so the flag has to be settled before anything is read
    // from the definition.
    EXPECT_FALSE(AllowCellEdit(bill, 90, nullptr, false));

    // Selection column of style 8 only on bills.
    model::TColumn sel = *def(42);
    // The style is forced on a copy, which leaves the set as it was. Both calls use the same id
    // and definition, so the different answers come from the row kind.
    sel.fColumnStyle = model::TColumnStyle(8);
    EXPECT_TRUE(AllowCellEdit(bill, 42, &sel, false));
    EXPECT_FALSE(AllowCellEdit(ration, 42, &sel, false));

    // The kind list: whole entries, so a list naming 11 does not match kind 1.
    model::TColumn listed = *def(44);
    listed.fEnableAttrib = QStringLiteral("7\\8\\");
    EXPECT_FALSE(AllowCellEdit(bill, 44, &listed, false));
    EXPECT_FALSE(AllowCellEdit(ration, 44, &listed, false));
    TEditRowFacts blank;
    blank.Kind = model::saBlank;
    listed.fEnableAttrib = QStringLiteral("11\\");
    EXPECT_TRUE(AllowCellEdit(blank, 44, &listed, false));
    EXPECT_TRUE(KindListMatches(QStringLiteral("6\\11\\"), 11));
    EXPECT_FALSE(KindListMatches(QStringLiteral("11\\"), 1));
}

// Googletest creates a new fixture object per test, so file options, added rows and the CodeEntry
// callback do not leak from one test into the next.
class CommitTest : public ::testing::Test {
protected:
    // The project has to be built before Units[0] can be read. The context keeps the address of
    // the fixture's file, which is the one whose options the tests switch.
    void SetUp() override {
        project = test_support::BuildSmallProject(file);
        context.File = &file;
        context.Unit = project.Units[0];
    }
    // Commits a text as if typed into column id of row n; fee marks id as a fee-item column. When
    // a test goes on with the row afterwards, it should take Focus from the result if that is set.
    TCommitResult commit(TObjectNode* n, int id, const QString& text, bool fee = false) {
        return CommitCell(context, n, id, text, fee);
    }
    // The parent takes ownership, and the returned pointer is good as long as the row exists. The
    // address is read before the move because n is empty afterwards, and the kind is set before
    // the parent receives the row.
    TObjectNode* addLine(TObjectNode* parent, model::TNodeType type, model::TAttrib kind) {
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
        n->Attrib = kind;
        TObjectNode* raw = n.get();
        parent->AddNode(std::move(n));
        return raw;
    }

    // Members are destroyed in reverse order, so the context and the project go before the file
    // they were set up with.
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TCommitContext context;
};

TEST_F(CommitTest, QuantityExpressionsAreNormalisedAndDividedByTheUnitsRate) {
    TObjectNode* bill = project.FirstBill;
    TCommitResult r = commit(bill, 11, QStringLiteral("（1+2）*3"));
    EXPECT_TRUE(r.Changed);
    // The full-width bracket typed is stored as an ASCII one followed by a space. The result still
    // evaluates: (1+2)*3 gives 9.
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("( 1+2) *3"));
    EXPECT_DOUBLE_EQ(bill->View->GetAmount(), 9);

    TObjectNode* ration = project.FirstRation;
    // With UnitExchange on, a figure typed on a ration is divided by its UnitsRate, so 50 at a
    // rate of 100 is stored as (50)/100.
    file.FileCalcOption->UnitExchange = true;
    ration->View->UnitsRate = 100;
    commit(ration, 11, QStringLiteral("50"));
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("(50)/100"));
    // Committing the stored form again must not wrap it a second time into ((50)/100)/100.
    commit(ration, 11, QStringLiteral("(50)/100"));
    EXPECT_EQ(ration->View->AmountExpression, QStringLiteral("(50)/100"));
    // An empty text clears the expression and gets no division around it.
    commit(ration, 11, QString());
    EXPECT_EQ(ration->View->AmountExpression, QString());

    // A bill whose price stays: an expression that does not evaluate changes nothing.
    file.FileCalcOption->BillFixPriceAdjustAmount = true;
    bill->View->SetAmountExpression(QStringLiteral("4"));
    r = commit(bill, 11, QStringLiteral("1+*"));
    EXPECT_FALSE(r.Changed);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("4"));
    // Zero is a valid result and must be stored; it may not be mistaken for the failed evaluation
    // of 1+* above.
    r = commit(bill, 11, QStringLiteral("0"));
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("0"));

    // A locked bill keeps its expression.
    file.FileCalcOption->LockBill = true;
    r = commit(bill, 11, QStringLiteral("7"));
    // The lock answers with Revert, and the 0 from the previous commit stays.
    EXPECT_TRUE(r.Revert);
    EXPECT_EQ(bill->View->AmountExpression, QStringLiteral("0"));
}

TEST_F(CommitTest, CodesUnderANumberedDivisionAreLookedUpWithItsNumber) {
    TObjectNode* page = project.FirstBill->ParentNode();
    TObjectNode* division = addLine(page, model::ntPart, model::saPart);
    division->PartID = 3;
    TObjectNode* bill = addLine(division, model::ntBill, model::saBill);
    QStringList asked;
    // Takes the place of the library lookup: it records each code asked for and returns null,
    // which counts as no hit.
    context.CodeEntry = [&](TObjectNode*, const QString& code) {
        asked << code;
        return nullptr;
    };
    // The short code gets the division's PartID in front and is asked for as 3-12, while the
    // nine-digit code is passed on as typed.
    commit(bill, 4, QStringLiteral("12"));
    commit(bill, 4, QStringLiteral("010101001"));
    EXPECT_EQ(asked, (QStringList{QStringLiteral("3-12"), QStringLiteral("010101001")}));

    // A self-made row without library hit keeps the code typed.
    bill->Origin = model::OtTemp;
    const TCommitResult r = commit(bill, 4, QStringLiteral("自编1"));
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(bill->View->GetCode(), QStringLiteral("自编1"));
}

TEST_F(CommitTest, MainMaterialNamesSplitIntoNameAndSpec) {
    TObjectNode* zc = addLine(project.FirstBill, model::ntBasic, model::saZC);
    file.FileCalcOption->BasicNameSplit = true;
    TCommitResult r = commit(zc, 5, QStringLiteral("钢筋 HRB400"));
    ASSERT_TRUE(r.Focus);
    EXPECT_EQ(r.Focus->View->Name, QStringLiteral("钢筋"));
    EXPECT_EQ(r.Focus->View->SpecName, QStringLiteral("HRB400"));
    EXPECT_EQ(r.Focus->ParentNode(), project.FirstBill);
    file.FileCalcOption->BasicNameSplit = false;
    // Goes on from Focus, not from zc. With the split off, the space no longer divides the text:
    // the whole of it becomes the name and the spec is empty.
    r = commit(r.Focus, 5, QStringLiteral("水泥 P.O"));
    ASSERT_TRUE(r.Focus);
    EXPECT_EQ(r.Focus->View->Name, QStringLiteral("水泥 P.O"));
    EXPECT_TRUE(r.Focus->View->SpecName.isEmpty());
}

TEST_F(CommitTest, AUnitPriceTypedUnderABillMakesAProvisionalRation) {
    TObjectNode* bill = project.FirstBill;
    TObjectNode* blank = addLine(bill, model::ntObject, model::saBlank);
    // The blank row is already counted here, so the one additional child must be the new ration.
    const int before = bill->NodeCount();
    const TCommitResult r = commit(blank, 72, QStringLiteral("35.5"), true);
    EXPECT_TRUE(r.Changed);
    ASSERT_EQ(bill->NodeCount(), before + 1);
    // The ration goes in directly before the blank row, which thereby stays the last child, ready
    // for the next entry.
    TObjectNode* ration = bill->Nodes(bill->IndexOf(blank) - 1);
    EXPECT_EQ(ration->Attrib, model::saRation);
    EXPECT_EQ(ration->View->Code, QStringLiteral("暂估"));
    EXPECT_EQ(ration->View->AmountExpression.toLower(), QStringLiteral("q"));
    // The typed 35.5 is held as the price of a single line under the ration.
    ASSERT_EQ(ration->NodefxCount(), 1);
    EXPECT_EQ(ration->Nodefxs(0)->View->Code, QStringLiteral("补"));
    EXPECT_DOUBLE_EQ(ration->Nodefxs(0)->View->Price, 35.5);
    EXPECT_EQ(bill->GetLastChild2(), blank);
}

TEST_F(CommitTest, TextsNumbersAndRefusedChanges) {
    TObjectNode* bill = project.FirstBill;
    EXPECT_TRUE(commit(bill, 44, QStringLiteral("备注一")).Changed);
    EXPECT_EQ(bill->Remark, QStringLiteral("备注一"));
    // Typing the value already present is no change, so Changed is false the second time.
    EXPECT_FALSE(commit(bill, 44, QStringLiteral("备注一")).Changed);
    EXPECT_TRUE(commit(bill, 31, QStringLiteral("2.5")).Changed);
    EXPECT_DOUBLE_EQ(bill->View->A_dj, 2.5);
    EXPECT_FALSE(commit(bill, 31, QStringLiteral("abc")).Changed);  // a bad number keeps the value
    EXPECT_DOUBLE_EQ(bill->View->A_dj, 2.5);
    EXPECT_TRUE(commit(bill, 41, QStringLiteral("True")).Changed);
    EXPECT_TRUE(bill->View->A_XZ);
    file.FileCalcOption->LockBill = true;
    // Under LockBill these columns answer Revert, which differs from the bad number above, where
    // the result is just not Changed.
    for (int id : {3, 5, 6, 7, 8, 9})
        EXPECT_TRUE(commit(bill, id, QStringLiteral("改")).Revert) << id;
    EXPECT_EQ(bill->View->GetName(), QStringLiteral("挖一般土方"));
    // A ration under the locked bill is still edited.
    EXPECT_TRUE(commit(project.FirstRation, 5, QStringLiteral("机械挖土方")).Changed);
}

TEST_F(CommitTest, APriceOfALineWithoutSummaryItemChangesNothing) {
    TObjectNode* line = project.FirstResource;
    // The GUID matches no summary item, so a typed price has nowhere to go.
    line->GLJGUID = QStringLiteral("不存在的材料");
    const double before = line->View->Price;
    for (int id : {15, 19, 20}) {
        const TCommitResult r = commit(line, id, QStringLiteral("88"));
        EXPECT_FALSE(r.Changed) << id;
    }
    EXPECT_FALSE(commit(line, 72, QStringLiteral("88"), true).Changed);
    // Changed being false would not reveal a price written silently, so the value itself is
    // compared too.
    EXPECT_DOUBLE_EQ(line->View->Price, before);
}

TEST_F(CommitTest, NextInputColumns) {
    TObjectNode* bill = project.FirstBill;
    EXPECT_EQ(NextEditColumns(bill, 4).TabStops, std::vector<int>{11});
    EXPECT_EQ(NextEditColumns(bill, 5).TabStops, std::vector<int>{11});
    // A division goes on to column 9 where a bill goes to 11, in line with the decision table,
    // which closes column 11 on divisions.
    TObjectNode* division = addLine(bill->ParentNode(), model::ntPart, model::saPart);
    EXPECT_EQ(NextEditColumns(division, 5).TabStops, std::vector<int>{9});
    // 11 on a ration whose next row is a resource line: that row and the unit price column.
    const TNextEdit r = NextEditColumns(project.FirstRation, 11);
    EXPECT_EQ(r.Focus, project.FirstResource);
    // The vectors are compared element by element, so the order of the stops counts as well as the
    // ids.
    EXPECT_EQ(r.TabStops, std::vector<int>{kFeeUnitPriceId});
    EXPECT_EQ(NextEditColumns(bill, 19).TabStops, std::vector<int>{4});
    EXPECT_TRUE(NextEditColumns(bill, 44).All);
    EXPECT_EQ(NextEditColumns(project.FirstResource, 11).TabStops,
              (std::vector<int>{19, 15, 4, kFeeUnitPriceId}));
}

}  // namespace
}  // namespace qv::project_window
