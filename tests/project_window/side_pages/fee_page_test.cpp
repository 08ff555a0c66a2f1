// The fee page, the fee-scheme dock and the rules behind them, over the real window and the
// fixture project's fee data.

#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "documents/records/dynamic_data.h"
#include "documents/records/fee.h"
#include "documents/records/fee_list.h"
#include "documents/records/selected_fee.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "project_window/fees/fee_page.h"
#include "project_window/fees/fee_rules.h"
#include "project_window/fees/fee_scheme_dock.h"
#include "project_window/fees/surcharge_rows.h"
#include "documents/files/project_file.h"
#include "tools/pricing/fees/edit_expression_dlg.h"
#include "model/content/un_data.h"
#include "tests/project_window/side_pages_fixture.h"

#include "app/frame/action_list.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QFile>
#include <QListWidget>
#include <QTableWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using namespace fees;

// Equality is looked for over the whole list before containment. With 13, 3.5, 3 and the text 3
// the answer is index 2, although 13 at index 0 already contains a 3. Without an equal entry the
// first containing one is taken, so 3.5 at index 0 wins over 13. No match at all falls back to
// index 0, and an empty list gives -1, which callers have to expect.
TEST(FeeRulesTest, PickerPreselectsEqualThenContainingThenFirst) {
    const struct {
        QStringList values;
        QString current;
        int expected;
    } cases[] = {
        {{QStringLiteral("3.5"), QStringLiteral("13")}, QStringLiteral("3"), 0},
        {{QStringLiteral("13"), QStringLiteral("3.5"), QStringLiteral("3")}, QStringLiteral("3"), 2},
        {{QStringLiteral("a"), QStringLiteral("b")}, QStringLiteral("x"), 0},
        {{}, QStringLiteral("x"), -1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PickerPreselect(c.values, c.current), c.expected) << c.current.toStdString();
    // The value is the part before the bar with its outer blanks removed; the part after it is a
    // remark. A text that starts with the bar yields an empty value, not the remark.
    EXPECT_EQ(PickedValue(QStringLiteral(" 3.5 |三类工程")), QStringLiteral("3.5"));
    EXPECT_EQ(PickedValue(QStringLiteral("|b")), QString());
}

// Both helpers change the list in place and report through their result whether the index was
// usable, so an index outside the list is an ordinary false and leaves the entries as they were.
TEST(FeeRulesTest, GroupEntriesShiftOnInsertAndDelete) {
    std::vector<documents::TGroupFeeList> list{{QStringLiteral("a"), QStringLiteral("1"), 1},
                                               {QStringLiteral("b"), QStringLiteral("2"), 2},
                                               {QStringLiteral("c"), QStringLiteral("3"), 3}};
    ASSERT_TRUE(InsertGroupEntry(list, 0));
    ASSERT_EQ(list.size(), 4u);
    // The new entry is a default one at the given index. The old entries move down by one: a goes
    // from 0 to 1 and c from 2 to 3.
    EXPECT_EQ(list[0], documents::TGroupFeeList{});
    EXPECT_EQ(list[1].Name, QStringLiteral("a"));
    EXPECT_EQ(list[3].Name, QStringLiteral("c"));
    // Index 3 is the last of four entries here. Once it is gone the list has three, the same index
    // is one past the end, and the repeated call below has to return false.
    ASSERT_TRUE(DeleteGroupEntry(list, 3));
    EXPECT_EQ(list.size(), 3u);
    EXPECT_FALSE(DeleteGroupEntry(list, 3));
    EXPECT_FALSE(InsertGroupEntry(list, -1));
}

TEST(FeeRulesTest, SurchargeRowsByListPosition) {
    model::TUnData data;
    auto item = std::make_unique<model::TUnDataItem>();
    item->Selected = true;
    item->UnId = 3;
    item->Code = QStringLiteral("A1-1");
    // 1.1f widened to double is about 1.10000002, so the coefficient's cell has to be formatted
    // with few enough digits to read 1.1 again.
    item->Coefficient = 1.1f;
    item->SuperHigh = 20.5;
    item->Note = QStringLiteral("超高");
    // The list takes over ownership. The local pointer is null from here on, so the fields have to
    // be set before this call.
    data.AddItem(std::move(item));
    const std::vector<TSurchargeRow> rows = UnDataRows(&data);
    ASSERT_EQ(rows.size(), 1u);
    // A hard stop, because the checks below index as far as cell 13 and would read past the end of
    // a shorter row.
    ASSERT_EQ(rows[0].Cells.size(), SurchargeColumns);
    // Cell 0 is the item's 1-based place in the list, while cell 1 is its own UnId. The two differ
    // here, 1 against 3, so that a mix-up would show.
    EXPECT_EQ(rows[0].Cells[0], QStringLiteral("1"));
    EXPECT_EQ(rows[0].Cells[1], QStringLiteral("3"));
    EXPECT_EQ(rows[0].Cells[5], QStringLiteral("1.1"));
    EXPECT_EQ(rows[0].Cells[8], QStringLiteral("20.5"));
    EXPECT_EQ(rows[0].Cells[13], QStringLiteral("超高"));
    EXPECT_TRUE(UnDataRows(nullptr).empty());
}

TEST(FeeRulesTest, RateTextSplitsAtTheBracket) {
    QString name, suffix;
    SplitRateText(QStringLiteral("[@GF]%"), name, suffix);
    EXPECT_EQ(name, QStringLiteral("GF"));
    EXPECT_EQ(suffix, QStringLiteral("%"));
    SplitRateText(QStringLiteral("GF%"), name, suffix);
    // The name still held GF from the first split, so this also shows that the output is reset.
    // Without a bracket the whole text becomes the suffix, and a caller that joins the parts gets
    // its input back.
    EXPECT_TRUE(name.isEmpty());
    EXPECT_EQ(suffix, QStringLiteral("GF%"));
}

// Pairs the small project with a separate scheme whose first item has a rate of the form [@GF]%.
// The tests change the item or the project's fee codes and then fill a row made from that item.
// The item pointer is borrowed from the scheme and is good as long as the scheme keeps that item.
class FeeValuesTest : public ::testing::Test {
protected:
    void SetUp() override {
        p = test_support::BuildSmallProject(file);
        fee = std::make_unique<documents::TFee>();
        item = fee->GetItems(0);
        item->SetRate(QStringLiteral("[@GF]%"));
    }
    // Builds the row anew from the item on each call, so a changed rate shows only after another
    // call. The loop merely cuts cells off the end: a smaller count imitates a narrow grid, a
    // larger one has no effect.
    std::vector<TFeeRow> rows(int columns = FeeGridColumns) {
        std::vector<TFeeRow> out{{item, FeeItemCells(*item, 1)}};
        while (out[0].Cells.size() > columns)
            out[0].Cells.removeLast();
        return out;
    }
    documents::TProjectFile file;
    test_support::TSmallProject p;
    std::unique_ptr<documents::TFee> fee;
    documents::TFeeItem* item = nullptr;
};

TEST_F(FeeValuesTest, RatesComeFromTheInheritedFeeCode) {
    // The ration has no fee code; its unit's is "1": the key is GF_1 -> 13.
    ASSERT_TRUE(p.FirstRation->FeeCode.isEmpty());
    EXPECT_EQ(GetInheritedFeeCode(p.FirstRation), QStringLiteral("1"));
    std::vector<TFeeRow> r = rows();
    // Starts as true so that the false expected after the call must have been written by it.
    bool audit = true;
    FillFeeItemValues(p.FirstRation, p.DynamicData, r, audit);
    EXPECT_FALSE(audit);
    // The name GF joined with the inherited code 1 gives the key GF_1, whose rate is 13; the
    // suffix % is put back behind it. The same text goes to cells 5 and 16.
    EXPECT_EQ(r[0].Cells[5], QStringLiteral("13%"));
    EXPECT_EQ(r[0].Cells[16], QStringLiteral("13%"));
    // Its own fee code wins.
    p.FirstRation->FeeCode = QStringLiteral("2");
    // The first fill replaced the bracketed text in cell 5 with 13%. The rows are rebuilt from the
    // item so that the second fill again finds [@GF]% to resolve, this time with code 2.
    r = rows();
    FillFeeItemValues(p.FirstRation, p.DynamicData, r, audit);
    EXPECT_EQ(r[0].Cells[5], QStringLiteral("11%"));
}

TEST_F(FeeValuesTest, NoBracketNoCodeOrAShortGridLeaveTheRates) {
    item->SetRate(QStringLiteral("GF"));
    std::vector<TFeeRow> r = rows();
    bool audit = false;
    FillFeeItemValues(p.FirstRation, p.DynamicData, r, audit);
    // Without a bracket there is no name to look up, so the rate stays as typed and cell 16 stays
    // empty.
    EXPECT_EQ(r[0].Cells[5], QStringLiteral("GF"));
    EXPECT_TRUE(r[0].Cells[16].isEmpty());
    item->SetRate(QStringLiteral("[@GF]%"));
    // The ration has no code of its own, so clearing the unit's leaves nothing to inherit. The raw
    // [@GF]% then stays in the cell, not an empty text or a bare %.
    p.Units[0]->FeeCode.clear();
    r = rows();
    FillFeeItemValues(p.FirstRation, p.DynamicData, r, audit);
    EXPECT_EQ(r[0].Cells[5], QStringLiteral("[@GF]%"));
    p.Units[0]->FeeCode = QStringLiteral("1");
    // The bracketed rate and the fee code are both back, so the width alone can stop the fill. A
    // row of 17 cells still has an index 16, yet nothing may be written, not even cell 5.
    r = rows(17);
    const QStringList before = r[0].Cells;
    FillFeeItemValues(p.FirstRation, p.DynamicData, r, audit);
    EXPECT_EQ(r[0].Cells, before);
}

TEST_F(FeeValuesTest, CopyingAnotherFeeNumberStopsAtTheKeyCells) {
    documents::TDynamicData& d = *p.DynamicData;
    // The last two arguments are the target row and column. Row 3 lies above the fee rows and
    // column 1 before the rates; both are refused with an empty result, so the cells that hold the
    // keys are not overwritten.
    EXPECT_TRUE(CopyFeeNumberRates(d, QStringLiteral("1"), 3, 2).empty());
    EXPECT_TRUE(CopyFeeNumberRates(d, QStringLiteral("1"), 5, 1).empty());
    const std::vector<TCopiedCell> copied = CopyFeeNumberRates(d, QStringLiteral("1"), 5, 2);
    EXPECT_FALSE(copied.empty());
    // Row 5 belongs to fee number 2. It now carries the rates of number 1, and the neighbouring
    // rate in column 3 is copied along although column 2 was the one asked for.
    EXPECT_EQ(d.Cell(5, 2), QStringLiteral("13"));
    EXPECT_EQ(d.Cell(5, 3), QStringLiteral("7"));
    // An unknown fee number copies empty texts.
    CopyFeeNumberRates(d, QStringLiteral("99"), 5, 2);
    // An unknown number is therefore not a refusal: the 13 copied just before is lost.
    EXPECT_TRUE(d.Cell(5, 2).isEmpty());
}

TEST_F(FeeValuesTest, FeeItemCommitsByColumn) {
    documents::TFee other;
    documents::TFeeItem& a = *fee->GetItems(0);  // "A金额"
    // A case-only change stores nothing.
    TFeeItemCommit r = CommitFeeItemCell(a, 3, a.GetCaption().toLower(), false, {fee.get()});
    // Captions are compared without regard to case, so turning the A into a is no change and the
    // old spelling stays.
    EXPECT_FALSE(r.Changed);
    // A code the edited scheme has is refused; so is one of the unit's scheme.
    r = CommitFeeItemCell(a, 2, fee->GetItems(1)->GetCode(), false, {fee.get(), &other});
    // The last argument lists the schemes whose codes count as taken. The refusal text starts with
    // the refused code, and the item keeps the code it had.
    EXPECT_EQ(r.Refusal, fee->GetItems(1)->GetCode() + QStringLiteral("-变量已存在"));
    EXPECT_NE(a.GetCode(), fee->GetItems(1)->GetCode());
    r = CommitFeeItemCell(a, 9, QString(), false, {});
    EXPECT_EQ(r.RecalcDocument, a.GetPoint() != 0);
    r = CommitFeeItemCell(a, 9, QStringLiteral("3"), false, {});
    // The point count affects calculated values, so the commit reports that the document has to be
    // calculated again in addition to storing 3.
    EXPECT_TRUE(r.RecalcDocument);
    EXPECT_EQ(a.GetPoint(), 3);
    r = CommitFeeItemCell(a, 10, QStringLiteral("x"), false, {});
    // The text x is no number; the item must come out with a width of 6, not with 0.
    EXPECT_EQ(a.GetWidth(), 6);
    // Column 14 is a check box: its state comes in the boolean argument and the text is not used.
    // Passing the opposite of the current state makes this a change whatever the item starts with.
    r = CommitFeeItemCell(a, 14, QString(), !a.GetVisible(), {});
    EXPECT_TRUE(r.Changed);
}

// ---- the window -------------------------------------------------------------------------------

class FeePageTest : public SidePagesTest {};

TEST_F(FeePageTest, TheFeePageShowsTheInheritedDataAndTheValuePickerWritesTheValue) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_TRUE(showPage(w, 2));
    EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("Fee"));
    TFeePage* page = w->pgFee();
    // Row 4 is the row of fee number 1 and row 5 that of number 2; column 2 holds GF and column 3
    // LR. The cell checks in this file rely on that layout.
    ASSERT_EQ(page->lstfeede->rowCount(), 8);
    EXPECT_EQ(page->lstfeede->item(4, 2)->text(), QStringLiteral("13"));
    // The scheme combo lists the schemes after the first.
    ASSERT_EQ(page->tbxcmbxtmDySelectFee->count(), 1);
    EXPECT_EQ(page->tbxcmbxtmDySelectFee->itemText(0), QStringLiteral("一类工程"));
    // A double-click on GF of fee number 1 offers its values; the answer picks "3.5|三类工程".
    page->lstfeede->setCurrentCell(4, 2);
    // The answer has to be in place before the double-click, because the dialog is opened and
    // closed inside that call. A dialog of another kind is rejected, so it cannot change the data
    // unnoticed.
    app::SetDialogAnswerer([](QDialog* dlg) {
        auto* picker = qobject_cast<app::TPopupSelectValueDlg*>(dlg);
        if (!picker)
            return int(QDialog::Rejected);
        EXPECT_EQ(picker->lstValues->currentRow(), 0);  // "13" is the cell's text
        picker->lstValues->setCurrentRow(1);
        return int(QDialog::Accepted);
    });
    page->lstfeedeDblClick();
    auto* data = dynamic_cast<documents::TDynamicData*>(w->SelectedStructNode()->GetDynamicData());
    // The picked line is 3.5|三类工程, but the part before the bar is what gets stored. Data and grid
    // are checked separately because each keeps its own copy of the text.
    EXPECT_EQ(data->Cell(4, 2), QStringLiteral("3.5"));
    EXPECT_EQ(page->lstfeede->item(4, 2)->text(), QStringLiteral("3.5"));
    EXPECT_TRUE(w->IsModified());
    // Choosing the scheme loads its values.
    w->SetModified(false);
    // With the combo's own index at -1, the 0 handed to the handler is the choice it acts on. As
    // the combo leaves out the first scheme, combo index 0 stands for scheme index 1.
    page->tbxcmbxtmDySelectFee->setCurrentIndex(-1);
    page->tbxcmbxtmDySelectFeeChange(0);
    EXPECT_EQ(data->Cell(5, 3), QStringLiteral("9.5"));
    EXPECT_EQ(page->lstfeede->item(5, 3)->text(), QStringLiteral("9.5"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(FeePageTest, FydeFilesRoundTripAndBadFilesChangeNothing) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w && showPage(w, 2));
    TFeePage* page = w->pgFee();
    auto* data = dynamic_cast<documents::TDynamicData*>(w->SelectedStructNode()->GetDynamicData());
    saveAnswer = file(QStringLiteral("费率.fyde"));
    page->actDymanic_SavetoExecute();
    EXPECT_EQ(askedFilters.value(0), QStringLiteral("费用定额(*fyde)|*.fyde"));
    // Saving the rates to a file of their own does not touch the project, so it must not be marked
    // as modified.
    EXPECT_FALSE(w->IsModified());
    // Damaged and too-new files: nothing changes, no modified mark.
    const QString damaged = writeFile(QStringLiteral("坏.fyde"), QByteArray::fromHex("028b000000") + QByteArray(7, '\x06'));
    const QString newer = tooNewFile(QStringLiteral("新.fyde"));
    // 99 differs from the 13 in the file saved above. It tells a refused load, which keeps 99,
    // from one that went through.
    data->SetCell(4, 2, QStringLiteral("99"));
    page->FillDynamicDataPage(data);
    w->SetModified(false);
    for (const QString& name : {QStringLiteral("坏.fyde"), QStringLiteral("新.fyde")}) {
        openAnswer = file(name);
        // Cleared for each file, so after the loop the list holds what the last one brought up.
        // The too-new file has to stay last, as the message check below is about it.
        messages.clear();
        page->actDymanic_OpenExecute();
        EXPECT_EQ(data->Cell(4, 2), QStringLiteral("99")) << name.toStdString();
        EXPECT_FALSE(w->IsModified());
    }
    EXPECT_EQ(messages.value(0), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    openAnswer = file(QStringLiteral("费率.fyde"));
    page->actDymanic_OpenExecute();
    // The data pointer was taken before the load and is still read here, so opening a file has to
    // refill the existing object and not put a new one in its place.
    EXPECT_EQ(data->Cell(4, 2), QStringLiteral("13"));
    EXPECT_EQ(page->lstfeede->item(4, 2)->text(), QStringLiteral("13"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(FeePageTest, GroupListInsertAndDeleteKeepTheRowsOnTheirEntries) {
    // The change is made to the project data before the window is opened, so the page is built
    // with the group list already switched on.
    TProjectChildwin* w = openProject([](documents::TProjectFile&, test_support::TSmallProject& p) {
        p.DynamicData->ShowGroupList = true;
    });
    ASSERT_TRUE(w && showPage(w, 2));
    TFeePage* page = w->pgFee();
    ASSERT_EQ(page->lstGroupFeeList->topLevelItemCount(), 2);
    page->lstGroupFeeList->setCurrentItem(page->lstGroupFeeList->topLevelItem(0));
    page->actDynamic_GroupFeeList_InsExecute();
    ASSERT_EQ(page->lstGroupFeeList->topLevelItemCount(), 3);
    EXPECT_TRUE(page->lstGroupFeeList->topLevelItem(0)->text(1).isEmpty());
    // The insert goes in front of the focused row: the blank entry takes index 0 and the former
    // first group moves to 1.
    EXPECT_EQ(page->lstGroupFeeList->topLevelItem(1)->text(1), QStringLiteral("企业管理费"));
    // Choosing a rate of the focused group's schemes loads that scheme.
    page->lstGroupFeeList->setCurrentItem(page->lstGroupFeeList->topLevelItem(1));
    ASSERT_EQ(page->cmbGroupRate->count(), 1);
    page->GroupRateChosen(QStringLiteral("一类工程"));
    auto* data = dynamic_cast<documents::TDynamicData*>(w->SelectedStructNode()->GetDynamicData());
    EXPECT_EQ(data->Cell(5, 3), QStringLiteral("9.5"));
    // The rate belongs to index 1, where the group stands since the insert. A row that kept its
    // old index would have written it into the blank entry at 0.
    EXPECT_EQ(data->GroupList[1].Rate, QStringLiteral("一类工程"));
    page->lstGroupFeeList->setCurrentItem(page->lstGroupFeeList->topLevelItem(2));
    page->actDynamic_GroupFeeList_DelExecute();
    EXPECT_EQ(data->GroupList.size(), 2u);
    EXPECT_EQ(page->lstGroupFeeList->topLevelItemCount(), 2);
}

TEST_F(FeePageTest, SchemeFilesKeepTheSchemesCodeAndRefuseBadFiles) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TFeeSchemeDock* dock = w->pnlFeeList;
    dock->FillFeeTableList();
    ASSERT_EQ(dock->lstfeeList->topLevelItemCount(), 2);
    // Save "JZ" with an extra item, open it into "@".
    dock->lstfeeList->setCurrentItem(dock->lstfeeList->topLevelItem(1));
    documents::TFee* jz = dock->FocusedFee();
    ASSERT_EQ(jz->Code, QStringLiteral("JZ"));
    // A marker item that the target scheme lacks. Put at index 0, it later shows both that the
    // items were loaded and that the expression list was refilled. It goes straight into the
    // scheme, past the dock, so it sets no modified mark.
    jz->InsertItem(0)->SetCode(QStringLiteral("GFX"));
    saveAnswer = file(QStringLiteral("建筑.zmqf"));
    dock->actFee_SaveToFIleExecute();
    EXPECT_FALSE(w->IsModified());
    dock->lstfeeList->setCurrentItem(dock->lstfeeList->topLevelItem(0));
    documents::TFee* def = dock->FocusedFee();
    // Copied now, because the load below works on this same scheme object and a later read could
    // not show a changed name.
    const QString name = def->Name;
    const QString newer = tooNewFile(QStringLiteral("新.zmqf"));
    const QString damaged = writeFile(QStringLiteral("坏.zmqf"), QByteArray::fromHex("028b000000027f"));
    const int items = def->GetItemCount();
    for (const QString& bad : {QStringLiteral("新.zmqf"), QStringLiteral("坏.zmqf")}) {
        openAnswer = file(bad);
        dock->actFee_OpenfrmFileExecute();
        EXPECT_EQ(def->GetItemCount(), items);
        EXPECT_FALSE(w->IsModified()) << bad.toStdString();
    }
    openAnswer = file(QStringLiteral("建筑.zmqf"));
    dock->actFee_OpenfrmFileExecute();
    // The file was written from JZ, yet the scheme that receives it keeps its own code and name;
    // the items are what it takes over.
    EXPECT_EQ(def->Code, QStringLiteral("@"));
    EXPECT_EQ(def->Name, name);
    EXPECT_TRUE(def->HasCode(QStringLiteral("GFX")));
    EXPECT_EQ(dock->lstFeeExp->topLevelItem(0)->text(2), QStringLiteral("GFX"));
    EXPECT_TRUE(w->IsModified());
    // "@" cannot be renamed or deleted.
    w->actlst1->UpdateActions();
    // The enabled states are brought up to date by UpdateActions, so they have to be read after it
    // and with the scheme in question still focused.
    EXPECT_FALSE(w->actlst1->Action(QStringLiteral("actFeeList_del"))->isEnabled());
    EXPECT_FALSE(w->actlst1->Action(QStringLiteral("actFeeList_ReName"))->isEnabled());
    // The edited scheme's own codes are refused in column 2.
    QTreeWidgetItem* row = dock->lstFeeExp->topLevelItem(1);
    messages.clear();
    // Changing a tree item's text makes the tree report a change, just as typing does, so the
    // commit runs at once. GFX is already held by the item in row 0, hence the refusal for row 1.
    row->setText(2, QStringLiteral("GFX"));
    EXPECT_EQ(messages.value(0), QStringLiteral("GFX-变量已存在"));
    EXPECT_NE(def->GetItems(1)->GetCode(), QStringLiteral("GFX"));
}


// The double-click on a fee item's expression opens the editor over the selected node's
// project, so that the project's common variables are listed to insert from.
TEST_F(FeePageTest, TheFeeItemExpressionEditorListsTheProjectsCommonVariables) {
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    // One constant with the code XS, set before the editor is opened, so a single row is expected
    // in its common list.
    w->ProFile()->VarConstItems = {{QStringLiteral("系数"), QStringLiteral("XS"), QString(), 0}};
    TFeeSchemeDock* dock = w->pnlFeeList;
    dock->FillFeeTableList();
    dock->lstfeeList->setCurrentItem(dock->lstfeeList->topLevelItem(0));
    ASSERT_GT(dock->lstFeeExp->topLevelItemCount(), 0);
    QTreeWidgetItem* row = dock->lstFeeExp->topLevelItem(0);
    dock->lstFeeExp->setCurrentItem(row);
    documents::TFeeItem* item = dock->FocusedItem();
    ASSERT_TRUE(item);
    // Starts at -1 so that an editor that did not open can be told from one that opened with an
    // empty list, which would give 0.
    int listed = -1;
    QString shown;
    app::SetDialogAnswerer([&](QDialog* dlg) {
        auto* editor = dynamic_cast<tools::pricing::TEditExpressionDlg*>(dlg);
        if (!editor)
            return int(QDialog::Rejected);
        listed = editor->grdCommon->rowCount();
        // A table cell without an item returns null, so the row count and the item are both tested
        // before the text is read.
        shown = editor->grdCommon->rowCount() > 0 && editor->grdCommon->item(0, 2)
                    ? editor->grdCommon->item(0, 2)->text()
                    : QString();
        editor->mmoExpression->setPlainText(QStringLiteral("XS*2"));
        return int(QDialog::Accepted);
    });
    w->SetModified(false);
    // The signal is sent directly in place of a mouse double-click. Column 4 is the expression,
    // and it is what leads to the editor.
    emit dock->lstFeeExp->itemDoubleClicked(row, 4);
    EXPECT_EQ(listed, 1);
    EXPECT_EQ(shown, QStringLiteral("XS"));
    EXPECT_EQ(item->GetExpression(), QStringLiteral("XS*2"));
    EXPECT_TRUE(w->IsModified());
}

}  // namespace
}  // namespace qv::project_window::test
