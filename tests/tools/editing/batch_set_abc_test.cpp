// "批量设置ABC选择": the user choices by their column's row-kind rule, and the local-cost tick
// set up to the page or cleared on the line alone.

#include "documents/files/project_file.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/bills/batch_set_abc.h"
#include "tools/editing/bills/batch_set_abc_dlg.h"

#include <QCheckBox>
#include <QRadioButton>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Checks the batch setting of the A, B and C choices and of the local-cost tick on a small chain
// of page, part, bill and ration. FindChoiceColumns turns the column set into an index, row kind
// and caption for each choice, and ApplyBatchABC uses these to decide which rows a Set reaches.
// The dialog test runs the same path from the widgets. Each test gets a freshly built tree and
// column set, so flags changed by one do not reach the next.
class BatchSetABCTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        buildStructure(file);
        page = T1a->GetSheetNodes(0);
        // Lines are added from the top down, because each one needs the node returned for its
        // parent.
        part = addLine(page, model::ntPart, model::saPart, QString(), QStringLiteral("土方"));
        bill = addLine(part, model::ntBill, model::saBill, QStringLiteral("010101001001"));
        ration = addLine(bill, model::ntRation, model::saRation, QStringLiteral("A1-1"));
        // A, then C (where the search ends), then a B that is never found.
        columns.SetColumnCount(3);
        const struct {
            const char* code;
            const char* caption;
            int style;
        } defs[] = {{"A选择", "甲选", 8}, {"C选择", "丙选", 2}, {"B选择", "乙选", 7}};
        for (int i = 0; i < 3; ++i) {
            columns.GetColumns(i)->fCode = QString::fromUtf8(defs[i].code);
            columns.GetColumns(i)->fCaption = QString::fromUtf8(defs[i].caption);
            // This style comes back as RowKind. In these tests 8 on A lets only the bill be set,
            // and 2 on C lets all three rows be set.
            columns.GetColumns(i)->fColumnStyle = model::TColumnStyle(defs[i].style);
        }
    }
    documents::TProjectFile file;
    model::TSheetNode* page = nullptr;
    TObjectNode *part = nullptr, *bill = nullptr, *ration = nullptr;
    model::TBudgetColumn columns;
};

TEST_F(BatchSetABCTest, ColumnsAreFoundUpToTheColumnOfC) {
    const auto found = FindChoiceColumns(&columns);
    EXPECT_EQ(found[0].Index, 0);
    EXPECT_EQ(found[0].RowKind, 8);
    // An index of -1 means no column was found. B does exist at index 2, but it stands behind C.
    EXPECT_EQ(found[1].Index, -1);
    EXPECT_EQ(found[2].Index, 1);
    EXPECT_EQ(found[2].Caption, QStringLiteral("丙选"));
}

TEST_F(BatchSetABCTest, SetFollowsTheRowKindAndClearClears) {
    const auto found = FindChoiceColumns(&columns);
    // A starts ticked everywhere, so the test can show that Set also unticks the rows its rule
    // leaves out: part and ration end with A off.
    for (TObjectNode* n : {part, bill, ration})
        n->View->A_XZ = n->View->B_XZ = true;
    TBatchABCChoice choice;
    choice.Choices = {TChoiceAction::Set, TChoiceAction::Set, TChoiceAction::Set};
    ApplyBatchABC({part, bill, ration}, found, choice);
    // A: only bills; B: no column, nothing changes; C: every row.
    EXPECT_FALSE(part->View->A_XZ);
    EXPECT_TRUE(bill->View->A_XZ);
    EXPECT_FALSE(ration->View->A_XZ);
    for (TObjectNode* n : {part, bill, ration}) {
        EXPECT_TRUE(n->View->B_XZ);
        EXPECT_TRUE(n->View->C_XZ);
    }
    choice.Choices = {TChoiceAction::None, TChoiceAction::Clear, TChoiceAction::None};
    // Clear works on B although B has no column, and A keeps its tick because its action is None.
    ApplyBatchABC({bill}, found, choice);
    EXPECT_FALSE(bill->View->B_XZ);
    EXPECT_TRUE(bill->View->A_XZ);
}

TEST_F(BatchSetABCTest, LocalCostGoesUpToThePageAndIsClearedAlone) {
    TObjectNode* blank = addLine(page, model::ntObject, model::saBlank, QString());
    TBatchABCChoice choice;
    choice.LocalCost = TLocalCostAction::Select;
    // The tick climbs from the ration through bill and part and stops below the page. No choice
    // columns are needed for this.
    ApplyBatchABC({ration, blank}, {}, choice);
    EXPECT_TRUE(ration->GetLocalCost());
    EXPECT_TRUE(bill->GetLocalCost());
    EXPECT_TRUE(part->GetLocalCost());
    EXPECT_FALSE(page->GetLocalCost());
    EXPECT_TRUE(blank->GetLocalCost());
    choice.LocalCost = TLocalCostAction::Cancel;
    // Cancelling does not climb: the ration loses its tick and the bill above keeps it.
    ApplyBatchABC({ration}, {}, choice);
    EXPECT_FALSE(ration->GetLocalCost());
    EXPECT_TRUE(bill->GetLocalCost());
}

TEST_F(BatchSetABCTest, TheDialogCountsOnlyTickedGroups) {
    file.Columns = std::make_unique<model::TBudgetColumn>();
    // The dialog call receives only the file and the nodes, so the test columns have to be copied
    // into the file first.
    file.Columns->Assign(columns);
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<TBatchSetABCXZDlg*>(d);
        EXPECT_EQ(dlg->rbSet[0]->text(), QStringLiteral("设置甲选"));
        EXPECT_EQ(dlg->rbClear[2]->text(), QStringLiteral("取消丙选"));
        EXPECT_FALSE(dlg->chkGroup[0]->isChecked());
        dlg->rbSet[0]->click();  // ticks its group
        EXPECT_TRUE(dlg->chkGroup[0]->isChecked());
        dlg->rbSet[2]->click();
        dlg->chkGroup[2]->setChecked(false);  // and untick it again: C stays
        return int(QDialog::Accepted);
    });
    ASSERT_TRUE(ShowBatchSetABCXZDlg(&file, {part, bill}));
    EXPECT_TRUE(bill->View->A_XZ);
    EXPECT_FALSE(part->View->A_XZ);
    // The C button is still chosen, but its group is unticked, so the bill's C stays off.
    EXPECT_FALSE(bill->View->C_XZ);
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_FALSE(ShowBatchSetABCXZDlg(&file, {part}));
}

}  // namespace
}  // namespace qv::tools::editing::test
