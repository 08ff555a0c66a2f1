// The main window: its window list kept in step with real child windows through the
// messages they send, switching and closing with their refusals, the start-up steps, the
// menus, the recent-file list and the hooks it calls.

#include "app/frame/action_list.h"
#include "app/windows/base_childwin.h"
#include "app/windows/budget_file_dialogs.h"
#include "app/frame/open_save.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/frame/main_dlg.h"
#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/frame/program.h"
#include "app/windows/share_data.h"
#include "documents/library/library_database.h"
#include "app/system/user_class.h"
#include "app/frame/window_list.h"
#include "platform/messages/messages.h"
#include "platform/text/codepage.h"

#include "tests/app/app_fixture.h"
#include "tests/app/childwin_fixture.h"
#include "tests/app/url_sink.h"
#include "tests/support/paint_count.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

using messages::SendMessage;

// A child window as the document window base presents itself to the frame: it announces
// its activation and its closing to the main window by message.
class FakeChild : public QWidget, public IMainChildwin {
public:
    // The widget is created without a parent; AddChildWindow later puts it into a frame, which is
    // why the tests close it through parentWidget().
    FakeChild(int kind, QString caption) : FKind(kind), FCaption(std::move(caption)) {}
    int GetFileKind() const override { return FKind; }
    int GetWindowListIndex() const override { return FIndex; }
    void SetWindowListIndex(int index) override { FIndex = index; }
    QString WindowListCaption() const override { return FCaption; }
    QString GetFileName() const override { return FCaption; }
    bool IsSaving() const override { return Saving; }
    bool IsModified() const override { return Modified; }
    bool IsMultiProject() const override { return MultiProject; }
    QString EditionCode() const override { return Edition; }
    // Counting the calls lets a test check that switching to a window lays it out exactly once.
    void RelayoutWindow() override { ++Relayouts; }
    // CloseQuery and closeEvent follow the same flag, so the window gives one answer whether the
    // main window asks it first or Qt closes it directly.
    bool CloseQuery() override { return !RefuseClose; }

    // The message carries the index the window list last gave this window. Before the first
    // rebuild that is -1, so a test builds the list before it calls this.
    void Activate() { SendMessage(MainDlg(), messages::WM_CHILDWIN_ACTIVATED, FIndex); }

    bool Saving = false, Modified = false, MultiProject = false, RefuseClose = false;
    QString Edition;
    int Relayouts = 0;

protected:
    // A frame closes its inner widget first, so closing the frame arrives here. The closed message
    // goes out only once the event is accepted, and carries the index by which the main window
    // finds the entry to remove. A refusal sends nothing and leaves the list as it is.
    void closeEvent(QCloseEvent* e) override {
        if (RefuseClose) {
            e->ignore();
            return;
        }
        e->accept();
        SendMessage(MainDlg(), messages::WM_CHILDWIN_CLOSED, FIndex);
    }

private:
    int FKind;
    QString FCaption;
    // -1 means that the window has no place in the window list yet.
    int FIndex = -1;
};

// The fixture sets up the globals a main window works with, but not the window itself. Files,
// hooks and recent files that the window reads at its start can so be put in place before a test
// calls mainDlg.
class MainDlgTest : public test::AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        system->FSoftName = QStringLiteral("软件账号");
        SetClientSystem(system.get());
        log = std::make_unique<TBudgetError>(programDir(), system->GetTempDir());
        SetBudgetError(log.get());
        MainDlgHooks() = {};
        // Messages are recorded as "caption|text" instead of being shown, so no box stops the run.
        // The answer is read at each call, which lets a test change it between two questions.
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            messages << caption + QLatin1Char('|') + text;
            return answer;
        });
    }
    void TearDown() override {
        // The main window goes first, while the answerer, the hooks, the log and the system object
        // it may use during its destruction are still in place.
        main.reset();
        SetMessageAnswerer({});
        MainDlgHooks() = {};
        FreeUserClass();
        SetBudgetError(nullptr);
        SetClientSystem(nullptr);
        AppTest::TearDown();
    }
    TMainDlg& mainDlg(const QString& document = QString()) {
        // The new window is built before the assignment destroys an old one. A test that needs a
        // second window therefore calls main.reset() first, so that two main windows do not exist
        // at once.
        main = std::make_unique<TMainDlg>(document);
        return *main;
    }
    // This needs a main window made by mainDlg. The returned pointer is for looking at the window
    // and is good only until the window is closed and deleted.
    FakeChild* child(int kind, const QString& caption) {
        auto* c = new FakeChild(kind, caption);
        main->AddChildWindow(c);
        return c;
    }
    // A star after a caption marks the checked entry, so one list comparison covers the order, the
    // captions and the check.
    QStringList winListCaptions() const {
        QStringList out;
        for (QAction* a : main->Menus().tbxtlbrWinList->actions())
            out << a->text() + (a->isChecked() ? QStringLiteral("*") : QString());
        return out;
    }
    QString debugLog() const { return text::fromCp936(test::readAll(path(QStringLiteral("debug.log")))); }
    // With this file present the window list starts with the 政策法规 entry, and without it the entry
    // is missing. That shifts every index by one, so a test has to settle it before it builds the
    // list.
    void writeRuleIndex() {
        test::writeAll(system->GetRegulationsDir() + QStringLiteral("/index.xml"), "<index/>");
    }

    std::unique_ptr<TClientSystem> system;
    std::unique_ptr<TBudgetError> log;
    std::unique_ptr<TMainDlg> main;
    QStringList messages;
    bool answer = false;
};

TEST(WindowListTest, NumbersEntriesWithAndWithoutTheRegulationEntry) {
    // Of two start pages only the first met from the front gets an entry, so the second one's
    // caption appears in neither case.
    FakeChild start(ckStartPage, QStringLiteral("起始页")), second(ckStartPage, QStringLiteral("二"));
    FakeChild a(ckProject, QStringLiteral("A.yss")), b(ckBillLibrary, QStringLiteral("B.qds"));
    FakeChild rule(ckRuleFile, QStringLiteral("法规"));
    // Front to back: b is the active window.
    const QList<IMainChildwin*> children{&b, &start, &rule, &second, &a};
    // The children are given front to back and the documents are listed the other way round: b is
    // in front, yet A.yss comes before B.qds. The open rule window adds no entry of its own; only
    // the flag does.
    struct Case {
        bool hasRule;
        QStringList captions;
        int startIndex, aIndex, bIndex;
    } cases[] = {
        {true, {"政策法规", "起始页", "A.yss", "B.qds"}, 1, 2, 3},
        {false, {"起始页", "A.yss", "B.qds"}, 0, 1, 2},
    };
    // The same windows pass through both cases, so the second has to overwrite the indexes of the
    // first: the start page goes from 1 to 0, a from 2 to 1 and b from 3 to 2.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hasRule);
        TWindowList list;
        list.Rebuild(c.hasRule, nullptr, children);
        QStringList captions;
        for (int i = 0; i < list.Count(); ++i)
            captions << list.Entry(i).Caption;
        EXPECT_EQ(captions, c.captions);
        EXPECT_EQ(start.GetWindowListIndex(), c.startIndex);
        EXPECT_EQ(a.GetWindowListIndex(), c.aIndex);
        EXPECT_EQ(b.GetWindowListIndex(), c.bIndex);
        EXPECT_EQ(list.Entry(c.startIndex).ImageIndex, wiStartPage);
    }
}

TEST(WindowListTest, RemovalRenumbersWindowsAndLeavesTheUnopenedRegulationEntryAlone) {
    FakeChild start(ckStartPage, QStringLiteral("起始页"));
    FakeChild a(ckProject, QStringLiteral("A")), b(ckProject, QStringLiteral("B"));
    TWindowList list;
    // This gives the regulation entry 0, the start page 1, A 2 and B 3. The null browser pointer
    // stands for a regulation window that has not been opened.
    list.Rebuild(true, nullptr, {&b, &a, &start});
    ASSERT_EQ(list.Count(), 4);
    EXPECT_EQ(list.Entry(0).Window, nullptr);  // browser never opened

    // The flag starts as true so that the false found after two rejected indexes proves that
    // Remove writes it even when it removes nothing. With four entries, 4 is the first index past
    // the end.
    bool due = true;
    EXPECT_FALSE(list.Remove(4, &due));
    EXPECT_FALSE(list.Remove(-1, &due));
    EXPECT_FALSE(due);
    EXPECT_EQ(list.Count(), 4);

    // Removing entry 2 moves B from 3 to 2 and leaves the start page before it at 1. Entry 0 has
    // no window to renumber, so the renumbering has to pass over a null pointer.
    ASSERT_TRUE(list.Remove(a.GetWindowListIndex(), &due));
    EXPECT_FALSE(due);  // three entries left
    EXPECT_EQ(b.GetWindowListIndex(), 2);
    EXPECT_EQ(start.GetWindowListIndex(), 1);
    ASSERT_TRUE(list.Remove(b.GetWindowListIndex(), &due));
    EXPECT_TRUE(due);  // regulation and start page left
}

TEST(WindowListTest, ModifiedDocumentsTakeTheirImage) {
    FakeChild start(ckStartPage, QStringLiteral("起始页")), a(ckProject, QStringLiteral("A"));
    TWindowList list;
    list.Rebuild(false, nullptr, {&a, &start});
    EXPECT_EQ(list.Entry(1).ImageIndex, wiDocument);
    a.Modified = true;
    // The image is stored in the entry, so after a document's modified state changes this call is
    // needed to bring the list up to date. The start page keeps its own image.
    list.UpdateModifiedImages();
    EXPECT_EQ(list.Entry(1).ImageIndex, wiDocumentModified);
    EXPECT_EQ(list.Entry(0).ImageIndex, wiStartPage);
}

TEST_F(MainDlgTest, WindowListFollowsTheMessagesOfItsWindows) {
    writeRuleIndex();
    TMainDlg& m = mainDlg();
    FakeChild* start = child(ckStartPage, QStringLiteral("起始页"));
    FakeChild* a = child(ckProject, QStringLiteral("A.yss"));
    FakeChild* b = child(ckRationLibrary, QStringLiteral("B.deks"));
    m.RebuildWindowList();
    EXPECT_EQ(winListCaptions(), (QStringList{"政策法规", "起始页", "A.yss", "B.deks"}));
    EXPECT_EQ(start->GetWindowListIndex(), 1);
    EXPECT_EQ(a->GetWindowListIndex(), 2);

    // The flag is set before the activation because the visibility of StructListItem is settled
    // when a window becomes the active one.
    a->MultiProject = true;
    a->Activate();
    EXPECT_EQ(winListCaptions(), (QStringList{"政策法规", "起始页", "A.yss*", "B.deks"}));
    EXPECT_TRUE(m.Menus().StructListItem->isVisible());
    b->Activate();
    EXPECT_EQ(m.WindowList().CheckedIndex(), 3);
    // Four entries have the indexes 0 to 3, so 9 has no entry and the check has to stay on 3.
    SendMessage(&m, messages::WM_CHILDWIN_ACTIVATED, 9);  // outside the list: ignored
    EXPECT_EQ(m.WindowList().CheckedIndex(), 3);

    b->Modified = true;
    SendMessage(&m, messages::WM_MODIFIED_CHANGED);
    EXPECT_EQ(m.WindowList().Entry(3).ImageIndex, wiDocumentModified);
    // One message covers the whole list, so each entry must follow its own window: B is modified
    // and A is not.
    EXPECT_EQ(m.WindowList().Entry(2).ImageIndex, wiDocument);

    // Closing the last document brings the start page to the front.
    ASSERT_TRUE(a->parentWidget()->close());
    // A stood at 2, so B moves down from 3 to 2. A document is still open, so B and not the start
    // page is in front.
    EXPECT_EQ(b->GetWindowListIndex(), 2);
    EXPECT_EQ(m.MdiArea()->currentSubWindow()->widget(), b);
    ASSERT_TRUE(b->parentWidget()->close());
    // The regulation entry and the start page are left. This is the state in which removal reports
    // that the start page is due to come forward.
    EXPECT_EQ(winListCaptions().size(), 2);
    EXPECT_EQ(m.MdiArea()->currentSubWindow()->widget(), start);
}

TEST_F(MainDlgTest, WindowListClicksSwitchWindowsUnlessAToolWindowForbidsIt) {
    TMainDlg& m = mainDlg();
    child(ckStartPage, QStringLiteral("起始页"));
    FakeChild* a = child(ckProject, QStringLiteral("A.yss"));
    FakeChild* b = child(ckProject, QStringLiteral("B.yss"));
    m.RebuildWindowList();
    ASSERT_EQ(m.MdiArea()->currentSubWindow()->widget(), b);

    // The toolbar has one action for each list entry in the same order, so a window's list index
    // also finds its button.
    m.Menus().tbxtlbrWinList->actions().at(a->GetWindowListIndex())->trigger();
    EXPECT_EQ(m.MdiArea()->currentSubWindow()->widget(), a);
    EXPECT_EQ(a->Relayouts, 1);
    EXPECT_EQ(m.WindowList().CheckedIndex(), a->GetWindowListIndex());

    bool checkOpen = true;
    // The hook reads the local variable at each call, so changing checkOpen later lifts the
    // refusal without setting the hook again.
    MainDlgHooks().IsFileCheckOpen = [&] { return checkOpen; };
    m.Menus().tbxtlbrWinList->actions().at(b->GetWindowListIndex())->trigger();
    EXPECT_EQ(m.MdiArea()->currentSubWindow()->widget(), a);
    EXPECT_EQ(m.WindowList().CheckedIndex(), a->GetWindowListIndex());
    // A click on a checkable button changes its check by itself, so the refusal has to put the
    // check back on A. The list and the toolbar are both checked because they could otherwise
    // disagree.
    EXPECT_TRUE(winListCaptions().contains(QStringLiteral("A.yss*")));
    EXPECT_EQ(messages, QStringList{"错误提示|检查窗口正在打开中，不能切换到其他文件"});
    messages.clear();
    // Closing is held up by the same open check window as switching, but with a text of its own.
    m.ActionList().Execute(QStringLiteral("actwin_Close"));
    EXPECT_EQ(messages, QStringList{"错误提示|检查窗口正在打开中，不能关闭工程文件窗口"});
    EXPECT_EQ(m.MdiArea()->subWindowList().size(), 3);

    checkOpen = false;
    MainDlgHooks().IsProjectImportShowing = [] { return true; };
    messages.clear();
    m.ActionList().Execute(QStringLiteral("actwin_CloseAll"));
    // The refusal is the only message, so it comes before the question whether to close
    // everything; the user is not asked about something that cannot be done.
    EXPECT_EQ(messages, QStringList{"错误提示|工程导入窗口正在打开中，不能关闭工程文件窗口"});
    EXPECT_EQ(m.MdiArea()->subWindowList().size(), 3);

    // The start-page action finds the first start page.
    MainDlgHooks().IsProjectImportShowing = nullptr;
    m.ActionList().Execute(QStringLiteral("actWindow_StartWin"));
    EXPECT_EQ(m.ChildOf(m.MdiArea()->currentSubWindow())->GetFileKind(), ckStartPage);
}

TEST_F(MainDlgTest, RegulationBrowserIsMadeOnceAndTakesTheFirstEntry) {
    writeRuleIndex();
    int made = 0;
    MainDlgHooks().CreateRuleFileWin = [&]() -> QWidget* {
        ++made;
        return new FakeChild(ckRuleFile, QStringLiteral("政策法规"));
    };
    TMainDlg& m = mainDlg();
    child(ckStartPage, QStringLiteral("起始页"));
    FakeChild* a = child(ckProject, QStringLiteral("A.yss"));
    m.RebuildWindowList();
    // The entry exists as soon as the index file does, while its window stays null until the entry
    // is first used.
    EXPECT_EQ(m.WindowList().Entry(0).Window, nullptr);

    m.Menus().tbxtlbrWinList->actions().at(0)->trigger();
    // The click has already made the browser, so this command must find it instead of calling the
    // hook again; made stays at 1.
    m.ActionList().Execute(QStringLiteral("actWindow_RuleFile"));
    EXPECT_EQ(made, 1);
    IMainChildwin* rule = m.ChildOf(m.MdiArea()->currentSubWindow());
    ASSERT_TRUE(rule);
    EXPECT_EQ(rule->GetFileKind(), ckRuleFile);
    EXPECT_EQ(rule->GetWindowListIndex(), 0);
    EXPECT_EQ(m.WindowList().Entry(0).Window, rule);
    // Closing a document renumbers the browser as well.
    ASSERT_TRUE(a->parentWidget()->close());
    // The closed project stood behind the browser in the list, at index 2, so the browser has to
    // keep index 0 after the renumbering.
    EXPECT_EQ(rule->GetWindowListIndex(), 0);
    EXPECT_EQ(winListCaptions().size(), 2);
}

TEST_F(MainDlgTest, CloseAllAsksAndClosesOnlyDocumentWindows) {
    TMainDlg& m = mainDlg();
    child(ckStartPage, QStringLiteral("起始页"));
    child(ckProject, QStringLiteral("A.yss"));
    child(ckBasicLibrary, QStringLiteral("C.cls"));
    m.RebuildWindowList();

    // With the answer "no" the question is still asked once, and all three windows stay open.
    answer = false;
    m.ActionList().Execute(QStringLiteral("actwin_CloseAll"));
    EXPECT_EQ(messages, QStringList{"提示|全部关闭吗?"});
    EXPECT_EQ(m.MdiArea()->subWindowList().size(), 3);

    answer = true;
    m.ActionList().Execute(QStringLiteral("actwin_CloseAll"));
    // Closed frames are deleted through the event queue. Without this flush they could still be
    // counted in subWindowList.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(m.MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(m.ChildOf(m.MdiArea()->subWindowList().first())->GetFileKind(), ckStartPage);
    // The start page also takes the check, so the list does not keep pointing at a window that has
    // gone.
    EXPECT_EQ(winListCaptions(), QStringList{"起始页*"});
}

TEST_F(MainDlgTest, MainWindowStaysWhileADocumentSavesOrRefusesToClose) {
    TMainDlg& m = mainDlg();
    FakeChild* a = child(ckProject, QStringLiteral("A.yss"));
    m.RebuildWindowList();
    m.show();

    // The flags are set one at a time and cleared again, so each refused close has a single cause.
    // Saving holds up the close even though the window itself would agree to it.
    a->Saving = true;  // also an auto-save
    EXPECT_FALSE(m.close());
    EXPECT_EQ(m.MdiArea()->subWindowList().size(), 1);
    a->Saving = false;
    a->RefuseClose = true;  // its own save question was cancelled
    EXPECT_FALSE(m.close());
    // A refused close must leave the main window in view and not merely alive.
    EXPECT_TRUE(m.isVisible());
    a->RefuseClose = false;
    EXPECT_TRUE(m.close());
}

TEST_F(MainDlgTest, FirstShowRunsTheStartUpSteps) {
    test::writeAll(path(QStringLiteral("hotkey.xml")), test::fixture("hotkey.xml"));
    // The file is written in code page 936. Its second line, "(测试版)", is the one that becomes the
    // title suffix.
    test::writeAll(system->GetHomeDir() + QStringLiteral("/v.txt"), text::toCp936(QStringLiteral("1\r\n(测试版)\r\n3\r\n")));
    const QString missing = path(QStringLiteral("没有.yss"));
    QStringList calls;
    MainDlgHooks().OpenDocumentFile = [&](const QString& p, bool untitled, bool damaged) {
        // The two booleans are formatted as 0 or 1, so a normal open reads "open:<path>:0:0".
        calls << QStringLiteral("open:%1:%2:%3").arg(p).arg(untitled).arg(damaged);
        return true;
    };
    MainDlgHooks().OfferUnsavedBackups = [&] { calls << QStringLiteral("backups"); };
    MainDlgHooks().AutoLogin = [&] {
        calls << QStringLiteral("login");
        return false;
    };
    // The files and hooks are in place before this line, since the window reads its settings while
    // it is made and first shown.
    TMainDlg& m = mainDlg(missing);
    m.show();
    m.hide();
    m.show();  // the steps run once

    EXPECT_EQ(calls, (QStringList{"backups", "login"}));  // a missing document opens nothing
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_EQ(m.TitleSuffix(), QStringLiteral("(测试版)"));
    // The suffix read at start-up becomes part of the program title held by the system object, and
    // the window caption is that title, a blank and the version.
    EXPECT_EQ(system->GetAppTitle(), QStringLiteral("TesmorPelvan云计价软件(测试版)"));
    EXPECT_EQ(m.windowTitle(), system->GetAppTitle() + QLatin1Char(' ') + system->GetVersionText());
    EXPECT_EQ(m.Menus().tbxlnkAcountName->text(), QStringLiteral("软件账号"));

    // hotkey.xml, kind of the main window.
    QAction* save = m.ActionList()[QStringLiteral("actfile_save")];
    // The caption and the key come from the file, so the checks need the fixture copied into the
    // program folder above.
    EXPECT_EQ(save->text(), QStringLiteral("保存工程"));
    EXPECT_EQ(save->shortcut(), QKeySequence(Qt::Key_F3));
    EXPECT_EQ(m.ActionList()[QStringLiteral("actfile_OpenYssOrXomq")]->text(),
              QStringLiteral("导入Marquel2.2及以上工程"));

    const TMainMenus& menus = m.Menus();
    // Which menus show depends on the start-up state: some are hidden, while the file menu and
    // tbxsbmntmJoint stay in sight.
    EXPECT_FALSE(menus.tbxsbmntm7->menuAction()->isVisible());
    EXPECT_FALSE(menus.tbxsbmntmIndexTable->menuAction()->isVisible());
    EXPECT_TRUE(menus.tbxsbmntmJoint->menuAction()->isVisible());
    EXPECT_TRUE(menus.tbxsbmntmFile->menuAction()->isVisible());
    EXPECT_FALSE(menus.tbxsbmntm3->menuAction()->isVisible());  // no plug-ins yet
    EXPECT_FALSE(menus.tbxsbmntmWorkGroup->menuAction()->isVisible());  // nobody signed in

    // A document that exists is opened on the first show, neither untitled nor damaged.
    const QString file = path(QStringLiteral("有.yss"));
    test::writeAll(file, "x");
    calls.clear();
    // The old window is destroyed before the next is made. The new one has its own first show, so
    // the start-up steps run again.
    main.reset();
    TMainDlg& again = mainDlg(file);
    again.show();
    // Opening the document comes first, ahead of the backups and the sign-in that the first show
    // also runs.
    EXPECT_EQ(calls.first(), QStringLiteral("open:%1:0:0").arg(file));
}

TEST_F(MainDlgTest, AutomaticSignInFillsTheCloudMenuOrOnlyLogsItsFailure) {
    // The user object starts without a name; the AutoLogin hook fills it during the first show, as
    // a successful sign-in would.
    CreateUserClass(QString(), programDir());
    QStringList calls;
    MainDlgHooks().AutoLogin = [] {
        UserClass()->FAccountId = QStringLiteral("ID-7");
        UserClass()->FUserKind = 2;
        UserClass()->FDisplayName = QStringLiteral("张工");
        UserClass()->JointLoginName = QStringLiteral("zhang");
        return true;
    };
    MainDlgHooks().GetPlatformAddress = [] { return QStringLiteral("http://127.0.0.1:9/plat"); };
    MainDlgHooks().GetWorkGroups = [&](const QString& login) {
        calls << QStringLiteral("groups:") + login;
        return QList<QPair<QString, QString>>{{QStringLiteral("G1"), QStringLiteral("一组")},
                                              {QStringLiteral("G2"), QStringLiteral("二组")}};
    };
    MainDlgHooks().GetFeedbackMessageCount = [] { return 3; };
    MainDlgHooks().SetBillPriceUser = [&](const QString& login) { calls << QStringLiteral("bill:") + login; };
    MainDlgHooks().SelectWorkGroup = [&](const QString& id) { calls << QStringLiteral("select:") + id; };
    TMainDlg& m = mainDlg();
    m.show();

    // Both services are called with JointLoginName, "zhang", and not with the account ID or the
    // display name. The groups are fetched before the bill price user is set.
    EXPECT_EQ(calls, (QStringList{"groups:zhang", "bill:zhang"}));
    EXPECT_EQ(m.PlatformUrl(), QStringLiteral("http://127.0.0.1:9/plat"));
    const TMainMenus& menus = m.Menus();
    EXPECT_EQ(menus.tbxsbmntmWorkGroup->title(), QStringLiteral("个人云(ID-7)"));
    EXPECT_EQ(menus.tbxtmWorkGroup->text(), QStringLiteral("ID-7"));
    // The link joins three sources: the display name of the user, the count from the feedback hook
    // and FSoftName of the system object.
    EXPECT_EQ(menus.tbxlnkAcountName->text(), QStringLiteral("张工 【未读消息: 3】 软件账号"));
    QStringList groupItems;
    // The walk stops at the separator before the fixed commands, so only the account's own entry
    // and the fetched groups are collected.
    for (QAction* a : menus.tbxsbmntmWorkGroup->actions()) {
        if (a == menus.tbxsprtrtmAddWorkGroup)
            break;
        if (!a->isSeparator())
            groupItems << a->text();
    }
    EXPECT_EQ(groupItems, (QStringList{"ID-7", "一组", "二组"}));
    calls.clear();
    for (QAction* a : menus.tbxsbmntmWorkGroup->actions())
        if (a->text() == QStringLiteral("二组"))
            a->trigger();
    // The entry shows the group's name, but the hook gets its ID: clicking 二组 passes on G2.
    EXPECT_EQ(calls, QStringList{"select:G2"});
    m.ClearWorkGroupMenu();
    // Clearing takes out the group entries and leaves the four fixed actions of the menu, so the
    // menu can be filled again for another user.
    EXPECT_EQ(menus.tbxsbmntmWorkGroup->actions().size(), 4);

    // A sign-in that raises is only logged.
    main.reset();
    // The exception must not leave the first show. Its text goes to the log behind a fixed prefix,
    // and the user gets no message, since nobody asked for this sign-in.
    MainDlgHooks().AutoLogin = []() -> bool { throw std::runtime_error("连接失败"); };
    messages.clear();
    mainDlg().show();
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_TRUE(debugLog().contains(QStringLiteral("自动登陆Tesmor云: 连接失败")));
}

TEST_F(MainDlgTest, WebAddressesGoToTheDesktopNeverToACommandLine) {
    test::UrlSink sink;
    // Qt hands addresses of a scheme with a registered handler to that object, so the test
    // collects them and no browser starts.
    QDesktopServices::setUrlHandler(QStringLiteral("http"), &sink, "open");
    TMainDlg& m = mainDlg();
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &sink, "open");
    // Addresses from the server and the settings: only web pages reach the desktop.
    for (const char* other : {"file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                              "ftp://127.0.0.1/x", "smb://host/share", "mailto:a@b.cn", "http://"})
        QDesktopServices::setUrlHandler(QUrl(QString::fromLatin1(other)).scheme(), &sink, "open");
    // Blanks, quotes and a semicolon are part of the address here. The call has to pass them on as
    // one URL, whose host is still 127.0.0.1.
    EXPECT_TRUE(m.OpenWebPage(QStringLiteral("http://127.0.0.1:9/a b?x=\"; rm -rf ~\"")));
    EXPECT_TRUE(m.OpenWebPage(QStringLiteral(" HTTPS://127.0.0.2/p ")));
    EXPECT_TRUE(m.OpenWebPage(QStringLiteral("www.example.cn/x")));
    // The last case has an accepted scheme but no host. The other schemes also had the sink as
    // their handler, so an address let through by mistake would show up in its count.
    for (const char* refused : {"", "file:///etc/passwd", "/usr/bin/xterm", "javascript:alert(1)",
                                "ftp://127.0.0.1/x", "smb://host/share", "mailto:a@b.cn", "http://"})
        EXPECT_FALSE(m.OpenWebPage(QString::fromLatin1(refused))) << refused;
    // The handlers point at the local sink, so they are taken off before the ASSERT below, which
    // can leave the function early.
    for (const char* scheme : {"http", "https", "file", "javascript", "ftp", "smb", "mailto"})
        QDesktopServices::unsetUrlHandler(QString::fromLatin1(scheme));
    ASSERT_EQ(sink.urls.size(), 3);
    EXPECT_EQ(sink.urls.at(0).host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(sink.urls.at(1).toString(), QStringLiteral("https://127.0.0.2/p"));
    EXPECT_EQ(sink.urls.at(2).toString(), QStringLiteral("http://www.example.cn/x"));
}

TEST_F(MainDlgTest, TheStartPageKeyWorksOnlyWhileAStartPageIsHosted) {
    TMainDlg& m = mainDlg();
    QAction* start = m.ActionList()[QStringLiteral("actWindow_StartWin")];
    EXPECT_EQ(start->shortcut(), QKeySequence(Qt::Key_F11));
    EXPECT_FALSE(start->isEnabled());
    // Any hosted window is not enough: a project leaves the command disabled, and only the start
    // page enables it.
    child(ckProject, QStringLiteral("A.yss"));
    EXPECT_FALSE(start->isEnabled());
    FakeChild* page = child(ckStartPage, QStringLiteral("起始页"));
    EXPECT_TRUE(start->isEnabled());
    ASSERT_TRUE(page->parentWidget()->close());
    // The closed frame has to be really deleted before the actions are updated, or the start page
    // could still be found among the hosted windows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    m.ActionList().UpdateActions();
    EXPECT_FALSE(start->isEnabled());
}

TEST_F(MainDlgTest, RecentFilesFillTheFileMenuAndTheOpenButton) {
    const QString there = path(QStringLiteral("近.yss"));
    test::writeAll(there, "x");
    const QString gone = path(QStringLiteral("无.yss"));
    // One file exists and one does not. The menu lists both, so whether a file is there matters
    // only when its entry is clicked.
    system->FRecentFiles = {there, gone};
    QStringList opened;
    MainDlgHooks().OpenDocumentFile = [&](const QString& p, bool, bool) {
        opened << p;
        return true;
    };
    TMainDlg& m = mainDlg();
    m.RefreshRecentFileMenu();
    EXPECT_EQ(m.RecentFileItems(), (QStringList{there, gone}));
    ASSERT_EQ(m.Menus().OpenDropDown->actions().size(), 2);
    // The list sits right before the clear command.
    const QList<QAction*> file = m.Menus().tbxsbmntmFile->actions();
    const qsizetype anchor = file.indexOf(m.Menus().HistoryAnchor);
    // The list entries are expected directly before the anchor, and this check keeps the index
    // anchor - 2 from falling below zero.
    ASSERT_GE(anchor, 2);
    // The order of the list is kept, so the last file stands next to the anchor. The full path is
    // in the action's data, whatever its caption shows.
    EXPECT_EQ(file.at(anchor - 1)->data().toString(), gone);
    EXPECT_TRUE(m.Menus().HistoryAnchor->isVisible());

    file.at(anchor - 2)->trigger();
    m.Menus().OpenDropDown->actions().at(1)->trigger();  // missing: nothing
    EXPECT_EQ(opened, QStringList{there});

    system->FRecentFiles.clear();
    m.RefreshRecentFileMenu();
    EXPECT_TRUE(m.RecentFileItems().isEmpty());
    // With no files left, the clear command has nothing to clear and hides as well.
    EXPECT_FALSE(m.Menus().HistoryAnchor->isVisible());
}

TEST_F(MainDlgTest, EmptySubmenusDisappearAndComeBack) {
    TMainDlg& m = mainDlg();
    m.show();
    const TMainMenus& menus = m.Menus();
    TActionList& a = m.ActionList();
    const char* const tender[] = {"actTender_BuildTender", "actTender_ImportTenderFile",
                                  "actTender_ExportBidFile", "actTender_UpdateTenderFile",
                                  "actTender_BasicNodesToExcel", "actTender_TenderFileInfo",
                                  "actProject_LockTenderProject"};
    // The menu counts as empty once every one of its commands is hidden, so all seven have to go
    // before HideEmptyMenus hides the menu.
    for (const char* n : tender)
        a[QLatin1String(n)]->setVisible(false);
    a[QStringLiteral("actTool_backupuserdata")]->setVisible(false);
    a[QStringLiteral("actTool_recoveruserData")]->setVisible(false);
    m.HideEmptyMenus();
    EXPECT_FALSE(menus.tbxsbmntmTender->menuAction()->isVisible());
    EXPECT_FALSE(menus.tbxsbmntmQuota->menuAction()->isVisible());
    EXPECT_TRUE(menus.tbxsbmntmTool->menuAction()->isVisible());

    // One visible command is enough to bring the menu back. The check runs over the actions'
    // current state, so HideEmptyMenus has to be called again after the change.
    a[QStringLiteral("actTender_TenderFileInfo")]->setVisible(true);
    a[QStringLiteral("actTool_recoveruserData")]->setVisible(true);
    m.HideEmptyMenus();
    EXPECT_TRUE(menus.tbxsbmntmTender->menuAction()->isVisible());
    EXPECT_TRUE(menus.tbxsbmntmQuota->menuAction()->isVisible());

    // Items with a caption of their own follow their action.
    QAction* older = nullptr;
    // The entry is a QAction of its own with a different caption, so it is found by its text and
    // not through the action list.
    for (QAction* i : menus.tbxsbmntmSaveAs->actions())
        if (i->text() == QStringLiteral("另存低版本"))
            older = i;
    ASSERT_TRUE(older);
    QAction* source = a[QStringLiteral("actfile_savetobyversion")];
    // Since the entry and its source are separate actions, the enabled state has to be carried
    // over in both directions of change.
    source->setEnabled(false);
    EXPECT_FALSE(older->isEnabled());
    source->setEnabled(true);
    int runs = 0;
    a.SetExecute(QStringLiteral("actfile_savetobyversion"), [&](QAction*) { ++runs; });
    older->trigger();
    // A click on the entry reaches the command of its source, and does so once, not once for each
    // of the two actions.
    EXPECT_EQ(runs, 1);
}

// The wait window disables the main window and enables it again. The menu bar goes with it
// and is not laid out again for each of its menus, and a menu entry disabled by its action
// stays disabled afterwards.
TEST_F(MainDlgTest, TheWaitWindowLeavesTheMenuEntriesAsTheyWere) {
    TMainDlg& m = mainDlg();
    m.show();
    // The events still pending from the first show are handled here, so they cannot be counted
    // later as changes caused by the wait window.
    QTest::qWait(0);
    const TMainMenus& menus = m.Menus();
    auto* bar = qobject_cast<QMenuBar*>(menus.tbxsbmntmParams->parentWidget());
    ASSERT_TRUE(bar);
    // The menu's entry follows the action of the command, so disabling the action disables the
    // menu without touching the menu itself.
    m.ActionList()[QStringLiteral("act_Project_ShowParamMenu")]->setEnabled(false);
    ASSERT_FALSE(menus.tbxsbmntmParams->menuAction()->isEnabled());
    // A menu disabled of its own still disables its entry.
    menus.tbxsbmntmTool->setEnabled(false);
    ASSERT_FALSE(menus.tbxsbmntmTool->menuAction()->isEnabled());

    test_support::TEventCount changes(QEvent::ActionChanged);
    // The filter goes in after the two menus have been disabled, as those changes also send
    // ActionChanged to the bar.
    bar->installEventFilter(&changes);
    ShowProgress(QStringLiteral("正在打开"), 0);
    EXPECT_FALSE(m.isEnabled());
    EXPECT_FALSE(bar->isEnabled());
    HideProgress();
    bar->removeEventFilter(&changes);
    EXPECT_TRUE(m.isEnabled());
    // Zero changes means that the bar was disabled as a whole through its parent. Switching each
    // menu would have sent one event per menu and could have enabled those that had been disabled
    // before.
    EXPECT_EQ(changes.Count, 0);
    EXPECT_FALSE(menus.tbxsbmntmParams->menuAction()->isEnabled());
    EXPECT_TRUE(menus.tbxsbmntmFile->menuAction()->isEnabled());
    EXPECT_FALSE(menus.tbxsbmntmTool->menuAction()->isEnabled());
    menus.tbxsbmntmTool->setEnabled(true);
    EXPECT_TRUE(menus.tbxsbmntmTool->menuAction()->isEnabled());
    // The progress form is shared and outlives HideProgress, so it is freed here and not left to
    // the next test.
    FreeProgressForm();
}

TEST_F(MainDlgTest, PluginItemsShowByTheEditionOfTheActiveDocument) {
    TMainDlg& m = mainDlg();
    QMenu menu;
    QAction* any = menu.addAction(QStringLiteral("全部版本"));
    QAction* only = menu.addAction(QStringLiteral("仅SC"));
    QMenu* nested = menu.addMenu(QStringLiteral("子"));
    QAction* deep = nested->addAction(QStringLiteral("仅BJ"));
    QAction* builtIn = menu.addAction(QStringLiteral("内置"));
    QAction* after = menu.addAction(QStringLiteral("其后"));
    SetMenuItemTag(any, 1);
    SetMenuItemTag(only, 2);
    SetMenuItemTag(deep, 3);
    SetMenuItemTag(after, 4);
    // The lookup would accept this item for every edition. It starts hidden so that its staying
    // hidden shows that the walk stopped before it.
    after->setVisible(false);
    // The lookup returns true for a known plug-in and names its editions in Products. An empty
    // list, as for tags 1 and 4, means every edition, and false ends the walk.
    m.SetPluginItemLookup([](int tag, TPluginItemInfo& info) {
        switch (tag) {
        case 1: return true;
        case 2: info.Products = {QStringLiteral("SC")}; return true;
        case 3: info.Products = {QStringLiteral("BJ"), QStringLiteral("TJ")}; return true;
        case 4: return true;
        default: return false;  // the built-in item names no plug-in
        }
    });
    FakeChild* doc = child(ckProject, QStringLiteral("A.yss"));
    struct Case {
        QString edition;
        bool any, only, deep;
    } cases[] = {{QStringLiteral("sc"), true, true, false}, {QStringLiteral("BJ"), true, false, true}};
    // The lower-case "sc" has to match "SC", and "BJ" matches the first of two editions of the
    // nested item, which shows that submenus are walked too.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edition.toStdString());
        doc->Edition = c.edition;
        m.UpdatePluginItemVisibility(&menu);
        EXPECT_EQ(any->isVisible(), c.any);
        EXPECT_EQ(only->isVisible(), c.only);
        EXPECT_EQ(deep->isVisible(), c.deep);
        EXPECT_TRUE(builtIn->isVisible());
        EXPECT_FALSE(after->isVisible());  // the walk ended at the built-in item
    }
    // The start page has no document: nothing changes.
    only->setVisible(true);
    child(ckStartPage, QStringLiteral("起始页"));
    m.UpdatePluginItemVisibility(&menu);
    EXPECT_TRUE(only->isVisible());
}

TEST_F(MainDlgTest, MessagesRunTheirCommandsOnlyWhenEnabled) {
    TMainDlg& m = mainDlg();
    TActionList& a = m.ActionList();
    QStringList ran;
    // Each command's function is replaced by one that records the command's name, so the list
    // shows which commands ran and in which order.
    for (const char* n : {"actFlow_Calc", "actFlow_Check", "acthelp_Script", "actTool_CalcandChar"})
        a.SetExecute(QLatin1String(n), [&ran, n](QAction*) { ran << QLatin1String(n); });
    // A message goes through the same enabled check as a menu click, so a disabled command is
    // passed over without an error.
    SendMessage(&m, messages::WM_RUN_CALCULATION);  // still disabled
    EXPECT_TRUE(ran.isEmpty());
    for (const char* n : {"actFlow_Calc", "actFlow_Check", "acthelp_Script", "actTool_CalcandChar"})
        a[QLatin1String(n)]->setEnabled(true);
    SendMessage(&m, messages::WM_RUN_CALCULATION);
    SendMessage(&m, messages::WM_RUN_FILE_CHECK);
    SendMessage(&m, messages::WM_SHOW_SCRIPT_HELP);
    SendMessage(&m, messages::WM_SPECIAL_CHARACTERS);
    EXPECT_EQ(ran, (QStringList{"actFlow_Calc", "actFlow_Check", "acthelp_Script", "actTool_CalcandChar"}));
}

TEST_F(MainDlgTest, JobTimerAndBackupFolderCheck) {
    TMainDlg& m = mainDlg();
    EXPECT_FALSE(m.JobTimerEnabled());
    m.SetJobTimerEnabled(true);
    // Turning the timer on twice is not counted: a single call with false turns it off again.
    m.SetJobTimerEnabled(true);
    EXPECT_TRUE(m.JobTimerEnabled());
    m.SetJobTimerEnabled(false);
    EXPECT_FALSE(m.JobTimerEnabled());

    // An empty text means there is no warning. Neither level of this folder exists beforehand, so
    // a missing folder alone is no reason to warn.
    EXPECT_EQ(TMainDlg::BackupFolderWarning(path(QStringLiteral("备份/新"))), QString());
    const QString blocker = path(QStringLiteral("文件"));
    test::writeAll(blocker, "x");  // a file where a folder should be: nothing can be made below it
    EXPECT_EQ(TMainDlg::BackupFolderWarning(blocker + QStringLiteral("/备份")),
              QStringLiteral("备份文件夹盘符不存在：") + blocker + QStringLiteral("/.\r"
                             "请前往工具-系统选项-常规设置中进行备份路径的修改，否则工程无法生成备份文件。"));
}

TEST_F(MainDlgTest, AccountLinkStaysInSightBesideAMaximisedDocumentWindow) {
    TMainDlg& m = mainDlg();
    m.show();
    child(ckProject, QStringLiteral("A.yss"));
    QCoreApplication::processEvents();
    // Qt puts the buttons of a maximised MDI window into the corner of the menu bar. The account
    // link and the help button must stay visible beside them.
    EXPECT_TRUE(m.MdiArea()->subWindowList().first()->isMaximized());
    EXPECT_TRUE(m.Menus().tbxlnkAcountName->isVisible());
    EXPECT_TRUE(m.Menus().btnHelpQQ->isVisible());
}

TEST_F(MainDlgTest, ProgramHooksCreateAndDestroyTheMainWindow) {
    ProgramHooks() = {};
    InstallMainWindowHooks();
    QWidget* w = ProgramHooks().CreateMainWindow(QString());
    // The hook returns the same window that MainDlg() reports, so the program and the frame work
    // with one object.
    ASSERT_EQ(w, MainDlg());
    ProgramHooks().SetJobTimerEnabled(true);
    EXPECT_TRUE(MainDlg()->JobTimerEnabled());

    // The library list of a newer program is told at start-up instead of ending it.
    system->FDataBaseSetting = QStringLiteral("数据库");
    ProgramHooks().CreateShareData();
    ASSERT_NE(ShareData(), nullptr);
    documents::TBudgetDataBase& db = *ShareData()->BudgetDataBase;
    // The index needs at least one saved item here, so that there is a file whose version can be
    // changed.
    db.AddItem(std::make_unique<documents::TDataBaseItem>(&db));
    QDir().mkpath(db.GetDataBaseDir());
    ASSERT_TRUE(ShareData()->SaveLibraryIndex());
    const QString dbi = db.GetDataBaseDir() + QStringLiteral("/dbi");
    QByteArray bytes = test::readAll(dbi);
    // The layout is checked before the bytes are patched. If the leading tag were different, the
    // next line would change something other than the version.
    ASSERT_EQ(uchar(bytes[0]), 3);  // the leading version: tag 3 and two bytes
    // The raised version byte makes the file look as if a newer program had written it; the rest
    // of the file stays as saved.
    bytes[1] = char(140);
    test::writeAll(dbi, bytes);
    ProgramHooks().LoadLibraryIndex();
    // The failure arrives as a message through the answerer, and no exception leaves the hook, so
    // start-up can go on.
    EXPECT_EQ(messages, QStringList{"错误提示|无法打开高版本文件,请升级你的主程序。"});

    ProgramHooks().DestroyForms();
    EXPECT_EQ(MainDlg(), nullptr);
    EXPECT_EQ(ShareData(), nullptr);
    ProgramHooks() = {};
}

using ProgramStartTest = test::AppTest;

TEST_F(ProgramStartTest, StartMakesTheMainWindowAndTheDataModuleAndExitFreesThem) {
    ProgramHooks() = {};
    MainDlgHooks() = {};
    InstallMainWindowHooks();
    {
        // The block ends the program object before the hooks are reset below, so it still has them
        // while it is being destroyed.
        TProgram program(programDir(), programDir(), path(QStringLiteral("quantiva")));
        ASSERT_TRUE(program.Start({QStringLiteral("quantiva")}));
        auto* main = qobject_cast<TMainDlg*>(program.MainWindow());
        ASSERT_NE(main, nullptr);
        EXPECT_EQ(main, MainDlg());
        // Start has to switch the timer on itself; in a main window made by hand it is off.
        EXPECT_TRUE(main->JobTimerEnabled());
        ASSERT_NE(ShareData(), nullptr);
        EXPECT_EQ(ShareData()->FLibGroupNames, QStringList{"全部"});  // no library list yet
        main->show();
        EXPECT_TRUE(main->windowTitle().startsWith(QStringLiteral("TesmorPelvan云计价软件")));
        program.Finish();
        EXPECT_EQ(MainDlg(), nullptr);
        EXPECT_EQ(ShareData(), nullptr);
    }
    ProgramHooks() = {};
    // These hooks are global as well. Resetting them keeps functions set during this test from
    // reaching the tests that follow.
    OpenSaveHooks() = TOpenSaveHooks();
    ChildwinHooks() = TChildwinHooks();
}

// Real document windows opened, edited, saved and closed through the main window's commands.
class MainDlgDocumentsTest : public test::ChildwinTest {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        MainDlgHooks() = {};
        // The hook stands in for the open dialog and returns nextFile as it is at the time of the
        // call, so a test sets the file and then runs the open command.
        OpenSaveHooks().AskOpenFileName = [this](const QString&, const QString&, const QString&) {
            return nextFile;
        };
        main = std::make_unique<TMainDlg>();
        main->show();
    }
    void TearDown() override {
        for (QMdiSubWindow* sub : main->MdiArea()->subWindowList())
            if (auto* w = qobject_cast<TBaseChildwin*>(sub->widget())) {
                // Clearing the flag keeps a window from asking about unsaved changes while the
                // main window is destroyed, and the wait lets a running backup end before its
                // document goes.
                static_cast<test::TFakeDocument*>(w->Document())->Modified = false;
                w->WaitForBackup();
            }
        main.reset();
        OpenSaveHooks() = TOpenSaveHooks();
        MainDlgHooks() = {};
        ChildwinTest::TearDown();
    }
    // The result is null when no window is active or the active one is not a document window.
    TBaseChildwin* active() const { return qobject_cast<TBaseChildwin*>(main->ActiveDocWidget()); }
    // A star marks the active entry and a plus a modified one, so "乙清单*+" is an active document
    // with unsaved changes.
    QStringList entries() const {
        QStringList out;
        for (int i = 0; i < main->WindowList().Count(); ++i) {
            const TWinListEntry& e = main->WindowList().Entry(i);
            out << e.Caption + (e.Checked ? QStringLiteral("*") : QString()) +
                       (e.ImageIndex == wiDocumentModified ? QStringLiteral("+") : QString());
        }
        return out;
    }
    std::unique_ptr<TMainDlg> main;
    QString nextFile;
};

TEST_F(MainDlgDocumentsTest, DocumentWindowsOpenIntoTheWindowListAndLeaveIt) {
    const QString a = makeFile(QStringLiteral("甲工程.yss"), 1, {QStringLiteral("一")});
    const QString b = makeFile(QStringLiteral("乙清单.qds"), 2, {QStringLiteral("二")});
    for (const QString& f : {a, b}) {
        nextFile = f;
        ASSERT_TRUE(main->ActionList().Execute(QStringLiteral("actfile_open")));
    }
    ASSERT_EQ(main->MdiArea()->subWindowList().size(), 2);
    // The captions come without folder and extension, and the file opened last has the check.
    EXPECT_EQ(entries(), (QStringList{"甲工程", "乙清单*"}));
    TBaseChildwin* bill = active();
    ASSERT_TRUE(bill);
    EXPECT_EQ(bill->FileName, b);
    EXPECT_EQ(bill->WindowListIndex, 1);

    // An edit shows in the list; the save command writes it and the image goes back.
    main->ActionList().UpdateActions();
    QAction* save = main->ActionList()[QStringLiteral("actfile_save")];
    // The line is added to the document directly, which tells nobody; SetModified is the step that
    // makes the window list change.
    static_cast<test::TFakeDocument*>(bill->Document())->Lines << QStringLiteral("三");
    bill->SetModified(true);  // as the grids mark an edit
    EXPECT_EQ(entries(), (QStringList{"甲工程", "乙清单*+"}));
    // The save command takes its enabled state from the active document, so it has to be updated
    // after the edit before it can be triggered.
    main->ActionList().UpdateActions();
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    EXPECT_EQ(test::readDocumentLines(b), (QStringList{"二", "三"}));
    EXPECT_EQ(entries(), (QStringList{"甲工程", "乙清单*"}));
    // Saving puts the file at the top of the recent files, and the menu follows without a separate
    // refresh.
    EXPECT_EQ(system->FRecentFiles.value(0), b);
    EXPECT_EQ(main->RecentFileItems().value(0), b);

    // Closing asks about a modified document; Cancel keeps the window and the main window.
    bill->SetModified(true);
    // The answer comes back as the result of the dialog. Cancel has to stop both ways of closing:
    // the main window stays, and so does the document window.
    SetDialogAnswerer([](QDialog*) { return int(QMessageBox::Cancel); });
    EXPECT_FALSE(main->close());
    main->ActionList().Execute(QStringLiteral("actwin_Close"));
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 2);
    // No closes it without saving; the other window takes the first entry.
    SetDialogAnswerer([](QDialog*) { return int(QMessageBox::No); });
    main->ActionList().Execute(QStringLiteral("actwin_Close"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(main->MdiArea()->subWindowList().size(), 1);
    EXPECT_EQ(test::readDocumentLines(b), (QStringList{"二", "三"}));
    ASSERT_TRUE(active());
    // There is no regulation entry in this test, so the remaining document moves up to index 0 and
    // takes the check.
    EXPECT_EQ(active()->WindowListIndex, 0);
    EXPECT_EQ(entries(), QStringList{"甲工程*"});
    SetDialogAnswerer({});
}

// The titles the frames of the document area had at each of their paints.
class TFrameTitlesAtPaint : public QObject {
public:
    QStringList Titles;

protected:
    // Installed on the application, the filter sees the events of every object and keeps only
    // paints of MDI frames. It returns false so that the events go on as usual and the painting is
    // not disturbed.
    bool eventFilter(QObject* AWatched, QEvent* AEvent) override {
        if (AEvent->type() == QEvent::Paint)
            if (auto* frame = qobject_cast<QMdiSubWindow*>(AWatched))
                Titles << frame->windowTitle();
        return false;
    }
};

// The frame of a document window is shown and laid out with the window's title held back;
// the title is back in the window and its frame before anything is painted, also for a second
// window whose frame opens over the first one's, and the main window keeps its caption.
TEST_F(MainDlgDocumentsTest, AnOpenedDocumentHasItsTitleInItsFrame) {
    const QString captionBefore = main->windowTitle();
    const QString a = makeFile(QStringLiteral("标题甲工程.yss"), 1, {QStringLiteral("一")});
    const QString b = makeFile(QStringLiteral("标题乙清单.qds"), 2, {QStringLiteral("二")});
    for (const QString& f : {a, b}) {
        nextFile = f;
        // The recorder is new for each file, so titles from the first opening cannot hide or cause
        // a failure in the second.
        TFrameTitlesAtPaint painted;
        qApp->installEventFilter(&painted);
        ASSERT_TRUE(main->ActionList().Execute(QStringLiteral("actfile_open")));
        // Layout and paint requests are posted events and can cause further ones, so several
        // rounds are run before the result is judged.
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
        qApp->removeEventFilter(&painted);
        TBaseChildwin* w = active();
        ASSERT_TRUE(w);
        auto* frame = qobject_cast<QMdiSubWindow*>(w->parentWidget());
        ASSERT_TRUE(frame);
        // The window and its frame carry the full path, unlike the window list, which shows the
        // bare name.
        EXPECT_EQ(w->windowTitle(), f);
        EXPECT_EQ(frame->windowTitle(), f);
        EXPECT_TRUE(frame->isMaximized());
        // The main window keeps its own caption.
        EXPECT_EQ(main->windowTitle(), captionBefore);
        // An empty title in the record means that a frame was painted while its title was still
        // held back, which the user would see as a flicker.
        EXPECT_FALSE(painted.Titles.contains(QString())) << painted.Titles.join(QLatin1Char('|')).toStdString();
    }
}

TEST_F(MainDlgDocumentsTest, OpenAndSaveAsGoThroughTheDocumentDialogs) {
    // The fixture's replacement for the open dialog is taken out first, so that the functions set
    // by InstallDocumentDialogs are the ones under test.
    OpenSaveHooks() = TOpenSaveHooks();
    InstallDocumentDialogs();
    SetShareData(new TShareData(*system));
    const QString a = makeFile(QStringLiteral("丙工程.yss"), 1, {QStringLiteral("一")});
    QStringList filters;
    QString answerFile;
    // The answerer plays the user. A file to be opened is selected in the list, while a name for
    // saving is typed into the edit field, as that file does not exist yet.
    SetDialogAnswerer([&](QDialog* shown) -> int {
        auto* dlg = static_cast<TBudgetOpenDialog*>(shown);
        filters << dlg->nameFilters().value(0);
        if (dlg->FIsSave) {
            if (auto* edit = dlg->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")))
                edit->setText(answerFile);
        } else {
            dlg->selectFile(answerFile);
        }
        shown->accept();
        // The dialog's own result is returned and not a fixed "accepted", so a dialog that refuses
        // the name is not reported as confirmed.
        return dlg->result();
    });
    answerFile = a;
    main->ActionList().Execute(QStringLiteral("actfile_open"));
    ASSERT_TRUE(active());
    // The dialog may spell the path differently, for example through a linked folder, so both
    // sides are brought to their canonical form before they are compared.
    EXPECT_EQ(QFileInfo(active()->FileName).canonicalFilePath(), QFileInfo(a).canonicalFilePath());

    const QString copy = docPath(QStringLiteral("丁工程.yss"));
    answerFile = copy;
    main->ActionList().UpdateActions();
    main->ActionList().Execute(QStringLiteral("actfile_saveto"));
    EXPECT_EQ(test::readDocumentLines(copy), QStringList{"一"});
    // Saving under a new name moves the window over to the new file: its file name and its list
    // entry change, and no second window appears.
    EXPECT_EQ(QFileInfo(active()->FileName).canonicalFilePath(), QFileInfo(copy).canonicalFilePath());
    EXPECT_EQ(entries(), QStringList{"丁工程*"});
    // Exactly two dialogs were shown, one for opening and one for saving, and both offer the
    // project file type as their first filter.
    ASSERT_EQ(filters.size(), 2);
    for (const QString& f : filters)
        EXPECT_TRUE(f.contains(QStringLiteral("*.yss"))) << f.toStdString();
    SetDialogAnswerer({});
    // This frees the object made with new above; the test owns it, because no program object is
    // there to do so.
    delete ShareData();
}

TEST_F(MainDlgTest, RegulationEntryTakesTheCheckWheneverItsWindowComesToTheFront) {
    writeRuleIndex();
    // The browser's own caption differs from the entry's, so the checks below also show that the
    // entry keeps its fixed text 政策法规.
    MainDlgHooks().CreateRuleFileWin = [] { return new FakeChild(ckRuleFile, QStringLiteral("法规浏览")); };
    TMainDlg& m = mainDlg();
    m.show();
    child(ckStartPage, QStringLiteral("起始页"));
    child(ckProject, QStringLiteral("A.yss"));
    m.RebuildWindowList();
    QToolBar* list = m.Menus().tbxtlbrWinList;
    // The entry itself opens the browser, then the project's entry and the entry again.
    list->actions().at(0)->trigger();
    EXPECT_EQ(winListCaptions(), (QStringList{"政策法规*", "起始页", "A.yss"}));
    // Index 2 is the project. Going there and back shows that the check returns to the regulation
    // entry when the browser already exists.
    list->actions().at(2)->trigger();
    EXPECT_EQ(winListCaptions(), (QStringList{"政策法规", "起始页", "A.yss*"}));
    list->actions().at(0)->trigger();
    EXPECT_EQ(winListCaptions(), (QStringList{"政策法规*", "起始页", "A.yss"}));
    // The window coming to the front by other means checks it as well.
    list->actions().at(1)->trigger();
    // The start page was put in front just before, so the check has to move because of the command
    // and not because it was still there.
    m.ActionList().Execute(QStringLiteral("actWindow_RuleFile"));
    EXPECT_EQ(winListCaptions(), (QStringList{"政策法规*", "起始页", "A.yss"}));
}

TEST_F(MainDlgTest, TilingIsOfferedWithAWindowOpenAndLaysTheWindowsOut) {
    TMainDlg& m = mainDlg();
    m.resize(1000, 800);
    m.show();
    QAction* across = m.ActionList().Action(QStringLiteral("WindowTileHorizontal1"));
    QAction* beside = m.ActionList().Action(QStringLiteral("WindowTileVertical1"));
    // Both commands take their state from the number of open windows when the actions are updated:
    // disabled with none, enabled once there are two.
    m.ActionList().UpdateActions();
    EXPECT_FALSE(across->isEnabled());
    EXPECT_FALSE(beside->isEnabled());
    FakeChild* a = child(ckProject, QStringLiteral("A.yss"));
    FakeChild* b = child(ckProject, QStringLiteral("B.yss"));
    m.ActionList().UpdateActions();
    ASSERT_TRUE(across->isEnabled());
    ASSERT_TRUE(beside->isEnabled());
    // The window list's pop-up offers both.
    EXPECT_TRUE(m.Menus().tbxpmnWinList->actions().contains(across));
    EXPECT_TRUE(m.Menus().tbxpmnWinList->actions().contains(beside));
    // The windows are laid out in the viewport, so its rectangle is the measure and not the outer
    // size of the document area.
    const QRect area = m.MdiArea()->viewport()->rect();
    // The frames are what gets tiled. The inner widgets are smaller by the frame's borders and
    // title bar, and their sizes would not add up to the area.
    QWidget* sa = a->parentWidget();
    QWidget* sb = b->parentWidget();

    across->trigger();  // "水平排列": one above the other, each the full width
    EXPECT_EQ(sa->width(), area.width());
    EXPECT_EQ(sb->width(), area.width());
    // The two heights together make the full height, so the windows leave no strip uncovered and
    // do not overlap.
    EXPECT_EQ(sa->height() + sb->height(), area.height());
    EXPECT_NE(sa->y(), sb->y());

    // The second layout starts from the first one's result, so both sizes have to be set anew: the
    // height grows to the full area and the width is shared.
    beside->trigger();  // "垂直排列": side by side, each the full height
    EXPECT_EQ(sa->height(), area.height());
    EXPECT_EQ(sb->height(), area.height());
    EXPECT_EQ(sa->width() + sb->width(), area.width());
    EXPECT_NE(sa->x(), sb->x());
}

}  // namespace
}  // namespace qv::app

