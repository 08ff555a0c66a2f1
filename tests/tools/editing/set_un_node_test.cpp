// "模板自动计算": template items edited on the page's lines; OK takes the ticked lines' old
// contributions back and applies the edited items, everything else returns to its snapshot.

#include "documents/files/project_file.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/content/un_data.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/bills/set_un_node.h"
#include "tools/editing/bills/set_un_node_dlg.h"

#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

// Every test works on one small page: a bill with two lines, where the holder's single item is
// tied by the number 7 to the target. Edits go through TSetUnNode, or through the dialog in the
// last test, and are judged by the target's quantity, the holder's items and the ticks on the
// lines.
class SetUnNodeTest : public EditingTest {
protected:
    void SetUp() override {
        EditingTest::SetUp();
        buildStructure(file);
        page = T1a->GetSheetNodes(0);
        bill = addLine(page, model::ntBill, model::saBill, QStringLiteral("010101001001"), QStringLiteral("挖土方"));
        // Becomes the second line of BillText, after the bill's name.
        bill->View->IndContent = QStringLiteral("深2m");
        holder = addLine(bill, model::ntRation, model::saRation, QStringLiteral("A1-1"), QStringLiteral("挖土"));
        // The target already carries the holder's contribution: 2 * 1.5 plus 7 of its own.
        target = addLine(bill, model::ntRation, model::saRation, QStringLiteral("A1-9"), QStringLiteral("运土"),
                         QStringLiteral("m3"), QStringLiteral("10"));
        // Has to equal the link number given to the holder's item, since that number is what ties
        // the item to this line.
        target->Unid = 7;
        // 2 * 1.5 makes 3, the share of the target's 10 that a revoke takes back.
        addItem(holder, 7, QStringLiteral("2"), 1.5f);
    }
    // The node's UnData owns the item, and the returned pointer is borrowed from it. Selected is
    // set, so the item counts as already applied and the tests can revoke it.
    model::TUnDataItem* addItem(TObjectNode* n, int link, const QString& expression, float coefficient) {
        auto item = std::make_unique<model::TUnDataItem>();
        item->UnId = link;
        item->AmountExp = expression;
        item->Coefficient = coefficient;
        item->Selected = true;
        item->Code = QStringLiteral("A1-9");
        model::TUnDataItem* raw = item.get();
        n->UnData->AddItem(std::move(item));
        return raw;
    }
    documents::TProjectFile file;
    model::TSheetNode* page = nullptr;
    TObjectNode *bill = nullptr, *holder = nullptr, *target = nullptr;
};

TEST_F(SetUnNodeTest, AnEditedCoefficientIsTakenBackAndAppliedAgain) {
    TSetUnNode s(holder, page);
    ASSERT_EQ(s.Lines().size(), 1u);
    EXPECT_EQ(TSetUnNode::BillText(holder), QStringLiteral("挖土方\n深2m"));
    // True means that the stored value changed. Such an edit also ticks the line, which is what
    // lets Finish apply it.
    EXPECT_TRUE(s.EditCell(0, ucCoefficient, QStringLiteral("2")));
    EXPECT_TRUE(s.Lines()[0].Checked);
    std::vector<TObjectNode*> emptied;
    ASSERT_TRUE(s.Finish(true, &file, QString(), emptied));
    // 10 - 2 * 1.5 + 2 * 2.
    EXPECT_DOUBLE_EQ(target->View->GetAmount(), 11);
    EXPECT_TRUE(emptied.empty());
}

TEST_F(SetUnNodeTest, EditsThatChangeNothingOrOnlyAdd) {
    // The result column is what Finish returns on OK. It reports that something was edited, not
    // that a quantity moved: the unticked line gives true while the target stays at 10.
    const struct {
        const char* name;
        std::function<void(TSetUnNode&)> edit;
        bool result;
    } cases[] = {
        {"an item added alone", [](TSetUnNode& s) { s.AddItem(); }, false},
        {"清单编号 is not stored", [](TSetUnNode& s) { EXPECT_FALSE(s.EditCell(0, ucBillCode, QStringLiteral("x"))); }, false},
        {"the same coefficient", [](TSetUnNode& s) { EXPECT_FALSE(s.EditCell(0, ucCoefficient, QStringLiteral("1.5"))); }, false},
        {"a code differing in case", [](TSetUnNode& s) { EXPECT_FALSE(s.EditCell(0, ucCode, QStringLiteral("a1-9"))); }, false},
        {"an unticked line after an edit",
         [](TSetUnNode& s) {
             s.EditCell(0, ucCoefficient, QStringLiteral("3"));
             // The edit before this ticked the line. Taking the tick away sends its items back to
             // the snapshot, so the coefficient ends at 1.5 and not at 3.
             s.SetChecked(0, false);
         },
         true},
    };
    for (const auto& c : cases) {
        // A new object per case, but over the same holder and target, so a case that left a change
        // behind would also upset the cases after it.
        TSetUnNode s(holder, page);
        c.edit(s);
        std::vector<TObjectNode*> emptied;
        EXPECT_EQ(s.Finish(true, &file, QString(), emptied), c.result) << c.name;
        // The line's items are what they were, and the target holds what they added.
        ASSERT_EQ(holder->UnData->GetItemCount(), 1) << c.name;
        EXPECT_FLOAT_EQ(holder->UnData->GetItem(0)->Coefficient, 1.5f) << c.name;
        EXPECT_DOUBLE_EQ(target->View->GetAmount(), 10) << c.name;
    }
}

TEST_F(SetUnNodeTest, OverHeightSetsTheConversionAndZeroClearsIt) {
    TSetUnNode s(holder, page);
    // One cell feeds three fields: the flag, the text parameter and the number.
    EXPECT_TRUE(s.EditCell(0, ucOverHeight, QStringLiteral("3.6")));
    EXPECT_TRUE(s.Item(0)->HasExchange);
    EXPECT_EQ(s.Item(0)->XParam, QStringLiteral("3.6"));
    EXPECT_DOUBLE_EQ(s.Item(0)->SuperHigh, 3.6);
    EXPECT_TRUE(s.EditCell(0, ucOverHeight, QStringLiteral("0")));
    EXPECT_FALSE(s.Item(0)->HasExchange);
    std::vector<TObjectNode*> emptied;
    // The false stands for Cancel. The checks that follow read the holder's own item, which had no
    // conversion before the edits.
    s.Finish(false, &file, QString(), emptied);
    EXPECT_FALSE(holder->UnData->GetItem(0)->HasExchange);
    EXPECT_DOUBLE_EQ(holder->UnData->GetItem(0)->SuperHigh, 0);
}

TEST_F(SetUnNodeTest, TargetsEmptiedByTheRevokeAreListedOnce) {
    // Two items add to the same target, which holds only their 3 + 3.
    addItem(holder, 7, QStringLiteral("3"), 1);
    // 2 * 1.5 plus 3 * 1 is 6, so nothing of the target's own is left once both items are revoked.
    target->View->SetAmountExpression(QStringLiteral("6"));
    TSetUnNode s(holder, page);
    // Rows 0 and 1 are the two items of one line. Both are deselected, so Finish takes 3 and 3
    // back and has nothing to add again.
    s.EditCell(0, ucSelected, QStringLiteral("False"));
    s.EditCell(1, ucSelected, QStringLiteral("False"));
    std::vector<TObjectNode*> emptied;
    ASSERT_TRUE(s.Finish(true, &file, QStringLiteral("P1"), emptied));
    EXPECT_EQ(emptied, std::vector<TObjectNode*>{target});
    EXPECT_DOUBLE_EQ(target->View->GetAmount(), 0);
    // The position handed to Finish is kept in the file's rule as the default.
    EXPECT_EQ(file.FileRule->DefaultUnDataBid, QStringLiteral("P1"));
}

TEST_F(SetUnNodeTest, APositionNamingASetIsRefused) {
    TSetUnNode s(holder, page);
    // The refusal shows a message and leaves the item's position empty. The plain name tried next
    // is stored and, like any other change here, ticks the line.
    EXPECT_FALSE(s.SetPosition(QStringLiteral("(P1,P2)")));
    EXPECT_EQ(messages, QStringList{QStringLiteral("不支持集合变量。")});
    EXPECT_TRUE(s.Item(0)->PostCode.isEmpty());
    EXPECT_TRUE(s.SetPosition(QStringLiteral("P1")));
    EXPECT_EQ(s.Item(0)->PostCode, QStringLiteral("P1"));
    EXPECT_TRUE(s.Lines()[0].Checked);
}

TEST_F(SetUnNodeTest, TheDialogEditsACellAndOkApplies) {
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<TSetUnNodeDlg*>(d);
        EXPECT_EQ(dlg->lstRationList->topLevelItemCount(), 1);
        EXPECT_TRUE(dlg->lstUnDataList->isColumnHidden(ucExpression));
        // Writing into the cell stands for typing: the dialog takes the text over as an edit, and
        // the line's tick in column 2 follows at once.
        dlg->lstUnDataList->item(0, ucCoefficient)->setText(QStringLiteral("2"));
        EXPECT_EQ(dlg->lstRationList->topLevelItem(0)->checkState(2), Qt::Checked);
        return int(QDialog::Accepted);
    });
    std::vector<TObjectNode*> emptied;
    ASSERT_TRUE(ShowSetUnNodeDlg(holder, page, emptied));
    // The same sum as without the dialog: 10 - 3 + 4.
    EXPECT_DOUBLE_EQ(target->View->GetAmount(), 11);
}

}  // namespace
}  // namespace qv::tools::editing::test
