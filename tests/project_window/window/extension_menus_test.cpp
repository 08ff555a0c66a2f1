// The extension menus of the bill grid and the resource summary in the real project window:
// what a build lists, where first-level entries go, and what a chosen function's script sees.

#include "app/frame/action_list.h"
#include "app/grid/budget_tree_list.h"
#include "app/windows/message_boxes.h"
#include "documents/files/project_file.h"
#include "documents/records/macro_list.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "model/summary/basic_item.h"
#include "model/summary/basic_list.h"
#include "project_window/extensions/macro_menus.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "scripting/script_host.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

// Each test opens a generated project, changes a function list, gets the menus rebuilt and then
// reads the resulting actions or triggers one. The bill grid's entries come from the selected
// unit's MacroList, the resource summary's from the project's SummaryMacros. The add helper
// touches only the list, so a new entry reaches a menu only after a build, called directly or
// brought about by the editor actions. Menus are compared as lists of texts, which checks order
// and separators together.
class ExtensionMenusTest : public test::ProjectWindowTest {
protected:
    // The answerer is set through a free function and would outlive the test. Clearing it here
    // also covers a test that an ASSERT left early, and doing so first keeps it out of the base
    // class's teardown.
    void TearDown() override {
        app::SetDialogAnswerer({});
        ProjectWindowTest::TearDown();
    }
    static documents::TMacroList& unitList(model::TStructNode* unit) {
        return *dynamic_cast<documents::TMacroList*>(unit->MacroList.get());
    }
    // The defaults give a plain submenu entry without a script. MenuPos matters to these tests
    // only together with firstLevel: 0 puts the entry at the front of the grid's pop-up, -1 at its
    // end.
    static documents::TMacroItem* add(documents::TMacroList& list, const QString& caption, const QString& script = {},
                                      bool firstLevel = false, int pos = -1) {
        documents::TMacroItem* item = list.AddItem();
        item->Caption = caption;
        if (!script.isEmpty())
            item->Script.Add(script);
        item->ShowInMainMenu = firstLevel;
        item->MenuPos = pos;
        return item;
    }
    static QStringList texts(const QList<QAction*>& actions) {
        QStringList out;
        for (QAction* a : actions)
            out << (a->isSeparator() ? QStringLiteral("|") : a->text());
        return out;
    }
};

TEST_F(ExtensionMenusTest, TheBillGridMenuListsTheUnitsFunctions) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("扩展.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_TRUE(unit);
    TExtensionMenus& m = w->Extensions();
    // A unit without functions: the editor's entry alone.
    EXPECT_EQ(texts(m.tbxsbmntmBudgetMacroList->actions()), QStringList{QStringLiteral("新增\\删除扩展功能")});
    // The grid has actions of its own, so first-level entries are counted against this number, not
    // from zero.
    const int rootBefore = w->lstBudgetNode->actions().size();

    documents::TMacroList& list = unitList(unit);
    list.MenuCaption = QStringLiteral("钢筋工具");
    add(list, QStringLiteral("统计"));
    // A caption of "-" becomes a separator. It gives the first "|" expected below; the second one
    // divides the functions from the editor's entry.
    add(list, QStringLiteral("-"));
    add(list, QStringLiteral("置顶"), {}, true, 0);
    add(list, QStringLiteral("末尾"), {}, true, -1);
    for (int pass = 0; pass < 2; ++pass)  // a rebuild leaves one entry each
        m.BuildBudgetMacroMenu(unit);
    EXPECT_EQ(m.tbxsbmntmBudgetMacroList->title(), QStringLiteral("钢筋工具"));
    EXPECT_EQ(texts(m.tbxsbmntmBudgetMacroList->actions()),
              (QStringList{"统计", "|", "|", "新增\\删除扩展功能"}));
    const QList<QAction*> root = w->lstBudgetNode->actions();
    // Two first-level entries after two builds still add 2; entries left over from the first pass
    // would make it 4.
    ASSERT_EQ(root.size(), rootBefore + 2);
    EXPECT_EQ(root.first()->text(), QStringLiteral("置顶"));
    EXPECT_EQ(root.last()->text(), QStringLiteral("末尾"));  // position -1: at the end of the pop-up
    // The tag matches the entry's place in the whole list counted from one: 末尾 was added fourth,
    // after the separator and an entry shown elsewhere.
    EXPECT_EQ(MacroEntryTag(root.last()), 4);
}

TEST_F(ExtensionMenusTest, ARunSeesTheFocusedRow) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("运行.yss")));
    ASSERT_TRUE(w);
    model::TStructNode* unit = w->SelectedStructNode();
    model::TSheetNode* sheet = w->ActiveSheetNode();
    ASSERT_TRUE(unit && sheet && sheet->NodeCount() > 1);
    model::TObjectNode* second = sheet->Nodes(1);
    w->FocusNode(second);
    // The script copies the focused row's code into the unit's name, so one readable result shows
    // that both CurrentStructNode and CurrentObjectNode were bound to the right objects.
    add(unitList(unit), QStringLiteral("记下编号"),
        QStringLiteral("begin CurrentStructNode.View.SetName(CurrentObjectNode.View.GetCode); end."));
    w->Extensions().BuildBudgetMacroMenu(unit);
    QAction* run = w->Extensions().tbxsbmntmBudgetMacroList->actions().first();
    ASSERT_EQ(run->text(), QStringLiteral("记下编号"));
    run->trigger();
    // Checked before the name, so that a script that failed to compile or run shows its messages.
    EXPECT_EQ(w->ScriptHost().LastMessages(), QStringList());
    EXPECT_EQ(unit->View->GetName(), second->View->GetCode());
}

TEST_F(ExtensionMenusTest, TheEditorActionsEditTheListsAndRebuild) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("编辑.yss")));
    ASSERT_TRUE(w);
    // Cleared so that the IsModified check below can only be met by the edit itself.
    w->SetModified(false);
    // One answerer serves two dialogs, told apart by their child widgets. Clicking btnNew in the
    // list editor asks for a name, so this function is entered again for that prompt before
    // btnClose is clicked.
    app::SetDialogAnswerer([](QDialog* dlg) {
        if (QLineEdit* input = dlg->findChild<QLineEdit*>(QStringLiteral("edValue"))) {
            input->setText(QStringLiteral("新功能"));
            return int(QDialog::Accepted);
        }
        // The list editor: one new entry, then close.
        if (QPushButton* b = dlg->findChild<QPushButton*>(QStringLiteral("btnNew"))) {
            b->click();
            dlg->findChild<QPushButton*>(QStringLiteral("btnClose"))->click();
        }
        return dlg->result();
    });
    w->actlst1->UpdateActions();
    QAction* edit = w->actlst1->Action(QStringLiteral("actBudget_MarcoList"));
    ASSERT_TRUE(edit && edit->isEnabled());
    edit->trigger();
    EXPECT_EQ(unitList(w->SelectedStructNode()).ItemCount(), 1);
    EXPECT_EQ(w->Extensions().tbxsbmntmBudgetMacroList->actions().first()->text(), QStringLiteral("新功能"));
    EXPECT_TRUE(w->IsModified());

    documents::TMacroList& project = *w->ProFile()->SummaryMacros;
    // The project's list may already hold functions, so the checks are relative: with 2 before,
    // the menu has 5 actions and mid(2) leaves the new entry, the separator and the editor's
    // entry.
    const int before = project.ItemCount();
    w->actlst1->Action(QStringLiteral("actBasicList_MacroList"))->trigger();
    ASSERT_EQ(project.ItemCount(), before + 1);
    // The resource page, made on this first ask, shows the edited list.
    ASSERT_TRUE(w->BasicListPage());
    const QStringList shown = texts(w->Extensions().tbxsbmntmBasicListMacro->actions());
    ASSERT_EQ(shown.size(), before + 3);
    EXPECT_EQ(shown.mid(before), (QStringList{"新功能", "|", "新增\\删除扩展功能"}));
}

TEST_F(ExtensionMenusTest, AResourceSummaryRunRefillsThePage) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("汇总.yss")));
    ASSERT_TRUE(w);
    // The whole project's summary holds every resource.
    w->SelectStructNode(w->ProFile()->StructRoot());
    ASSERT_TRUE(showBasicList(w));
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page);
    ASSERT_GT(page->RowCount(), 0) << model::SummaryOf(w->ProFile()->StructRoot())->GetItemCount() << " "
                                   << (w->SelectedStructNode() == w->ProFile()->StructRoot());
    model::TBasicItem* first = page->ItemOfRow(0);
    // The script does nothing, so any refresh seen afterwards comes from the run itself; the test
    // changes the model in its place.
    add(*w->ProFile()->SummaryMacros, QStringLiteral("空"), QStringLiteral("begin end."));
    w->Extensions().BuildBasicListMacroMenu();
    // What a script changes in the model: the rows read their lines when the grid asks, and
    // after the run the page still lists the line with its new name.
    first->Name = QStringLiteral("脚本改过的名称");
    // The row is looked up from the item on each call, because a refill may move the line.
    auto shownName = [&] {
        app::ITreeListSource* rows = page->lstBasicList->Source();
        return rows->Text(rows->Row(0, page->RowOfItem(first)), 5);  // slot 5: the name
    };
    QAction* run = nullptr;
    // Found by its text, since other summary functions may stand before it.
    for (QAction* a : w->Extensions().tbxsbmntmBasicListMacro->actions())
        if (a->text() == QStringLiteral("空"))
            run = a;
    ASSERT_TRUE(run);
    run->trigger();
    EXPECT_EQ(shownName(), QStringLiteral("脚本改过的名称"));
}

}  // namespace
}  // namespace qv::project_window
