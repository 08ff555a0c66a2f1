// The page tabs' file actions in the real project window: a page saved to its own file and
// read back over another keeps the key text of the page it replaces, a damaged file changes
// nothing, an opened page joins the unit in the shown group, and the fee code of a page
// without one becomes "a".

#include "app/frame/action_list.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "model/content/obj_view.h"
#include "model/nodes/object_node.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/budget_tab_set.h"
#include "project_window/bills/launchers/page_files.h"
#include "documents/records/file_rule.h"
#include "documents/files/project_file.h"
#include "tests/project_window/project_window_fixture.h"

#include <QAction>
#include <QFile>
#include <QFileDialog>
#include <QTabBar>
#include <gtest/gtest.h>

namespace qv::project_window::test {
namespace {

// Questions and notices are answered with yes and their texts kept in messages, so no box waits
// for a user while a command runs. File dialogs get their answer from chooseFile.
class PageFilesTest : public ProjectWindowTest {
protected:
    // The base SetUp comes first because the share data is built on *system, which belongs to the
    // base fixture.
    void SetUp() override {
        ProjectWindowTest::SetUp();
        data = std::make_unique<app::TShareData>(*system);
        app::SetShareData(data.get());
        app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& AText) {
            messages << AText;
            return true;
        });
    }
    // The order matters. The answerers go first because the message one captures this. The
    // document area closes while the share data is still set, so windows that ask for it on their
    // way out find it. The global pointer is cleared before reset() frees the object, and the base
    // fixture goes last because the share data was built on its *system.
    void TearDown() override {
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        CloseDocumentArea();
        app::SetShareData(nullptr);
        data.reset();
        ProjectWindowTest::TearDown();
    }
    // Refreshes the action states before the lookup, so a test that changed the window (an account
    // flag, the active page) reads current states. QAction::trigger() does nothing on a disabled
    // action, so a stale state could swallow the command.
    QAction* action(TProjectChildwin* w, const char* AName) {
        w->actlst1->UpdateActions();
        return w->actlst1->Action(QString::fromLatin1(AName));
    }
    // The next file dialog chooses APath.
    void chooseFile(const QString& APath) {
        // APath is captured by value because the dialog opens after chooseFile has returned. The
        // answer stays in force until the next chooseFile or TearDown.
        app::SetDialogAnswerer([APath](QDialog* d) {
            auto* files = qobject_cast<QFileDialog*>(d);
            // A dialog of another kind is rejected, so an unexpected one can't pass as confirmed.
            if (!files)
                return int(QDialog::Rejected);
            files->selectFile(APath);
            return int(QDialog::Accepted);
        });
    }
    // The codes of the page's lines, depth first.
    static QString codes(TObjectNode* AParent) {
        // The children of each line follow its code in brackets: a line B with one child R gives
        // "B(R())". Equal strings therefore mean equal codes, order and nesting. The code of
        // AParent itself is left out, so two pages can be compared by their content alone.
        QStringList out;
        for (int i = 0; i < AParent->NodeCount(); ++i)
            out << AParent->Nodes(i)->View->GetCode() + u'(' + codes(AParent->Nodes(i)) + u')';
        return out.join(u',');
    }
    std::unique_ptr<app::TShareData> data;
    // Texts in the order they were shown; an empty list proves that a command ran without
    // complaint.
    QStringList messages;
};

TEST_F(PageFilesTest, TheActionsSitInThePageTabsMenu) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("菜单.yss")));
    ASSERT_TRUE(w);
    QStringList names;
    for (QAction* a : w->tsSheetPage->actions())
        names << a->objectName();
    for (const char* n : {"actSheet_Add", "actSheet_Del", "actSheet_Replace", "actSheet_Save", "actSheet_Open",
                          "actSheet_SetGroupID", "actSheet_SetFeeCode"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n;
    // The action is fetched again after each change of the flag, since its visibility is brought
    // up to date by the refresh inside action().
    w->HasAdminAccount = false;
    EXPECT_FALSE(action(w, "actSheet_SetGroupID")->isVisible());
    w->HasAdminAccount = true;
    EXPECT_TRUE(action(w, "actSheet_SetGroupID")->isVisible());
    EXPECT_TRUE(action(w, "actSheet_Replace")->isEnabled());
}

TEST_F(PageFilesTest, ASavedPageReplacesAnotherAndKeepsItsKeyText) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("替换.yss")));
    ASSERT_TRUE(w);
    ASSERT_GE(w->tsSheetPage->count(), 2);
    model::TSheetNode* first = w->ActiveSheetNode();
    ASSERT_TRUE(first);
    // Taken as text before anything is replaced, so the later comparison does not depend on the
    // nodes.
    const QString firstCodes = codes(first);
    const QString path = docPath(QStringLiteral("分部分项.页面"));
    chooseFile(path);
    action(w, "actSheet_Save")->trigger();
    ASSERT_TRUE(QFile::exists(path)) << messages.join(u'|').toStdString();
    // Writing a page to its own file is not a save of the project, but it is no edit either: the
    // modified mark stays off.
    EXPECT_FALSE(w->IsModified());

    // The second page is replaced by the saved first one.
    w->tsSheetPage->setCurrentIndex(1);
    model::TSheetNode* second = w->ActiveSheetNode();
    ASSERT_TRUE(second && second != first);
    const QString key = second->Codeid;
    // The position is remembered because the replacement is found by its place in the unit. After
    // the trigger the old pointer second is not used again.
    const int at = w->SelectedStructNode()->IndexOf(second);
    chooseFile(path);
    action(w, "actSheet_Replace")->trigger();
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    model::TStructNode* unit = w->SelectedStructNode();
    // The cast is unchecked, so the node type is asserted before a sheet field is read.
    auto* now = static_cast<model::TSheetNode*>(unit->Nodes(at));
    ASSERT_EQ(now->NodeType, model::ntSheet);
    EXPECT_EQ(now->Codeid, key);
    EXPECT_EQ(codes(now), firstCodes);
    EXPECT_EQ(w->ActiveSheetNode(), now);
    EXPECT_EQ(w->tsSheetPage->count(), 2);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(PageFilesTest, ADamagedFileChangesNothing) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("损坏.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    const QString path = docPath(QStringLiteral("好.页面"));
    ASSERT_TRUE(WritePageFile(page, path));
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray whole = f.readAll();
    f.close();
    // Cut short at several lengths, or garbled: none reads as a page.
    for (qsizetype cut : {qsizetype(0), qsizetype(3), whole.size() / 3, whole.size() / 2, whole.size() - 1}) {
        // The cuts run from an empty file to one that lacks just its last byte, so the reader has
        // to notice even the smallest loss. The length in the name gives each cut its own file.
        const QString bad = docPath(QStringLiteral("坏%1.页面").arg(cut));
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(cut));
        // Closing flushes the buffered bytes; without it the reader could see a shorter file than
        // the one meant.
        out.close();
        EXPECT_FALSE(ReadPageFile(bad)) << cut;
    }
    const QString bad = docPath(QStringLiteral("坏.页面"));
    {
        // The inner block ends the life of out, which closes and flushes the file before the
        // command opens it.
        QFile out(bad);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(whole.left(whole.size() / 2));
    }
    const QString before = codes(page);
    const int count = w->SelectedStructNode()->NodeCount();
    chooseFile(bad);
    action(w, "actSheet_Replace")->trigger();
    EXPECT_EQ(messages, QStringList{QStringLiteral("文件格式出错，无法替换")});
    // Pointer equality shows that the page was not swapped for a new node, not just that its
    // content looks alike.
    EXPECT_EQ(w->ActiveSheetNode(), page);
    EXPECT_EQ(codes(page), before);
    EXPECT_EQ(w->SelectedStructNode()->NodeCount(), count);
    EXPECT_FALSE(w->IsModified());
    // A whole file reads back as the page it was.
    std::unique_ptr<model::TSheetNode> back = ReadPageFile(path);
    ASSERT_TRUE(back);
    EXPECT_EQ(codes(back.get()), before);
}

TEST_F(PageFilesTest, AnOpenedPageJoinsTheUnitInTheShownGroup) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("打开.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    const QString path = docPath(QStringLiteral("页.页面"));
    ASSERT_TRUE(WritePageFile(page, path));
    model::TStructNode* unit = w->SelectedStructNode();
    // The count before opening is also the index of the page that gets appended.
    const int sheets = unit->GetSheetCount();
    const int tabs = w->tsSheetPage->count();
    model::TBudgetTabSetItem* entry = w->GetActiveSheetTabItem();
    ASSERT_TRUE(entry);
    chooseFile(path);
    action(w, "actSheet_Open")->trigger();
    ASSERT_EQ(unit->GetSheetCount(), sheets + 1) << messages.join(u'|').toStdString();
    model::TSheetNode* added = unit->GetSheetNodes(sheets);
    // The file holds a page saved elsewhere, so its group has to come from the tab entry that was
    // active when it was opened.
    EXPECT_EQ(added->GroupNo, entry->Tag);
    EXPECT_EQ(codes(added), codes(page));
    EXPECT_EQ(w->tsSheetPage->count(), tabs + 1);
    EXPECT_TRUE(w->IsModified());
}

TEST_F(PageFilesTest, APageWithoutFeeCodeTakesA) {
    TProjectChildwin* w = open(makeProject(QStringLiteral("取费号.yss")));
    ASSERT_TRUE(w);
    model::TSheetNode* page = w->ActiveSheetNode();
    page->SetFeeCode(QString());
    // Without the fee-code pop-up ("取费定额设置" has its own test).
    w->ProFile()->FileRule->ShowFeeCodeDlg = false;
    // Clearing the mark here means that a later IsModified() can only come from the command, not
    // from SetFeeCode above.
    w->SetModified(false);
    action(w, "actSheet_SetFeeCode")->trigger();
    EXPECT_EQ(page->GetFeeCode(), QStringLiteral("a"));
    EXPECT_TRUE(w->IsModified());
    // Asked again, the code stays and nothing is marked.
    w->SetModified(false);
    action(w, "actSheet_SetFeeCode")->trigger();
    EXPECT_EQ(page->GetFeeCode(), QStringLiteral("a"));
    EXPECT_FALSE(w->IsModified());
}

}  // namespace
}  // namespace qv::project_window::test
