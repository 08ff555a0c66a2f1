// The bill grid's decisions without a window: numbering, painting, folding, totals, row and
// batch tools, drops, extra rows, unit tools and the document's requests.

#include "documents/records/fee.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/structure/column.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/content/obj_vs_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/ration_node.h"
#include "model/nodes/sheet_node.h"
#include "model/content/un_data.h"
#include "project_window/bills/batch_tools.h"
#include "project_window/bills/drop_rules.h"
#include "project_window/bills/grid_expansion.h"
#include "project_window/bills/grid_totals.h"
#include "project_window/bills/row_paint.h"
#include "project_window/bills/row_tools.h"
#include "project_window/bills/serial_numbers.h"
#include "project_window/bills/unit_tools.h"
#include "project_window/events/document_events.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

// A page built in code: each line "depth kind code", depth in leading blanks.
struct TPage {
    // The page owns the whole tree, while Nodes holds bare pointers in order of creation. That
    // order differs from grid order once a row is added under an earlier parent.
    std::unique_ptr<model::TSheetNode> Page = std::make_unique<model::TSheetNode>();
    std::vector<TObjectNode*> Nodes;
    TObjectNode* add(TObjectNode* parent, model::TAttrib kind, const QString& code = {}) {
        // The node class follows from the kind. The three named kinds are tested before the
        // saBasic range, and whatever matches none of them becomes a plain ntObject.
        const model::TNodeType type = kind == model::saPart     ? model::ntPart
                                      : kind == model::saBill   ? model::ntBill
                                      : kind == model::saRation ? model::ntRation
                                      : kind >= model::saBasic  ? model::ntBasic
                                                                : model::ntObject;
        std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
        n->Attrib = kind;
        n->View->Code = code;
        // IDs run from 1 in order of creation, so they are unique within one page.
        n->ID = int(Nodes.size()) + 1;
        // The pointer is taken before the move below, which leaves n empty.
        TObjectNode* raw = n.get();
        (parent ? parent : Page.get())->AddNode(std::move(n));
        Nodes.push_back(raw);
        return raw;
    }
    TObjectNode* byCode(const QString& code) const {
        for (TObjectNode* n : Nodes)
            if (n->View->Code == code)
                return n;
        return nullptr;
    }
};

class BillGridPresenters : public ::testing::Test {
protected:
    // Runs once ahead of the suite's first test, so the registration is in place before nodes are
    // created.
    static void SetUpTestSuite() { test_support::RegisterClassesOnce(); }
};

// The tree is D > B > (R > U, Z, blank) with B2 beside D. By the table, the first option numbers
// divisions, the second bills, the third rations together with a resource directly under a bill,
// and the fourth locks the numbers.
TEST_F(BillGridPresenters, SerialNumbersFollowKindsOptionsAndRations) {
    TPage p;
    TObjectNode* d = p.add(nullptr, model::saPart, QStringLiteral("D"));
    TObjectNode* b = p.add(d, model::saBill, QStringLiteral("B"));
    TObjectNode* r = p.add(b, model::saRation, QStringLiteral("R"));
    TObjectNode* under = p.add(r, model::saRG, QStringLiteral("U"));   // under a ration: never
    TObjectNode* zc = p.add(b, model::saZC, QStringLiteral("Z"));      // under a bill
    TObjectNode* blank = p.add(b, model::saBlank);
    TObjectNode* b2 = p.add(nullptr, model::saBill, QStringLiteral("B2"));
    const struct {
        TNumberingOptions o;
        const char* expected;  // D B R U Z blank B2
        int last;
    } cases[] = {
        {{false, true, false, false}, ",1,,,,,2", 2},
        {{true, true, false, false}, "1,2,,,,,3", 3},
        {{false, true, true, false}, ",1,2,,3,,4", 4},
        {{true, true, true, false}, "1,2,3,,4,,5", 5},
        {{false, false, false, false}, ",,,,,,", 0},
    };
    for (const auto& c : cases) {
        // The old text proves that numbering clears a row it does not number, since U is expected
        // empty in each case.
        under->LineNo = QStringLiteral("stale");
        EXPECT_EQ(NumberPageRows(p.Page.get(), c.o), c.last);
        QStringList got;
        for (TObjectNode* n : {d, b, r, under, zc, blank, b2})
            got << n->LineNo;
        EXPECT_EQ(got.join(u','), QString::fromLatin1(c.expected));
    }
    // Locked numbers change nothing.
    b->LineNo = QStringLiteral("77");
    // The -1 tells a locked page apart from one where no row qualified, which returns 0 as in the
    // last case above.
    EXPECT_EQ(NumberPageRows(p.Page.get(), {true, true, true, true}), -1);
    EXPECT_EQ(b->LineNo, QStringLiteral("77"));
    // The last case of the table emptied the other numbers, so the 77 set by hand is the highest.
    // The blank row has nothing below it and gives 0.
    EXPECT_EQ(MaxLineNoBelow(p.Page.get()), 77);
    EXPECT_EQ(MaxLineNoBelow(blank), 0);
    // A row the page does not show gets no number and the count goes on after it.
    NumberPageRows(p.Page.get(), {false, true, false, false}, [b](const TObjectNode* x) { return x != b; });
    // A row left out by the filter keeps its old text, whereas a shown row without a number is
    // cleared. It uses up no number either, so B2 starts at 1.
    EXPECT_EQ(b->LineNo, QStringLiteral("77"));
    EXPECT_EQ(b2->LineNo, QStringLiteral("1"));
}

// The checks add one state at a time to the same row and cell, which shows the precedence of
// backgrounds: selection, then the label colour outside column 0, then read-only, then the level
// or kind colour.
TEST_F(BillGridPresenters, PaintingByLevelKindLabelAndState) {
    TPaintSettings s;
    // The level colour and the kind colour differ on purpose, so the result shows which table was
    // read.
    s.LevelColours[0] = 0x00FF00;
    s.KindBack[model::saBill] = 0x0000FF;
    s.KindFont[model::saBill] = 0x123456;
    TRowFacts bill;
    bill.Kind = model::saBill;
    TCellContext c;
    c.Column = 5;
    c.Display = QStringLiteral("x");
    EXPECT_EQ(PaintCell(bill, s, c).Background, 0x00FF00u);
    // The font colour comes from the kind table even while the background comes from the level
    // table.
    EXPECT_EQ(PaintCell(bill, s, c).Font, 0x123456u);
    // This switch moves the background from the row's level to its kind.
    s.UserColorType = true;
    EXPECT_EQ(PaintCell(bill, s, c).Background, 0x0000FFu);
    s.UserColorType = false;
    bill.Level = 5;  // unset level colours are white: the window colour stays
    EXPECT_EQ(PaintCell(bill, s, c).Background, kWindowColour);
    c.ReadOnly = true;
    EXPECT_EQ(PaintCell(bill, s, c).Background, kInfoBkColour);
    bill.RowColor = 0x00AA00;  // a label colour behind every column but the first
    EXPECT_EQ(PaintCell(bill, s, c).Background, 0x00AA00u);
    // In column 0 the label colour gives way, and the read-only colour set earlier shows again.
    c.Column = 0;
    EXPECT_EQ(PaintCell(bill, s, c).Background, kInfoBkColour);
    c.Selected = true;
    EXPECT_EQ(PaintCell(bill, s, c).Background, c.ThemeBack);
    // Zeros are painted empty.
    c = TCellContext();
    c.Column = 15;
    c.Display = QStringLiteral("0");
    EXPECT_TRUE(PaintCell(bill, s, c).Text.isEmpty());
    // The code of a converted norm item carries "换"; a new tender bill its picture.
    TRowFacts ration;
    ration.Kind = model::saRation;
    ration.ExchangeMark = true;
    ration.Code = QStringLiteral("A1-1");
    // Column 4 is where the code is painted. The mark is added to the painted text, while the
    // row's own Code stays A1-1.
    c.Column = 4;
    c.Display = ration.Code;
    EXPECT_EQ(PaintCell(ration, s, c).Text, QStringLiteral("A1-1(换)"));
    // The same column now paints the bill, whose change mark yields a picture name next to the
    // text.
    bill.TenderChange = 1;
    EXPECT_EQ(PaintCell(bill, s, c).CodePicture, QStringLiteral("imgbillnew"));
    // A selection check column of style 8 (bills) is empty on other kinds.
    c.Column = 42;
    c.CheckStyle = 8;
    // The row is a ration, so the cell is taken over from the grid in order to leave it empty.
    EXPECT_TRUE(PaintCell(ration, s, c).OwnerDrawn);
}

TEST_F(BillGridPresenters, PictureIconsInOrderCentredAsAGroup) {
    TPaintSettings s;
    // The table maps a sign to a picture path. The row's Special below is "★x", so a sign is found
    // even when other text follows it.
    s.SpecialPictures.insert(QStringLiteral("★"), QStringLiteral("/p/star.png"));
    TRowFacts r;
    r.Kind = model::saRation;
    r.HasExItems = r.ExApplied = true;
    r.HasUnItems = true;
    TCellContext c;
    c.Column = 2;
    // The cell is 80 wide and 20 high, large enough for the two 16-pixel icons to be centred
    // without clipping.
    c.Left = 100, c.Right = 180, c.Top = 10, c.Bottom = 30;
    TCellPaint p = PaintCell(r, s, c);
    ASSERT_EQ(p.Icons.size(), 2u);
    EXPECT_EQ(p.Icons[0].Image, giExchangeApplied);
    EXPECT_EQ(p.Icons[1].Image, giTemplate);
    // Two icons make a group 32 wide, so the first starts at (280 - 32) / 2 = 124 and the second
    // at 140. Their top is (40 - 16) / 2 = 12.
    EXPECT_EQ(p.Icons[0].X, (100 + 180 - 2 * 16) / 2);
    EXPECT_EQ(p.Icons[1].X, (100 + 180 - 2 * 16) / 2 + 16);
    EXPECT_EQ(p.Icons[0].Y, (10 + 30 - 16) / 2);
    EXPECT_TRUE(p.OwnerDrawn);
    r.Special = QStringLiteral("★x");
    // UnSelected changes the image of the icon already in second place, while Provisional and the
    // special sign each add one, which makes four.
    r.UnSelected = r.Provisional = true;
    p = PaintCell(r, s, c);
    ASSERT_EQ(p.Icons.size(), 4u);
    EXPECT_EQ(p.Icons[1].Image, giTemplateSelected);
    EXPECT_EQ(p.Icons[2].Image, giProvisional);
    EXPECT_EQ(p.Icons[3].Picture, QStringLiteral("/p/star.png"));
    // No icon: the grid draws the cell.
    EXPECT_FALSE(PaintCell(TRowFacts(), s, c).OwnerDrawn);
}

// The tree is d1 > d11 > b1 > r1 > c1 and d2 > b2 > blank. The functions return the rows to open
// and StoreExpansion writes such a set into the nodes, so a choice can be checked before it
// touches the tree.
TEST_F(BillGridPresenters, FoldingAsSetsOfOpenRows) {
    TPage p;
    TObjectNode* d1 = p.add(nullptr, model::saPart, QStringLiteral("d1"));
    TObjectNode* d11 = p.add(d1, model::saPart, QStringLiteral("d11"));
    TObjectNode* b1 = p.add(d11, model::saBill, QStringLiteral("b1"));
    TObjectNode* r1 = p.add(b1, model::saRation, QStringLiteral("r1"));
    p.add(r1, model::saCL, QStringLiteral("c1"));
    TObjectNode* d2 = p.add(nullptr, model::saPart, QStringLiteral("d2"));
    TObjectNode* b2 = p.add(d2, model::saBill, QStringLiteral("b2"));
    p.add(b2, model::saBlank);  // only a blank row
    // The codes are sorted so that the comparison does not depend on the order in which the set
    // yields its nodes.
    auto names = [](const TExpandedSet& set) {
        QStringList l;
        for (const TObjectNode* n : set)
            l << n->View->Code;
        l.sort();
        return l.join(u' ');
    };
    // A row is opened only if that brings a row of the wanted kind into view: d1 holds a division,
    // while d11 and d2 hold nothing but bills and stay shut.
    EXPECT_EQ(names(ExpandToLevel(p.Page.get(), model::saPart)), QStringLiteral("d1"));
    EXPECT_EQ(names(ExpandToLevel(p.Page.get(), model::saBill)), QStringLiteral("d1 d11 d2"));
    // A bill with only a blank row stays shut under "定额".
    EXPECT_EQ(names(ExpandToLevel(p.Page.get(), model::saRation)), QStringLiteral("b1 d1 d11 d2"));
    // Level 0 opens each row that has children, including b2 with its blank row; c1 has none and
    // is left out.
    EXPECT_EQ(names(ExpandLevelSet(p.Page.get(), 0)), QStringLiteral("b1 b2 d1 d11 d2 r1"));
    EXPECT_EQ(names(ExpandLevelSet(p.Page.get(), 1)), QString());
    // A level n shows n layers of rows, so the rows above layer n are opened: none for 1, the top
    // rows for 2, and the second layer as well for 3.
    EXPECT_EQ(names(ExpandLevelSet(p.Page.get(), 2)), QStringLiteral("d1 d2"));
    // Here b2 is opened although it holds just a blank row, because this function goes by depth
    // and not by kind.
    EXPECT_EQ(names(ExpandLevelSet(p.Page.get(), 3)), QStringLiteral("b2 d1 d11 d2"));
    StoreExpansion(p.Page.get(), ExpandLevelSet(p.Page.get(), 2));
    EXPECT_TRUE(d1->Expanded);
    // d11 is not in the stored set, so its flag ends up false.
    EXPECT_FALSE(d11->Expanded);
}

TEST_F(BillGridPresenters, FooterCellsAndSelectionTexts) {
    model::TColumn sum;
    sum.fColumnStyle = model::csFloat;
    sum.fHasTotal = true;
    // A copy that differs in the total flag alone, so the differing answers for column 16 below
    // come from that flag.
    model::TColumn plain = sum;
    plain.fHasTotal = false;
    // Columns 0 and 66 have a footer cell without any column definition, and so does 200 when the
    // second argument is true. Column 16 needs a definition with a total.
    EXPECT_TRUE(FooterCellExists(0, false, nullptr));
    EXPECT_TRUE(FooterCellExists(66, false, nullptr));
    EXPECT_TRUE(FooterCellExists(200, true, nullptr));
    EXPECT_TRUE(FooterCellExists(16, false, &sum));
    EXPECT_FALSE(FooterCellExists(16, false, &plain));
    EXPECT_FALSE(FooterCellExists(16, false, nullptr));
    model::TSheetNode page;
    page.View->Rgf = 12.6;
    EXPECT_EQ(FooterText(0, &page, 42), QStringLiteral("42"));  // the highest number, no sum
    // 12.6 is shown without decimals, rounded to 13 and not cut to 12.
    EXPECT_EQ(FooterText(16, &page, 0), QStringLiteral("13"));
    EXPECT_EQ(FooterText(65, &page, 0), QStringLiteral("0"));   // no audit view
    EXPECT_TRUE(FooterText(9, &page, 0).isEmpty());

    TSelectionTotals t;
    t.Rations = 2;
    // The sum is 300.456, so the text has to round to two decimals, 300.46. The bill total of 5
    // further down shows that whole amounts get no trailing zeros.
    t.RationTotal = 100.456 + 200;
    EXPECT_EQ(SelectionTotalsText(t, true), QStringLiteral("选中项定额共 2 条，总金额 300.46 (元);\n"));
    t.Bills = 1;
    t.BillTotal = 5;
    EXPECT_EQ(SelectionTotalsText(t, false),
              QStringLiteral("选中项定额共 2 条，总金额 300.46 (元);\n选中项清单共 1 条，总金额 5 (元);"));
    t.BillAudit = 7;
    // The audit amount appears when the second argument is true; the same totals with false leave
    // it out.
    EXPECT_TRUE(SelectionTotalsText(t, true).endsWith(QStringLiteral(" 送审金额 7 (元);\n")));
    EXPECT_FALSE(SelectionTotalsText(t, false).contains(QStringLiteral("送审")));
}

TEST_F(BillGridPresenters, DetailFeeFormatFollowsTheCompositeUnitPrice) {
    documents::TFee fee;  // its default items end with 综合单价
    // The pointer leads to the fee's own item, so changing the decimals or the code through it
    // changes what the format function reads next.
    documents::TFeeItem* price = fee.ItemByCode(QStringLiteral("综合单价"));
    ASSERT_TRUE(price);
    const struct {
        int Point;
        const char* Format;
    } cases[] = {{0, "0"}, {2, "0.##"}, {3, "0.###"}, {6, "0.####"}};
    // Decimals become optional places, so 2 gives "0.##". The count is capped at four: 6 still
    // gives "0.####".
    for (const auto& c : cases) {
        price->SetPoint(c.Point);
        EXPECT_EQ(BaseFeeDisplayFormat(&fee), QString::fromLatin1(c.Format)) << c.Point;
    }
    // The item is looked up by its full code. Once renamed, no item matches and the format is
    // empty.
    price->SetCode(QStringLiteral("单价"));
    EXPECT_TRUE(BaseFeeDisplayFormat(&fee).isEmpty());
}

TEST_F(BillGridPresenters, CutKeepsGridOrderAndRefusesLockedBills) {
    TPage p;
    TObjectNode* d = p.add(nullptr, model::saPart, QStringLiteral("d"));
    TObjectNode* b = p.add(d, model::saBill, QStringLiteral("b"));
    TObjectNode* r = p.add(b, model::saRation, QStringLiteral("r"));
    TObjectNode* b2 = p.add(nullptr, model::saBill, QStringLiteral("b2"));
    TObjectNode* r2 = p.add(b2, model::saRation, QStringLiteral("r2"));
    // Maps each row to its place in the grid, here d, b, r, b2, r2. The plan sorts by it, since
    // the selection may come in any order.
    const auto positions = RowPositions(p.Page.get());
    // Selected bottom-up, the division with one of its rations: the division once, grid order.
    TCutPlan plan = PlanCut({r2, r, d}, positions, false);
    ASSERT_EQ(plan.Clipboard.size(), 2u);
    EXPECT_EQ(plan.Clipboard[0], d);
    EXPECT_EQ(plan.Clipboard[1], r2);
    // The delete list runs from the bottom up, the reverse of the clipboard, so r2 goes before d.
    EXPECT_EQ(plan.Delete[0], r2);
    // One locked bill stops the whole cut: r could be cut by itself, yet nothing is planned for
    // deletion.
    plan = PlanCut({r, b2}, positions, true);
    EXPECT_EQ(plan.Warning, QStringLiteral("选择行中含有锁定清单，不允许剪切！"));
    EXPECT_TRUE(plan.Delete.empty());
    EXPECT_TRUE(PlanCut({r, r2}, positions, true).Warning.isEmpty());
    // The third argument locks bills, which refuses the bill but still lets the ration go.
    EXPECT_FALSE(CanCutRow(b, false, true, false));
    EXPECT_TRUE(CanCutRow(r, false, true, false));
    // A tender row that may not be edited: only a resource node may go.
    TObjectNode* tender = p.add(r2, model::saCL, QStringLiteral("t"));
    // A filled TenderGUID marks the row as coming from a tender.
    tender->TenderGUID = QStringLiteral("g");
    EXPECT_TRUE(CanCutRow(tender, false, false, true));
    // With the second argument set, even an ordinary bill is refused.
    EXPECT_FALSE(CanCutRow(b, true, false, false));
}

TEST_F(BillGridPresenters, SameCodeClosureIsExactAndSkipsEmptyCodes) {
    TPage p;
    TObjectNode* a = p.add(nullptr, model::saBill, QStringLiteral("A1"));
    TObjectNode* x = p.add(a, model::saRation, QStringLiteral("X"));
    TObjectNode* a2 = p.add(nullptr, model::saBill, QStringLiteral("A1"));
    TObjectNode* lower = p.add(nullptr, model::saBill, QStringLiteral("a1"));
    TObjectNode* e1 = p.add(nullptr, model::saBlank);
    // Created last but placed under a2, so x2 comes before "a1" and the blank row in the grid.
    // Creation order would not do as row order here.
    TObjectNode* x2 = p.add(a2, model::saRation, QStringLiteral("X"));
    std::vector<TObjectNode*> rows;
    const auto at = RowPositions(p.Page.get());
    rows.resize(at.size());
    // Turns the map from row to position round into a list in grid order. Positions start at 0
    // without gaps, so the map's size is the list's length.
    for (auto i = at.begin(); i != at.end(); ++i)
        rows[i.value()] = const_cast<TObjectNode*>(i.key());
    std::vector<TObjectNode*> list = SameCodeClosure({a, e1}, rows);
    // The given rows come first in their own order, followed by further rows with the same code.
    // The blank row stays because it was given, but its empty code brings in no others.
    EXPECT_EQ(list, (std::vector<TObjectNode*>{a, e1, a2}));
    // "a1" is not taken for "A1", since the comparison is case-sensitive.
    EXPECT_EQ(std::count(list.begin(), list.end(), lower), 0);
    // The match reaches across parents: X under the second bill is found from X under the first.
    list = SameCodeClosure({x}, rows);
    EXPECT_EQ(list, (std::vector<TObjectNode*>{x, x2}));
    // A listed node inside another listed node's subtree goes with it.
    EXPECT_EQ(WithoutNested({a, x, a2}), (std::vector<TObjectNode*>{a, a2}));
}

TEST_F(BillGridPresenters, DivisionDownUpAndSubDivision) {
    TPage p;
    TObjectNode* d1 = p.add(nullptr, model::saPart, QStringLiteral("d1"));
    TObjectNode* bill = p.add(nullptr, model::saBill, QStringLiteral("b"));
    TObjectNode* d2 = p.add(nullptr, model::saPart, QStringLiteral("d2"));
    EXPECT_EQ(DivisionDownTarget(d1), nullptr);  // the first division cannot go down
    // Moving down makes a division a child of the division before it at the same level, so d1
    // would take in d2.
    EXPECT_EQ(DivisionDownTarget(d2), d1);       // the bill between is passed over
    TObjectNode* inner = p.add(d1, model::saPart, QStringLiteral("in"));
    TObjectNode* after = p.add(d1, model::saBlank);
    TObjectNode* parent = nullptr;
    TObjectNode* before = nullptr;
    ASSERT_TRUE(DivisionUpPlace(inner, parent, before));
    EXPECT_EQ(parent, p.Page.get());
    // The moved division lands directly behind its old parent d1, which means before the bill that
    // follows d1.
    EXPECT_EQ(before, bill);
    EXPECT_FALSE(DivisionUpPlace(d2, parent, before));  // directly under the page
    // A new sub-division goes behind the existing ones and before the first other row, here the
    // blank row after "in".
    EXPECT_EQ(SubDivisionBefore(d1), after);
    // Null means there is no row to insert before, so the new division is added at the end.
    EXPECT_EQ(SubDivisionBefore(d2), nullptr);
    EXPECT_FALSE(DivisionHoldsBill(d1));
    // The bill is two levels below d1, so the check has to search the whole subtree and not just
    // the direct children.
    p.add(inner, model::saBill, QStringLiteral("deep"));
    EXPECT_TRUE(DivisionHoldsBill(d1));
    EXPECT_FALSE(DivisionHoldsBill(bill));
}

TEST_F(BillGridPresenters, BatchCollectionsAndProtection) {
    TPage p;
    TObjectNode* d = p.add(nullptr, model::saPart, QStringLiteral("d"));
    TObjectNode* b = p.add(d, model::saBill, QStringLiteral("b"));
    TObjectNode* r1 = p.add(b, model::saRation, QStringLiteral("r1"));
    TObjectNode* zg = p.add(b, model::saRation, QStringLiteral("zg"));
    zg->HasZanguNode = true;
    TObjectNode* blank = p.add(b, model::saBlank);
    // Clearing a division clears each ration once, also when it is selected as well.
    EXPECT_EQ(RationsOf({r1, d}), (std::vector<TObjectNode*>{r1, zg}));
    // Direct children of the selected bills are taken, blank rows included. The selected ration
    // adds nothing of its own.
    EXPECT_EQ(BillChildren({b, r1}), (std::vector<TObjectNode*>{r1, zg, blank}));
    EXPECT_EQ(BillsOf({d, b, r1}), (std::vector<TObjectNode*>{b}));
    // A blank row is protected even with both flags off.
    EXPECT_TRUE(IsProtectedRow(blank, false, false));
    EXPECT_TRUE(IsProtectedRow(zg, true, false));   // tender project, lock off
    EXPECT_FALSE(IsProtectedRow(zg, true, true));   // lock on: deleted too
    EXPECT_FALSE(IsProtectedRow(zg, false, false));
    // Flipping the provisional flag of a mixed selection keeps it mixed.
    for (TObjectNode* n : ProvisionalTargets({r1, zg}, r1))
        n->SetHasZanguNode(!n->GetHasZanguNode());
    EXPECT_TRUE(r1->HasZanguNode);
    EXPECT_FALSE(zg->HasZanguNode);
    // When the clicked row is outside the selection, it alone is the target and the selection is
    // ignored.
    EXPECT_EQ(ProvisionalTargets({r1}, zg), (std::vector<TObjectNode*>{zg}));
    // A set Unid marks a line as generated, which is how the page search below picks out r1.
    r1->Unid = 3;
    EXPECT_EQ(GeneratedLines(p.Page.get()), (std::vector<TObjectNode*>{r1}));
}

TEST_F(BillGridPresenters, DropAcceptanceAndPlacement) {
    documents::TProjectFile file;
    // The nesting rule comes from a real project file and is handed in as a function. The lambda
    // refers to file, which must therefore outlive its use.
    auto canAdd = [&file](int a, int c) { return file.CanAddChild(a, c); };
    TPage p;
    TObjectNode* b1 = p.add(nullptr, model::saBill, QStringLiteral("b1"));
    TObjectNode* r1 = p.add(b1, model::saRation, QStringLiteral("r1"));
    TObjectNode* res = p.add(r1, model::saCL, QStringLiteral("m"));
    TObjectNode* b2 = p.add(nullptr, model::saBill, QStringLiteral("b2"));
    TObjectNode* r2 = p.add(b2, model::saRation, QStringLiteral("r2"));
    TObjectNode* d = p.add(nullptr, model::saPart, QStringLiteral("d"));
    TBillDragData drag;
    drag.Node = r2;
    TDropFacts facts;
    // A ration onto a bill whose last row is a ration: after that ration, as its last child.
    EXPECT_TRUE(AcceptDrop(drag, b1, facts, canAdd));
    TRowMove m = PlanRowMove(r2, b1, canAdd);
    EXPECT_EQ(m.Parent, b1);
    // A null Before means the row is appended as the parent's last child.
    EXPECT_EQ(m.Before, nullptr);
    // Same kind: before the target.
    m = PlanRowMove(b2, b1, canAdd);
    // For rows of the same kind the new parent is the target's parent, not the target itself.
    EXPECT_EQ(m.Parent, p.Page.get());
    EXPECT_EQ(m.Before, b1);
    // Refusals: divisions, a row onto its own child, bills while locked, a ration on a resource,
    // anything in a read-only project.
    const struct {
        TObjectNode* dragged;
        TObjectNode* target;
        // The first fact is the read-only project and the second the bill lock, as the rows below
        // use them.
        TDropFacts facts;
        bool accepted;
        const char* what;
    } drops[] = {
        {d, b1, {}, false, "a division"},
        {b1, r1, {}, false, "a bill onto its own ration"},
        {b1, b2, {false, true}, false, "a bill while bills are locked"},
        {b1, b2, {}, true, "a bill onto a bill"},
        {r2, res, {}, false, "a ration onto a resource"},
        {r2, r1, {true, false}, false, "a ration in a read-only project"},
    };
    for (const auto& c : drops) {
        drag.Node = c.dragged;
        EXPECT_EQ(AcceptDrop(drag, c.target, c.facts, canAdd), c.accepted) << c.what;
    }
    // A ration library entry from a list over a resource row of a ration is refused.
    TBillDragData entry;
    // An entry from a list has no node in the tree, so the decision rests on EntryKind in place of
    // a dragged row.
    entry.Source = TDragSource::ListEntry;
    entry.EntryKind = model::saRation;
    EXPECT_FALSE(AcceptDrop(entry, res, facts, canAdd));
    EXPECT_TRUE(AcceptDrop(entry, r1, facts, canAdd));
    entry.FromQuickPricing = true;
    // The target that was just accepted is refused once the entry comes from quick pricing.
    EXPECT_FALSE(AcceptDrop(entry, r1, facts, canAdd));
    // A cloud bill price: "1" for the bill, quantity times Q for its lines.
    r1->View->Amount = 0.5;
    TObjectNode* r3 = p.add(b1, model::saRation, QStringLiteral("r3"));
    r3->View->Amount = 2;
    TObjectNode* blank = p.add(b1, model::saBlank);
    PrepareBillPriceCopy(b1);
    EXPECT_EQ(b1->View->AmountExpression, QStringLiteral("1"));
    EXPECT_EQ(r1->View->AmountExpression, QStringLiteral("0.5*Q"));
    EXPECT_EQ(r3->View->AmountExpression, QStringLiteral("2*Q"));
    EXPECT_TRUE(blank->View->AmountExpression.isEmpty());
    // Onto a bill that ends in a blank row: before the blank row.
    m = PlanRowMove(r2, b1, canAdd);
    // With the blank row now last, the same move gets a place before it where it was appended
    // earlier.
    EXPECT_EQ(m.Before, blank);
}

TEST_F(BillGridPresenters, MaterialLinesAndUnitArithmetic) {
    // Outer blanks are trimmed and the inner gap splits name from specification. The 100 in front
    // of the unit moves into the quantity expression, so 100m2 becomes 100 of m2.
    TMaterialLine l = MaterialLineOf(QStringLiteral(" 钢筋  HRB400 "), QStringLiteral("100m2"), false, false, 0);
    EXPECT_EQ(l.Name, QStringLiteral("钢筋"));
    EXPECT_EQ(l.Spec, QStringLiteral("HRB400"));
    EXPECT_EQ(l.Units, QStringLiteral("m2"));
    EXPECT_EQ(l.Expression, QStringLiteral("100"));
    // Only the leading number goes.
    EXPECT_EQ(MaterialLineOf(QStringLiteral("x"), QStringLiteral("2m2"), false, false, 0).Units, QStringLiteral("m2"));
    l = MaterialLineOf(QStringLiteral("水泵 50"), QStringLiteral("台"), true, true, 3.5);
    // With both flags set the name is not split at its blank, and the expression is the amount
    // passed in.
    EXPECT_EQ(l.Name, QStringLiteral("水泵 50"));
    EXPECT_EQ(l.Units, QStringLiteral("台"));
    EXPECT_EQ(l.Expression, QStringLiteral("3.5"));

    EXPECT_EQ(ScaledExpression(QStringLiteral("5"), QStringLiteral("100")), QStringLiteral("5*100"));
    // Without the brackets the factor would apply to B alone.
    EXPECT_EQ(ScaledExpression(QStringLiteral("A+B"), QStringLiteral("100")), QStringLiteral("(A+B)*100"));
    TLibraryUnitStep s = PlanLibraryUnit(QStringLiteral("m2"), 1, QStringLiteral("100m2"));
    EXPECT_FALSE(s.Skip);
    EXPECT_EQ(s.Multiple, 100);
    // The factor is the old multiple over the new one, 1 / 100: a larger unit needs a smaller
    // quantity for the same work.
    EXPECT_DOUBLE_EQ(s.Factor, 0.01);
    // Nothing is restated for a multiple of 0, an unchanged multiple, a different base unit or an
    // empty unit. Zero has to be caught because the factor divides by the multiple.
    EXPECT_TRUE(PlanLibraryUnit(QStringLiteral("m2"), 1, QStringLiteral("0m2")).Skip);
    EXPECT_TRUE(PlanLibraryUnit(QStringLiteral("100m2"), 100, QStringLiteral("100m2")).Skip);
    EXPECT_TRUE(PlanLibraryUnit(QStringLiteral("t"), 1, QStringLiteral("100m2")).Skip);
    EXPECT_TRUE(PlanLibraryUnit(QStringLiteral("m2"), 1, QString()).Skip);
    // The two library names differ, so the known prefix TJ is removed before the lookup. With
    // equal names, as in the next check, the code stays whole.
    EXPECT_EQ(LibraryLookupCode(QStringLiteral("TJA1-1"), QStringLiteral("b2"), QStringLiteral("b1"),
                                {QStringLiteral("TJ"), QStringLiteral("AZ")}),
              QStringLiteral("A1-1"));
    EXPECT_EQ(LibraryLookupCode(QStringLiteral("TJA1-1"), QStringLiteral("b1"), QStringLiteral("b1"),
                                {QStringLiteral("TJ")}),
              QStringLiteral("TJA1-1"));
}

TEST_F(BillGridPresenters, BranchUnitRestatesALibraryMultiple) {
    model::TRationNode r;
    r.Attrib = model::saRation;
    // The node keeps its values in both FData and View, so the test fills the two alike before the
    // unit changes.
    r.FData->UnitsRate = 1;
    r.View->UnitsRate = 1;
    r.FData->Units = r.View->Units = QStringLiteral("m2");
    r.FData->Price = 2;
    r.View->Price = 2;
    std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
    line->Attrib = model::saCL;
    line->FData->Amount = 0.5;
    line->View->Amount = 0.5;
    // Ownership passes to the ration and line is empty afterwards, so the checks reach the child
    // through Nodes(0).
    r.AddNode(std::move(line));
    // Going from m2 to 100m2 multiplies by 100 / 1: the price goes from 2 to 200 and the child's
    // amount from 0.5 to 50, with its expression rewritten to match.
    r.BranchUnit(100, QStringLiteral("100m2"));
    EXPECT_EQ(r.View->UnitsRate, 100);
    EXPECT_EQ(r.View->Units, QStringLiteral("100m2"));
    EXPECT_DOUBLE_EQ(r.View->Price, 200);
    EXPECT_DOUBLE_EQ(r.Nodes(0)->View->Amount, 50);
    EXPECT_EQ(r.Nodes(0)->View->AmountExpression, QStringLiteral("50"));
    // Multiples of 0 and equal multiples change nothing.
    r.BranchUnit(0, QStringLiteral("0m2"));
    r.BranchUnit(100, QStringLiteral("100m2"));
    EXPECT_EQ(r.View->UnitsRate, 100);
}

TEST_F(BillGridPresenters, DocumentRequestsAnsweredFromTheSettings) {
    TClientValues v;
    v.SoftVersion = QStringLiteral("1.2.3-4");
    v.RecHost = QStringLiteral("rec");
    // The starting text shows whether a call wrote to the value, which an empty start would hide.
    QVariant value = QStringLiteral("kept");
    EXPECT_TRUE(ClientSystemValue(QStringLiteral("ACCO_SOFTVER"), v, value));
    EXPECT_EQ(value.toString(), QStringLiteral("1.2.3-4"));
    EXPECT_TRUE(ClientSystemValue(QStringLiteral("getrechost"), v, value));
    EXPECT_EQ(value.toString(), QStringLiteral("rec"));
    value = QStringLiteral("kept");
    EXPECT_FALSE(ClientSystemValue(QStringLiteral("other"), v, value));
    EXPECT_EQ(value.toString(), QStringLiteral("kept"));  // other codes as the document passed them

    const QStringList constants{QStringLiteral("税率=0.09"), QStringLiteral("K=2")};
    QString text = QStringLiteral("x");
    bool found = false;
    EXPECT_TRUE(UserConstantValue(QStringLiteral("$税率"), constants, text, found));
    EXPECT_TRUE(found);
    EXPECT_EQ(text, QStringLiteral("0.09"));
    found = false;
    text = QStringLiteral("x");
    // Without the leading $ the name is not taken as a constant, although it is in the list.
    EXPECT_FALSE(UserConstantValue(QStringLiteral("税率"), constants, text, found));
    EXPECT_FALSE(UserConstantValue(QStringLiteral("$none"), constants, text, found));
    EXPECT_FALSE(found);
    // A failed lookup leaves the caller's text as it was.
    EXPECT_EQ(text, QStringLiteral("x"));

    model::TRationNode r;
    r.ID = 17;
    r.View->Code = QStringLiteral("A1-1");
    r.View->Name = QStringLiteral("挖土方");
    r.View->Units = QStringLiteral("m3");
    const QDateTime when(QDate(2026, 3, 4), QTime(5, 6, 7));
    // The time is followed by ID, code, name and units, parted by single blanks.
    EXPECT_EQ(CalcLogLine(when, &r, true), QStringLiteral("2026-03-04 05:06:07 17 A1-1 挖土方 m3 1"));

    QTemporaryDir dir;
    TProjectDocumentEvents events;
    events.CalcLogPath = dir.filePath(QStringLiteral("calc.log"));
    // A fixed clock makes the logged time predictable, so the file's content can be compared
    // exactly.
    events.Clock = [when] { return when; };
    bool admin = false;
    // Captured by reference, so setting admin to true further down takes effect without installing
    // a new handler.
    events.HasAdminRights = [&admin] { return admin; };
    model::TCalcNode* sender = &r;
    events.ProFileWriteCalcLog(sender, QString());
    EXPECT_FALSE(QFile::exists(events.CalcLogPath));  // no rights: no file
    admin = true;
    events.ProFileWriteCalcLog(sender, QString());
    events.ProFileWriteCalcLog(sender, QString());
    QFile log(events.CalcLogPath);
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    const QByteArray bytes = log.readAll();
    // Two calls leave two line ends, so the log is appended to and not overwritten. The file is
    // opened without text mode, which keeps the \r\n pairs as they were written.
    EXPECT_EQ(bytes.count("\r\n"), 2);
    // The comparison stops before the Chinese name, so it does not depend on the file's encoding.
    EXPECT_TRUE(bytes.startsWith("2026-03-04 05:06:07 17 A1-1 "));
    // A folder that cannot be written does not stop the calculation.
    events.CalcLogPath = dir.filePath(QStringLiteral("no/such/calc.log"));
    // The folders in this path do not exist, so the log cannot be opened and the call simply has
    // to return.
    events.ProFileWriteCalcLog(sender, QString());
}

}  // namespace
}  // namespace qv::project_window
