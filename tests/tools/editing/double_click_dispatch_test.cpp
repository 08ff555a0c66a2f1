// The bill grid's double click: which tool each click opens, in the order of the rules, and
// the unit picker's order for a unit "a/b"; then one click through the real window.

#include "app/grid/budget_tree_list.h"
#include "model/content/un_data.h"
#include "project_window/bills/budget_rows.h"
#include "project_window/bills/launchers/double_click_dispatch.h"
#include "project_window/bills/launchers/double_click_launcher.h"
#include "tests/tools/editing/window_fixture.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using project_window::TBillGridClick;
using project_window::TBillGridTool;

// Gives the table its plain click: a focused node of the given kind with its unit shown. The other
// flags keep the struct's defaults, and the expected tools rely on those being off; a row that
// needs one switches it on itself.
TBillGridClick click(int column, model::TAttrib kind) {
    TBillGridClick c;
    c.Column = column;
    c.HasNode = true;
    c.Kind = int(kind);
    c.UnitShown = true;
    return c;
}

// Checks the choice as a pure function of the click, with no window. Where a click meets two
// rules, the expected tool shows which one wins.
TEST(BillGridDoubleClick, TheRulesInTheirOrder) {
    using model::saBill, model::saRation, model::saZC, model::saBasic, model::saPart;
    // Takes the click by value, so a row's change stays in that row.
    auto with = [](TBillGridClick c, const std::function<void(TBillGridClick&)>& f) {
        f(c);
        return c;
    };
    // An open editor is looked at first: it leaves just the 特符 and 单位 pickers, and any other
    // edited cell opens nothing. On a picture, conversion items beat template items, and an
    // answering bill gets ResponseMaterial only while its unit is shown, otherwise SubmitComment
    // like a plain bill. Column 4 depends on the kind: FastPrice for a bill, RationInLibrary for a
    // ration, ReplaceMaterial for a main material, nothing for a division. The unit picker is the
    // one row that does not toggle the expansion; opening no tool still toggles.
    const struct {
        const char* name;
        TBillGridClick click;
        TBillGridTool tool;
        bool toggles;
    } cases[] = {
        {"特符 while edited", with(click(1, saBill), [](auto& c) { c.EditorOpen = true; }), TBillGridTool::SpecialMarkPicker, true},
        {"单位 while edited", with(click(9, saRation), [](auto& c) { c.EditorOpen = true; }), TBillGridTool::UnitPicker, false},
        {"another edited cell", with(click(4, saBill), [](auto& c) { c.EditorOpen = true; }), TBillGridTool::None, true},
        {"conversion before template",
         with(click(2, saRation), [](auto& c) { c.HasExchangeItems = c.HasTemplateItems = true; }), TBillGridTool::Exchange, true},
        {"template", with(click(2, saRation), [](auto& c) { c.HasTemplateItems = true; }), TBillGridTool::Template, true},
        {"read-only only toggles",
         with(click(2, saRation), [](auto& c) { c.HasExchangeItems = true; c.ReadOnly = true; }), TBillGridTool::None, true},
        {"a bill's code", click(4, saBill), TBillGridTool::FastPrice, true},
        {"a resource's name", click(5, saBasic), TBillGridTool::RenameResource, true},
        {"a main material's name", click(5, saZC), TBillGridTool::RenameResource, true},
        {"a ration's code", click(4, saRation), TBillGridTool::RationInLibrary, true},
        {"an answering bill's picture", with(click(2, saBill), [](auto& c) { c.HasAnswerGuid = true; }),
         TBillGridTool::ResponseMaterial, true},
        {"an answering bill without a shown unit",
         with(click(2, saBill), [](auto& c) { c.HasAnswerGuid = true; c.UnitShown = false; }), TBillGridTool::SubmitComment, true},
        {"a main material's code", click(4, saZC), TBillGridTool::ReplaceMaterial, true},
        {"a bill's picture", click(2, saBill), TBillGridTool::SubmitComment, true},
        {"features with the quick tool", with(click(7, saBill), [](auto& c) { c.QuickFeaturesVisible = true; }),
         TBillGridTool::QuickFeatures, true},
        {"features without it", click(7, saBill), TBillGridTool::None, true},
        {"a division's code", click(4, saPart), TBillGridTool::None, true},
        {"no node", with(click(4, saBill), [](auto& c) { c.HasNode = false; }), TBillGridTool::None, true},
    };
    for (const auto& c : cases) {
        const project_window::TBillGridChoice got = project_window::ChooseBillGridTool(c.click);
        // Enum values are compared as numbers, so the row's name is what identifies a failure.
        EXPECT_EQ(int(got.Tool), int(c.tool)) << c.name;
        EXPECT_EQ(got.ToggleExpansion, c.toggles) << c.name;
    }
}

TEST(BillGridDoubleClick, AUnitOfTheFormABListsAFirstAndBSecond) {
    const QStringList units = {QStringLiteral("m"), QStringLiteral("m2"), QStringLiteral("m3"), QStringLiteral("t")};
    // Both parts are in the list: they move to the front in the order of the text, and the others
    // keep their own order without repeats.
    EXPECT_EQ(project_window::OrderUnitChoices(units, QStringLiteral("m3/t")),
              (QStringList{QStringLiteral("m3"), QStringLiteral("t"), QStringLiteral("m"), QStringLiteral("m2")}));
    // A part that the list lacks is still offered, so four units become five.
    EXPECT_EQ(project_window::OrderUnitChoices(units, QStringLiteral("kg/m")),
              (QStringList{QStringLiteral("kg"), QStringLiteral("m"), QStringLiteral("m2"), QStringLiteral("m3"),
                           QStringLiteral("t")}));
    // Without a slash nothing moves, not even the unit itself to the front.
    EXPECT_EQ(project_window::OrderUnitChoices(units, QStringLiteral("m2")), units);
}

using BillGridDoubleClickWindowTest = ProjectWindowTest;

// Joins the rule to the window: the grid has to fill the click from the ration's data and open the
// chosen tool.
TEST_F(BillGridDoubleClickWindowTest, ThePictureOfARationWithTemplateItemsOpensTheTemplateTool) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    TObjectNode* ration = w->ActiveSheetNode()->Nodes(0)->Nodes(0);
    // One item in UnData is enough for the ration to count as having template items; the ration
    // owns it after the move.
    auto item = std::make_unique<model::TUnDataItem>();
    item->UnId = 5;
    item->AmountExp = QStringLiteral("1");
    ration->UnData->AddItem(std::move(item));
    // The emitted signal carries the current index, so the focus has to be on the picture column
    // before the click. The assertion below stops the test if it landed elsewhere, where another
    // rule would answer.
    w->FocusNode(ration, project_window::kColumnPicture);
    ASSERT_EQ(w->lstBudgetNode->AbsFocusedColumn(), project_window::kColumnPicture);
    QStringList shown;
    // Notes each title and rejects, so that the modal dialog closes and the test can go on.
    app::SetDialogAnswerer([&](QDialog* d) {
        shown << d->windowTitle();
        return int(QDialog::Rejected);
    });
    emit w->lstBudgetNode->doubleClicked(w->lstBudgetNode->currentIndex());
    // Runs whatever the click has posted to the event loop before the titles are read.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown, QStringList{QStringLiteral("模板自动计算")});
    // Read-only: the same click opens nothing.
    shown.clear();
    // The template item and the focus are unchanged, so an empty list can come only from the
    // read-only state.
    w->ProFile()->Version->StatusMod = documents::fstCheck;
    ASSERT_TRUE(w->IsReadOnly());
    emit w->lstBudgetNode->doubleClicked(w->lstBudgetNode->currentIndex());
    QCoreApplication::processEvents();
    EXPECT_TRUE(shown.isEmpty());
}

}  // namespace
}  // namespace qv::tools::editing::test
