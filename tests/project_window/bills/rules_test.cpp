/*
 * Checks the rules behind the project window's commands as plain functions, without opening a
 * window. Row commands work in two steps: a plan is computed from the tree and can be inspected,
 * then a separate call carries it out. The row tests share a small project extended with nested
 * divisions, and pass in the answers, the row order and the nesting rules as callbacks. The
 * remaining tests feed values straight into the rules for units, page tabs, the structure tree,
 * status texts and the flow buttons.
 */
#include "documents/files/project_file.h"
#include "model/structure/budget_tab_set.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "project_window/bills/row_commands.h"
#include "project_window/window_rules.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using model::TObjectNode;

// Appends a new node and returns a plain pointer to it. The parent owns the node, so the pointer
// is good only while the node stays in the tree.
TObjectNode* add(TObjectNode* parent, model::TNodeType type, model::TAttrib kind, const QString& code) {
    std::unique_ptr<TObjectNode> n = model::CreateObjectNode(type);
    n->Attrib = kind;
    n->View->Code = code;
    // Taken before the move, which leaves n empty.
    TObjectNode* raw = n.get();
    parent->AddNode(std::move(n));
    return raw;
}

// The row above in display order, for pages without collapsed rows.
TObjectNode* above(TObjectNode* n) {
    // For D3 the previous sibling is D2, whose last child is D2.1, whose last child is B: B is the
    // row shown just above. A first child has its parent above it, unless that parent is the page,
    // which is not a row; then the result is null.
    TObjectNode* prev = n->GetPrevSibling2();
    if (!prev)
        return n->ParentNode() && n->ParentNode()->Attrib != model::saSheet ? n->ParentNode() : nullptr;
    while (prev->NodeCount() > 0)
        prev = prev->GetLastChild2();
    return prev;
}

// After the fixture's own rows the page holds D1 (empty), D2 with D2.1 and bill B inside it, and
// D3 with bill B3. The nesting puts a division at a deeper level right above D3.
class RowCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        project = test_support::BuildSmallProject(file);
        page = project.FirstBill->ParentNode();
        d1 = add(page, model::ntPart, model::saPart, QStringLiteral("D1"));
        d2 = add(page, model::ntPart, model::saPart, QStringLiteral("D2"));
        inner = add(d2, model::ntPart, model::saPart, QStringLiteral("D2.1"));
        bill = add(inner, model::ntBill, model::saBill, QStringLiteral("B"));
        d3 = add(page, model::ntPart, model::saPart, QStringLiteral("D3"));
        add(d3, model::ntBill, model::saBill, QStringLiteral("B3"));
    }
    documents::TProjectFile file;
    test_support::TSmallProject project;
    TObjectNode *page, *d1, *d2, *inner, *bill, *d3;
};

TEST_F(RowCommandTest, KeptContentGoesToTheDivisionAboveThatStays) {
    int asked = 0;
    // The callback is the question whether to keep the content; true means keep. Going up from D3,
    // above gives B and then its parent D2.1, the first division on the way.
    const TDeletePlan plan = PlanDelete({d3}, [&] { ++asked; return true; }, above);
    ASSERT_EQ(plan.Entries.size(), 1u);
    // The nearest division above D3 is D2.1, inside D2: it stays, so it takes the content.
    EXPECT_EQ(plan.Entries[0].Target, inner);
    EXPECT_EQ(asked, 1);
    ASSERT_TRUE(ExecuteDelete(plan));
    // D2.1 held B already, so B3 lands behind it at index 1.
    ASSERT_EQ(inner->NodeCount(), 2);
    EXPECT_EQ(inner->Nodes(1)->View->Code, QStringLiteral("B3"));
    EXPECT_EQ(page->IndexOf(d3), -1);
}

// The plans here are never executed, so each one starts from the tree that SetUp built.
TEST_F(RowCommandTest, ADivisionInsideOneThatGoesIsNeverTheTarget) {
    // D2 and D3 go: D2.1 lies inside D2, so D1 (empty but staying) receives D3's content.
    const TDeletePlan plan = PlanDelete({d2, d3}, [] { return true; }, above);
    ASSERT_EQ(plan.Entries.size(), 2u);
    // Entry 1 belongs to D3. The way up is B, D2.1, D2, D1: D2 is going and takes D2.1 with it,
    // which leaves D1.
    EXPECT_EQ(plan.Entries[1].Target, d1);
    // Without any division above, nothing may go.
    const TDeletePlan none = PlanDelete({d1, d2, d3}, [] { return true; }, above);
    EXPECT_TRUE(none.Entries.empty());
    EXPECT_EQ(none.Error, QStringLiteral("无可用分部, 节点不允许删除"));
    // Not keeping: every top row goes, the question asked once.
    int asked = 0;
    // D2.1 goes along with its parent D2, so three chosen rows give two entries.
    const TDeletePlan plain = PlanDelete({d2, inner, d3}, [&] { ++asked; return false; }, above);
    EXPECT_EQ(plain.Entries.size(), 2u);
    EXPECT_EQ(asked, 1);
}

TEST_F(RowCommandTest, PasteGoesBeforeTheFocusedRowOrAfterItsParent) {
    // Which kind may lie under which is decided by the project file's rules, handed in as a
    // callback taking the parent's kind and the child's.
    auto canAdd = [this](int p, int c) { return file.CanAddChild(p, c); };
    const TObjectNode* ration = project.FirstRation;
    // A ration onto a ration row: before it, under the bill.
    std::vector<TPasteStep> steps = PlanPaste(project.FirstRation, page, {ration}, canAdd);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Parent, project.FirstBill);
    EXPECT_EQ(steps[0].Before, project.FirstRation);
    // A bill onto a ration row: after the ration's bill, in the page.
    steps = PlanPaste(project.FirstRation, page, {project.FirstBill}, canAdd);
    ASSERT_EQ(steps.size(), 1u);
    EXPECT_EQ(steps[0].Parent, page);
    // Before names the row that the new one precedes, so "after the bill" is written as "before
    // its next sibling".
    EXPECT_EQ(steps[0].Before, project.FirstBill->GetNextSibling2());
    // Without a focused row: appended to the page.
    steps = PlanPaste(nullptr, page, {project.FirstBill}, canAdd);
    ASSERT_EQ(steps.size(), 1u);
    const int before = page->NodeCount();
    const std::vector<TObjectNode*> made = ExecutePaste(steps);
    ASSERT_EQ(made.size(), 1u);
    EXPECT_EQ(page->NodeCount(), before + 1);
    EXPECT_EQ(page->GetLastChild2(), made[0]);
    // Pasting makes a copy: the new row is another node, and the page has grown by one because the
    // source stays where it was.
    EXPECT_NE(made[0], project.FirstBill);
}

TEST(ReplacementUnitsTest, FactorsComeFromTheRatesAndAZeroNeverDivides) {
    const std::vector<TUnitRate> rates{{QStringLiteral("t"), QStringLiteral("kg"), 1000},
                                       {QStringLiteral("m3"), QStringLiteral("m2"), 0}};
    double f = 0;
    // The rate says 1 t is 1000 kg. Going from kg to t gives 1000, the number amounts are divided
    // by and prices multiplied by; the way back gives 1/1000.
    EXPECT_TRUE(ReplacementFactor(QStringLiteral("kg"), QStringLiteral("t"), rates, f));
    EXPECT_DOUBLE_EQ(f, 1000);
    EXPECT_TRUE(ReplacementFactor(QStringLiteral("t"), QStringLiteral("kg"), rates, f));
    EXPECT_DOUBLE_EQ(f, 0.001);
    // A rate of 0 is refused like a pair of units that has no rate at all, as on the next line.
    EXPECT_FALSE(ReplacementFactor(QStringLiteral("m2"), QStringLiteral("m3"), rates, f));
    EXPECT_FALSE(ReplacementFactor(QStringLiteral("个"), QStringLiteral("t"), rates, f));

    std::unique_ptr<TObjectNode> line = model::CreateObjectNode(model::ntBasic);
    line->Attrib = model::saCL;
    line->View->Amount = 500;
    line->View->Clf = 4;
    line->View->Price = 4;
    // 500 kg at 4 become 500/1000 = 0.5 t at 4*1000 = 4000, so the total stays 2000. The
    // expression is rewritten too, to agree with the new amount.
    ApplyReplacementFactor(line.get(), 1000, false);
    EXPECT_DOUBLE_EQ(line->View->Amount, 0.5);
    EXPECT_EQ(line->View->AmountExpression, QStringLiteral("0.5"));
    EXPECT_DOUBLE_EQ(line->View->Price, 4000);
    EXPECT_DOUBLE_EQ(line->View->AmountRate, 0.001);
    ApplyReplacementFactor(line.get(), 0, false);  // nothing divides by zero
    EXPECT_DOUBLE_EQ(line->View->Amount, 0.5);
    ApplyReplacementFactor(line.get(), 2, true);  // the list's own replacement keeps prices
    EXPECT_DOUBLE_EQ(line->View->Price, 4000);
}

TEST(PageTabTest, TabsSkipInvisibleItemsAndKeepTheirIndexes) {
    model::TBudgetTabSetGroup g;
    g.BuildFromVisiblePage(1 | 4 | 8, 0, 0, false);  // the index-table item stays invisible
    const std::vector<TPageTab> tabs = PageTabsOf(g);
    // One tab for each of the three bits in the mask; the invisible item gets none.
    ASSERT_EQ(tabs.size(), 3u);
    EXPECT_EQ(tabs[1].Caption, QStringLiteral("工程量项目"));
    EXPECT_EQ(tabs[1].Tag, 1);
    EXPECT_EQ(tabs[1].GroupIndex, 40);
    EXPECT_EQ(NotebookPageOfKind(tabs[1].Kind), QStringLiteral("BudgetNode"));
    // The same kind of page stays active on another node.
    EXPECT_EQ(ChooseActiveTab(g, tabs, 80), 2);
    // A stored active tab beyond the strip starts at tab 0 with current item 0.
    g.LastIndex = 9;
    // The call also writes to the group: ItemIndex is set back to 0. The checks on g therefore
    // depend on their order.
    EXPECT_EQ(ChooseActiveTab(g, tabs, 999), 0);
    EXPECT_EQ(g.ItemIndex, 0);
    g.ItemIndex = 12;
    // tabs[1] carries group index 40, yet the answer is -1, no tab, because the current item 12
    // lies outside the group.
    EXPECT_EQ(ChooseActiveTab(g, tabs, 40), -1);
}

TEST(StructureRuleTest, PageCodesSelectionNodFilesAndReadOnly) {
    documents::TProjectFile file;
    test_support::TSmallProject p = test_support::BuildSmallProject(file);
    model::TStructNode* unit = p.Units[0];
    unit->GetSheetNodes(0)->Codeid = QStringLiteral("P1");
    unit->GetSheetNodes(1)->Codeid = QStringLiteral("P3");
    // The first gap is taken, P2 between P1 and P3, not the number after the highest.
    EXPECT_EQ(NextFreeSheetCode(unit), QStringLiteral("P2"));

    model::TJointClass readOnly;
    // 36 characters is the length of a GUID written with hyphens and without braces. Both entries
    // share it, so they differ in their powers alone.
    readOnly.NodeGUID = QString(36, u'a');
    readOnly.Powers = model::jpRead;
    model::TJointClass editor;
    editor.NodeGUID = readOnly.NodeGUID;
    editor.Powers = model::jpEdit;
    EXPECT_TRUE(CanSelectStructNode(true, false, false, &readOnly, false, false));  // local project
    // With the third argument true the rights entry counts: read power is not enough to select the
    // node, edit power is, and a node without an entry is open.
    EXPECT_FALSE(CanSelectStructNode(true, false, true, &readOnly, false, false));
    EXPECT_TRUE(CanSelectStructNode(true, false, true, &editor, false, false));
    EXPECT_TRUE(CanSelectStructNode(true, false, true, nullptr, false, false));
    EXPECT_TRUE(CanSelectStructNode(true, false, true, &readOnly, true, true));  // owner: the root
    EXPECT_TRUE(CanSelectStructNode(true, true, true, &readOnly, false, false));  // administrator
    // A false first argument refuses the node even for an administrator.
    EXPECT_FALSE(CanSelectStructNode(false, true, false, nullptr, false, false));

    using model::saPro;
    using model::saRoot;
    using model::saUnit;
    // One row for each pairing of selected node and loaded file. In these rows a file of the
    // selected node's own kind goes beside it, unless it is a whole project, and a file of a lower
    // kind goes under it. A trade file under the root depends on tradeUnderRoot, and a unit file
    // on a trade node is refused. An empty warning goes with an accepted file.
    struct Case {
        int selected, file;
        bool tradeUnderRoot;
        TNodTarget target;
        const char* warning;
    } cases[] = {
        {saRoot, saRoot, true, TNodTarget::Refused, "不能打开整体工程"},
        {saUnit, saRoot, true, TNodTarget::Refused, "不能打开整体工程"},
        {saRoot, saUnit, false, TNodTarget::UnderSelected, ""},
        {saRoot, saPro, true, TNodTarget::UnderSelected, ""},
        {saRoot, saPro, false, TNodTarget::Refused, "整体下不能增加专业工程"},
        {saUnit, saUnit, false, TNodTarget::BesideSelected, ""},
        {saUnit, saPro, false, TNodTarget::UnderSelected, ""},
        {saPro, saPro, false, TNodTarget::BesideSelected, ""},
        {saPro, saUnit, false, TNodTarget::Refused, "加载类型不正确，请重新选择文件进行加载操作"},
    };
    for (const Case& c : cases) {
        const TNodPlacement p = PlaceNodFile(c.selected, c.file, c.tradeUnderRoot);
        // The two kinds are printed so that a failure names its row.
        EXPECT_EQ(p.Target, c.target) << c.selected << "/" << c.file;
        EXPECT_EQ(p.Warning, QString::fromUtf8(c.warning)) << c.selected << "/" << c.file;
    }

    // A true first argument alone makes the project read-only. Otherwise an entry matters only
    // when the second argument is true: read power locks, while edit power or no entry does not.
    // With the second argument false even a read entry is ignored, as the last check shows.
    EXPECT_TRUE(ProjectReadOnly(true, false, nullptr));
    EXPECT_FALSE(ProjectReadOnly(false, true, nullptr));
    EXPECT_TRUE(ProjectReadOnly(false, true, &readOnly));
    EXPECT_FALSE(ProjectReadOnly(false, true, &editor));
    EXPECT_FALSE(ProjectReadOnly(false, false, &readOnly));
}

TEST(StatusAndFlowTest, TextsShrinkingAndTheEnableTable) {
    EXPECT_EQ(BillLockStatusText(true, true), QStringLiteral("投标"));
    EXPECT_EQ(BillLockStatusText(true, false), QStringLiteral("投标已解锁"));
    EXPECT_EQ(BillLockStatusText(false, true), QStringLiteral("锁清单"));
    EXPECT_EQ(BillLockStatusText(false, false), QStringLiteral("清单编制"));
    EXPECT_EQ(FontSizeStatusText(1), QStringLiteral("中"));
    // An index outside the known sizes gives an empty text.
    EXPECT_EQ(FontSizeStatusText(7), QString());
    EXPECT_EQ(TemplateStatusText(QString()), QStringLiteral("空白模板"));
    // 40 pixels per point never fits 330: the font stops at its smallest size.
    EXPECT_EQ(ShrinkFontToFit(12, 6, [](int pt) { return pt * 40; }, 330), 8);
    // This text is 1000 wide at every size, so the result is the lower limit of 6. In the call
    // above, 9 points need 360 and 8 need 320, which fits into 330, so shrinking ends at 8 before
    // the limit.
    EXPECT_EQ(ShrinkFontToFit(12, 6, [](int) { return 1000; }, 330), 6);

    using F = TFlowAction;
    // The fourth argument is the stage reached. Calc is on at stage 0, at stage 1 only if the last
    // argument is true, and at stage 2 not even then. A second argument of 6 turns it off at stage
    // 0 as well.
    EXPECT_TRUE(FlowActionEnabled(F::Calc, 1, true, 0, false));
    EXPECT_FALSE(FlowActionEnabled(F::Calc, 1, true, 1, false));
    EXPECT_TRUE(FlowActionEnabled(F::Calc, 1, true, 1, true));
    EXPECT_FALSE(FlowActionEnabled(F::Calc, 1, true, 2, true));
    EXPECT_FALSE(FlowActionEnabled(F::Calc, 6, true, 0, false));
    // Edit is the reverse of Calc here: off at stage 0, on at stage 1.
    EXPECT_TRUE(FlowActionEnabled(F::Edit, 3, true, 1, false));
    EXPECT_FALSE(FlowActionEnabled(F::Edit, 3, true, 0, false));
    // Stage 2, which stops Calc, leaves CalcOption on; what turns it off below is the second
    // argument, 2 in place of 1.
    EXPECT_TRUE(FlowActionEnabled(F::CalcOption, 1, true, 2, false));
    EXPECT_FALSE(FlowActionEnabled(F::CalcOption, 2, true, 0, false));
    EXPECT_TRUE(FlowActionEnabled(F::Check, 1, true, 1, false));  // after a calculation
    EXPECT_FALSE(FlowActionEnabled(F::Check, 1, true, 0, false));
    EXPECT_FALSE(FlowActionEnabled(F::Check, 1, true, 2, false));
    EXPECT_FALSE(FlowActionEnabled(F::Check, 6, true, 1, false));
    EXPECT_TRUE(FlowActionEnabled(F::F5, 4, true, 3, false));
    // The results of the last check can be looked at any time.
    EXPECT_TRUE(FlowActionEnabled(F::CheckView, 0, false, 0, false));
}

}  // namespace
}  // namespace qv::project_window
