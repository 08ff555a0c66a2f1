// "编辑过滤条件", "工料机排序设置" and "显示工料机信息": the records through the dialogs and back, the
// sort keys as rows and back, and the item's values as text.

#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/structure/budget_column.h"
#include "model/structure/column.h"
#include "tests/tools/editing/editing_fixture.h"
#include "tools/editing/resources/summary/basic_filter_edit.h"
#include "tools/editing/resources/summary/basic_filter_edit_dlg.h"
#include "tools/editing/resources/summary/basic_item_info.h"
#include "tools/editing/resources/summary/basic_item_info_dlg.h"
#include "tools/editing/resources/summary/basic_sort_edit.h"
#include "tools/editing/resources/summary/basic_sort_edit_dlg.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::tools::editing::test {
namespace {

using documents::TBasicListFilter;
using documents::TBasicListSort;

// Checks that filter records, sort keys and item values survive the trip through their dialogs.
// Conversion functions and dialog classes are called directly, while the modal entry points run
// with answerDialogs supplying one lambda per dialog, in the order the dialogs open; the lambda's
// return value stands for the button the user would press. A record is carried from one call to
// the next, so a Cancel is compared with what the call before it left behind. When an environment
// variable is set, this helper keeps a dialog on screen for a while.
void shot(QDialog* d) {
    // An unset variable and an empty one both count as off, so an ordinary run never pauses here.
    if (qEnvironmentVariableIsEmpty("QV_SHOT_WAIT"))
        return;
    d->show();
    // The value is read as milliseconds; text that is no integer gives 0. qWait keeps the event
    // loop running, which lets the dialog paint itself.
    QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
}

// Builds the filled record that the round trip, edit and cancel checks start from. It is returned
// by value, so a caller can change its copy and still compare with a fresh one. BSelect and
// ResponseMaterial are not set here; a separate case in the round trip covers them.
TBasicListFilter everyField() {
    TBasicListFilter f;
    f.Name = QStringLiteral("甲供主材");
    // Kinds is a set of bits, one for each kind, so several kinds can be chosen together.
    f.Kinds = documents::bkZC | documents::bkSB | documents::bkRG;
    f.IsPart = false;
    f.ASelect = true;
    f.CSelect = true;
    f.MaterialClass = QStringLiteral("钢材");
    f.SpecialMaterial = QStringLiteral("T1");
    f.BigMaterialNo = QStringLiteral("D02");
    f.MainMaterial = true;
    f.ProvisionalMaterial = true;
    f.OwnerSupplied = true;
    f.OnlyWithAnalysis = true;
    // The values alternate, so a price box tied to its neighbour's entry would show. The last
    // round-trip case uses the exact opposite pattern, so each of the five is seen both on and
    // off.
    f.PriceNotZero = {true, false, true, false, true};
    return f;
}

class BasicSummaryDialogsTest : public EditingTest {};

TEST_F(BasicSummaryDialogsTest, FilterRecordThroughTheEditorAndBack) {
    // Each field alone and all of them: every control reads and writes its own field.
    std::vector<TBasicListFilter> cases;
    cases.push_back(everyField());
    // With one bit per record, a box that loses its bit or sets a second one cannot hide behind
    // the other kinds.
    for (int k : {documents::bkRG, documents::bkCL, documents::bkJX, documents::bkZC, documents::bkSB}) {
        TBasicListFilter f;
        f.Kinds = k;
        cases.push_back(f);
    }
    {
        TBasicListFilter f;
        f.BSelect = true;
        f.ResponseMaterial = true;
        f.PriceNotZero = {false, true, false, true, false};
        cases.push_back(f);
    }
    for (const TBasicListFilter& c : cases) {
        TEditBasicListFilterDlg dlg;
        dlg.LoadFilter(c);
        TBasicListFilter back;
        // The target starts with an old name and with its five lowest Kinds bits set (31), so
        // SaveFilter has to replace what is there. If it only added bits, the single-kind cases
        // would come back with too many.
        back.Name = QStringLiteral("旧");
        back.Kinds = 31;
        dlg.SaveFilter(back);
        EXPECT_EQ(back, c) << c.Kinds;
    }
    // OK on an edited record: the typed values; Cancel: unchanged.
    TBasicListFilter record = everyField();
    // The two lambdas serve the two EditBasicListFilter calls below: the first presses OK, the
    // second Cancel.
    answerDialogs({[](QDialog* d) {
                       auto* dlg = qobject_cast<TEditBasicListFilterDlg*>(d);
                       EXPECT_EQ(dlg->windowTitle(), QStringLiteral("编辑过滤条件"));
                       EXPECT_EQ(dlg->edtdcCode->text(), QStringLiteral("D02"));
                       // Unticking takes one bit away: bkZC | bkSB | bkRG becomes bkZC | bkSB, as
                       // expected.Kinds says below.
                       dlg->chkRg->setChecked(false);
                       dlg->edtName->setText(QStringLiteral("主材"));
                       shot(dlg);
                       return int(QDialog::Accepted);
                   },
                   [](QDialog* d) {
                       // This name is typed and then rejected, so it must not reach the record.
                       // The dialog's edits count only after OK.
                       qobject_cast<TEditBasicListFilterDlg*>(d)->edtName->setText(QStringLiteral("不要"));
                       return int(QDialog::Rejected);
                   }});
    ASSERT_TRUE(EditBasicListFilter(record));
    TBasicListFilter expected = everyField();
    expected.Kinds = documents::bkZC | documents::bkSB;
    expected.Name = QStringLiteral("主材");
    EXPECT_EQ(record, expected);
    // The second call starts from the already edited record, so Cancel must keep the name 主材 and
    // not go back to the first one.
    EXPECT_FALSE(EditBasicListFilter(record));
    EXPECT_EQ(record, expected);
}

TEST_F(BasicSummaryDialogsTest, NewFilterStartsAsAGroupWithNothingElse) {
    // The output record is filled beforehand, so a cancelled dialog that wrote to it would be
    // noticed.
    TBasicListFilter made = everyField();
    answerDialogs({[](QDialog* d) {
                       auto* dlg = qobject_cast<TEditBasicListFilterDlg*>(d);
                       EXPECT_TRUE(dlg->chkPart->isChecked());
                       // findChildren searches at every depth, so a check box added to the dialog
                       // later must also start unticked or this loop fails.
                       for (QCheckBox* b : dlg->findChildren<QCheckBox*>()) {
                           if (b != dlg->chkPart) {
                               EXPECT_FALSE(b->isChecked()) << b->objectName().toStdString();
                           }
                       }
                       for (QLineEdit* e : dlg->findChildren<QLineEdit*>())
                           EXPECT_TRUE(e->text().isEmpty());
                       return int(QDialog::Rejected);
                   },
                   [](QDialog* d) {
                       qobject_cast<TEditBasicListFilterDlg*>(d)->edtName->setText(QStringLiteral("新"));
                       return int(QDialog::Accepted);
                   }});
    EXPECT_FALSE(NewBasicListFilter(made));
    EXPECT_EQ(made, everyField());  // cancelled: nothing made
    // OK replaces the whole record: nothing of the earlier everyField values remains, only the
    // fresh record plus the typed name.
    ASSERT_TRUE(NewBasicListFilter(made));
    TBasicListFilter expected = NewBasicListFilterRecord();
    expected.Name = QStringLiteral("新");
    EXPECT_EQ(made, expected);
    // The expected record comes from NewBasicListFilterRecord itself, so these two checks pin its
    // starting values independently of the dialog.
    EXPECT_TRUE(expected.IsPart);
    EXPECT_EQ(expected.Kinds, 0);
}

// BasicSortRows puts the chosen keys first, in key order, and then the remaining fields by number.
// BasicSortsFromRows goes the other way and reads the ticked rows from top to bottom, so row order
// is key priority.
TEST_F(BasicSummaryDialogsTest, SortKeysAsRowsAndBack) {
    model::TBudgetColumn columns;
    columns.SetColumnCount(1);
    model::TColumn* a = columns.GetColumns(0);
    // The code is written with a small letter and still matches field 9, whose plain name is A单价;
    // its row therefore shows the caption 信息价.
    a->fCode = QStringLiteral("a单价");
    a->fCaption = QStringLiteral("信息价");
    // Each key is a field number and a direction, where 0 is 降序 and 1 is 升序.
    const std::vector<TBasicListSort> keys = {{7, 0}, {1, 1}, {9, 1}};
    std::vector<TBasicSortRow> rows = BasicSortRows(keys, &columns);
    // Fields run from 0 to 14: three chosen rows and twelve others make 15.
    ASSERT_EQ(rows.size(), 15u);
    EXPECT_EQ(rows[0], (TBasicSortRow{true, QStringLiteral("市场价"), QStringLiteral("降序"), 7}));
    EXPECT_EQ(rows[1], (TBasicSortRow{true, QStringLiteral("编号"), QStringLiteral("升序"), 1}));
    EXPECT_EQ(rows[2], (TBasicSortRow{true, QStringLiteral("信息价"), QStringLiteral("升序"), 9}));
    // The others follow in number order.
    std::vector<int> rest;
    for (size_t i = 3; i < rows.size(); ++i) {
        rest.push_back(rows[i].Field);
        EXPECT_FALSE(rows[i].Chosen);
    }
    EXPECT_EQ(rest, (std::vector<int>{0, 2, 3, 4, 5, 6, 8, 10, 11, 12, 13, 14}));
    EXPECT_EQ(BasicSortsFromRows(rows), keys);
    // Without a matching column the plain name shows.
    EXPECT_EQ(BasicSortFieldName(10, &columns), QStringLiteral("B单价"));
    EXPECT_EQ(BasicSortFieldName(9, nullptr), QStringLiteral("A单价"));
    // Field 15 is one past the last, and the answer is an empty name, not a failure.
    EXPECT_TRUE(BasicSortFieldName(15, nullptr).isEmpty());

    // Moves: the first row cannot go up, the last not down.
    EXPECT_FALSE(MoveBasicSortRowUp(rows, 0));
    EXPECT_FALSE(MoveBasicSortRowDown(rows, 14));
    // The chosen fields start as 7, 1, 9. Moving row 0 down gives 1, 7, 9, and moving row 2 up
    // then gives 1, 9, 7.
    ASSERT_TRUE(MoveBasicSortRowDown(rows, 0));
    ASSERT_TRUE(MoveBasicSortRowUp(rows, 2));
    rows[3].Chosen = true;  // "类型", chosen without a direction: ascending
    EXPECT_EQ(BasicSortsFromRows(rows), (std::vector<TBasicListSort>{{1, 1}, {9, 1}, {7, 0}, {0, 1}}));
    // With no row ticked the key list is empty, whatever directions the rows still hold.
    for (TBasicSortRow& r : rows)
        r.Chosen = false;
    EXPECT_TRUE(BasicSortsFromRows(rows).empty());
}

TEST_F(BasicSummaryDialogsTest, SortDialogOnTheProjectKeys) {
    documents::TProjectFile file;
    test_support::BuildSmallProject(file);
    // Field 2 (名称) ascending leads, followed by field 5 (消耗量) descending.
    std::vector<TBasicListSort> keys = {{2, 1}, {5, 0}};
    answerDialogs({[](QDialog* d) {
                       auto* dlg = qobject_cast<TBasicListSortDlg*>(d);
                       EXPECT_EQ(dlg->windowTitle(), QStringLiteral("工料机排序设置"));
                       EXPECT_EQ(dlg->lstBasicListSort->topLevelItemCount(), 15);
                       EXPECT_TRUE(dlg->lstBasicListSort->isColumnHidden(TBasicListSortDlg::tcField));
                       EXPECT_EQ(dlg->lstBasicListSort->topLevelItem(0)->text(TBasicListSortDlg::tcName),
                                 QStringLiteral("名称"));
                       // Nothing focused: no move.
                       EXPECT_FALSE(dlg->actUp->isEnabled());
                       dlg->lstBasicListSort->setCurrentItem(dlg->lstBasicListSort->topLevelItem(0));
                       // The top row can only go down, so the actions follow the position of the
                       // current row.
                       EXPECT_FALSE(dlg->actUp->isEnabled());
                       EXPECT_TRUE(dlg->actDown->isEnabled());
                       dlg->actDown->trigger();  // "消耗量" leads now
                       // The current item moves along with its row, so pressing the action again
                       // would move the same field on.
                       EXPECT_EQ(dlg->lstBasicListSort->currentItem()->text(TBasicListSortDlg::tcName),
                                 QStringLiteral("名称"));
                       shot(dlg);
                       return int(QDialog::Accepted);
                   },
                   [](QDialog* d) {
                       auto* dlg = qobject_cast<TBasicListSortDlg*>(d);
                       // Everything is unticked and the dialog then rejected, so the caller's keys
                       // must stay as they were.
                       for (int i = 0; i < dlg->lstBasicListSort->topLevelItemCount(); ++i)
                           dlg->lstBasicListSort->topLevelItem(i)->setCheckState(TBasicListSortDlg::tcChosen,
                                                                                 Qt::Unchecked);
                       return int(QDialog::Rejected);
                   },
                   [](QDialog* d) {
                       auto* dlg = qobject_cast<TBasicListSortDlg*>(d);
                       for (int i = 0; i < dlg->lstBasicListSort->topLevelItemCount(); ++i)
                           dlg->lstBasicListSort->topLevelItem(i)->setCheckState(TBasicListSortDlg::tcChosen,
                                                                                 Qt::Unchecked);
                       return int(QDialog::Accepted);
                   }});
    ASSERT_TRUE(ShowBasicListSortDlg(keys, &file));
    // The keys have swapped places, and each direction has travelled with its field.
    EXPECT_EQ(keys, (std::vector<TBasicListSort>{{5, 0}, {2, 1}}));
    EXPECT_FALSE(ShowBasicListSortDlg(keys, &file));
    EXPECT_EQ(keys, (std::vector<TBasicListSort>{{5, 0}, {2, 1}}));
    // OK with nothing ticked is a success that leaves an empty list; it is not treated as a
    // cancel.
    ASSERT_TRUE(ShowBasicListSortDlg(keys, &file));
    EXPECT_TRUE(keys.empty());
}

TEST_F(BasicSummaryDialogsTest, ItemInformationLines) {
    model::TBasicItem item(nullptr);
    item.GLJGUID = QStringLiteral("{K1}");
    item.TenderMaterialType = 2;
    item.HasZanguItem = true;
    item.Origin = 2;
    item.TempStr = QStringLiteral("临时");
    item.TenderGUID = QStringLiteral("{T1}");
    item.Split = false;
    item.Indentity = QStringLiteral("A1");
    item.MaterialCategory = QStringLiteral("钢材");
    item.CalcType = 1;
    // The last line prints the attribute as its number, so saZC appears as 13.
    item.Attrib = model::saZC;
    const QStringList expected = {
        QStringLiteral("GUID={K1}"),
        QStringLiteral("Tender_State=2 (0=无 1：指定单价 2：暂定单价 3：要求提供单价)"),
        QStringLiteral("是否暂估=1"),
        QStringLiteral("来源=2 (=0文件, 1=临时 2=招投标)"),
        QStringLiteral("临时字符串=临时"),
        QStringLiteral("TenderGuid={T1}"),
        QStringLiteral("是否分析[1=分析,0=不分析]=0"),
        QStringLiteral("对应分部分项的特符=A1"),
        QStringLiteral("分类=钢材"),
        QStringLiteral("计算类型=1"),
        QStringLiteral("类型=13"),
    };
    // The lists are compared in order, so moving a line fails this check as much as changing its
    // text. The flags HasZanguItem and Split are printed as 1 and 0.
    EXPECT_EQ(BasicItemInfoLines(item), expected);
    QString shown;
    // The lambda writes into shown by reference; this works because the dialog is answered inside
    // ShowBasicItemInfoDlg, while the variable is alive.
    answerDialogs({[&](QDialog* d) {
        auto* dlg = qobject_cast<TShowBasicItemInfoDlg*>(d);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("显示工料机信息"));
        EXPECT_EQ(dlg->lblHint->text(), QStringLiteral("功能只限于用于查问题用,仅限二次开发用。"));
        shown = dlg->mmoInfo->toPlainText();
        shot(dlg);
        return int(QDialog::Rejected);
    }});
    ShowBasicItemInfoDlg(item);
    // The memo holds the same lines joined by line feeds, with none after the last.
    EXPECT_EQ(shown, expected.join(u'\n'));
}

}  // namespace
}  // namespace qv::tools::editing::test
