// The bulk tools of the real resource library window, reached through its grid menu: sort,
// merge (a cancelled merge keeps the page), "清除重复规格", the column copy and the choices.

#include "app/grid/budget_tree_list.h"
#include "app/system/client_system.h"
#include "app/windows/base_dlg.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/share_data.h"
#include "documents/files/version.h"
#include "libraries/windows/basic_data_childwin.h"
#include "libraries/windows/basic_library.h"
#include "libraries/windows/library_grid.h"
#include "libraries/windows/tools/basic_library_tools.h"
#include "model/content/obj_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_window_fixture.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QMenu>
#include <QTabBar>
#include <gtest/gtest.h>

namespace qv::libraries {
namespace {

using model::TObjectNode;

// Opens a saved resource library in its real window and triggers the bulk tools through the
// entries of the grid's pop-up menu. SetUp writes that library and a second one to merge from,
// then installs a function that answers the dialogs the commands open. That function reads
// openPath and typed at the moment a dialog appears, so a test sets them before it runs a command;
// answer decides the questions, and messages collects the texts shown. Results are checked in the
// model, in the rows of the grid, or in both.
class BasicToolsWindowTest : public test::LibraryWindowFixture {
protected:
    void SetUp() override {
        LibraryWindowFixture::SetUp();
        const QString program = tmp.filePath(QStringLiteral("程序"));
        QDir().mkpath(program);
        // The share data is built on the client system, so the system is made first and has to
        // outlive it.
        system = std::make_unique<app::TClientSystem>(program, program);
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
        test::TLibraryBuilder lib(model::ftBasic);
        model::TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("材料"));
        // The order b2, A1, a3 is the unsorted state the tests start from; sorting by code turns
        // it into A1, a3, b2.
        lib.AddLine(page, model::saCL, QStringLiteral("b2"), QStringLiteral("钢筋 Φ10"), QStringLiteral("t"), 4200,
                    QStringLiteral("Φ10"));
        lib.AddLine(page, model::saCL, QStringLiteral("A1"), QStringLiteral("水泥"), QStringLiteral("t"), 500);
        lib.AddLine(page, model::saCL, QStringLiteral("a3"), QStringLiteral("砂"), QStringLiteral("m3"), 80);
        ASSERT_TRUE(lib.SaveDocument(tmp.filePath(QStringLiteral("材料库.cls"))));
        test::TLibraryBuilder other(model::ftBasic);
        model::TSheetNode* opage = other.AddPage(other.Root(), QStringLiteral("其他"));
        // A1 is in both libraries and N1 in this one alone, which lets the merge test tell whether
        // the codes of the emptied page still count as held.
        other.AddLine(opage, model::saCL, QStringLiteral("A1"), QStringLiteral("水泥"));
        other.AddLine(opage, model::saCL, QStringLiteral("N1"), QStringLiteral("新材料"));
        ASSERT_TRUE(other.SaveDocument(tmp.filePath(QStringLiteral("其他.cls"))));
        ASSERT_TRUE(routines->OpenDocumentFile(tmp.filePath(QStringLiteral("材料库.cls")), false, false));
        w = dynamic_cast<TBasicDataChildwin*>(host->ActiveDocumentWindow());
        ASSERT_TRUE(w);
        app::SetDialogAnswerer([this](QDialog* shown) -> int {
            if (auto* open = qobject_cast<app::TBudgetOpenDialog*>(shown)) {
                // An empty path plays the user who closes the dialog without choosing a file.
                if (openPath.isEmpty())
                    return QDialog::Rejected;
                open->selectFile(openPath);
                return QDialog::Accepted;
            }
            if (auto* query = qobject_cast<app::TInputQuery*>(shown)) {
                query->edValue->setText(typed);
                return QDialog::Accepted;
            }
            if (auto* xz = qobject_cast<TBatchSetXZDlg*>(shown)) {
                // The caption is copied out here because the dialog need not exist any more once
                // the command has returned. Only A is ticked.
                xzCaption = xz->chkA->text();
                xz->chkA->setChecked(true);
                return QDialog::Accepted;
            }
            // Cancels every other dialog, so that an unexpected one does not wait for input and
            // hold up the run.
            return QDialog::Rejected;
        });
    }
    void TearDown() override {
        // The base class goes first, while the share data still exists. Then the global pointer is
        // cleared before the object behind it is destroyed, and the system goes last because the
        // share data was built on it.
        LibraryWindowFixture::TearDown();
        app::SetShareData(nullptr);
        data.reset();
        system.reset();
    }
    // The action as the grid's menu (or one of its submenus) offers it.
    QAction* menuAction(const char* name) const {
        // Searches the menus and not the window's own actions, so a command that exists but is not
        // offered in the menu gives null. Submenus are followed one level deep.
        for (QMenu* m : w->lstBasicList->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
            for (QAction* a : m->actions()) {
                if (a->objectName() == QLatin1String(name))
                    return a;
                if (a->menu())
                    for (QAction* s : a->menu()->actions())
                        if (s->objectName() == QLatin1String(name))
                            return s;
            }
        return nullptr;
    }
    void run(const char* name) {
        QAction* a = menuAction(name);
        // A failed ASSERT in a helper leaves only the helper; the calling test goes on with its
        // next line.
        ASSERT_TRUE(a) << name;
        // Triggering a disabled action does nothing, so the states are brought up to date first.
        w->UpdateActions();
        a->trigger();
    }
    QStringList shownCodes() const {
        QStringList out;
        // Reads the rows of the grid and not the nodes of the page, so a tool that reordered the
        // page without refreshing the grid would be noticed.
        for (app::TTreeListRow r : w->Rows().AllRows())
            out << w->Rows().Text(r, kcCode);
        return out;
    }

    // Declared before data, so that even without TearDown the share data would be destroyed first.
    std::unique_ptr<app::TClientSystem> system;
    std::unique_ptr<app::TShareData> data;
    TBasicDataChildwin* w = nullptr;
    QString openPath;
    QString typed;
    QString xzCaption;
};

TEST_F(BasicToolsWindowTest, SortAndCleanThroughTheMenuAndReadOnlyStopsThem) {
    run("actBasic_SortByCode");
    EXPECT_EQ(shownCodes(), (QStringList{"A1", "a3", "b2"}));
    EXPECT_TRUE(w->IsModified());
    run("act_DelSpecInName");
    // After the sort b2 is the third item, and it is the one whose name holds its size text Φ10.
    // The next line checks that the grid row shows the same name as the record.
    EXPECT_EQ(w->CurrentPage()->Nodes(2)->Data()->Name, QStringLiteral("钢筋"));
    EXPECT_EQ(w->Rows().Text(w->Rows().FindRow(w->CurrentPage()->Nodes(2)), kcName), QStringLiteral("钢筋"));
    // StatusMod 1 makes the library read-only, and the call of UpdateActions after it carries this
    // over to the actions.
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (const char* name : {"actBasic_SortByCode", "actBasic_SortByName", "actBasic_LoadBasicformFile",
                             "act_DelSpecInName", "actBasic_CopyColumn", "actBasic_BatchSetXZ"})
        EXPECT_FALSE(menuAction(name)->isEnabled()) << name;
}

TEST_F(BasicToolsWindowTest, TheGridMenuOffersItsCommandsInOrderWithTheImportsInASubmenu) {
    QMenu* menu = nullptr;
    // Takes the pop-up menu that belongs directly to the grid; if there were several, the last
    // would be used.
    for (QMenu* m : w->lstBasicList->findChildren<QMenu*>(Qt::FindDirectChildrenOnly))
        menu = m;
    ASSERT_TRUE(menu);
    // Separators as "-", a submenu as its title with its entries in brackets.
    auto list = [](const QMenu* m, auto& self) -> QStringList {
        // The lambda receives itself as the argument self, because it cannot name itself inside
        // its own definition; that is how it descends into submenus. The sort submenu, for
        // instance, becomes 排序[按编辑排序,按名称排序].
        QStringList out;
        for (const QAction* a : m->actions()) {
            if (a->isSeparator())
                out << QStringLiteral("-");
            else if (a->menu())
                out << a->text() + u'[' + self(a->menu(), self).join(u',') + u']';
            else
                out << a->text();
        }
        return out;
    };
    EXPECT_EQ(list(menu, list).join(u'|'),
              QStringLiteral("增加人工|增加材料|增加机械|增加主材|插入人工|插入材料|插入机械|插入主材|-|"
                             "增加行|插入行|删除行|插入分部|增加分部|查找替换|-|行复制|行粘贴|行剪切|-|"
                             "脚本设置[设置(取消)脚本计算,编辑脚本...]|"
                             "机械台班固定费用[批量修改基本数据,-,创建机械台班费用计算,删除机械台班费用计算]|"
                             "导入导出[从Access导入数据...,从Excel导入数据...,导入03用户数据...,导入07用户数据...]|-|"
                             "更新定额库...|排序[按编辑排序,按名称排序]|列开关...|打印输出...|材料库合并|-|"
                             "清除重复规格|列对列拷贝...|批量设置价格|批量设置选择"));
    // The imports in the submenu still follow the read-only state.
    w->UpdateActions();
    // Checked before the switch to read-only, since an action that was disabled all along would
    // also pass the loop below.
    EXPECT_TRUE(menuAction("actBasic_ImportDataFrom07File")->isEnabled());
    w->Document()->Version().StatusMod = 1;
    w->UpdateActions();
    for (const char* name : {"actBasic_ImportData", "actBasic_ImportDataByExcel", "actBasic_ImportDataFrom03File",
                             "actBasic_ImportDataFrom07File"})
        EXPECT_FALSE(menuAction(name)->isEnabled()) << name;
}

TEST_F(BasicToolsWindowTest, ACancelledOrUnreadableMergeKeepsThePageAndAMergeAsksFirst) {
    // With answer at true the question would be agreed to, so in the next two runs the page
    // survives because there is no library to merge, not because of a refusal.
    answer = true;
    run("actBasic_LoadBasicformFile");  // no file chosen
    openPath = tmp.filePath(QStringLiteral("坏.cls"));
    run("actBasic_LoadBasicformFile");  // no such library
    EXPECT_EQ(shownCodes(), (QStringList{"b2", "A1", "a3"}));
    answer = false;
    openPath = tmp.filePath(QStringLiteral("其他.cls"));
    run("actBasic_LoadBasicformFile");  // the question refused
    EXPECT_EQ(shownCodes(), (QStringList{"b2", "A1", "a3"}));
    // None of the three attempts so far may mark the library as changed.
    EXPECT_FALSE(w->IsModified());
    answer = true;
    run("actBasic_LoadBasicformFile");
    // The page was emptied first, so the library no longer holds A1: both items come in.
    EXPECT_EQ(shownCodes(), (QStringList{"A1", "N1"}));
    EXPECT_TRUE(messages.contains(QStringLiteral("当前页面存在数据，是否继续（继续将删除当前页面数据）?")));
    EXPECT_TRUE(w->IsModified());
}

TEST_F(BasicToolsWindowTest, ColumnCopyByCaptionAndChoicesOnTheSelectedRows) {
    // The source is no column of the grid, so the command reports the names and copies nothing.
    typed = QStringLiteral("预算价=不存在");
    run("actBasic_CopyColumn");
    EXPECT_TRUE(messages.contains(QStringLiteral("请检查列名！")));
    // The captions are taken from the grid, because the command finds its columns by the titles
    // shown there.
    const QString target = w->lstBasicList->Column(kcBudgetPrice)->Caption();
    const QString source = w->lstBasicList->Column(kcPrice)->Caption();
    typed = target + QStringLiteral("＝") + source;
    run("actBasic_CopyColumn");
    // The test selects no rows for this copy, yet the first and the last item both receive their
    // own price.
    EXPECT_EQ(w->CurrentPage()->Nodes(0)->Data()->BudgetPrice, 4200);
    EXPECT_EQ(w->CurrentPage()->Nodes(2)->Data()->BudgetPrice, 80);
    EXPECT_TRUE(messages.contains(QStringLiteral("设置完成")));

    TObjectNode* second = w->CurrentPage()->Nodes(1);
    // Set beforehand so that the unticked B box of the dialog has something to clear.
    second->View->B_XZ = true;
    // Drops any selection left from before, so that the second row is the only one the choices
    // apply to.
    w->lstBasicList->clearSelection();
    w->lstBasicList->selectionModel()->select(
        w->lstBasicList->IndexOf(w->Rows().FindRow(second), w->lstBasicList->Column(0)),
        QItemSelectionModel::Select | QItemSelectionModel::Rows);
    run("actBasic_BatchSetXZ");
    EXPECT_EQ(xzCaption, QStringLiteral("设置或取消") + w->lstBasicList->Column(kcAXz)->Caption());
    EXPECT_TRUE(second->View->A_XZ);
    EXPECT_FALSE(second->View->B_XZ);
    // A row outside the selection keeps its choices.
    EXPECT_FALSE(w->CurrentPage()->Nodes(0)->View->A_XZ);
}

}  // namespace
}  // namespace qv::libraries
