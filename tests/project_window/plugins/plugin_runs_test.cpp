// Plug-ins run from the real main window and the real project window over a small project:
// the test plug-in library records what each call form was handed.

#include "app/frame/action_list.h"
#include "app/frame/main_dlg.h"
#include "app/frame/open_save.h"
#include "app/grid/budget_tree_list.h"
#include "app/plugins/plugin_list.h"
#include "app/plugins/plugin_runner.h"
#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "app/windows/base_childwin.h"
#include "app/windows/childwin_script_site.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_node.h"
#include "platform/messages/messages.h"
#include "platform/text/codepage.h"
#include "documents/records/macro_list.h"
#include "project_window/cost_tables/cost_table_page.h"
#include "project_window/extensions/macro_menus.h"
#include "project_window/index_tables/index_table_page.h"
#include "project_window/plugins/plugin_page_steps.h"
#include "project_window/plugins/plugin_window_runner.h"
#include "project_window/project_childwin.h"
#include "project_window/resources/basic_list_page.h"
#include "tests/project_window/main_window_fixture.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/test_plugin/test_plugin_recorder.h"

#include <QAction>
#include <QFile>
#include <QItemSelectionModel>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace qv::project_window {
namespace {

using test_support::TTestPluginRecorder;

// Every plug-in these tests list but one with its own dll field names the same installed library,
// so a test tells runs apart by the text the recorder keeps for each call form ("plain", "host",
// "nodes" and so on). The order is load() first, then openProject(), because a project window
// binds plug-ins to its menus, toolbars and actions while it opens. Plug-ins are then addressed by
// their zero-based place in the loaded list.
class PluginRunTest : public test::MainWindowFlowTest {
protected:
    // The base set-up comes first because it makes the program folder and the main window that the
    // lines below use. The library must be in the tool folder before a descriptor names it.
    void SetUp() override {
        MainWindowFlowTest::SetUp();
        toolDir = programDir() + QStringLiteral("/工具");
        ASSERT_TRUE(recorder.Install(toolDir));
        app::InstallPluginRunner(*main);
    }
    // The template test leaves a hook that refers to its own local variables, which are gone by
    // now, so the hooks are emptied before the main window closes. The plug-in list goes next,
    // while the window whose menus hold its actions still stands.
    void TearDown() override {
        app::OpenSaveHooks() = {};
        app::FreePluginList();
        MainWindowFlowTest::TearDown();
    }
    // One descriptor file of plug-in elements; the list read and the menus built.
    void load(const QString& plugins) {
        QFile f(toolDir + QStringLiteral("/plugins.xml"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // The bytes after the declaration are converted to GB2312 to match the encoding it states;
        // the Chinese plug-in names and menu words would otherwise be read wrongly.
        f.write("<?xml version=\"1.0\" encoding=\"GB2312\"?>" +
                text::toGb2312(QStringLiteral("<pluginlist>") + plugins + QStringLiteral("</pluginlist>")));
        // Closing flushes the text to disk, which has to happen before the list reads the file.
        f.close();
        app::CreatePluginList(toolDir);
        app::PluginList()->Load();
        app::BuildPluginMenus(*main, *app::PluginList());
    }
    // The fields go in as raw XML, so a caller must escape them itself, as in "帮助(&amp;H)".
    // Without further fields a plug-in has neither style, enable rule nor menu, and the tests see
    // it run as a "plain" call.
    static QString plugin(const QString& name, const QString& fields) {
        return QStringLiteral("<plugin><name>%1</name><dll>qv_test_plugin.so</dll>%2</plugin>").arg(name, fields);
    }
    // Builds the project in memory, saves it, and opens the saved file through the main window, so
    // the window works on its own copy read from disk. The result is null when the active document
    // is not a project window, so each caller asserts it before use. A second project in one test
    // needs a name of its own.
    TProjectChildwin* openProject(bool autoCalc = false, const QString& AName = QStringLiteral("插件.yss")) {
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        // Set before the save, since this object is gone once the function returns and only the
        // file carries the setting on.
        file.FileRule->HasAutoCalc = autoCalc;
        const QString path = docPath(AName);
        // These are EXPECT and not ASSERT because a fatal assertion can only stand in a function
        // returning void.
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0));
        EXPECT_TRUE(main->Routines().OpenDocumentFile(path, false, false));
        auto* w = qobject_cast<TProjectChildwin*>(main->ActiveDocWidget());
        if (w)
            w->ProcessQueued();
        return w;
    }
    // An index past the end of the list does nothing, with no message; the first test relies on
    // this with index 7.
    void runPlugin(int index) { app::RunPluginByIndex(*main, index); }
    // The item is used unchecked, so the index must be one of the loaded list.
    bool loaded(int index) const { return app::PluginList()->GetItem(index)->IsLoaded(); }

    QString toolDir;
    TTestPluginRecorder recorder;
};

// Two refusals at different stages. Enable rule 2 stops the run at once with a message naming the
// plug-in; rule 6 lets the run start and fails when it asks for the project. The library is called
// in neither case.
TEST_F(PluginRunTest, WithoutAProjectWindowTheOpenProjectFlagsStopTheRun) {
    load(plugin(QStringLiteral("只在工程"), QStringLiteral("<enable>2</enable>")) +
         plugin(QStringLiteral("工程上"), QStringLiteral("<enable>6</enable>")));
    runPlugin(0);
    EXPECT_EQ(messages, QStringList{QStringLiteral("不能运行只在工程")});
    messages.clear();
    runPlugin(1);  // starts, then finds no project to work on
    EXPECT_EQ(messages, QStringList{QStringLiteral("新建工程文件或打开工程文件才能操作该功能。")});
    EXPECT_TRUE(recorder.Calls().isEmpty());
    EXPECT_FALSE(loaded(1));
    runPlugin(7);  // no such plug-in: nothing
    // The messages were not cleared after the run of plug-in 1, so a count of one shows that index
    // 7 added nothing.
    EXPECT_EQ(messages.size(), 1);
}

// The limit is 56. Plug-in a asks for 56 and runs; b (no style) and c (style 2) ask for 57 and are
// refused; d (style 5, 57) and e (style 7, 99) run all the same, because their styles are not held
// to the limit.
TEST_F(PluginRunTest, TheInterfaceVersionLimitHoldsForStylesZeroAndTwo) {
    // The server, the price packs and the user are set before any run because the style 5 call
    // hands them to the plug-in, and case 3 expects them in the recorded text.
    system->FServerHost = QStringLiteral("server.example");
    system->FMarketSetting = QStringLiteral("价格包");
    app::CreateUserClass(QStringLiteral("张三"), programDir());
    load(plugin(QStringLiteral("a"), QStringLiteral("<interfacever>56</interfacever>")) +
         plugin(QStringLiteral("b"), QStringLiteral("<interfacever>57</interfacever>")) +
         plugin(QStringLiteral("c"), QStringLiteral("<style>2</style><interfacever>57</interfacever><funcname>LoadPluginDll2</funcname>")) +
         plugin(QStringLiteral("d"), QStringLiteral("<style>5</style><interfacever>57</interfacever>")) +
         plugin(QStringLiteral("e"), QStringLiteral("<style>7</style><interfacever>99</interfacever>")));
    const QString tooLow = QStringLiteral("软件版本太低请更新的软件,只支持56以下版本的插件接口。");
    // The recorder's text holds the main window's address in hexadecimal, so the expected text is
    // formed from the same pointer.
    const QString app = QString::number(reinterpret_cast<quintptr>(static_cast<void*>(main.get())), 16);
    // An empty call means that the library must not be reached, and an empty message that the user
    // is told nothing.
    struct Case {
        int index;
        QString call, message;
    } cases[] = {
        {0, QStringLiteral("plain app=") + app, {}},
        {1, {}, tooLow},
        {2, {}, tooLow},
        {3, QStringLiteral("host app=%1 user=张三 server=server.example packs=价格包 mine=%2/企业定额/我的价格包 "
                           "version=139 quota=%3")
                .arg(app, system->GetDataBaseDir(), system->GetEnterpriseQuotaDir()),
         {}},
        {4, QStringLiteral("pricepack version=139 pack=1"), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.index);
        recorder.Reset();
        messages.clear();
        runPlugin(c.index);
        // An empty text has to become an empty list: a list holding one empty string would not
        // equal a recorder without calls.
        EXPECT_EQ(recorder.Calls(), c.call.isEmpty() ? QStringList() : QStringList{c.call});
        EXPECT_EQ(messages, c.message.isEmpty() ? QStringList() : QStringList{c.message});
        // Holds for refused and finished runs alike: the library does not stay loaded after
        // either.
        EXPECT_FALSE(loaded(c.index));
    }
}

// The three plug-ins differ in how a project reaches them. The first gets it through the usual
// function, the second names a function the library lacks and falls back to the older one, and the
// third, with no enable rule, has no fallback and ends in a message.
TEST_F(PluginRunTest, TheOpenProjectIsHandedOverAndSavedWhenTheCallSaysModified) {
    load(plugin(QStringLiteral("改"), QStringLiteral("<enable>2</enable>")) +
         plugin(QStringLiteral("旧式"), QStringLiteral("<enable>6</enable><funcname>NoSuchFunction</funcname>")) +
         plugin(QStringLiteral("无方法"), QStringLiteral("<funcname>NoSuchFunction</funcname>")));
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    // The cast to the interface matters: with several base classes an interface's address can
    // differ from the object's own, and the plug-in receives the interface.
    const QString file = TTestPluginRecorder::Ptr(static_cast<documents::IProjectFile*>(w->ProFile()));
    for (int modified : {0, 1}) {
        SCOPED_TRACE(modified);
        w->SetModified(true);
        recorder.Reset();
        // The second value is what the plug-in reports back as modified. The "modified=0" in the
        // expected call is the value handed in, so it stays 0 in both rounds.
        recorder.Answer(0, modified);
        runPlugin(0);
        EXPECT_EQ(recorder.Calls(), QStringList{QStringLiteral("open file=%1 modified=0").arg(file)});
        // The window is marked modified before each round. Answer 0 leaves the mark, while answer
        // 1 leads to a save, which clears it.
        EXPECT_EQ(w->IsModified(), modified == 0);  // 1: the main window's save ran
    }
    recorder.Reset();
    runPlugin(1);  // the named function is missing: "LoadPluginDll" with the project
    EXPECT_EQ(recorder.Calls(), QStringList{QStringLiteral("bare file=%1").arg(file)});
    messages.clear();
    runPlugin(2);
    EXPECT_EQ(messages, QStringList{QStringLiteral("无效的插件方法")});
}

// Three runs of one plug-in: the dialog is cancelled, the plug-in is called but reports no
// success, and the plug-in reports success. Only the third may leave a file on disk and a window
// open.
TEST_F(PluginRunTest, ATemplatePluginBuildsSavesAndOpensOnlyWhenItSaysSo) {
    documents::TProjectFile tpl;
    test_support::BuildSmallProject(tpl);
    const QString templatePath = docPath(QStringLiteral("模板.yss"));
    ASSERT_TRUE(tpl.SavetofileEx(templatePath, documents::gcfileVersion, false, 0));
    // One answer for each run, taken from the front: -1 cancels and 0 picks the template. A fourth
    // run would find the list empty, so a new run needs a new entry here.
    QList<int> tabs = {-1, 0, 0};
    // Stands in for the new-file dialog. It holds references to this test's locals, so it must not
    // outlive the test body; TearDown empties the hooks.
    app::OpenSaveHooks().ChooseNewDocument = [&](QString& path) {
        const int tab = tabs.takeFirst();
        if (tab == 0)
            path = templatePath;
        return tab;
    };
    load(plugin(QStringLiteral("模板"), QStringLiteral("<selecttemplate>Y</selecttemplate>")));
    const QString made = docPath(QStringLiteral("新工程.yss"));

    runPlugin(0);  // the new-file dialog cancelled: nothing called
    EXPECT_TRUE(recorder.Calls().isEmpty());
    EXPECT_FALSE(loaded(0));

    // The third value is the plug-in's word on whether to go on. With false, the name it gives is
    // ignored: no file is written and no window opens.
    recorder.Answer(0, 0, false, made);
    runPlugin(0);
    EXPECT_EQ(recorder.Calls(), QStringList{QStringLiteral("template type=1 name=empty")});
    EXPECT_FALSE(QFile::exists(made));
    EXPECT_TRUE(main->MdiArea()->subWindowList().isEmpty());

    recorder.Reset();
    recorder.Answer(0, 0, true, made);
    runPlugin(0);
    ASSERT_EQ(recorder.Calls().size(), 1);
    ASSERT_TRUE(QFile::exists(made));
    auto* w = qobject_cast<app::TBaseChildwin*>(main->ActiveDocWidget());
    ASSERT_TRUE(w);
    // The window must carry the name the plug-in gave, not that of the template the project was
    // built from.
    EXPECT_EQ(w->FileName, made);
}

// Five dll entries that must not load: a path through the parent folder, an absolute path, a
// symbolic link in the tool folder to a file outside it, a file its group may write, and the
// parent path again under style 4. All point at working copies of the library, so a refusal can't
// come from a broken file.
TEST_F(PluginRunTest, UntrustedFilesAreRefusedWithTheLoadError) {
    QFile::copy(toolDir + QStringLiteral("/qv_test_plugin.so"), programDir() + QStringLiteral("/out.so"));
    QFile::link(programDir() + QStringLiteral("/out.so"), toolDir + QStringLiteral("/link.so"));
    QFile::copy(toolDir + QStringLiteral("/qv_test_plugin.so"), toolDir + QStringLiteral("/open.so"));
    // The permissions are changed on a copy, which leaves the installed library as the other tests
    // need it.
    QFile::setPermissions(toolDir + QStringLiteral("/open.so"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                              QFileDevice::WriteGroup);
    load(QStringLiteral("<plugin><name>上级</name><dll>../out.so</dll></plugin>"
                        "<plugin><name>绝对</name><dll>%1/out.so</dll></plugin>"
                        "<plugin><name>链接</name><dll>link.so</dll></plugin>"
                        "<plugin><name>可写</name><dll>open.so</dll></plugin>"
                        "<plugin><name>文档</name><dll>../out.so</dll><style>4</style></plugin>")
             .arg(programDir()));
    for (int i = 0; i < 5; ++i) {
        messages.clear();
        runPlugin(i);
        // The user sees the same sentence for each cause, with only the plug-in's name changing.
        EXPECT_EQ(messages, QStringList{QStringLiteral("加载附加工具-") + app::PluginList()->GetItem(i)->Name +
                                        QStringLiteral("出错。")});
    }
    EXPECT_TRUE(recorder.Calls().isEmpty());
    QFile debug(log->LogFileName());
    ASSERT_TRUE(debug.open(QIODevice::ReadOnly));
    // The log is read back as code page 936, without which the Chinese name could not be found in
    // it.
    const QString lines = text::fromCp936(debug.readAll());
    EXPECT_TRUE(lines.contains(QStringLiteral("可写"))) << lines.toStdString();
}

// Six plug-ins, each with a different claim on the menus: no place given, a known menu, an unknown
// menu, a command taken over, a function that throws, and an edition limit.
TEST_F(PluginRunTest, MenuEntriesActionsTakenOverMessagesAndExceptions) {
    load(plugin(QStringLiteral("工具项"), {}) +
         plugin(QStringLiteral("帮助项"), QStringLiteral("<menu><parent>帮助(&amp;H)</parent><move>Y</move></menu>")) +
         plugin(QStringLiteral("无处"), QStringLiteral("<menu><parent>没有的菜单</parent><move>Yes</move></menu>")) +
         plugin(QStringLiteral("接管保存"), QStringLiteral("<style>2</style><actionname>ACTFILE_SAVE</actionname>"
                                                     "<funcname>LoadPluginDll2</funcname>")) +
         plugin(QStringLiteral("出错"), QStringLiteral("<funcname>Throws</funcname>")) +
         plugin(QStringLiteral("仅SC"), QStringLiteral("<product><a>SC</a></product>")));
    const app::TMainMenus& m = main->Menus();
    const QList<QAction*> tools = m.tbxsbmntmTool->actions();
    ASSERT_GE(tools.size(), 4);
    // Plug-ins without a place of their own are added at the end of the tool menu behind a
    // separator, so the last four entries are the separator and plug-ins 0, 4 and 5.
    EXPECT_TRUE(tools.at(tools.size() - 4)->isSeparator());
    EXPECT_EQ(tools.at(tools.size() - 3)->text(), QStringLiteral("工具项"));
    EXPECT_EQ(tools.at(tools.size() - 2)->text(), QStringLiteral("出错"));
    EXPECT_EQ(tools.last()->text(), QStringLiteral("仅SC"));
    EXPECT_FALSE(tools.last()->isVisible());  // shown again for a document of its edition
    EXPECT_EQ(m.tbxsbmntmHelp->actions().first()->text(), QStringLiteral("帮助项"));  // no childindex: first
    int named = 0;
    // Looks through every menu under the main window: a plug-in whose parent menu does not exist,
    // or which takes over a command, gets no entry at all.
    for (QMenu* menu : main->findChildren<QMenu*>())
        for (QAction* a : menu->actions())
            named += a->text() == QStringLiteral("无处") || a->text() == QStringLiteral("接管保存");
    EXPECT_EQ(named, 0);

    m.tbxsbmntmHelp->actions().first()->trigger();
    EXPECT_EQ(recorder.Calls().size(), 1);
    recorder.Reset();
    // The message carries the plug-in's index and is handled before SendMessage returns, so the
    // call can be counted at once.
    messages::SendMessage(main.get(), messages::WM_RUN_PLUGIN, 0);
    EXPECT_EQ(recorder.Calls().size(), 1);

    // "保存" takes the save command over: the document stays modified.
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    w->SetModified(true);
    recorder.Reset();
    // The descriptor spells the command in capitals and the test in small letters, which also
    // shows that case does not matter in matching them.
    ASSERT_TRUE(run("actfile_save"));
    EXPECT_EQ(recorder.Calls().size(), 1);
    EXPECT_TRUE(w->IsModified());

    messages.clear();
    runPlugin(4);
    ASSERT_EQ(messages.size(), 1);
    // The exception ends inside the runner: its text reaches the user as a message, and the
    // library is unloaded as after a normal run.
    EXPECT_TRUE(messages.first().contains(QStringLiteral("test plug-in failed"))) << messages.first().toStdString();
    EXPECT_FALSE(loaded(4));
}

// A script names a plug-in by its caption, which need not be unique. Both plug-ins of the name
// run, in list order, each by its own style; the one between them is left out.
TEST_F(PluginRunTest, ScriptsRunEveryPluginOfTheName) {
    load(plugin(QStringLiteral("同名"), {}) + plugin(QStringLiteral("别的"), QStringLiteral("<style>6</style>")) +
         plugin(QStringLiteral("同名"), QStringLiteral("<style>5</style>")));
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->RunScript({QStringLiteral("begin RunPlugin('同名'); end.")}));
    const QStringList calls = recorder.Calls();
    ASSERT_EQ(calls.size(), 2);
    EXPECT_TRUE(calls.at(0).startsWith(QStringLiteral("plain ")));
    EXPECT_TRUE(calls.at(1).startsWith(QStringLiteral("host ")));
}

// ---- the project window's own runs -----------------------------------------------------

TEST_F(PluginRunTest, TheWindowHandsOnlyTheTopOfTheSelectedRows) {
    // The style attribute on funcname picks the receiver: 1 passes the selected rows from the
    // project window, 0 sends the run to the main window.
    load(plugin(QStringLiteral("行"), QStringLiteral("<funcname style=\"1\">RunNodes</funcname>")) +
         plugin(QStringLiteral("主窗口"), QStringLiteral("<funcname style=\"0\">LoadPluginDll2</funcname>")));
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TPluginWindowRunner* runner = PluginWindowRunner(*w);
    ASSERT_TRUE(runner);
    // The shown page's first bill with its norm item, and its second bill.
    model::TSheetNode* page = w->ActiveSheetNode();
    ASSERT_TRUE(page);
    ASSERT_GE(page->NodeCount(), 2);
    model::TObjectNode* bill = page->Nodes(0);
    model::TObjectNode* second = page->Nodes(1);
    ASSERT_GE(bill->NodeCount(), 1);
    model::TObjectNode* ration = bill->Nodes(0);
    w->FocusNode(bill);
    QItemSelectionModel* sel = w->lstBudgetNode->selectionModel();
    QModelIndexList rows;
    for (model::TObjectNode* n : {bill, ration, second}) {
        w->FocusNode(n);
        // Focusing a node makes its row current, and so gives the test the row's index without a
        // search of the grid.
        rows << sel->currentIndex();
    }
    // Focusing also moved the selection, so it is cleared and the three rows are then selected
    // together.
    sel->clearSelection();
    for (const QModelIndex& at : rows)
        sel->select(at, QItemSelectionModel::Select | QItemSelectionModel::Rows);
    ASSERT_EQ(w->SelectedNodes().size(), 3u);
    // The norm item lies under the first bill, which is selected too, so it is dropped as part of
    // that bill: three rows selected, two nodes handed over.
    EXPECT_EQ(runner->RunPluginItem(app::PluginList()->GetItem(0)), 0);
    const QString sheet = TTestPluginRecorder::Ptr(static_cast<model::ISheetNode*>(w->ActiveSheetNode()));
    EXPECT_EQ(recorder.Calls().join(u'|').toStdString(),
              QStringLiteral("nodes file=%1 sheet=%2 [%3 %4]")
                              .arg(TTestPluginRecorder::Ptr(static_cast<documents::IProjectFile*>(w->ProFile())), sheet,
                                   TTestPluginRecorder::Ptr(static_cast<model::ICustomNode*>(bill)),
                                   TTestPluginRecorder::Ptr(static_cast<model::ICustomNode*>(second)))
                  .toStdString());
    EXPECT_FALSE(app::PluginList()->GetItem(0)->IsLoaded());
    // Any other call style goes to the main window (message 1327).
    recorder.Reset();
    EXPECT_EQ(runner->RunPluginItem(app::PluginList()->GetItem(1)), 0);
    ASSERT_EQ(recorder.Calls().size(), 1);
    EXPECT_TRUE(recorder.Calls().first().startsWith(QStringLiteral("plain ")));
    // A null item is accepted and does nothing.
    EXPECT_EQ(runner->RunPluginItem(nullptr), 0);
}

TEST_F(PluginRunTest, AWindowActionTakenOverRunsItsOwnHandlerOnlyWhenNotHandled) {
    load(plugin(QStringLiteral("接管"), QStringLiteral("<style>2</style><actionname>actBudget_Copy</actionname>"
                                                     "<funcname style=\"1\">RunNodes</funcname>")) +
         plugin(QStringLiteral("版本"), QStringLiteral("<funcname style=\"1\">RunNodes</funcname><product><a>ZZ</a></product>")));
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    int own = 0;
    w->actlst1->SetExecute(QStringLiteral("actBudget_Copy"), [&own](QAction*) { ++own; });
    // Brings the enabled state up to date, because triggering a disabled action would have no
    // effect.
    w->actlst1->UpdateActions();
    int calcs = 0;
    // Counts recalculations while still calling the earlier handler. The counter is a local, so
    // the earlier handler is put back after the cases.
    auto before = w->ProFile()->OnBeforeCalc;
    w->ProFile()->OnBeforeCalc = [&calcs, before](void* sender, bool autoCalc) {
        ++calcs;
        if (before)
            before(sender, autoCalc);
    };
    // The plug-in's result works as two flags. Value 1 asks for a recalculation, done only when
    // the project calculates automatically; value 2 says the command is handled, so the window's
    // own handler is skipped. Result 3 with automatic calculation gives one calculation and no own
    // run, and result 1 gives one of each.
    struct Case {
        int result;
        bool autoCalc;
        int calcs, own;
    } cases[] = {{3, false, 0, 0}, {3, true, 1, 0}, {1, true, 1, 1}, {0, true, 0, 1}, {2, true, 0, 0}};
    for (const Case& c : cases) {
        // Makes a readable label: result 3 with automatic calculation shows as 31.
        SCOPED_TRACE(c.result * 10 + c.autoCalc);
        own = 0;
        calcs = 0;
        w->ProFile()->FileRule->HasAutoCalc = c.autoCalc;
        recorder.Reset();
        recorder.Answer(c.result);
        w->actlst1->Action(QStringLiteral("actBudget_Copy"))->trigger();
        EXPECT_EQ(recorder.Calls().size(), 1);
        EXPECT_EQ(own, c.own);
        EXPECT_EQ(calcs, c.calcs);
    }
    w->ProFile()->OnBeforeCalc = before;
    // A plug-in for another edition does not run in this project.
    recorder.Reset();
    EXPECT_EQ(PluginWindowRunner(*w)->RunPluginItem(app::PluginList()->GetItem(1)), 0);
    EXPECT_TRUE(recorder.Calls().isEmpty());
    // Action names are matched without regard to case, and an empty name finds nothing.
    EXPECT_EQ(PluginWindowRunner(*w)->FindActionByName(QStringLiteral("ACTBUDGET_COPY")),
              w->actlst1->Action(QStringLiteral("actBudget_Copy")));
    EXPECT_EQ(PluginWindowRunner(*w)->FindActionByName(QString()), nullptr);
}

TEST_F(PluginRunTest, PageStepsPlaceEachPluginOnceAndFollowTheShownTable) {
    // Each plug-in tries one placing rule, and the checks go by list place: 0 the bill page, 1 the
    // resource summary with an edition limit, 2 a name that is skipped there, 3 a button for table
    // A, 4 a button for all tables with a menu entry for table B.
    load(plugin(QStringLiteral("行"), QStringLiteral("<funcname style=\"1\">RunNodes</funcname>"
                                                   "<tool><parent>分部分项</parent></tool>"
                                                   "<menu><parent>分部分项</parent><move>Y</move></menu>")) +
         plugin(QStringLiteral("汇总"), QStringLiteral("<funcname style=\"2\">RunNodes</funcname><product><a>ZZ</a></product>"
                                                    "<tool><parent>工料机汇总</parent></tool>"
                                                    "<menu><parent>工料机汇总</parent><move>Y</move></menu>")) +
         plugin(QStringLiteral("ostrel批量载价"), QStringLiteral("<tool><parent>工料机汇总</parent></tool>")) +
         plugin(QStringLiteral("表A"), QStringLiteral("<tool><parent code=\"A\">费用表</parent></tool>")) +
         plugin(QStringLiteral("表全"), QStringLiteral("<tool><parent>费用表</parent></tool>"
                                                    "<menu><parent code=\"B\">费用表</parent><move>T</move></menu>")));
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    // Lists hidden actions as well, so these checks show where an action was placed; whether it is
    // shown is asked separately.
    auto captions = [](QWidget* owner) {
        QStringList out;
        for (QAction* a : owner->actions())
            out << a->text();
        return out;
    };
    QMenu root;
    QToolBar bar;
    AddBudgetPagePlugins(*w, &root, &bar, true);
    AddBudgetPagePlugins(*w, &root, &bar, true);  // built twice: still one of each
    EXPECT_EQ(captions(&root), QStringList{QStringLiteral("行")});
    EXPECT_EQ(captions(&bar), QStringList{QStringLiteral("行")});
    EXPECT_EQ(app::MenuItemTag(root.actions().first()), 1);
    root.actions().first()->trigger();
    ASSERT_EQ(recorder.Calls().size(), 1);
    EXPECT_TRUE(recorder.Calls().first().startsWith(QStringLiteral("nodes ")));
    QToolBar none;
    AddBudgetPagePlugins(*w, nullptr, &none, false);  // a unit without pages gets no button
    EXPECT_TRUE(none.actions().isEmpty());

    // The bill grid's own builder: with a function in the unit's list, the plug-in's entry joins
    // the grid's pop-up menu and its button the page toolbar, once however often it is built.
    model::TStructNode* unit = w->SelectedStructNode();
    ASSERT_TRUE(unit);
    dynamic_cast<documents::TMacroList*>(unit->MacroList.get())->AddItem()->Caption = QStringLiteral("统计");
    for (int pass = 0; pass < 2; ++pass)
        w->Extensions().BuildBudgetMacroMenu(unit);
    EXPECT_EQ(captions(w->lstBudgetNode).count(QStringLiteral("行")), 1);
    EXPECT_EQ(captions(w->tbBudget).count(QStringLiteral("行")), 1);

    QMenu basicRoot;
    QToolBar basicBar;
    AddBasicListPlugins(*w, &basicRoot, &basicBar);
    // Plug-in 1 gets its button here although its edition is another; the edition keeps out only
    // the menu entry.
    EXPECT_EQ(captions(&basicBar), QStringList{QStringLiteral("汇总")});  // "Ostrel批量载价" skipped
    EXPECT_TRUE(basicRoot.actions().isEmpty());  // the entry is for edition ZZ only

    QMenu tableRoot;
    QToolBar tableBar;
    QAction* coded = app::PluginList()->GetItem(3)->Action();
    // The shown table's code is given as "a" and still matches the descriptor's "A".
    AddCostTablePlugins(*w, &tableRoot, &tableBar, QStringLiteral("a"), false);
    // No childindex is place 0: the second button goes before the first.
    EXPECT_EQ(captions(&tableBar), (QStringList{QStringLiteral("表全"), QStringLiteral("表A")}));
    EXPECT_TRUE(coded->isVisible());
    EXPECT_TRUE(tableRoot.actions().isEmpty());  // its entry is for table "B"
    // Changing the table hides the coded button and does not remove it, so going back to "A" only
    // shows it again and the toolbar stays at two buttons.
    AddCostTablePlugins(*w, &tableRoot, &tableBar, QStringLiteral("B"), false);
    EXPECT_FALSE(coded->isVisible());
    EXPECT_EQ(captions(&tableRoot), QStringList{QStringLiteral("表全")});
    AddCostTablePlugins(*w, &tableRoot, &tableBar, QStringLiteral("A"), false);
    EXPECT_TRUE(coded->isVisible());
    EXPECT_EQ(tableBar.actions().size(), 2);
    // The index-table page's word is another: nothing of "费用表" goes there.
    QToolBar indexBar;
    // The last argument chooses the word looked for as parent, the cost table's or the index
    // table's.
    AddCostTablePlugins(*w, nullptr, &indexBar, QStringLiteral("A"), true);
    EXPECT_TRUE(indexBar.actions().isEmpty());
}

// The index table's menu is built at open for no table, while neither statistics page is made:
// a plug-in of another table's code is hidden from then on, one of no code gets its button on
// the shared cost-table toolbar and its entry on the index grid when those are made, once,
// whichever page comes first.
TEST_F(PluginRunTest, TheIndexTablesPluginsAtOpenReachThePagesMadeLater) {
    load(plugin(QStringLiteral("指标全"), QStringLiteral("<tool><parent>经济指标</parent></tool>"
                                                     "<menu><parent>经济指标</parent><move>T</move></menu>")) +
         plugin(QStringLiteral("指标A"), QStringLiteral("<tool><parent code=\"A\">经济指标</parent></tool>")));
    auto count = [](QWidget* owner, const QString& caption) {
        int n = 0;
        for (QAction* a : owner->actions())
            n += a->text() == caption ? 1 : 0;
        return n;
    };
    // Both orders are tried because either page may be the first to be made, and the button and
    // the entry must be there once in each case.
    for (bool indexFirst : {false, true}) {
        SCOPED_TRACE(indexFirst ? "the index page first" : "the cost-table page first");
        // The action belongs to the plug-in list and outlives the first window. It is shown again
        // here so that the check below proves this opening hid it.
        app::PluginList()->GetItem(1)->Action()->setVisible(true);
        TProjectChildwin* w = openProject(false, indexFirst ? QStringLiteral("指标先.yss") : QStringLiteral("费用表先.yss"));
        ASSERT_TRUE(w);
        // The Made... lookups return null without making the page, whereas pgCostTable() and
        // pgIndexTable() make it when first called. Calling the latter earlier would spoil the
        // test.
        ASSERT_EQ(w->MadeCostTablePage(), nullptr);
        ASSERT_EQ(w->MadeIndexTablePage(), nullptr);
        EXPECT_FALSE(app::PluginList()->GetItem(1)->Action()->isVisible());
        EXPECT_EQ(app::PluginList()->GetItem(0)->Action()->text(), QStringLiteral("指标全"));
        if (indexFirst)
            w->pgIndexTable();
        QToolBar* bar = w->pgCostTable()->tbxtlbrCostTable;
        EXPECT_EQ(count(bar, QStringLiteral("指标全")), 1);
        EXPECT_EQ(count(bar, QStringLiteral("指标A")), 0);
        QWidget* grid = w->pgIndexTable()->lstIndexTableCostTable;
        EXPECT_EQ(count(grid, QStringLiteral("指标全")), 1);
        // Counted again because the index page may only now have been made, and making it must not
        // add a second button.
        EXPECT_EQ(count(bar, QStringLiteral("指标全")), 1);
        EXPECT_FALSE(app::PluginList()->GetItem(1)->Action()->isVisible());
    }
}

// A plug-in whose enable rule is a command of a page made on its first show: the window makes
// those pages at open, so that the rule is there when the plug-in binds to it, as before.
TEST_F(PluginRunTest, AnEnableRuleOfALatePagesCommandBindsAtOpen) {
    load(plugin(QStringLiteral("指标全"), QStringLiteral("<tool><parent>经济指标</parent></tool>"
                                                     "<actionenable>actCostTable_Calc</actionenable>")));
    QAction* a = app::PluginList()->GetItem(0)->Action();
    // Enabled by hand first, so that the disabled state found later can only come from the binding
    // to the rule.
    a->setEnabled(true);
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    // Nothing here has asked for the page, so finding it made shows that opening the window did it
    // for the sake of the rule.
    ASSERT_TRUE(w->MadeCostTablePage());
    QAction* rule = w->actlst1->Action(QStringLiteral("actCostTable_Calc"));
    ASSERT_TRUE(rule);
    // Bound to the rule as it stood when the window built its menus: not yet enabled.
    EXPECT_FALSE(rule->isEnabled());
    EXPECT_FALSE(a->isEnabled());
    EXPECT_EQ(w->MadeCostTablePage()->tbxtlbrCostTable->actions().count(a), 1);
}


// A plug-in placed on "工料机汇总" gets its button on the resource summary's own toolbar, once
// however often the menu is built; the button runs the plug-in.
TEST_F(PluginRunTest, AResourceSummaryPluginsButtonIsOnThePagesToolbar) {
    load(plugin(QStringLiteral("汇总载价"), QStringLiteral("<tool><parent>工料机汇总</parent></tool>")) +
         plugin(QStringLiteral("Ostrel批量载价"), QStringLiteral("<tool><parent>工料机汇总</parent></tool>")));
    TProjectChildwin* w = openProject();
    ASSERT_TRUE(w);
    TBasicListPage* page = w->BasicListPage();
    ASSERT_TRUE(page && page->tbBasicList);
    // Builds the menu once more after the page is there; a button added twice would show in the
    // counts below.
    w->Extensions().BuildBasicListMacroMenu();
    auto count = [&](const QString& caption) {
        int n = 0;
        for (QAction* a : page->tbBasicList->actions())
            n += a->text() == caption && !a->menu() && !a->isSeparator();
        return n;
    };
    EXPECT_EQ(count(QStringLiteral("汇总载价")), 1);
    // The page's own "Ostrel批量载价" is the assistant's; the plug-in of that name adds none.
    EXPECT_EQ(count(QStringLiteral("Ostrel批量载价")), 1);
    QAction* button = PlainButton(page->tbBasicList, QStringLiteral("汇总载价"));
    ASSERT_TRUE(button);
    // The toolbar holds the list's own action and no copy, so a change to that action's state
    // shows on the button.
    EXPECT_EQ(button, app::PluginList()->GetItem(0)->Action());
    // Compared with the count before the click, so calls recorded earlier do not matter.
    const int before = int(recorder.Calls().size());
    button->trigger();
    ASSERT_EQ(int(recorder.Calls().size()), before + 1) << recorder.Calls().join(QStringLiteral(" | ")).toStdString();
    EXPECT_TRUE(recorder.Calls().last().startsWith(QStringLiteral("plain app="))) << recorder.Calls().last().toStdString();
}

}  // namespace
}  // namespace qv::project_window
