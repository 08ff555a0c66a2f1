// Conversions of norm items line by line, the unit-price panel, the mortar follow-up, bill
// features with their value library, and the fee-code submenu, over the fixture's norm items.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "documents/records/file_rule.h"
#include "model/nodes/basic_node.h"
#include "model/nodes/bill_node.h"
#include "model/core/name_values.h"
#include "model/content/obj_data.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/text/codepage.h"
#include "platform/text/ini_text.h"
#include "project_window/fees/budget_bottom_pages.h"
#include "project_window/fees/exchange_rules.h"
#include "documents/records/bill_features.h"
#include "tools/editing/conversions/exchange_calc.h"
#include "app/windows/message_boxes.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QDialog>
#include <QFile>
#include <QTemporaryDir>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using namespace fees;
using model::TObjectNode;

// The conversion rules are checked here without a window: tests build a small project, commit a
// cell edit or a drop through free functions, and read the outcome from the nodes. The cell
// commits take the line, its index and the grid column, and report whether something changed,
// where the focus goes and a warning. A replaced line is not removed but stays marked beside its
// replacement, which is why node counts and exchange modes are checked together. The window tests
// further down reach the same kind of edits through the tree widgets, where a text set on an item
// acts as typing.
class ConversionRulesTest : public ::testing::Test {
protected:
    void SetUp() override { p = test_support::BuildSmallProject(file); }
    TObjectNode* material() const { return p.FirstRation->Nodes(1); }
    documents::TProjectFile file;
    test_support::TSmallProject p;
};

TEST_F(ConversionRulesTest, RenamingTwiceKeepsTheOldLineOnce) {
    TExchangeCommitContext ctx;
    const int lines = p.FirstRation->NodeCount();
    // Column 2 is the name. The old line stays at index 1, marked emtByRepalce, and the new one
    // goes right behind it, so the focus is asked to move to 1 + 1 = 2.
    TExchangeCommit r = CommitExchangeCell(material(), 1, 2, QStringLiteral("水泥 42.5"), ctx);
    EXPECT_TRUE(r.Changed);
    EXPECT_EQ(r.FocusIndex, 2);
    ASSERT_EQ(p.FirstRation->NodeCount(), lines + 1);
    EXPECT_EQ(p.FirstRation->Nodes(1)->ExchangeMode, model::emtByRepalce);
    TObjectNode* renamed = p.FirstRation->Nodes(2);
    EXPECT_EQ(renamed->ExchangeMode, model::emtRepalce);
    EXPECT_EQ(renamed->View->GetName(), QStringLiteral("水泥 42.5"));
    // The new line renamed again is replaced in place; the focus stays on it.
    r = CommitExchangeCell(renamed, 2, 2, QStringLiteral("水泥 52.5"), ctx);
    EXPECT_TRUE(r.Changed);
    // -1 stands for no move of the focus.
    EXPECT_EQ(r.FocusIndex, -1);
    // The line is fetched by position again instead of through renamed, because replacing in place
    // may have ended the life of that node.
    EXPECT_EQ(p.FirstRation->Nodes(p.FirstRation->NodeCount() - 1)->View->GetName(), QStringLiteral("水泥 52.5"));
    int old = 0;
    for (int i = 0; i < p.FirstRation->NodeCount(); ++i)
        old += p.FirstRation->Nodes(i)->ExchangeMode == model::emtByRepalce;
    // One old line means that "水泥 42.5" was not kept as a second one, so taking the conversion
    // back can still return to the library line.
    EXPECT_EQ(old, 1);
}

TEST_F(ConversionRulesTest, ConsumptionCoefficientAndKindCommits) {
    TExchangeCommitContext ctx;
    TObjectNode* m = material();
    // "调整为" with zero library consumption stores the consumption with coefficient 1.
    m->Data()->Amount = 0;
    EXPECT_TRUE(CommitExchangeCell(m, 1, 8, QStringLiteral("2.5"), ctx).Changed);
    EXPECT_DOUBLE_EQ(m->Data()->Amount, 2.5);
    EXPECT_DOUBLE_EQ(m->ExData->GetAmountRate(), 1);
    // The 2.5 stored by the previous commit is now the base, so typing 5 gives the coefficient 5 /
    // 2.5 = 2. With a base of zero this division would be impossible, hence the special case
    // above.
    EXPECT_TRUE(CommitExchangeCell(m, 1, 8, QStringLiteral("5"), ctx).Changed);
    EXPECT_DOUBLE_EQ(m->ExData->GetAmountRate(), 2);
    // A kind on a norm item line is refused; an unknown summary item changes nothing.
    EXPECT_FALSE(CommitExchangeCell(p.FirstRation, 0, 0, QStringLiteral("材料"), ctx).Changed);
    // The typed price is derived from the current one, so it is sure to differ and the refusal
    // cannot come from an equal value.
    const double price = m->View->GetPriceOrDataPrice();
    // The callback finds no summary item for the line. A price edit in column 6 then ends in a
    // warning and leaves the line unchanged.
    ctx.SummaryItem = [](TObjectNode*) { return nullptr; };
    const TExchangeCommit r = CommitExchangeCell(m, 1, 6, QString::number(price + 10), ctx);
    EXPECT_EQ(r.Warning, QStringLiteral("整体工料机内无材料"));
    EXPECT_FALSE(r.Changed);
    // A typed unknown code makes a material line of the project's own.
    std::unique_ptr<TObjectNode> line = NewExchangeLine(nullptr, 1, QStringLiteral("ZZ001"));
    // The new line belongs to the caller until it is added to a norm item. It starts with a
    // consumption of 1, not 0.
    EXPECT_EQ(line->Attrib, model::saCL);
    EXPECT_EQ(line->Origin, model::OtTemp);
    EXPECT_EQ(line->View->GetCode(), QStringLiteral("ZZ001"));
    EXPECT_DOUBLE_EQ(line->FData->Amount, 1);
}

TEST_F(ConversionRulesTest, ACoefficientReachesTheSameLinesOfLaterNormItems) {
    TObjectNode* bill = p.FirstBill;
    // The clone is taken before the edit, so the 1.2 found in it later can only come from the
    // commit on the first norm item. It is added last under the same bill and therefore counts as
    // later.
    bill->AddNode(p.FirstRation->Clone());
    TObjectNode* later = bill->Nodes(bill->NodeCount() - 1);
    TObjectNode* m = material();
    TExchangeCommitContext ctx;
    EXPECT_TRUE(CommitExchangeCell(m, 1, 9, QStringLiteral("1.2"), ctx).Changed);
    EXPECT_DOUBLE_EQ(later->Nodes(1)->ExData->GetAmountRate(), 1.2);
    EXPECT_DOUBLE_EQ(later->Nodes(0)->ExData->GetAmountRate(), 1);  // labour differs
    // An empty coefficient counts as 1.
    EXPECT_TRUE(CommitExchangeCell(m, 1, 9, QString(), ctx).Changed);
    // The coefficient was 1.2 before, so this shows a real reset and not an ignored edit.
    EXPECT_DOUBLE_EQ(m->ExData->GetAmountRate(), 1);
}

TEST_F(ConversionRulesTest, TheUnitPriceRowSetsThreeCoefficients) {
    TObjectNode* r = p.FirstRation;
    // Row 6 is the unit price and column 3 its coefficient. An empty text is refused here, unlike
    // the empty coefficient of a single line, which counts as 1.
    EXPECT_FALSE(CommitBasePriceCell(r, 6, 3, QString()));
    EXPECT_TRUE(CommitBasePriceCell(r, 6, 3, QStringLiteral("1.1")));
    EXPECT_DOUBLE_EQ(r->View->RgRate, 1.1);
    EXPECT_DOUBLE_EQ(r->View->ClRate, 1.1);
    EXPECT_DOUBLE_EQ(r->View->JxRate, 1.1);
    const std::vector<TBasePriceRow> rows = BasePriceRows_(r);
    // Checked with ASSERT because row 6 is read next and a shorter vector would be read past its
    // end.
    ASSERT_EQ(rows.size(), 7u);
    EXPECT_EQ(rows[6].Rate, QStringLiteral("1.1"));
    EXPECT_TRUE(CommitBasePriceCell(r, 0, 3, QStringLiteral("1.3")));
    // After row 0 got 1.3 the coefficients are no longer all 1.1, so the unit-price row has no
    // common value to show and stays blank.
    EXPECT_TRUE(BasePriceRows_(r)[6].Rate.isEmpty());
}

TEST_F(ConversionRulesTest, MortarFollowUpAdjustsTheMixLabour) {
    for (const bool wet : {false, true}) {
        // Each pass builds its own project, because the replacement and the labour coefficient
        // change the tree for good.
        documents::TProjectFile f;
        test_support::TSmallProject s = test_support::BuildSmallProject(f);
        TObjectNode* ration = s.FirstRation;
        const test_support::TMixRation made = test_support::AddMixRation(ration);
        TObjectNode* rawMix = made.Mix;
        TObjectNode* rawMortar = made.Mortar;
        std::unique_ptr<TObjectNode> dry = rawMortar->Clone();
        // The name is the only difference between the two passes.
        dry->View->SetName(wet ? QStringLiteral("湿拌砌筑砂浆") : QStringLiteral("干混砌筑砂浆"));
        rawMix->ExReplace(rawMortar, std::move(dry), model::emtRepalce);
        model::TExchangeItem* item = ration->ExData->AddExChangeItem();
        // The title says 干混 in the wet pass too. The differing results therefore come from the
        // mortar that was put into the mix, not from this text.
        item->Title = QStringLiteral("换为干混砂浆");
        item->Selected = true;
        MortarLabourAdjust(ration, {});
        EXPECT_NEAR(rawMix->Nodes(0)->ExData->GetAmountRate(), wet ? 0.91 : 0.96, 1e-9) << wet;
    }
}

TEST_F(ConversionRulesTest, ACancelledConversionWindowLeavesTheItemsByteEqual) {
    // The reference is held across both runs below, so the test relies on RunRationExchange
    // keeping the same ExData object in the norm item.
    model::TObjExData& items = *p.ConvertedRation->ExData;
    // Comparing the saved stream covers every stored field at once, including the number of items,
    // without listing them.
    auto bytes = [&] {
        QByteArray b;
        QBuffer buffer(&b);
        buffer.open(QIODevice::WriteOnly);
        items.SavetoStream(&buffer);
        return b;
    };
    const QByteArray before = bytes();
    // The callback plays the window: it edits the items of the norm item it is given and returns
    // false for Cancel or true for OK. It changes both an existing item and the number of items,
    // so either kind of leftover would alter the bytes.
    const bool ok = RunRationExchange(file, p.ConvertedRation, [](TObjectNode* r, QStringList&) {
        r->ExData->Items(0)->Selected = true;  // the user ticks an item, then cancels
        r->ExData->AddExChangeItem()->Title = QStringLiteral("新增");
        return false;
    }, {});
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes(), before);
    // OK applies the edited selection.
    EXPECT_TRUE(RunRationExchange(file, p.ConvertedRation, [](TObjectNode* r, QStringList&) {
        r->ExData->Items(0)->Selected = true;
        return true;
    }, {}));
    EXPECT_TRUE(items.Items(0)->Selected);
}

TEST_F(ConversionRulesTest, DropsAreRefusedOrAcceptedBySourceAndLine) {
    TObjectNode* labour = p.FirstRation->Nodes(0);
    TObjectNode* m = material();
    // The clone has the same kind as the material line, which the first case needs, and its own
    // price is zero so that a norm price found after the drop must come from the old line.
    std::unique_ptr<TObjectNode> tenderMaterial = m->Clone();
    tenderMaterial->TenderGUID = QStringLiteral("{T-1}");
    tenderMaterial->View->Price = 0;
    // The drop holds a plain pointer, so tenderMaterial has to outlive the whole table.
    TExchangeDrop resource{TExchangeDropSource::ResourceNode, tenderMaterial.get()};
    // With a resource as the source, the three flags of the target must be false, true, false; the
    // fourth to sixth cases each break one rule and are refused. A target without a line is
    // accepted, while a line of another kind is not. For the library grid the kind passed along
    // decides: a material is accepted, a bill is not.
    const struct {
        TExchangeDropTarget target;
        TExchangeDrop drop;
        bool accepted;
    } cases[] = {
        {{false, true, false, m}, resource, true},
        {{false, true, false, nullptr}, resource, true},
        {{false, true, false, labour}, resource, false},  // another kind
        {{true, true, false, m}, resource, false},
        {{false, true, true, m}, resource, false},
        {{false, false, false, m}, resource, false},
        {{false, true, false, m}, {TExchangeDropSource::FastGroupPrice}, false},
        {{false, true, false, m}, {TExchangeDropSource::IndexEntry, nullptr, 8}, true},
        {{false, true, false, m}, {TExchangeDropSource::IndexEntry, nullptr, 3, 7}, true},
        {{false, true, false, m}, {TExchangeDropSource::LibraryGrid, nullptr, model::saCL}, true},
        {{false, true, false, m}, {TExchangeDropSource::LibraryGrid, nullptr, model::saBill}, false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(ExchangeDropAccepted(cases[i].target, cases[i].drop), cases[i].accepted) << i;
    // A dropped tender material takes the old line's norm price and keeps its tender identity.
    m->View->DePrice = 420;
    // The old line's norm price is set to 420 just before, and the dropped line must show the same
    // 420. The pointer m can still be read afterwards because the replaced line stays in the tree,
    // marked.
    TObjectNode* dropped = DropResourceNode(p.FirstRation, m, tenderMaterial.get());
    ASSERT_TRUE(dropped);
    EXPECT_EQ(dropped->ExchangeMode, model::emtRepalce);
    EXPECT_DOUBLE_EQ(dropped->View->DePrice, 420);
    EXPECT_EQ(dropped->Origin, model::OtTender);
    EXPECT_EQ(dropped->TenderGUID, QStringLiteral("{T-1}"));
    EXPECT_EQ(m->ExchangeMode, model::emtByRepalce);
}

TEST(BillFeaturesTest, TextLinesAndTheValueLibrary) {
    model::TNameValuesList list;
    // The list takes over the pair, so the tests keep no pointer to it.
    auto add = [&](const char* name, const char* value, bool selected) {
        auto p = std::make_unique<model::TNameValues>();
        p->name = QString::fromUtf8(name);
        p->ResultValue = QString::fromUtf8(value);
        p->Selected = selected;
        list.AddNameValues(std::move(p));
    };
    add("", "C30", true);
    add("", "", true);
    add("土壤类别", "三类土", true);
    add("挖土深度", "", true);
    add("弃土运距", "5km", false);
    // Of the five pairs, the second has neither name nor value and the fifth is not selected. Both
    // are left out without using up a number, so the rest count 1, 2, 3. A pair without a value
    // shows its name alone, and one without a name its value alone.
    EXPECT_EQ(documents::FeatureTextLines(list, false),
              (QStringList{QStringLiteral("1、C30"), QStringLiteral("2、土壤类别：三类土"), QStringLiteral("3、挖土深度")}));
    // With true only the values are written, but the choice of pairs stays the same: 挖土深度 has a
    // name and no value, so it still gets its number followed by nothing.
    EXPECT_EQ(documents::FeatureTextLines(list, true),
              (QStringList{QStringLiteral("1、C30"), QStringLiteral("2、三类土"), QStringLiteral("3、")}));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("项目特征.txt"));
    // The file does not exist yet, and reading it gives an empty list.
    EXPECT_TRUE(documents::ReadFeatureValueLibrary(path, QStringLiteral("土壤类别")).isEmpty());
    ASSERT_TRUE(documents::WriteFeatureValueLibrary(path, QStringLiteral("土壤类别"), {QStringLiteral("三类土")}));
    // The second write repeats 三类土, which must not appear twice when read back: the list given
    // replaces or joins the stored one without duplicates.
    ASSERT_TRUE(documents::WriteFeatureValueLibrary(path, QStringLiteral("土壤类别"),
                                               {QStringLiteral("三类土"), QStringLiteral("四类土")}));
    EXPECT_EQ(documents::ReadFeatureValueLibrary(path, QStringLiteral("土壤类别")),
              (QStringList{QStringLiteral("三类土"), QStringLiteral("四类土")}));
    QFile bytes(path);
    ASSERT_TRUE(bytes.open(QIODevice::ReadOnly));
    // The names are stored in code page 936 as section heads in brackets, so the raw bytes are
    // searched rather than decoded text.
    EXPECT_TRUE(bytes.readAll().contains(text::toCp936(QStringLiteral("[土壤类别]"))));
    // The second list sets the order and the "a" found in both is listed once: {a} and {b, a} give
    // b, a.
    EXPECT_EQ(documents::FeaturePickList({QStringLiteral("a")}, {QStringLiteral("b"), QStringLiteral("a")}),
              (QStringList{QStringLiteral("b"), QStringLiteral("a")}));
}

// ---- the window -------------------------------------------------------------------------------

class ConversionWindowTest : public SidePagesTest {
protected:
    // Gives null only when there is no active sheet; the sheet must have a bill with at least one
    // row below it.
    TObjectNode* firstRation(TProjectChildwin* w) {
        model::TSheetNode* sheet = w->ActiveSheetNode();
        return sheet ? sheet->Nodes(0)->Nodes(0) : nullptr;
    }
};

TEST_F(ConversionWindowTest, TheBottomPagesFollowTheRowAndConvertLines) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TObjectNode* ration = firstRation(w);
    ASSERT_TRUE(ration && ration->Attrib == model::saRation);
    w->FocusNode(ration);
    w->LoadExchangeTree(ration);
    TBudgetBottomPages* pages = w->pgcBudgetBottom;
    // The extra row is the empty one at the end for new codes. The same sum has to hold again
    // after each edit, since the tree is filled from the nodes.
    ASSERT_EQ(pages->lstBudgetExChange->topLevelItemCount(), ration->NodeCount() + 1);  // with the input row
    EXPECT_EQ(pages->lstBudgetExChange->topLevelItem(0)->text(0), QStringLiteral("人工"));
    EXPECT_EQ(pages->lstBudgetBaseFee->topLevelItemCount(), 7);
    // Rename the material through the grid.
    QTreeWidgetItem* row = pages->lstBudgetExChange->topLevelItem(1);
    // Setting the text of a tree item emits the widget's change signal, so this takes the path of
    // a typed name. The columns are those of the cell commits: 1 is the code, 2 the name.
    row->setText(2, QStringLiteral("水泥 42.5"));
    EXPECT_EQ(ration->Nodes(1)->ExchangeMode, model::emtByRepalce);
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(pages->lstBudgetExChange->topLevelItemCount(), ration->NodeCount() + 1);
    // A code typed into the input row adds a line.
    const int original = ration->NodeCount() - 1;  // before the rename
    const int lines = ration->NodeCount();
    // The last row is fetched afresh, as the rename may have rebuilt the tree and left older item
    // pointers dangling.
    QTreeWidgetItem* input = pages->lstBudgetExChange->topLevelItem(pages->lstBudgetExChange->topLevelItemCount() - 1);
    input->setText(1, QStringLiteral("ZZ001"));
    ASSERT_EQ(ration->NodeCount(), lines + 1);
    // Index lines is the old count, so the new line stands at the end. Its mode emtNew tells it
    // from a replacement, because there is no old line to bring back.
    EXPECT_EQ(ration->Nodes(lines)->ExchangeMode, model::emtNew);
    // "定额换算" opens the real conversion window; cancelled, it leaves the items as they were.
    w->actlst1->UpdateActions();
    EXPECT_TRUE(w->actlst1->Action(QStringLiteral("actBudget_Exchange"))->isEnabled());
    // The saved form is the yardstick for Cancel, taken after the rename and the added line.
    const QByteArray items = tools::editing::SaveExchangeData(ration);
    int shown = 0;
    app::SetDialogAnswerer([&](QDialog* dlg) {
        // Counting the calls keeps the test from passing when no dialog came up at all.
        ++shown;
        // Every box is flipped, so any tick that leaked through Cancel would change the saved
        // data.
        for (QCheckBox* box : dlg->findChildren<QCheckBox*>())
            box->setChecked(!box->isChecked());
        return int(QDialog::Rejected);
    });
    pages->actBudget_ExchangeExecute();
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(tools::editing::SaveExchangeData(ration), items);
    app::SetDialogAnswerer({});
    // "撤消换算" takes every conversion back.
    answers = {true};
    pages->actBudget_UndoExChangeExecute();
    EXPECT_FALSE(ration->GetHasExchange());
    // Both conversions are gone: the added line is removed, and of the renamed pair only the
    // library line remains.
    EXPECT_EQ(ration->NodeCount(), original);
}

TEST_F(ConversionWindowTest, FeeCodesGoToEverySelectedLineAndFeaturesToTheBill) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    model::TSheetNode* sheet = w->ActiveSheetNode();
    TObjectNode* bill = sheet->Nodes(0);
    TBudgetBottomPages* pages = w->pgcBudgetBottom;
    // The entries must exist before they are searched. The code sits in the data of an action, and
    // the entry that clears is known by its property, not by its text.
    pages->BuildFeeCodeMenu();
    QAction* two = nullptr;
    QAction* clear = nullptr;
    for (QAction* a : pages->tbxsbmntmFeeCode->actions()) {
        if (a->data().toString() == QStringLiteral("2"))
            two = a;
        if (a->property("clear").toBool())
            clear = a;
    }
    ASSERT_TRUE(two && clear);
    // Without the fee-code pop-up ("取费定额设置" has its own test).
    w->ProFile()->FileRule->ShowFeeCodeDlg = false;
    // The fee code goes to the selection, which here is just the focused bill.
    w->FocusNode(bill);
    // Clearing where no line has a fee code changes nothing.
    pages->FeeCodeMenuItemClick(clear);
    EXPECT_FALSE(w->IsModified());
    pages->FeeCodeMenuItemClick(two);
    EXPECT_EQ(bill->FeeCode, QStringLiteral("2"));
    EXPECT_TRUE(w->IsModified());
    // Features: a pair added, named and valued writes the bill's text.
    w->LoadBillNameValues(bill);
    pages->actBillInd_AddExecute();
    ASSERT_EQ(pages->lstBillNameValues()->topLevelItemCount(), 1);
    QTreeWidgetItem* pair = pages->lstBillNameValues()->topLevelItem(0);
    // In this list column 1 is the name, column 2 the value and column 3 the tick. An unticked
    // pair would not reach the bill's text, so it is ticked before the value is typed.
    pair->setText(1, QStringLiteral("土壤类别"));
    pair->setCheckState(3, Qt::Checked);
    pair->setText(2, QStringLiteral("三类土"));
    EXPECT_EQ(bill->View->IndContent, QStringLiteral("1、土壤类别：三类土"));
    // Typing into the memo is one change, written when the row changes.
    pages->mmoBillIndStrValue()->setPlainText(QStringLiteral("1、一二三"));
    EXPECT_EQ(bill->View->IndContent, QStringLiteral("1、土壤类别：三类土"));
    // Loading another bill first writes the waiting memo text to the bill it was typed for. Were
    // the order reversed, the text would end up in Nodes(1).
    w->LoadBillNameValues(sheet->Nodes(1));
    EXPECT_EQ(bill->View->IndContent, QStringLiteral("1、一二三"));
}

}  // namespace
}  // namespace qv::project_window::test
