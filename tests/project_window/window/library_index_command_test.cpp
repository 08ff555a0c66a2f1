// "数据库索引" through the real main window over a real library folder and a project window:
// the editor's changes are kept in "dbi" after "确定(&O)", undone by "取消(&C)", and the
// project window's library panels are refilled either way.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/windows/message_boxes.h"
#include "app/windows/share_data.h"
#include "documents/files/project_file.h"
#include "documents/library/library_database.h"
#include "libraries/browser/budget_data_base_dlg.h"
#include "libraries/browser/data_base_view_dlg.h"
#include "libraries/browser/library_index_command.h"
#include "project_window/library_dock.h"
#include "project_window/project_childwin.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/library_fixture/library_fixture.h"
#include "tests/support/library_fixture/library_index.h"

#include <QAction>
#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QPushButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using libraries::TBudgetDataBasefrm;
using Rows = libraries::TLibraryIndexRows;

// Each test lists a small library folder, drives the modal index editor through an installed
// dialog answerer, then checks three places that must agree: the "dbi" file on disk, the loaded
// database in data, and the combo box of an open project window. The answerers are global and
// capture the fixture, so TearDown has to remove them.
class LibraryIndexCommandTest : public test::MainWindowFlowTest {
protected:
    void SetUp() override {
        MainWindowFlowTest::SetUp();
        libraries::InstallLibraryIndexAction(*main);
        // Names the folder created below and is set before TShareData is constructed from system.
        system->FDataBaseSetting = QStringLiteral("数据库");
        data = std::make_unique<app::TShareData>(*system);
        dir = path(QStringLiteral("数据库"));
        QDir().mkpath(dir);
        // Both libraries exist on disk but only r.deks goes into the index, which leaves r2.deks
        // for a test to add through the editor.
        for (const char* name : {"r.deks", "r2.deks"}) {
            qv::test::TLibraryBuilder lib(model::ftRation);
            lib.Version().ProductNo = 1;
            lib.AddPage(lib.Root(), QStringLiteral("第一章 土方"));
            ASSERT_TRUE(lib.Save(dir + QLatin1Char('/') + QLatin1String(name)));
        }
        // Row 0 is the group with no file, row 1 the library below it. The tests address both by
        // these positions.
        ASSERT_TRUE(qv::test::ListLibraries(*data, {{1, "建筑定额", "R1", ""}, {4, "定额库", "R1", "r.deks"}}));
        // Answers yes to every question and records it as "caption:text", so a test can check what
        // was asked and how often.
        app::SetMessageAnswerer([this](app::TMessageKind, const QString& caption, const QString& text) {
            asked << caption + QLatin1Char(':') + text;
            return true;
        });
    }
    void TearDown() override {
        // The answerers hold this fixture's pointer and would dangle if they outlived it.
        app::SetDialogAnswerer({});
        app::SetMessageAnswerer({});
        MainWindowFlowTest::TearDown();
        // The shared pointer is cleared before the object is destroyed, and both happen only after
        // the base class has torn down its windows.
        app::SetShareData(nullptr);
        data.reset();
    }
    // Returns null when the active document is no project window, so callers assert on the result.
    // EXPECT is used here because ASSERT cannot return from a non-void function.
    TProjectChildwin* open() {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        const QString p = docPath(QStringLiteral("索引.yss"));
        EXPECT_TRUE(file.SavetofileEx(p, documents::gcfileVersion, false, 0));
        EXPECT_TRUE(main->Routines().OpenDocumentFile(p, false, false));
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        if (w)
            w->ProcessQueued();
        return w;
    }
    // Runs the command; `edit` works the editor and names the button it presses.
    void runEditor(const std::function<QPushButton*(TBudgetDataBasefrm&)>& edit) {
        // One answerer serves nested dialogs: while edit runs inside the editor's turn, choosing a
        // file raises the open dialog and comes back here. edit is captured by value because the
        // answerer stays installed after this function returns.
        app::SetDialogAnswerer([this, edit](QDialog* shown) -> int {
            if (auto* open = qobject_cast<app::TBudgetOpenDialog*>(shown)) {
                // chosenFile is read when the dialog appears, so a test must set it before its
                // edit asks for a file.
                open->selectFile(chosenFile);
                return QDialog::Accepted;
            }
            auto* dlg = qobject_cast<TBudgetDataBasefrm*>(shown);
            if (!dlg)
                return QDialog::Rejected;
            ++editorRuns;
            QPushButton* button = edit(*dlg);
            // The button is only compared, not clicked; anything other than btnOK ends the editor
            // as a cancel.
            return button == dlg->btnOK ? QDialog::Accepted : QDialog::Rejected;
        });
        ASSERT_TRUE(enabled("actTool_DataBase"));
        ASSERT_TRUE(run("actTool_DataBase"));
        // The counter is not reset here, so a test that runs the editor twice sets it to 0 in
        // between.
        EXPECT_EQ(editorRuns, 1);
    }
    // The stored index as a fresh library database reads it.
    std::unique_ptr<documents::TBudgetDataBase> storedIndex() {
        // A separate database object shows what was really written, independent of the copy held
        // in data.
        auto db = std::make_unique<documents::TBudgetDataBase>();
        QFile f(dir + QStringLiteral("/dbi"));
        EXPECT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_TRUE(db->ReadIndexFile(&f));
        return db;
    }
    static QStringList groupsOf(libraries::TDataBaseViewDlg* f) {
        QStringList out;
        for (int i = 0; i < f->cbbSpecialtyName->count(); ++i)
            out << f->cbbSpecialtyName->itemText(i);
        return out;
    }

    std::unique_ptr<app::TShareData> data;
    QString dir;
    QString chosenFile;
    QStringList asked;
    int editorRuns = 0;
};

TEST_F(LibraryIndexCommandTest, OkKeepsTheEditsInTheIndexFileAndThePanelsShowThem) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w && w->LibraryDock);
    libraries::TDataBaseViewDlg* frameB = w->LibraryDock->Frames[1];
    EXPECT_EQ(groupsOf(frameB), QStringList{QStringLiteral("建筑定额")});
    chosenFile = dir + QStringLiteral("/r2.deks");
    runEditor([this](TBudgetDataBasefrm& dlg) {
        EXPECT_EQ(dlg.grdDataBase->topLevelItemCount(), 2);
        EXPECT_EQ(dlg.grdDataBase->topLevelItem(1)->text(Rows::colFile), QStringLiteral("r.deks"));
        EXPECT_TRUE(dlg.chkShutcutBofer->isChecked());
        dlg.EditCell(0, Rows::colName, QStringLiteral("土建定额"));
        dlg.act_Add->trigger();
        EXPECT_EQ(dlg.FocusedRow(), 2);
        // The new row has no file: red and struck through until one is chosen.
        EXPECT_TRUE(dlg.grdDataBase->topLevelItem(2)->font(Rows::colName).strikeOut());
        dlg.ChooseFileClick();
        // The empty name is filled from the chosen file: "r2.deks" gives "r2".
        EXPECT_EQ(dlg.grdDataBase->topLevelItem(2)->text(Rows::colName), QStringLiteral("r2"));
        EXPECT_FALSE(dlg.grdDataBase->topLevelItem(2)->font(Rows::colName).strikeOut());
        dlg.EditCell(2, Rows::colBid, QStringLiteral("R2"));
        dlg.chkSearchPreZero->click();
        return dlg.btnOK;
    });
    std::unique_ptr<documents::TBudgetDataBase> stored = storedIndex();
    ASSERT_EQ(stored->GetItemCount(), 3);
    EXPECT_EQ(stored->GetItems(0)->Name, QStringLiteral("土建定额"));
    EXPECT_EQ(stored->GetItems(2)->Name, QStringLiteral("r2"));
    // The dialog returned a full path, but the index keeps just the file name relative to the
    // library folder.
    EXPECT_EQ(stored->GetItems(2)->LocalFileName, QStringLiteral("r2.deks"));
    EXPECT_EQ(stored->GetItems(2)->Bid, QStringLiteral("R2"));
    EXPECT_TRUE(stored->IgnoreLeadingZeros);
    // Loaded again: the new library's index is there and the frame offers the renamed group.
    ASSERT_EQ(data->BudgetDataBase->GetItemCount(), 3);
    EXPECT_TRUE(data->BudgetDataBase->GetItems(2)->DataIndex);
    EXPECT_TRUE(data->BudgetDataBase->GetItems(2)->ErrorStr.isEmpty());
    // The same frame pointer is still valid and was refilled in place. Only the group is offered,
    // not the two library rows.
    EXPECT_EQ(groupsOf(frameB), QStringList{QStringLiteral("土建定额")});
}

TEST_F(LibraryIndexCommandTest, CancelPutsBackADeletedEntryAndEveryOtherEdit) {
    TProjectChildwin* w = open();
    ASSERT_TRUE(w);
    QFile before(dir + QStringLiteral("/dbi"));
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    // Taken before the editor runs, so the final comparison is byte for byte.
    const QByteArray stored = before.readAll();
    before.close();
    // Three kinds of edit must be rolled back together: a removed row, a changed cell and an
    // option check box.
    runEditor([](TBudgetDataBasefrm& dlg) {
        dlg.SetFocusedRow(1);
        dlg.act_Del->trigger();
        EXPECT_EQ(dlg.grdDataBase->topLevelItemCount(), 1);
        dlg.EditCell(0, Rows::colStyle, QStringLiteral("E"));
        dlg.chkShutcutBofer->click();
        return dlg.btnCancel;
    });
    // Exactly one question: cancelling with pending edits asks nothing further.
    EXPECT_EQ(asked, QStringList{QStringLiteral("提示:是否删除?")});
    documents::TBudgetDataBase& db = *data->BudgetDataBase;
    ASSERT_EQ(db.GetItemCount(), 2);
    EXPECT_EQ(db.GetItems(0)->Style, 1);
    EXPECT_EQ(db.GetItems(1)->Name, QStringLiteral("定额库"));
    // The restored entry has its library's index loaded, not just its name and file.
    EXPECT_TRUE(db.GetItems(1)->DataIndex);
    EXPECT_TRUE(db.hasBeforeChar);
    QFile after(dir + QStringLiteral("/dbi"));
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), stored);
    EXPECT_EQ(groupsOf(w->LibraryDock->Frames[1]), QStringList{QStringLiteral("建筑定额")});
}

TEST_F(LibraryIndexCommandTest, OkWithoutAChangeAndARefusedDeleteKeepTheIndex) {
    runEditor([](TBudgetDataBasefrm& dlg) {
        dlg.EditCell(1, Rows::colName, QStringLiteral("定额库"));  // the same text: no change
        return dlg.btnOK;
    });
    // Replaces the fixture's answerer with one that refuses and records the text without its
    // caption, hence the shorter string expected below.
    app::SetMessageAnswerer([this](app::TMessageKind, const QString&, const QString& text) {
        asked << text;
        return false;
    });
    editorRuns = 0;
    runEditor([](TBudgetDataBasefrm& dlg) {
        dlg.SetFocusedRow(0);
        dlg.act_Del->trigger();
        EXPECT_EQ(dlg.grdDataBase->topLevelItemCount(), 2);
        return dlg.btnOK;
    });
    // The list covers both runs, so it also shows that the first run asked nothing.
    EXPECT_EQ(asked, QStringList{QStringLiteral("是否删除?")});
    std::unique_ptr<documents::TBudgetDataBase> stored = storedIndex();
    ASSERT_EQ(stored->GetItemCount(), 2);
    EXPECT_EQ(stored->GetItems(0)->Name, QStringLiteral("建筑定额"));
}

}  // namespace
}  // namespace qv::project_window
