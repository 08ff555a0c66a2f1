// The edit rules of the three library grids, as tables over real nodes.

#include "libraries/windows/basic_library.h"
#include "libraries/windows/bill_library.h"
#include "libraries/windows/ration_library.h"
#include "model/nodes/basic_node.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;

// Checks which typed cell texts reach a node, where a new row is placed and how composition lines
// are counted, using nodes made by the library builder and no grid window. The Apply functions
// return whether something was stored, so each table pairs a typed text with that answer and the
// node is read afterwards. The cases of a table share one node and run in order: a case starts
// from what the earlier ones left behind, so moving one can change its expected answer.
class EditRulesTest : public ::testing::Test {
protected:
    test::TLibraryClasses classes;
};

// For example, the price "abc" is stored as 0, and the "0" typed next is then no change and
// returns false.
TEST_F(EditRulesTest, ResourceCellsStoreByTheirColumnsRule) {
    test::TLibraryBuilder lib(model::ftBasic);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
    TObjectNode* item = lib.AddLine(page, model::saCL, QStringLiteral("C001"), QStringLiteral("Steel"),
                                    QStringLiteral("t"), 5);
    // A recognizable key, so that the first case can show that it survives an edit that stores
    // nothing.
    item->GLJGUID = QStringLiteral("KEY");
    // The base for the tolerance case: 1.000000001 differs from 1 by too little to count as a
    // change.
    item->Data()->BudgetPrice = 1;
    struct Case {
        int column;
        const char* text;
        bool stored;
        bool newKey;
    } cases[] = {
        {kcName, "STEEL", false, false},        // a case-only change stores nothing
        {kcName, "钢筋", true, true},             // a new name gives a new key
        {kcSimpleName, "筋", true, false},       // the simple name keeps the key
        {kcCode, "C002", true, true},
        {kcPrice, "abc", true, false},           // no number: 0
        {kcPrice, "0", false, false},
        {kcBudgetPrice, "1.000000001", false, false},
        {kcKind, "2", false, false},             // a structure kind is refused
        {kcKind, "12", true, false},
        {kcGuid, "typed", false, false},
        {kcNumber, "9", false, false},
    };
    for (const Case& c : cases) {
        // The key is copied before each edit, because a case that renews it compares with the key
        // of the previous case and not with "KEY".
        const QString before = item->GLJGUID;
        EXPECT_EQ(ApplyBasicEdit(item, c.column, QString::fromUtf8(c.text)), c.stored) << c.column << c.text;
        if (c.newKey) {
            EXPECT_NE(item->GLJGUID, before) << c.text;
            // 36 characters is a GUID as text with its hyphens and without braces.
            EXPECT_EQ(item->GLJGUID.size(), 36);
        } else {
            EXPECT_EQ(item->GLJGUID, before) << c.text;
        }
    }
    EXPECT_EQ(item->Data()->Name, QStringLiteral("钢筋"));
    EXPECT_EQ(item->Data()->Price, 0);
    // Kind 12 was accepted and kind 2 refused, so the node ends as a machine line, and the row
    // text shows the kind as a word.
    EXPECT_EQ(item->Attrib, model::saJX);
    EXPECT_EQ(BasicRowTexts(item, 1)[kcKind], QStringLiteral("机械"));
    // With the last argument true even the name is closed for typing; the picture cell is closed
    // with false as well.
    EXPECT_FALSE(BasicCellEditable(item, kcName, true));
    EXPECT_FALSE(BasicCellEditable(item, kcPicture, false));
}

// Text that is no number is treated differently by column: the sort code refuses it and stays 7,
// while the amount takes it as 0 and reports a change. Retyping the same name or code stores
// nothing.
TEST_F(EditRulesTest, RationCellsStoreByTheirColumnsRule) {
    test::TLibraryBuilder lib(model::ftRation);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
    TObjectNode* ration = lib.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("挖土方"));
    ration->SortCode = 7;
    ration->Data()->Amount = 1;
    struct Case {
        int column;
        const char* text;
        bool stored;
    } cases[] = {
        {rcSortCode, "abc", false},          // no number: the sort code stays
        {rcSortCode, "8", true},
        {rcAmount, "1.000000001", false},
        {rcAmount, "abc", true},             // no number: 0
        {rcName, "挖土方", false},
        {rcCode, "1-1", false},
        {rcCode, "1-2", true},
        {rcKind, "9", false},
        {rcDcCode, "D1", false},             // resource lines only
        {rcIndexItem, "IDX", true},
        {rcGlf, "2.5", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ApplyRationEdit(ration, c.column, QString::fromUtf8(c.text)), c.stored) << c.column << c.text;
    EXPECT_EQ(ration->SortCode, 8);
    EXPECT_EQ(ration->Data()->Amount, 0);
    EXPECT_EQ(ration->Data()->Code, QStringLiteral("1-2"));
    // 2.5 has an exact binary form, so comparing for equality is sound here.
    EXPECT_EQ(ration->View->Glf, 2.5);
    EXPECT_FALSE(RationCellEditable(ration, rcDcCode, false));
    EXPECT_FALSE(RationCellEditable(ration, rcNumber, false));
    TObjectNode* part = lib.AddLine(page, model::saPart, QString(), QStringLiteral("分部"));
    // The same column and text were accepted on the ration above; a division line does not take an
    // index item.
    EXPECT_FALSE(ApplyRationEdit(part, rcIndexItem, QStringLiteral("IDX")));
}

// The amount is closed twice, by BillCellEditable and again by ApplyBillEdit, so a caller that
// skips the first question still cannot store one.
TEST_F(EditRulesTest, BillCellsStoreByTheirColumnsRuleAndTheAmountIsReadOnly) {
    test::TLibraryBuilder lib(model::ftBill);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土石方"));
    TObjectNode* bill = lib.AddLine(page, model::saBill, QStringLiteral("010101001"), QStringLiteral("平整场地"));
    EXPECT_FALSE(BillCellEditable(bill, bcAmount, false));
    EXPECT_FALSE(BillCellEditable(bill, bcKind, false));
    EXPECT_TRUE(BillCellEditable(bill, bcName, false));
    EXPECT_FALSE(ApplyBillEdit(bill, bcAmount, QStringLiteral("5")));
    bill->SortCode = 3;
    // Unlike the ration grid, the bill grid stores 0 for a sort code that is no number, so the 3
    // is lost and the call reports a change.
    EXPECT_TRUE(ApplyBillEdit(bill, bcSortCode, QStringLiteral("ab")));
    EXPECT_EQ(bill->SortCode, 0);
    EXPECT_FALSE(ApplyBillEdit(bill, bcName, QStringLiteral("平整场地")));
    TObjectNode* letters = lib.AddLine(page, model::saBill, QStringLiteral("A01"), QStringLiteral("x"));
    letters->SortCode = 5;
    // Given the root, the reset reaches the bills on the page below it. Each sort code is computed
    // from the bill's code read as a number, and a code with a letter such as "A01" gives 0,
    // replacing the 5.
    ResetBillSortCodes(lib.Root());
    EXPECT_EQ(bill->SortCode, 10101001);  // the leading zero goes
    EXPECT_EQ(letters->SortCode, 0);
}

// The tree is page, division, ration and resource line, with a second ration directly on the page,
// so that a ration's own parent and the page can be told apart.
TEST_F(EditRulesTest, PlacementOfNewRows) {
    test::TLibraryBuilder lib(model::ftRation);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
    TObjectNode* part = lib.AddLine(page, model::saPart, QString(), QStringLiteral("分部"));
    TObjectNode* ration = lib.AddLine(part, model::saRation, QStringLiteral("1-1"), QStringLiteral("r"));
    TObjectNode* zc = lib.AddLine(ration, model::saZC, QStringLiteral("主材"), QStringLiteral("r"));
    TObjectNode* top = lib.AddLine(page, model::saRation, QStringLiteral("1-2"), QStringLiteral("t"));
    // A new ration goes inside a selected division but beside a selected ration, which means under
    // that ration's parent. With nothing selected the page takes it.
    EXPECT_EQ(RationAddParent(part, page), part);
    EXPECT_EQ(RationAddParent(ration, page), part);
    EXPECT_EQ(RationAddParent(top, page), page);
    EXPECT_EQ(RationAddParent(nullptr, page), page);
    EXPECT_EQ(RationInsertParent(zc), ration);       // among the ration's children
    EXPECT_EQ(RationInsertPartParent(zc), nullptr);  // no division there
    EXPECT_EQ(BillInsertParent(top), page);
    // Bills follow the same pattern: a line that is no division yields its parent.
    EXPECT_EQ(BillItemParent(ration, page), part);
}

// Material collects what is neither labour nor machine: three saCL lines and one saZC line make 4,
// beside two labour lines and one machine line.
TEST_F(EditRulesTest, CompositionCountsLabourMachineAndTheRestAsMaterial) {
    test::TLibraryBuilder lib(model::ftRation);
    model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("第一章"));
    TObjectNode* ration = lib.AddLine(page, model::saRation, QStringLiteral("1-1"), QStringLiteral("r"));
    const model::TAttrib kinds[] = {model::saRG, model::saRG, model::saCL, model::saCL, model::saCL,
                                    model::saZC, model::saJX};
    // PostionMode is what makes a child a composition line. The saZC line added after the loop
    // lacks this mode and is left out, otherwise Material would be 5.
    for (model::TAttrib k : kinds)
        lib.AddLine(ration, k, QStringLiteral("x"), QStringLiteral("x"))->PostionMode = model::pmtExchagnePage;
    lib.AddLine(ration, model::saZC, QStringLiteral("主材"), QStringLiteral("grid line"));  // not a composition line
    const TResourceCounts c = CountComposition(ration);
    EXPECT_EQ(c.Labour, 2);
    EXPECT_EQ(c.Material, 4);
    EXPECT_EQ(c.Machine, 1);
    EXPECT_EQ(ResourceCountText(c), QStringLiteral("人工：2  材料：4  机械：1"));
    EXPECT_EQ(CompositionKindName(13), QStringLiteral("主材"));
}

}  // namespace
}  // namespace qv::libraries
