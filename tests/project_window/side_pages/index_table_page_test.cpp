// The index-table page in the real project window: created through the main window on a copy
// of the sample, its tabs, information rows and statistics grid driven through its actions,
// its files, and a read-only window refusing what would change the table.

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/select_dialogs.h"
#include "documents/cost_tables/cost_table.h"
#include "documents/cost_tables/cost_table_list.h"
#include "documents/files/project_file.h"
#include "documents/records/index_table.h"
#include "model/content/obj_view.h"
#include "model/structure/file_info.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/pascal/script_engine.h"
#include "documents/records/macro_list.h"
#include "project_window/extensions/macro_menus.h"
#include "project_window/index_tables/index_table_actions.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/info/file_info_page.h"
#include "project_window/value_lists.h"
#include "scripting/script_host.h"
#include "tools/pricing/fees/new_cost_table_dlg.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/project_window/side_pages_fixture.h"

#include <QAction>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

using documents::TCostTable;
using documents::TIndexTable;
using index_tables::TIndexTablePage;

// Null comes back for a null node as well as for a node whose table is absent or of another class,
// so a caller that dereferences the result must already know that the node has its table.
TIndexTable* indexOf(model::TStructNode* n) { return n ? dynamic_cast<TIndexTable*>(n->GetIndexTable()) : nullptr; }

// Lists the row keys in row order, so that one comparison checks the number of rows, their order
// and their keys together.
QStringList keysOf(const TCostTable& t) {
    QStringList out;
    for (int i = 0; i < t.RowCount(); ++i)
        out << t.Items(i)->fTreeidx;
    return out;
}

// The tests set answers, openAnswer and saveAnswer before they run an action that asks something,
// and read messages and askedFilters after it. Buttons are reached by action name through the
// window's own action list, not by calling the page, so the enabling rules are tested along with
// the work.
class IndexTablePageTest : public SidePagesTest {
protected:
    // The fixture project with index tables made from its template, on the first unit's page.
    TIndexTablePage* open(const qv::test::TSmallProjectChange& AChange = {}) {
        // AChange goes in with the opening, before any index table exists, so a test can alter the
        // project the tables are then made for.
        w = openProject(AChange);
        if (!w)
            return nullptr;
        // The unit is selected first, because the page works on the table of the selected node.
        w->SelectStructNode(w->ProFile()->StructRoot()->GetStructNodes(0));
        w->pgIndexTable()->CreateIndexTableFromTemplate();
        // Whatever the creation set or reported is dropped here. A later check of the flag or of
        // messages.value(0) then sees only what the test itself did.
        w->SetModified(false);
        messages.clear();
        // 64 is the kind of the tab that the creation makes current on a node; showPage takes the
        // same number.
        EXPECT_TRUE(showPage(w, 64)) << "the index-table tab shows";
        EXPECT_EQ(w->CurrentNotebookPage(), QStringLiteral("IndexTable"));
        return w->pgIndexTable();
    }
    QAction* action(const char* name) {
        // The enabled state depends on the current tab, the current row and the read-only status.
        // Without this update the action could still carry the state from before the test's last
        // selection.
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(name));
    }
    // False means that the action is unknown or disabled, and then nothing is triggered.
    // ASSERT_TRUE(run(...)) therefore also proves that the action was offered. Refusals are
    // checked with action(...)->isEnabled() instead.
    bool run(const char* name) {
        QAction* a = action(name);
        if (!a || !a->isEnabled())
            return false;
        a->trigger();
        return true;
    }
    QTreeWidgetItem* gridRow(TIndexTablePage* pg, const QString& key) {
        // The iterator walks child rows too, so "2-1" is found below "2". Column 29 holds the row
        // key, while column 0 shows only the running number, which changes when rows are added or
        // deleted.
        for (QTreeWidgetItemIterator it(pg->lstIndexTableCostTable); *it; ++it)
            if ((*it)->text(29) == key)
                return *it;
        return nullptr;
    }
    // Set by open(); null before that and after an opening that failed, so a test asserts the page
    // before it uses w.
    TProjectChildwin* w = nullptr;
};

TEST_F(IndexTablePageTest, NewTableShowsEightFixedRowsThatStayAndTheAnalysisRan) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    // Showing the page must not report anything by itself; the messages of the creation were
    // cleared in open().
    EXPECT_EQ(messages.value(0), QString());
    TIndexTable* t = pg->Table();
    ASSERT_TRUE(t);
    ASSERT_EQ(pg->tsIndexTablePage->count(), 2);
    EXPECT_EQ(pg->tsIndexTablePage->tabText(0), QStringLiteral("WZB\\工程概况"));
    EXPECT_EQ(pg->tsIndexTablePage->tabText(1), QStringLiteral("FZZBQ\\造价指标"));
    EXPECT_EQ(pg->pgcIndexTable->currentWidget(), pg->pnlIndexTable_Doc);
    EXPECT_EQ(pg->mmoIndexTable_Doc->toPlainText(), QStringLiteral("指标说明"));
    ASSERT_EQ(pg->lstIndexTable_Info->topLevelItemCount(), 8);
    // The analysis ran: 单方造价 = the unit's 工程造价 / its building area, to two places.
    model::TStructNode* unit = w->SelectedStructNode();
    EXPECT_EQ(pg->edtBuildArea->text(), QStringLiteral("1250.5"));
    // The stored text is rounded to two places, so it may differ from the exact quotient by up to
    // 0.005. A total of 1000000 over 1250.5 gives 799.6801..., stored as 799.68. With a total of
    // zero the value is not compared.
    const double total = unit->GetTotalCost();
    const QString perArea = t->Info()->GetValue(QStringLiteral("单方造价"));
    if (total != 0)
        EXPECT_NEAR(perArea.toDouble(), total / 1250.5, 0.005);
    for (int i = 0; i < 8; ++i) {
        // Deletion is offered by the current row, so each of the eight has to be made current
        // before its action is asked.
        pg->lstIndexTable_Info->setCurrentItem(pg->lstIndexTable_Info->topLevelItem(i));
        EXPECT_FALSE(action("actIndexTable_Info_Del")->isEnabled()) << i;
    }
    ASSERT_TRUE(run("actIndexTable_Info_Add"));
    // Adding appends: the new row has index 8 and shows the running number 9, one more than its
    // index.
    EXPECT_EQ(t->Info()->GetItemCount(), 9);
    EXPECT_EQ(pg->lstIndexTable_Info->topLevelItem(8)->text(0), QStringLiteral("9"));
    // Inserting goes before the current row. With index 1 current, the blank row takes index 1,
    // the old second row moves to index 2, and the last row, at index 9, is renumbered to 10.
    pg->lstIndexTable_Info->setCurrentItem(pg->lstIndexTable_Info->topLevelItem(1));
    ASSERT_TRUE(run("actIndexTable_Info_Ins"));
    EXPECT_EQ(t->Info()->GetItemCount(), 10);
    EXPECT_TRUE(t->Info()->GetItems(1)->fCode.isEmpty());
    EXPECT_EQ(pg->lstIndexTable_Info->topLevelItem(9)->text(0), QStringLiteral("10"));
    // Answers the question the deletion asks. The row to be deleted is not chosen again, since the
    // insertion leaves its new row current.
    answers = {true};
    ASSERT_TRUE(run("actIndexTable_Info_Del"));  // the inserted row
    EXPECT_EQ(t->Info()->GetItemCount(), 9);
    // The code of the second fixed row is back at index 1, which shows that the blank row went and
    // not its neighbour.
    EXPECT_EQ(t->Info()->GetItems(1)->fCode, QStringLiteral("建设地点"));
    EXPECT_EQ(pg->lstIndexTable_Info->topLevelItem(1)->text(0), QStringLiteral("2"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(IndexTablePageTest, ProjectNameReachesTheProjectInformationAndChoicesPick) {
    TIndexTablePage* pg = open([](documents::TProjectFile&, test_support::TSmallProject& p) {
        // The unit's own project information needs an entry with the code gcmc to receive the
        // name. It starts with an empty value, so the text found there later can only come from
        // the edit on the page.
        p.Units[0]->OwnFileInfoList()->GetItems(0)->AddItem(QStringLiteral("gcmc"), QStringLiteral("工程名称"),
                                                            QString(), false);
    });
    ASSERT_TRUE(pg);
    TIndexTable* t = pg->Table();
    t->Info()->AddItem(QStringLiteral("gcmc"), QStringLiteral("名称"), QString(), false);
    // The row was added to the table directly and not through the page, so the grid has to be
    // filled again before item 8 exists.
    pg->FillInfoRows(t->Info());
    QTreeWidgetItem* row = pg->lstIndexTable_Info->topLevelItem(8);
    ASSERT_EQ(row->text(1), QStringLiteral("gcmc"));
    // Changing the item's text takes the same path as typing in the cell. One edit has to store
    // the value in the table's row and in the unit's project information, matched by the code
    // gcmc.
    row->setText(2, QStringLiteral("一号楼"));
    EXPECT_EQ(t->Info()->GetItems(8)->fValue, QStringLiteral("一号楼"));
    EXPECT_EQ(w->SelectedStructNode()->GetFileInfoList()->GetItems(0)->GetValue(QStringLiteral("gcmc")),
              QStringLiteral("一号楼"));
    // "选择值..." on 结构类型: "砖混|砌体结构" splits into value and remark.
    pg->lstIndexTable_Info->setCurrentItem(pg->lstIndexTable_Info->topLevelItem(3));
    // A dialog of another class is rejected, so an unexpected one ends at once and the checks
    // below fail instead of the test waiting for input.
    app::SetDialogAnswerer([](QDialog* d) {
        auto* dlg = qobject_cast<app::TSelectedValueDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        for (int i = 0; i < dlg->lstValues->count(); ++i)
            if (dlg->lstValues->item(i)->text().startsWith(QStringLiteral("砖混"))) {
                // The row is made both current and selected, so the choice holds whichever of the
                // two the dialog reads.
                dlg->lstValues->setCurrentRow(i);
                dlg->lstValues->item(i)->setSelected(true);
            }
        return int(QDialog::Accepted);
    });
    run("actIndexTable_Info_EditSelected");
    // The answerer is set through a free function and not on this fixture, so it is cleared here
    // before it can answer a dialog of a later test.
    app::SetDialogAnswerer({});
    EXPECT_EQ(t->Info()->GetItems(3)->fValue, QStringLiteral("砖混"));
    EXPECT_EQ(t->Info()->GetItems(3)->fRemark, QStringLiteral("砌体结构"));
}

TEST_F(IndexTablePageTest, StatisticsRowsKeysDeletionZerosAndCalculation) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    // Tab 0 is the information page and the statistics tables follow from tab 1, so table i is on
    // tab i + 1.
    pg->tsIndexTablePage->setCurrentIndex(1);
    TCostTable* t = pg->CurrentCostTable();
    ASSERT_TRUE(t);
    EXPECT_EQ(pg->pgcIndexTable->currentWidget(), pg->pnlIndexTable_CostTable);
    // The chosen tab is remembered on the project's root, not only in the tab bar.
    EXPECT_EQ(w->ProFile()->StructRoot()->TabPosition, 1);
    ASSERT_EQ(keysOf(*t), QStringList({"1", "2", "2-1", "3"}));
    // "增加子行" on 2: 2-2 after 2-1.
    pg->lstIndexTableCostTable->setCurrentItem(gridRow(pg, QStringLiteral("2")));
    ASSERT_TRUE(run("actIndexTable_CostTable_AddChild"));
    EXPECT_EQ(keysOf(*t), QStringList({"1", "2", "2-1", "2-2", "3"}));
    EXPECT_EQ(pg->FocusedCostRow()->fTreeidx, QStringLiteral("2-2"));
    // "插入行" on 2-1: under 2 before 2-1 with the first free key, 2-3.
    pg->lstIndexTableCostTable->setCurrentItem(gridRow(pg, QStringLiteral("2-1")));
    ASSERT_TRUE(run("actIndexTable_CostTable_Ins"));
    EXPECT_EQ(keysOf(*t), QStringList({"1", "2", "2-3", "2-1", "2-2", "3"}));
    // Deleting 2 takes its children too.
    pg->lstIndexTableCostTable->clearSelection();
    pg->lstIndexTableCostTable->setCurrentItem(gridRow(pg, QStringLiteral("2")));
    answers = {true};
    ASSERT_TRUE(run("actIndexTable_CostTable_Del"));
    EXPECT_EQ(keysOf(*t), QStringList({"1", "3"}));
    // The row with the key 3 is now second and shows the number 2: running numbers close up after
    // a deletion, while keys stay as they were.
    EXPECT_EQ(pg->lstIndexTableCostTable->topLevelItem(1)->text(0), QStringLiteral("2"));
    // "0" is drawn empty, another spelling of zero is shown.
    QTreeWidgetItem* first = pg->lstIndexTableCostTable->topLevelItem(0);
    // Grid column 3 stores into fValues[1]; the values begin at column 2, so the index is the
    // column less two.
    first->setText(3, QStringLiteral("0"));
    EXPECT_EQ(t->Items(0)->fValues[1], QStringLiteral("0"));
    // The static cast relies on the page having given this grid a TSideGridDelegate. With another
    // delegate class the call to Look would be undefined behaviour.
    auto* look = static_cast<TSideGridDelegate*>(pg->lstIndexTableCostTable->itemDelegate());
    EXPECT_TRUE(look->Look(pg->lstIndexTableCostTable->model()->index(0, 3), false).HideText);
    // The hiding goes by the text and not by the number: "0" and "0.00" are equal in value, yet
    // only the first is drawn empty.
    first->setText(3, QStringLiteral("0.00"));
    EXPECT_FALSE(look->Look(pg->lstIndexTableCostTable->model()->index(0, 3), false).HideText);
    // "计算" on a summary table leaves it as it is.
    t->CostTableType = documents::cot_total;
    // A mark in a stored value, together with the cleared flag below. The action stays enabled and
    // runs, but on a table of this type it may change neither of them.
    t->Items(0)->fValues[6] = QStringLiteral("x");
    w->SetModified(false);
    ASSERT_TRUE(run("actIndexTable_CostTable_Calc"));
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(t->Items(0)->fValues[6], QStringLiteral("x"));
}

TEST_F(IndexTablePageTest, FilesKeepTheCaptionAndFailuresChangeNothing) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    pg->tsIndexTablePage->setCurrentIndex(1);
    TCostTable* t = pg->CurrentCostTable();
    saveAnswer = file(QStringLiteral("表.zjsb"));
    ASSERT_TRUE(run("actIndexTable_CostTable_SaveTo"));
    EXPECT_TRUE(askedFilters.contains(QStringLiteral("经济指标计算表文件(*.zjsb)|*.zjsb")));
    // A second file is derived from the saved one, with another code and title and one row more.
    // The import then has something to take over, the rows, and something to leave alone, the
    // identity of the table it goes into.
    TCostTable other;
    ASSERT_TRUE(other.Loadfromfile(saveAnswer));
    other.Codeid = QStringLiteral("OTHER");
    other.Title = QStringLiteral("别的");
    other.AddItem()->fValues[0] = QStringLiteral("新行");
    ASSERT_TRUE(other.Savetofile(file(QStringLiteral("别的.zjsb"))));
    openAnswer = file(QStringLiteral("别的.zjsb"));
    ASSERT_TRUE(run("actIndexTable_CostTable_LoadfromFile"));
    EXPECT_EQ(messages.value(0), QStringLiteral("导入成功"));
    // Four rows of the template and the added one make five. The code and the tab caption stay
    // those of the table on the page.
    EXPECT_EQ(t->RowCount(), 5);
    EXPECT_EQ(t->Codeid, QStringLiteral("FZZBQ"));
    EXPECT_EQ(pg->tsIndexTablePage->tabText(1), QStringLiteral("FZZBQ\\造价指标"));
    // A damaged or too new file: the table, the flag and the grid stay.
    QFile in(openAnswer);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray bytes = in.readAll();
    w->SetModified(false);
    // The first file is cut to half its length, the second carries a version that is too high. The
    // messages are cleared in each turn, so the check after the loop sees the message of the last
    // file, the too new one.
    for (const QString& bad : {writeFile(QStringLiteral("坏.zjsb"), bytes.left(bytes.size() / 2)),
                               tooNewFile(QStringLiteral("新.zjsb"))}) {
        messages.clear();
        openAnswer = bad;
        ASSERT_TRUE(run("actIndexTable_CostTable_LoadfromFile"));
        EXPECT_EQ(t->RowCount(), 5);
        EXPECT_FALSE(w->IsModified());
        EXPECT_EQ(messages.size(), 1);
    }
    EXPECT_EQ(messages.value(0), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));

    // .gcgk: saved from this unit, opened into the other unit's table.
    pg->tsIndexTablePage->setCurrentIndex(0);
    pg->Table()->Info()->GetItems(3)->fValue = QStringLiteral("框架");
    saveAnswer = file(QStringLiteral("概况.gcgk"));
    ASSERT_TRUE(run("actIndexTable_Info_Save"));
    // The page object stays the same and changes its table with the selected node, so pg->Table()
    // means another table from here on.
    w->SelectStructNode(w->ProFile()->StructRoot()->GetStructNodes(1));
    ASSERT_TRUE(showPage(w, 64));
    // Makes sure that source and target differ; otherwise the value found after the import would
    // prove nothing.
    ASSERT_NE(pg->Table(), indexOf(w->ProFile()->StructRoot()->GetStructNodes(0)));
    openAnswer = file(QStringLiteral("坏.gcgk"));
    writeFile(QStringLiteral("坏.gcgk"), QByteArray::fromHex("038b0004"));
    // The flag and the messages are cleared before the bad file is opened, so a change made
    // halfway through the failed import would show.
    w->SetModified(false);
    messages.clear();
    ASSERT_TRUE(run("actIndexTable_Info_Open"));
    EXPECT_EQ(messages.value(0), QStringLiteral("导入文件失败。"));
    EXPECT_FALSE(w->IsModified());
    openAnswer = saveAnswer;
    ASSERT_TRUE(run("actIndexTable_Info_Open"));
    // The value is checked in the table and then in the grid, since an import that forgot to
    // refill the page would pass the first check alone.
    EXPECT_EQ(pg->Table()->Info()->GetItems(3)->fValue, QStringLiteral("框架"));
    EXPECT_EQ(pg->lstIndexTable_Info->topLevelItem(3)->text(2), QStringLiteral("框架"));
    EXPECT_EQ(pg->Table()->Info()->SelectedSource.Count(), 3);
}

TEST_F(IndexTablePageTest, DeletingTheOnlyTableLeavesTabZeroAndTheGczbRoad) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    pg->tsIndexTablePage->setCurrentIndex(1);
    answers = {true};
    ASSERT_TRUE(run("actIndexTable_DelCostTable"));
    // The deleted table was on the last tab, so index 1 no longer exists. The page has to fall
    // back to tab 0, and the position remembered on the root has to follow.
    EXPECT_EQ(pg->tsIndexTablePage->count(), 1);
    EXPECT_EQ(pg->tsIndexTablePage->currentIndex(), 0);
    EXPECT_EQ(pg->Table()->CostTables()->ItemCount(), 0);
    EXPECT_EQ(w->ProFile()->StructRoot()->TabPosition, 0);

    // "保存经济指标模块..." then "打开经济指标模板...": every node gets this table again.
    saveAnswer = file(QStringLiteral("模块.gczb"));
    messages.clear();
    // The module is saved from the unit whose only statistics table is gone. It holds none, which
    // makes it easy to tell from the tables the other nodes still have.
    pg->SaveIndexTableToFile();
    EXPECT_EQ(messages.value(0), QStringLiteral("保存成功"));
    EXPECT_TRUE(askedFilters.contains(QStringLiteral("经济指标(*.gczb)|*.gczb")));
    messages.clear();
    openAnswer = tooNewFile(QStringLiteral("新.gczb"));
    w->SetModified(false);
    pg->CreateIndexTableFromFile();
    EXPECT_EQ(messages.value(0), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    EXPECT_FALSE(w->IsModified());
    // The deletion touched the first unit only, so the root still has its one table, and the
    // refused file must leave it there.
    EXPECT_EQ(indexOf(w->ProFile()->StructRoot())->CostTables()->ItemCount(), 1);
    messages.clear();
    openAnswer = saveAnswer;
    pg->CreateIndexTableFromFile();
    EXPECT_EQ(messages.value(0), QStringLiteral("生成指标成功"));
    // The count on the root falls from 1 to 0 because the module replaces the root's table too,
    // not just that of the selected unit.
    EXPECT_EQ(indexOf(w->ProFile()->StructRoot())->CostTables()->ItemCount(), 0);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(IndexTablePageTest, AddAndEditStatisticsTablesThroughTheNewTableDialog) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    // Counts are taken from the page and not written as numbers, so the checks below hold whatever
    // number of tables the template brings.
    const int tabs = pg->tsIndexTablePage->count();
    const int tables = pg->Table()->CostTables()->ItemCount();
    // "取消" adds nothing.
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    ASSERT_TRUE(run("actIndexTable_AddCostTable"));
    EXPECT_EQ(pg->Table()->CostTables()->ItemCount(), tables);
    EXPECT_FALSE(w->IsModified());
    // The inner lambda runs later, when the dialog opens, and by then the arguments of answer()
    // are gone. It has to copy both strings; captured by reference they would dangle.
    auto answer = [](const QString& ATitle, const QString& ACode) {
        app::SetDialogAnswerer([=](QDialog* d) {
            auto* dlg = qobject_cast<tools::pricing::TNewCostTableDlg*>(d);
            if (!dlg)
                return int(QDialog::Rejected);
            dlg->edtTitle->setText(ATitle);
            dlg->edtCode->setText(ACode);
            return int(QDialog::Accepted);
        });
    };
    answer(QStringLiteral("钢筋含量"), QStringLiteral("GJHL"));
    ASSERT_TRUE(run("actIndexTable_AddCostTable"));
    ASSERT_EQ(pg->Table()->CostTables()->ItemCount(), tables + 1);
    ASSERT_EQ(pg->tsIndexTablePage->count(), tabs + 1);
    // The old number of tabs is the index of the new last tab: with two tabs before, the new one
    // is tab 2 and becomes current.
    EXPECT_EQ(pg->tsIndexTablePage->currentIndex(), tabs);
    EXPECT_EQ(pg->tsIndexTablePage->tabText(tabs), QStringLiteral("GJHL\\钢筋含量"));
    EXPECT_EQ(pg->CurrentCostTable(), pg->Table()->CostTables()->Items(tables));
    EXPECT_TRUE(w->IsModified());

    // "编辑统计表" renames the shown table and its tab, and nothing else.
    w->SetModified(false);
    answer(QStringLiteral("钢筋指标"), QStringLiteral("GJZB"));
    ASSERT_TRUE(run("actIndexTable_EditCostTable"));
    app::SetDialogAnswerer({});
    EXPECT_EQ(pg->Table()->CostTables()->ItemCount(), tables + 1);
    EXPECT_EQ(pg->CurrentCostTable()->Title, QStringLiteral("钢筋指标"));
    EXPECT_EQ(pg->tsIndexTablePage->tabText(tabs), QStringLiteral("GJZB\\钢筋指标"));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(IndexTablePageTest, ReadOnlyWindowRefusesTheChangingActions) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    w->SetFileStatusMod(documents::fstCheck);
    ASSERT_TRUE(w->IsReadOnly());
    // A row is made current first, so that the actions are refused because the window is read-only
    // and not for want of a row.
    pg->lstIndexTable_Info->setCurrentItem(pg->lstIndexTable_Info->topLevelItem(0));
    for (const char* name : {"actIndexTable_Info_Add", "actIndexTable_Info_Ins", "actIndexTable_Info_Open",
                             "actIndexTable_AddCostTable", "actIndexTable_EditCostTable"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    // Saving to a file and the calculation stay offered in a read-only window.
    EXPECT_TRUE(action("actIndexTable_Info_Save")->isEnabled());
    EXPECT_TRUE(action("actIndexTable_Calc")->isEnabled());
    pg->tsIndexTablePage->setCurrentIndex(1);
    // The same precaution for the statistics grid: its row actions depend on the tab and on the
    // current row.
    pg->lstIndexTableCostTable->setCurrentItem(pg->lstIndexTableCostTable->topLevelItem(0));
    for (const char* name : {"actIndexTable_CostTable_AddRow", "actIndexTable_CostTable_Ins",
                             "actIndexTable_CostTable_Del", "actIndexTable_CostTable_AddChild",
                             "actIndexTable_CostTable_SetColumn", "actIndexTable_CostTable_LoadfromFile",
                             "actIndexTable_DelCostTable", "actIndexTable_CostTable_SetTotalCell"})
        EXPECT_FALSE(action(name)->isEnabled()) << name;
    EXPECT_TRUE(action("actIndexTable_CostTable_SaveTo")->isEnabled());
    // Editing a cell stores nothing.
    const QString before = pg->CurrentCostTable()->Items(0)->fValues[0];
    // The item itself takes the text, as Qt items do; what counts is that the page does not pass
    // it on to the table.
    pg->lstIndexTableCostTable->topLevelItem(0)->setText(2, QStringLiteral("改"));
    EXPECT_EQ(pg->CurrentCostTable()->Items(0)->fValues[0], before);
    // The main window's creation is refused too.
    const int tables = pg->Table()->CostTables()->ItemCount();
    // Called on the page directly, past the action and its enabled state, so the method has to do
    // the refusing itself.
    pg->CreateIndexTableFromTemplate();
    EXPECT_EQ(pg->Table()->CostTables()->ItemCount(), tables);
}

TEST_F(IndexTablePageTest, ScriptsCallBothSourceLookups) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    // Both procedures are declared to the window's scripts; the run compiles.
    w->ScriptHost().Context.CurrentStructNode = w->SelectedStructNode();
    bool compiled = false;
    // Accepts whatever dialog the two procedures may open, so that the run cannot stop and wait.
    app::SetDialogAnswerer([](QDialog*) { return int(QDialog::Accepted); });
    w->ScriptHost().RunScriptLines({QStringLiteral("begin"),
                                    QStringLiteral("  ShowIndexTableBudgetNodeSource(nil, '砌体');"),
                                    QStringLiteral("  ShowIndexTableBasicItemSource(nil, 'D1');"),
                                    QStringLiteral("end.")},
                                   &compiled);
    app::SetDialogAnswerer({});
    // Only the compiling is checked. An undeclared procedure or a wrong parameter list would fail
    // there, and the script messages are then printed to tell which.
    EXPECT_TRUE(compiled) << w->ScriptHost().LastMessages().join(u'\n').toStdString();
}

TEST_F(IndexTablePageTest, TheShownTablesExtensionMenuRunsWithItsRowAndTheIndexGrid) {
    TIndexTablePage* pg = open();
    ASSERT_TRUE(pg);
    TExtensionMenus& m = w->Extensions();
    ASSERT_TRUE(m.tbxsbmntmIndexCostTableMacroList);
    pg->tsIndexTablePage->setCurrentIndex(1);
    TCostTable* t = pg->CurrentCostTable();
    ASSERT_TRUE(t && t->MacroList);
    documents::TMacroItem* mark = t->MacroList->AddItem();
    mark->Caption = QStringLiteral("记下行");
    // The script writes its findings into the table's title: the row index it was given, a bar,
    // and column 29 of the focused row in the index grid. One string thus shows both sources.
    mark->Script.Add(QStringLiteral(
        "begin CurrentCostTable.Title := IntToStr(CurCostTableRow) + '|' + lstIndexCostTable.FocusedNode.Values[29]; end."));
    // Showing the table again rebuilds its menu from its list.
    pg->tsIndexTablePage->setCurrentIndex(0);
    pg->tsIndexTablePage->setCurrentIndex(1);
    // The entries are fetched after the tab has been shown again, since the macro was added while
    // the earlier menu was already built.
    QList<QAction*> entries = m.tbxsbmntmIndexCostTableMacroList->actions();
    ASSERT_FALSE(entries.isEmpty());
    ASSERT_EQ(entries.first()->text(), QStringLiteral("记下行"));
    // Row "2-1" is the table's third row; the run sees its index and reads the index grid.
    pg->lstIndexTableCostTable->setCurrentItem(gridRow(pg, QStringLiteral("2-1")));
    // The index counts from zero over all rows in key order: "1" is 0, "2" is 1, "2-1" is 2. With
    // the key this gives the title "2|2-1".
    ASSERT_EQ(t->indexof(pg->FocusedCostRow()), 2);
    entries.first()->trigger();
    // Checked before the title, so that a script which failed shows its own message.
    EXPECT_EQ(w->ScriptHost().LastMessages(), QStringList());
    EXPECT_EQ(t->Title, QStringLiteral("2|2-1"));
}

// ---- through the main window on a copy of the sample ----------------------------------------

class IndexTableMainWindowTest : public MainWindowFlowTest {};

TEST_F(IndexTableMainWindowTest, CreateFromTheTemplateAndFromAFileOnTheSample) {
    const QString path = docPath(QStringLiteral("示例.yss"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(QV_BINARY_DIR "/bin/samples/示例工程.yss"), path));
    // QFile::copy takes over the permissions of the source. A sample that may only be read would
    // give a copy that cannot be written, so they are set explicitly.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    // Has to come before the first run(), since it puts the index-table actions on the main
    // window.
    index_tables::InstallIndexTableActions(*main);
    ASSERT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
    auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);
    QStringList shown;
    // The answerer holds a reference to the local list shown and must be taken away again before
    // the test returns, as is done near its end.
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        shown << text;
        return true;
    });
    ASSERT_TRUE(run("actfile_CreateIndxTable"));
    EXPECT_EQ(shown.value(0), QStringLiteral("生成指标成功"));
    model::TStructRoot* root = w->ProFile()->StructRoot();
    // A std::function, because the lambda calls itself by name. An ASSERT inside leaves only the
    // current call, so the nodes beside a failing one are still visited.
    std::function<void(model::TStructNode*)> check = [&](model::TStructNode* n) {
        ASSERT_TRUE(n->HasIndexTable()) << n->View->GetName().toStdString();
        QStringList codes;
        for (int i = 0; i < indexOf(n)->CostTables()->ItemCount(); ++i)
            codes << indexOf(n)->CostTables()->Items(i)->Codeid;
        // Only nodes with the attribute saPro get the second statistics table; the others have the
        // first alone.
        EXPECT_EQ(codes, n->Attrib == model::saPro ? QStringList({"FZZBQ", "FZZC"}) : QStringList({"FZZBQ"}));
        for (int i = 0; i < n->GetStructCount(); ++i)
            check(n->GetStructNodes(i));
    };
    check(root);
    EXPECT_TRUE(w->IsModified());

    // Saved as a module and read back through "打开经济指标模板...".
    app::OpenSaveHooks().AskSaveFileName = [&](const QString&, const QString&, const QString&, const QString&) {
        return docPath(QStringLiteral("模块.gczb"));
    };
    // Gives the same path as the save hook, so the module read back is the one that was just
    // written.
    app::OpenSaveHooks().AskOpenFileName = [&](const QString&, const QString&, const QString&) {
        return docPath(QStringLiteral("模块.gczb"));
    };
    w->SelectStructNode(root);
    shown.clear();
    ASSERT_TRUE(run("actfile_IndexTableSaveto"));
    EXPECT_EQ(shown.value(0), QStringLiteral("保存成功"));
    // Emptied after the saving, so the one table found there at the end can only have come from
    // the file.
    indexOf(root->GetStructNodes(0))->CostTables()->Clear();
    shown.clear();
    ASSERT_TRUE(run("actfile_CreateIndexByFileName"));
    EXPECT_EQ(shown.value(0), QStringLiteral("生成指标成功"));
    EXPECT_EQ(indexOf(root->GetStructNodes(0))->CostTables()->ItemCount(), 1);
    app::SetMessageAnswerer({});
    // The window is left without unsaved changes when the test ends.
    w->SetModified(false);
}

}  // namespace
}  // namespace qv::project_window::test
