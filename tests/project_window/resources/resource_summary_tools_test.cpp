// The filter tree, sort list, text filter, analysis switches, footer, status text and line
// events of the resource summary page "工料机": the plain functions over a real project, and
// the page in the real window with its dialogs answered.

#include "app/find/find_and_replace_dlg.h"
#include "app/find/find_hit_model.h"
#include <QComboBox>
#include <QPushButton>
#include <QTabBar>
#include <QTreeWidget>
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/windows/share_data.h"
#include "documents/calc/fee_track.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_utils.h"
#include "model/structure/column.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "project_window/resources/basic_rows.h"
#include "project_window/resources/summary/analysis_switch.h"
#include "project_window/resources/summary/filter_tree.h"
#include "project_window/resources/summary/summary_page_tools.h"
#include "project_window/resources/summary/summary_totals.h"
#include "tests/project_window/project_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tools/editing/resources/summary/basic_filter_edit_dlg.h"
#include "tools/editing/resources/summary/basic_item_info_dlg.h"
#include "tools/editing/resources/summary/basic_sort_edit_dlg.h"

#include <QApplication>
#include <algorithm>
#include <QFileDialog>
#include <QFontMetrics>
#include <QFileInfo>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using documents::TBasicListFilter;
using model::TBasicItem;
using model::TBasicList;

// Builds a filter that carries just a name and the group mark, with its other fields left at their
// defaults. That is enough here because the tree and delete checks depend on position, the group
// mark and the name.
TBasicListFilter named(const char* AName, bool AGroup) {
    TBasicListFilter f;
    f.Name = QString::fromUtf8(AName);
    f.IsPart = AGroup;
    return f;
}

// Reduces a filter list to its names in list order, so one comparison covers both which filters
// are left and how they are ordered.
QStringList names(const std::vector<TBasicListFilter>& AFilters) {
    QStringList out;
    for (const TBasicListFilter& f : AFilters)
        out << f.Name;
    return out;
}

TEST(BasicFilterTree, GroupsTakeTheFiltersAfterThem) {
    // Each result is the list position of the parent, or -1 for the top level. "a" and "b" come
    // before any group, so they stay on top. "c" at position 3 goes under "G1" at 2. "G2" at 4 is
    // followed at once by "G3", so it stays empty, and "d" at 6 goes under position 5.
    const std::vector<TBasicListFilter> filters = {named("a", false), named("b", false), named("G1", true),
                                                   named("c", false), named("G2", true), named("G3", true),
                                                   named("d", false)};
    EXPECT_EQ(BasicFilterTreeParents(filters), (std::vector<int>{-1, -1, -1, 2, -1, -1, 5}));
    // The eight default filters follow the same rule: position 0 is a group with the next five
    // under it. Positions 6 and 7 have to be groups themselves, since a plain filter there would
    // have got 0 as its parent.
    EXPECT_EQ(BasicFilterTreeParents(documents::DefaultBasicListFilters()),
              (std::vector<int>{-1, 0, 0, 0, 0, 0, -1, -1}));
}

// DeleteBasicListFilter takes the current index by reference and corrects it, because an index
// into a list points at another filter as soon as an earlier entry is removed. An index outside
// the list is refused with false, and neither the list nor the current index changes.
TEST(BasicFilterTree, DeleteKeepsTheCurrentFilterNamed) {
    const struct {
        int Delete;
        int Current;
        int CurrentAfter;
        bool Done;
    } cases[] = {
        {1, 3, 2, true},    // an earlier filter goes: the index follows its filter
        {3, 1, 1, true},    // a later one: unchanged
        {2, 2, 0, true},    // the current one: the first filter
        {0, 0, 0, true},    // the first and current one
        {4, 2, 2, false},   // outside: nothing
        {-1, 2, 2, false},
    };
    for (const auto& c : cases) {
        std::vector<TBasicListFilter> filters = {named("f0", true), named("f1", false), named("f2", false),
                                                 named("f3", false)};
        // The name is read before the delete, as the position it was read from may belong to
        // another filter afterwards.
        const QString before = c.Current < 4 ? filters[size_t(c.Current)].Name : QString();
        int current = c.Current;
        EXPECT_EQ(DeleteBasicListFilter(filters, c.Delete, current), c.Done) << c.Delete;
        EXPECT_EQ(current, c.CurrentAfter) << c.Delete;
        EXPECT_EQ(filters.size(), c.Done ? 3u : 4u);
        // Comparing names makes sense just when some other filter was removed. When the current
        // one goes, the index falls back to 0 and must name a different filter. For {1, 3} the
        // index drops to 2, which is where "f3" now stands.
        if (c.Done && c.Delete != c.Current) {
            EXPECT_EQ(filters[size_t(current)].Name, before) << c.Delete;
        }
    }
    std::vector<TBasicListFilter> filters = {named("f0", true), named("f1", false), named("f2", false)};
    int current = 0;
    DeleteBasicListFilter(filters, 1, current);
    EXPECT_EQ(names(filters), (QStringList{"f0", "f2"}));
}

// The footer adds up the texts of the cells, while the status text adds up the fields of the
// items. This is why the test supplies both, with cells[i] belonging to rows[i].
TEST(BasicSummaryTotals, FooterSumsAndStatusText) {
    TBasicItem a(nullptr), b(nullptr), analysed(nullptr);
    a.Amount = 1.5;
    a.C_dj = 15;
    b.Amount = 2.25;
    b.C_dj = 4.25;
    a.Split = false;
    b.Split = false;
    analysed.Split = true;
    const std::vector<QString> cells = {QStringLiteral("1.5"), QStringLiteral("2.25"), QStringLiteral("10")};
    // One row selected: every row that is not analysed; several: the selected ones only.
    std::vector<TBasicFooterRow> rows = {{&a, true}, {&b, false}, {&analysed, false}};
    // With one selected row the selection is ignored: 1.5 + 2.25 = 3.75, and the 10 of the
    // analysed row is left out.
    EXPECT_EQ(BasicFooterText(rows, 9, cells), QStringLiteral("3.75"));
    rows = {{&a, true}, {&b, false}, {&analysed, true}};
    // With two selected rows the selection decides, and an analysed row then counts as well: 1.5 +
    // 10 = 11.5, without the unselected 2.25.
    EXPECT_EQ(BasicFooterText(rows, 9, cells), QStringLiteral("11.5"));
    rows = {{&a, false}, {&b, false}, {&analysed, false}};
    EXPECT_EQ(BasicFooterText(rows, 9, cells), QStringLiteral("0"));
    EXPECT_EQ(BasicFooterText(rows, 9, {QStringLiteral("x"), QStringLiteral("1.0004"), QString()}),
              QStringLiteral("0"));
    // Column 5 does not sum. Its footer carries a fixed caption for the figures beside it,
    // whatever the cells hold.
    EXPECT_EQ(BasicFooterText(rows, 5, cells), QStringLiteral("选中行统计"));
    rows.push_back({nullptr, true});
    // A row without an item gives no text at all, which callers can tell apart from a sum of "0".
    EXPECT_FALSE(BasicFooterText(rows, 9, cells).has_value());

    // A single selected item gives an empty text. The window test below shows the fee tracking in
    // the status bar in that case.
    EXPECT_TRUE(BasicSelectionStatusText({&a}).isEmpty());
    // The second figure is 15 + 4.25 = 19.25: C_dj is added as it stands and is not multiplied by
    // the consumption, which would have given 22.5 + 9.5625.
    EXPECT_EQ(BasicSelectionStatusText({&a, &b}), QStringLiteral("当前选中工料机 2 条, 消耗量合计 3.75  合价合计19.25"));
    // A null entry is still counted among the selected rows, hence 3, but it adds nothing to
    // either sum.
    EXPECT_EQ(BasicSelectionStatusText({&a, nullptr, &b}),
              QStringLiteral("当前选中工料机 3 条, 消耗量合计 3.75  合价合计19.25"));

    model::TColumn c;
    c.fHasTotal = true;
    // Two conditions must hold for a footer: the column asks for a total, and its style is one of
    // those that can be summed. String columns belong to them, boolean and expression columns do
    // not.
    for (const auto& [style, sums] : {std::pair{model::csString, true}, {model::csFloat, true},
                                      {model::csinteger, true}, {model::csBoolean, false}, {model::csExpression, false}}) {
        c.fColumnStyle = style;
        EXPECT_EQ(BasicColumnHasFooter(&c), sums) << int(style);
    }
    c.fHasTotal = false;
    c.fColumnStyle = model::csFloat;
    EXPECT_FALSE(BasicColumnHasFooter(&c));
    EXPECT_FALSE(BasicColumnHasFooter(nullptr));
}

// Each shown item comes out as a space, its name, "=" and its value rounded to a whole number, so
// 1234.56 reads 1235. Items with Shown off are left out together with their space.
TEST(BasicSummaryTotals, FeeTrackText) {
    documents::TFeeTrack track;
    track.AddItem()->Name = QStringLiteral("总造价");
    track.GetItems(0)->Value = 1234.56;
    track.AddItem()->Name = QStringLiteral("隐藏");
    track.GetItems(1)->Shown = false;
    // A name that looks like a QString::arg placeholder must come through literally. Building the
    // text with chained arg calls would put a later value in place of this "%1".
    track.AddItem()->Name = QStringLiteral("%1");
    track.GetItems(2)->Value = 2;
    EXPECT_EQ(FeeTrackStatusText(&track), QStringLiteral(" 总造价=1235 %1=2"));
    EXPECT_TRUE(FeeTrackStatusText(nullptr).isEmpty());
}

// Adds a resource line under AParent and returns it for further nesting. The texts are written to
// both View and FData, whereas the consumption is set on View alone. The code also serves as the
// name, and the unit is the same for every kind.
model::TObjectNode* addLine(model::TObjectNode* AParent, model::TAttrib AKind, const QString& ACode, double AAmount) {
    std::unique_ptr<model::TObjectNode> n = model::CreateObjectNode(model::ntBasic);
    n->Attrib = AKind;
    n->View->Code = n->FData->Code = ACode;
    n->View->Name = n->FData->Name = ACode;
    n->View->Units = n->FData->Units = QStringLiteral("台班");
    n->View->Amount = AAmount;
    // The plain pointer has to be taken before the move, since the unique_ptr is empty afterwards.
    // From then on the parent owns the node, and the returned pointer is valid as long as the node
    // stays in the tree.
    model::TObjectNode* raw = n.get();
    AParent->AddNode(std::move(n));
    return raw;
}

// Finds the first line with this code whose consumption is not zero. Lines of the same code with
// zero consumption are passed over, so the result is the one in use. A null list gives nullptr, as
// does a code that is not found.
TBasicItem* lineOf(TBasicList* AList, const QString& ACode) {
    for (int i = 0; AList && i < AList->GetItemCount(); ++i)
        if (AList->GetItems(i)->Code == ACode && !model::FloatEquals(AList->GetItems(i)->Amount, 0))
            return AList->GetItems(i);
    return nullptr;
}

TEST(BasicAnalysisSwitch, MachineLinesOnlyAndCopiedToLaterNodes) {
    documents::TProjectFile file;
    const test_support::TSmallProject small = test_support::BuildSmallProject(file);
    // A machine with its own analysis lines (fuel under the machine) beside the cement.
    model::TObjectNode* machine = addLine(small.FirstRation, model::saJX, QStringLiteral("J0001"), 2);
    // The fuel hangs under the machine and not under the ration, which is what makes it an
    // analysis line of that machine.
    addLine(machine, model::saCL, QStringLiteral("C9001"), 3);
    // Every structure node has a summary of its own. Two units and the root are needed to see how
    // far down the tree a switch made on the first unit reaches.
    TBasicList* unit1 = model::SummaryOf(small.Units[0]);
    TBasicList* unit2 = model::SummaryOf(small.Units[1]);
    TBasicList* whole = model::SummaryOf(file.StructRoot());
    ASSERT_TRUE(unit1 && unit2 && whole);
    // Set to true beforehand so that the check after the call can tell whether the switch put the
    // setting back.
    file.FileRule->HasAutoCalc = true;
    for (TBasicList* l : {unit1, unit2, whole})
        l->HasJxSplit = false;
    const bool splitBefore = lineOf(unit1, QStringLiteral("J0001"))->Split;
    // The count is taken before the call, because the switch may file lines anew and change the
    // length of the list.
    const int count = unit1->GetItemCount();
    int steps = 0;
    // Asking for the opposite of the present state guarantees that there is something to change.
    // The result counts the changed lines, here the one machine, whereas the callback runs once
    // for each line the summary had, changed or not.
    EXPECT_EQ(ApplyAnalysisSwitch(file, small.Units[0], true, !splitBefore, [&] { ++steps; }), 1);
    EXPECT_EQ(steps, count);
    EXPECT_TRUE(file.FileRule->HasAutoCalc);  // restored
    // The switch reaches the unit and the nodes after it in tree order, not the root before it.
    EXPECT_TRUE(unit1->HasJxSplit);
    EXPECT_TRUE(unit2->HasJxSplit);
    EXPECT_FALSE(whole->HasJxSplit);
    // The machine's line is now filed with the flag; the cement stays as it was.
    TBasicItem* filed = lineOf(unit1, QStringLiteral("J0001"));
    // The line is looked up again after the switch and not kept from before, so the check reads
    // the entry that is in the list now.
    ASSERT_TRUE(filed);
    EXPECT_EQ(filed->Split, !splitBefore);
    EXPECT_TRUE(lineOf(unit1, QStringLiteral("C0111")));
    EXPECT_FALSE(lineOf(unit1, QStringLiteral("C0111"))->Split);
    // "级配分析": the four cements and the fuel, the machine left alone.
    EXPECT_EQ(ApplyAnalysisSwitch(file, small.Units[0], false, true), 5);
    // The two analyses exclude each other's lines: the second call, with false as its third
    // argument, leaves the machine's flag as the first call set it and records itself in
    // HasTongSplit instead of HasJxSplit.
    EXPECT_EQ(lineOf(unit1, QStringLiteral("J0001"))->Split, !splitBefore);
    EXPECT_TRUE(unit2->HasTongSplit);
    // Without a node the result is -1, which keeps a refused call apart from one that found
    // nothing to change and would return 0.
    EXPECT_EQ(ApplyAnalysisSwitch(file, nullptr, true, true), -1);
}

// ---- the page in the real window ----------------------------------------------------------------

class SummaryToolsWindowTest : public test::ProjectWindowTest {
protected:
    // The answerers are set application-wide and their lambdas hold references to locals of the
    // test body, which are gone by now. They are emptied before the base class tears down, so a
    // dialog or question raised there cannot run a lambda on dead variables.
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        test::ProjectWindowTest::TearDown();
    }
    // Creates a project file under the given name, opens it and switches to the resource summary.
    // A null result means that one of these steps failed, so every test asserts on it before going
    // on. The path is kept for tests that need the file again.
    TProjectChildwin* openSummary(const QString& AName) {
        FPath = makeProject(AName, true);
        TProjectChildwin* w = open(FPath);
        if (!w)
            return nullptr;
        return showBasicList(w) ? w : nullptr;
    }
    // Searches through all levels because most default filters sit under a group. When names
    // repeat, the first match is returned; without a match the result is nullptr.
    static QTreeWidgetItem* filterItem(TBasicListPage* APage, const QString& AName) {
        const QList<QTreeWidgetItem*> found =
            APage->tvBasicListFilter->findItems(AName, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? nullptr : found.first();
    }
    // Returns the row where a code stands now, or -1. The number holds just until the rows are
    // sorted, filtered or removed, so it must be fetched again after such a step.
    static int rowOfCode(TBasicListPage* p, const QString& ACode) {
        for (int i = 0; i < p->RowCount(); ++i)
            if (p->ItemOfRow(i)->Code == ACode)
                return i;
        return -1;
    }
    // Full path of the project made by openSummary, used to load the saved file again and to check
    // the folder proposed for an export.
    QString FPath;
    // Holds the screen for QV_SHOT_WAIT milliseconds so that a picture can be taken. Without that
    // variable it returns at once and costs a normal run nothing.
    static void shot() {
        if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT"))
            QTest::qWait(qEnvironmentVariableIntValue("QV_SHOT_WAIT"));
    }
};

TEST_F(SummaryToolsWindowTest, FilterAddedEditedAndDeletedThroughTheEditor) {
    TProjectChildwin* w = openSummary(QStringLiteral("过滤.yss"));
    ASSERT_TRUE(w);
    TBasicListPage* page = w->BasicListPage();
    TBasicListPageTools* tools = page->SummaryTools;
    documents::TProjectFile* f = w->ProFile();
    // The defaults as a tree: "全部工料机" holds the five kinds.
    EXPECT_EQ(page->tvBasicListFilter->topLevelItemCount(), 3);
    // The three top nodes and five children match the parents expected from BasicFilterTreeParents
    // for the defaults.
    EXPECT_EQ(page->tvBasicListFilter->topLevelItem(0)->childCount(), 5);
    ASSERT_EQ(page->RowCount(), 5);

    // "增加过滤" answered: a labour-only filter.
    bool asked = false;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TEditBasicListFilterDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        // The expectations inside the lambda run only if the dialog really opens. This flag makes
        // the test fail when it does not, where it would otherwise pass without having checked
        // anything.
        asked = true;
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("编辑过滤条件"));
        // A new filter starts out as a group without a name. The test leaves the group box
        // checked, so the filter becomes a top node and not a child of the last group.
        EXPECT_TRUE(dlg->chkPart->isChecked());
        EXPECT_TRUE(dlg->edtName->text().isEmpty());
        dlg->edtName->setText(QStringLiteral("只看人工"));
        dlg->chkRg->setChecked(true);
        return int(QDialog::Accepted);
    });
    tools->actBasicList_Filter_AddExecute();
    EXPECT_TRUE(asked);
    // Eight defaults and the new one make nine, so the added filter has list position 8.
    ASSERT_EQ(f->BasicListFilters.size(), 9u);
    EXPECT_TRUE(w->IsModified());
    QTreeWidgetItem* added = filterItem(page, QStringLiteral("只看人工"));
    ASSERT_TRUE(added);
    EXPECT_EQ(page->tvBasicListFilter->indexOfTopLevelItem(added), 3);
    page->tvBasicListFilter->setCurrentItem(added);
    // The stored index is the position in the flat filter list, not in the tree: the same filter
    // is top node 3 but list position 8. Choosing the node both stores the index and refills the
    // grid.
    EXPECT_EQ(f->StructRoot()->ResourceFilterIndex, 8);
    ASSERT_EQ(page->RowCount(), 1);
    EXPECT_EQ(page->ItemOfRow(0)->Code, QStringLiteral("R00001"));

    // "编辑过滤": Cancel changes nothing; OK renames and refills with the edited filter.
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TEditBasicListFilterDlg*>(d);
        EXPECT_TRUE(dlg && dlg->chkRg->isChecked());
        // The box is changed before the dialog is cancelled on purpose. The filter must still hold
        // bkRG afterwards, which shows that the dialog's changes reach the project on acceptance
        // alone.
        dlg->chkRg->setChecked(false);
        return int(QDialog::Rejected);
    });
    tools->actBasicList_Filter_EditExecute();
    EXPECT_EQ(f->BasicListFilters[8].Kinds, documents::bkRG);
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TEditBasicListFilterDlg*>(d);
        dlg->edtName->setText(QStringLiteral("只看材料"));
        dlg->chkRg->setChecked(false);
        dlg->chkCl->setChecked(true);
        if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
            dlg->show();
            shot();
        }
        return int(QDialog::Accepted);
    });
    tools->actBasicList_Filter_EditExecute();
    EXPECT_EQ(f->BasicListFilters[8].Name, QStringLiteral("只看材料"));
    // The project has one labour line and four cements, so switching the filter from labour to
    // material takes the grid from one row to four without choosing the node again.
    EXPECT_EQ(page->RowCount(), 4);
    ASSERT_TRUE(page->tvBasicListFilter->currentItem());
    EXPECT_EQ(page->tvBasicListFilter->currentItem()->text(0), QStringLiteral("只看材料"));

    // "删除过滤" of a filter before the current one: the current index follows the current
    // filter; the grid keeps its rows until it is filled again.
    QStringList questions;
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        questions << text;
        return true;
    });
    page->tvBasicListFilter->setCurrentItem(filterItem(page, QStringLiteral("人工")));
    EXPECT_EQ(f->StructRoot()->ResourceFilterIndex, 1);
    EXPECT_EQ(page->RowCount(), 1);
    f->StructRoot()->ResourceFilterIndex = 8;  // the current filter is another than the chosen node
    // The delete acts on the node chosen in the tree, position 1, while the current filter is 8.
    // Removing an earlier entry shifts the current index to 7, where the same filter now stands.
    tools->actBasicList_Filter_DelExecute();
    EXPECT_EQ(questions, QStringList{QStringLiteral("是否删除")});
    ASSERT_EQ(f->BasicListFilters.size(), 8u);
    EXPECT_FALSE(filterItem(page, QStringLiteral("人工")));
    EXPECT_EQ(f->StructRoot()->ResourceFilterIndex, 7);
    EXPECT_EQ(f->BasicListFilters[7].Name, QStringLiteral("只看材料"));
    // Still the one labour row: the delete moves the tree to the current filter but does not
    // refill the grid.
    EXPECT_EQ(page->RowCount(), 1);
    ASSERT_TRUE(page->tvBasicListFilter->currentItem());
    EXPECT_EQ(page->tvBasicListFilter->currentItem()->text(0), QStringLiteral("只看材料"));
    // Filled again, the grid takes the filter the tree shows.
    page->FillBasicList(w->SelectedStructNode());
    EXPECT_EQ(page->RowCount(), 4);
    // Deleting the current filter makes the first one current; "否" deletes nothing.
    questions.clear();
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString& text) {
        questions << text;
        return false;
    });
    tools->actBasicList_Filter_DelExecute();
    EXPECT_EQ(f->BasicListFilters.size(), 8u);
    app::SetMessageAnswerer([&](app::TMessageKind, const QString&, const QString&) { return true; });
    // This time the chosen node is the current filter itself, so there is nothing left to follow
    // and the index falls back to 0.
    tools->actBasicList_Filter_DelExecute();
    EXPECT_EQ(f->BasicListFilters.size(), 7u);
    EXPECT_EQ(f->StructRoot()->ResourceFilterIndex, 0);
    EXPECT_EQ(page->tvBasicListFilter->currentItem()->text(0), QStringLiteral("全部工料机"));

    ASSERT_TRUE(routines->actfile_saveExecute());
    // Loading into a separate project object compares against what was written to disk and not
    // against the state still in memory.
    documents::TProjectFile reopened;
    ASSERT_TRUE(reopened.Loadfromfile(FPath)) << reopened.LastError.toStdString();
    EXPECT_EQ(reopened.BasicListFilters, f->BasicListFilters);
}

TEST_F(SummaryToolsWindowTest, SortListTextFilterAndHeaderClick) {
    TProjectChildwin* w = openSummary(QStringLiteral("排序.yss"));
    ASSERT_TRUE(w);
    TBasicListPage* page = w->BasicListPage();
    TBasicListPageTools* tools = page->SummaryTools;
    documents::TProjectFile* f = w->ProFile();
    // A click on a column header opens the sort settings.
    int opened = 0;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<tools::editing::TBasicListSortDlg*>(d);
        if (!dlg)
            return int(QDialog::Rejected);
        ++opened;
        // Code descending first, then the kind ascending, nothing else.
        std::vector<tools::editing::TBasicSortRow> rows = dlg->Rows();
        for (tools::editing::TBasicSortRow& r : rows) {
            r.Chosen = r.Field == 0 || r.Field == 1;
            r.Direction = r.Field == 1 ? QStringLiteral("降序") : QStringLiteral("升序");
        }
        // The order of the rows is the order of the sort keys, so the code (field 1) is moved to
        // the front. The partition is stable to keep the remaining fields in the order the dialog
        // gave them.
        std::stable_partition(rows.begin(), rows.end(), [](const auto& r) { return r.Field == 1; });
        dlg->SetRows(rows);
        return int(QDialog::Accepted);
    });
    // Emitting the header's signal stands in for a mouse click on the third column.
    page->lstBasicList->header()->sectionClicked(2);
    EXPECT_EQ(opened, 1);
    // Each key is a field followed by its direction, where 0 is descending and 1 ascending: {1, 0}
    // is the code descending and {0, 1} the kind ascending.
    EXPECT_EQ(f->BasicListSorts, (std::vector<documents::TBasicListSort>{{1, 0}, {0, 1}}));
    EXPECT_TRUE(w->IsModified());
    ASSERT_EQ(tools->lstBasicListSort->count(), int(f->BasicListSorts.size()));
    EXPECT_EQ(tools->lstBasicListSort->item(0)->text(), QStringLiteral("编号"));
    // The rows follow the keys: codes descending.
    ASSERT_EQ(page->RowCount(), 5);
    for (int i = 1; i < page->RowCount(); ++i)
        EXPECT_GE(page->ItemOfRow(i - 1)->Code, page->ItemOfRow(i)->Code);
    // A double-click on the sort list opens the dialog too.
    const QPoint at = tools->lstBasicListSort->visualItemRect(tools->lstBasicListSort->item(0)).center();
    // A real double-click arrives as a click followed by a double-click event, so both are sent,
    // to the viewport, which is where an item view takes its mouse events. The count rises by one
    // in total, so the pair opens the dialog a single time.
    QTest::mouseClick(tools->lstBasicListSort->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(tools->lstBasicListSort->viewport(), Qt::LeftButton, {}, at);
    EXPECT_EQ(opened, 2);

    // Enter filters by the trimmed text; Esc empties it and shows the tree filter's rows.
    page->edtsplit->setText(QStringLiteral("  水泥 "));
    QTest::keyClick(page->edtsplit, Qt::Key_Return);
    // The trimmed text is written back to the box as well, not just used for the search.
    EXPECT_EQ(page->edtsplit->text(), QStringLiteral("水泥"));
    EXPECT_EQ(page->RowCount(), 4);
    QTest::keyClick(page->edtsplit, Qt::Key_Escape);
    EXPECT_TRUE(page->edtsplit->text().isEmpty());
    EXPECT_EQ(page->RowCount(), 5);
    // "查找提示" searches the summary, search only; "列开关" works beside it.
    tools->UpdateActions();
    // Triggering a disabled action does nothing in Qt, so the state is asserted first; otherwise
    // the failure would show up later, in the find dialog.
    ASSERT_TRUE(tools->actBasicList_FindTxt->isEnabled());
    tools->actBasicList_FindTxt->trigger();
    app::TFindAndReplaceDlg* find = app::FindAndReplaceDlg();
    EXPECT_EQ(find->windowTitle(), QStringLiteral("查找提示"));
    EXPECT_TRUE(find->ResourceMode());
    EXPECT_FALSE(find->tabs->isTabVisible(1));
    find->cbbFind->setCurrentText(QStringLiteral("水泥"));
    find->btnFind->click();
    // Without this the loop below would pass on an empty hit list.
    ASSERT_GT(find->Hits()->Count(), 0);
    for (int i = 0; i < find->Hits()->Count(); ++i)
        EXPECT_TRUE(find->Hits()->Text(i, 3).contains(QStringLiteral("水泥")));
    find->CloseFindAndReplaceDlg();
    EXPECT_TRUE(page->actBasicList_SetColumn->isEnabled());
}

TEST_F(SummaryToolsWindowTest, FooterStatusTextAndLineEvents) {
    TProjectChildwin* w = openSummary(QStringLiteral("合计.yss"));
    ASSERT_TRUE(w);
    TBasicListPage* page = w->BasicListPage();
    documents::TProjectFile* f = w->ProFile();
    TBasicList* list = model::SummaryOf(w->SelectedStructNode());
    // The consumption column sums in the footer.
    f->SummaryColumns->GetColumns(9)->fHasTotal = true;
    // The grid takes over the total setting when it is filled, so a refill has to follow the
    // change to the column.
    page->FillBasicList(w->SelectedStructNode());
    app::TBudgetTreeList* grid = page->lstBasicList;
    app::TBudgetTreeListColumn* amount = nullptr;
    // The grid's own column positions need not match those of the project's column list.
    // AbsoluteIndex links the two, so the column is searched for by it.
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i)->AbsoluteIndex == 9)
            amount = grid->Column(i);
    ASSERT_TRUE(amount);
    EXPECT_TRUE(grid->ShowFooter());

    // Two selected rows of consumption 1.5 and 2.25.
    const int c1 = rowOfCode(page, QStringLiteral("C0111"));
    const int c2 = rowOfCode(page, QStringLiteral("C0112"));
    ASSERT_TRUE(c1 >= 0 && c2 >= 0);
    page->ItemOfRow(c1)->Amount = 1.5;
    page->ItemOfRow(c2)->Amount = 2.25;
    // Amount was written straight to the field, which neither updates the derived totals nor tells
    // the page. Both are done by hand here, the totals first, so that the refill picks up finished
    // figures.
    page->ItemOfRow(c1)->RecomputeTotals();
    page->ItemOfRow(c2)->RecomputeTotals();
    page->FillBasicList(w->SelectedStructNode());
    grid->selectionModel()->clearSelection();
    // Whole rows are added to the selection one after the other. Select without a clear flag keeps
    // the first row when the second is added.
    for (int r : {c1, c2})
        grid->selectionModel()->select(grid->IndexOf(grid->Source()->Row(0, r), amount),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);
    EXPECT_EQ(grid->FooterText(amount), QStringLiteral("3.75"));
    const QString status = w->findChild<QLabel*>(QStringLiteral("lblStatusText"))->text();
    // Only the beginning is compared, because the price total at the end depends on the prices in
    // the fixture project.
    EXPECT_TRUE(status.startsWith(QStringLiteral("当前选中工料机 2 条, 消耗量合计 3.75  合价合计"))) << status.toStdString();
    // One row selected: the footer sums every row that is not analysed; the status bar shows
    // the fee tracking.
    grid->selectionModel()->clearSelection();
    grid->selectionModel()->select(grid->IndexOf(grid->Source()->Row(0, c1), amount),
                                   QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // The expected sum is built by the rule the footer follows with one selected row, so it holds
    // whichever lines of the project are analysed.
    double unanalysed = 0;
    for (int i = 0; i < page->RowCount(); ++i)
        if (!page->ItemOfRow(i)->Split)
            unanalysed += page->ItemOfRow(i)->Amount;
    EXPECT_EQ(grid->FooterText(amount), rtl::FormatFloat(QStringLiteral("0.###"), unanalysed));
    EXPECT_EQ(w->findChild<QLabel*>(QStringLiteral("lblStatusText"))->text(), FeeTrackStatusText(f->FeeTrack.get()));

    // A dragged column stores its place and marks the project; a width is stored in characters
    // without marking it.
    w->SetModified(false);
    int logical = -1;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Column(i)->AbsoluteIndex == 5)
            logical = i;
    ASSERT_GE(logical, 0);
    // moveSection works with visual positions, while the logical index of a column stays the same
    // when it is dragged. That is why "logical" can still be used after the move to find the
    // column and its new place.
    grid->header()->moveSection(grid->header()->visualIndex(logical), grid->header()->visualIndex(logical) + 1);
    EXPECT_EQ(f->SummaryColumns->GetColumns(grid->Column(logical)->AbsoluteIndex)->fColIndex,
              grid->header()->visualIndex(logical));
    EXPECT_TRUE(w->IsModified());
    w->SetModified(false);
    const int unit = QFontMetrics(grid->font()).horizontalAdvance(QStringLiteral("测"));
    // The width is measured in the width of one Chinese character in the grid's font. The extra
    // pixel shows that the result is rounded down: 12 units and 1 pixel are stored as 12.
    grid->header()->resizeSection(logical, unit * 12 + 1);
    EXPECT_EQ(f->SummaryColumns->GetColumns(grid->Column(logical)->AbsoluteIndex)->fColumnSize, 12);
    EXPECT_FALSE(w->IsModified());
    grid->selectionModel()->clearSelection();
    for (int r : {c1, c2})
        grid->selectionModel()->select(grid->IndexOf(grid->Source()->Row(0, r), amount),
                                       QItemSelectionModel::Select | QItemSelectionModel::Rows);

    // A price change of a line refreshes its row found through the index; a line whose
    // consumption becomes 0 leaves; a deleted line leaves at once, also while events are held.
    TBasicItem* cement = page->ItemOfRow(c1);
    cement->SetOtherPrice(77);
    const app::TTreeListRow row = grid->Source()->Row(0, page->RowOfItem(cement));
    EXPECT_EQ(grid->Source()->Text(row, 12), QStringLiteral("77"));
    const int before = page->RowCount();
    TBasicItem* second = page->ItemOfRow(c2);
    {
        // Line events are held back until this object is destroyed at the end of the block, and
        // the closing brace is therefore the point where the refill happens.
        const TBasicListPageTools::THold hold(page->SummaryTools);
        second->SetOtherPrice(5);
        // The rows answer from their lines: the held change shows without a refill.
        EXPECT_EQ(grid->Source()->Text(grid->Source()->Row(0, page->RowOfItem(second)), 12), QStringLiteral("5"));
        // Removal is not put off by the hold, since a waiting row would keep pointing at a line
        // that has left the list. After this step "cement" serves only as a key for the lookup and
        // must not be followed.
        list->Delete(list->IndexOf(cement));
        EXPECT_EQ(page->RowCount(), before - 1);
        EXPECT_EQ(page->RowOfItem(cement), -1);
    }
    // The one refill when the hold ends.
    EXPECT_EQ(grid->Source()->Text(grid->Source()->Row(0, page->RowOfItem(second)), 12), QStringLiteral("5"));
    for (int i = 0; i < page->RowCount(); ++i) {
        // Row and index have to agree in both directions after the removal, and the first column
        // must number the rows from 1 without a gap.
        EXPECT_EQ(page->RowOfItem(page->ItemOfRow(i)), i);
        EXPECT_EQ(grid->Source()->Text(grid->Source()->Row(0, i), 0), QString::number(i + 1));
    }
    second->Amount = 0;
    // Writing the field alone tells nobody. The announcement is what makes the page look at the
    // line again and drop it because its consumption is 0.
    second->Announce(2);
    EXPECT_EQ(page->RowOfItem(second), -1);
    // Two rows fewer than at the start: the deleted cement and the line whose consumption became
    // 0.
    EXPECT_EQ(page->RowCount(), before - 2);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(SummaryToolsWindowTest, AnalysisRebuildScriptAndItemInfo) {
    TProjectChildwin* w = openSummary(QStringLiteral("分析.yss"));
    ASSERT_TRUE(w);
    TBasicListPage* page = w->BasicListPage();
    TBasicListPageTools* tools = page->SummaryTools;
    TBasicList* list = model::SummaryOf(w->SelectedStructNode());
    const bool machine = list->HasJxSplit;
    // The box is set to the opposite of the present state because setChecked with an unchanged
    // value sends no signal, and the summary would then not be touched at all.
    page->tbxchckbxHasJxSpilt->setChecked(!machine);
    EXPECT_EQ(list->HasJxSplit, !machine);
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(page->RowCount(), 5);

    // "脚本编辑" edits the summary's column formulas.
    app::SetDialogAnswerer([&](QDialog* d) {
        // The dialog is recognised by its text box and not by its class, and any dialog without
        // one is cancelled.
        if (auto* memo = d->findChild<QPlainTextEdit*>()) {
            memo->setPlainText(QStringLiteral("合计=C单价"));
            return int(QDialog::Accepted);
        }
        return int(QDialog::Rejected);
    });
    tools->actBasicList_ScriptExecute();
    EXPECT_EQ(list->ColumnFormulas, QStringList{QStringLiteral("合计=C单价")});

    // "工料机调试信息" shows only with the administrator tools.
    page->lstBasicList->SetFocusedNode(page->lstBasicList->Source()->Row(0, 0));
    tools->UpdateActions();
    EXPECT_FALSE(tools->actBasicList_Debug->isVisible());
    w->HasAdminAccount = true;
    QString info;
    app::SetDialogAnswerer([&](QDialog* d) {
        if (auto* dlg = qobject_cast<tools::editing::TShowBasicItemInfoDlg*>(d)) {
            // The text is copied out while the dialog is open, because the comparison takes place
            // after it has been closed.
            info = dlg->mmoInfo->toPlainText();
            if (!qEnvironmentVariableIsEmpty("QV_SHOT_WAIT")) {
                dlg->show();
                shot();
            }
        }
        return int(QDialog::Rejected);
    });
    // The slot is called directly, so the check does not depend on the action's visibility having
    // been refreshed after the account flag was set.
    tools->actBasicList_DebugExecute();
    EXPECT_TRUE(info.startsWith(QStringLiteral("GUID=") + page->ItemOfRow(0)->GLJGUID)) << info.toStdString();
    w->HasAdminAccount = false;

    // "重新统计工料机(整体)" only on the whole project, after the question.
    tools->UpdateActions();
    // The selected node here is not the whole project, so the action stays disabled.
    EXPECT_FALSE(tools->actBasicList_ReLoadBasic->isEnabled());
}


TEST_F(SummaryToolsWindowTest, ExportWritesTheGridUnderTheNodeTitle) {
    TProjectChildwin* w = openSummary(QStringLiteral("导出.yss"));
    ASSERT_TRUE(w);
    TBasicListPage* page = w->BasicListPage();
    app::SetShareData(new app::TShareData(*system));
    // A failing ASSERT leaves the test function early, so the shared data is deleted by a
    // destructor, which runs on every way out.
    struct TFree {
        ~TFree() { delete app::ShareData(); }
    } freeShare;
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("工料机汇总表.xlsx"));
    QString proposed;
    app::SetDialogAnswerer([&](QDialog* d) {
        auto* save = qobject_cast<QFileDialog*>(d);
        if (!save)
            return int(QDialog::Rejected);
        // The proposed name must be read before selectFile replaces it with the target in the
        // temporary folder.
        proposed = save->selectedFiles().value(0);
        save->selectFile(target);
        return int(QDialog::Accepted);
    });
    app::SetMessageAnswerer([](app::TMessageKind, const QString&, const QString&) { return true; });
    page->SummaryTools->actBasicList_ExportExcel->trigger();
    EXPECT_EQ(QFileInfo(proposed).completeBaseName(), QStringLiteral("工料机汇总表")) << proposed.toStdString();
    ASSERT_TRUE(QFile::exists(target));
    QProcess p;
    // The workbook is read back by a separate script that prints it as JSON, so the export is
    // checked by other code than the code that wrote it. The limit of two minutes replaces Qt's
    // default of 30 seconds.
    p.start(QStringLiteral("/usr/bin/python3"),
            {QStringLiteral(QV_SOURCE_DIR "/tests/platform/workbook/workbook_tool.py"), QStringLiteral("dump"), target});
    ASSERT_TRUE(p.waitForFinished(120000));
    const QString text = QString::fromUtf8(p.readAllStandardOutput());
    EXPECT_TRUE(text.contains(w->SelectedStructNode()->View->Name + QStringLiteral("工料机汇总表")));
    EXPECT_TRUE(text.contains(QStringLiteral("R00001")));
    // The dialog started in the project's folder.
    EXPECT_EQ(QFileInfo(proposed).absolutePath(), QFileInfo(FPath).absolutePath());
    // The figures of the grid's number columns are number cells holding what the grid shows.
    const QJsonObject cells =
        QJsonDocument::fromJson(text.toUtf8())["sheets"].toArray()[0].toObject()["cells"].toObject();
    QString sheetRow;
    // The cells are keyed by address. Dropping the first character of a key such as "B7" leaves
    // the row "7", which works as long as the column is a single letter.
    for (auto it = cells.begin(); it != cells.end(); ++it)
        if (it.value().toObject()["value"].toString() == QStringLiteral("R00001"))
            sheetRow = it.key().mid(1);
    ASSERT_FALSE(sheetRow.isEmpty());
    app::TBudgetTreeList& grid = *page->lstBasicList;
    const app::TTreeListRow row = grid.Source()->Row(0, rowOfCode(page, QStringLiteral("R00001")));
    int numbers = 0;
    // The first visible column of the grid lands in sheet column B, the next in C and so on. The
    // limit of 24 ends at Y, so the address built below keeps to one letter.
    for (int i = 0; i < grid.VisibleColumnCount() && i < 24; ++i) {
        const app::TBudgetTreeListColumn* c = grid.VisibleColumn(i);
        double shown = 0;
        // Number columns whose cell is empty or not a number in this row are passed over, as there
        // is no figure to compare.
        if (c->Kind() != app::TColumnKind::Number || !qv::rtl::TryStrToFloat(grid.Source()->Text(row, c->DataIndex()), shown))
            continue;
        const QString at = QChar(u'B' + i) + sheetRow;
        EXPECT_EQ(cells[at].toObject()["type"].toString(), QStringLiteral("n")) << at.toStdString();
        EXPECT_NEAR(cells[at].toObject()["value"].toDouble(), shown, 0.005) << at.toStdString();
        ++numbers;
    }
    // Makes sure that at least one figure was compared, since the loop may skip every column.
    EXPECT_GT(numbers, 0);
}

}  // namespace
}  // namespace qv::project_window
