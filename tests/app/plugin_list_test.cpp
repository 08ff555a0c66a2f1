// The plug-in list read from the descriptors of a tools folder, and the check a plug-in's
// file must pass before it is loaded or started.

#include "app/plugins/plugin_file_check.h"
#include "app/plugins/plugin_list.h"
#include "app/plugins/plugin_runner.h"
#include "app/plugins/shipped_plugins.h"
#include "app/frame/main_dlg.h"
#include "app/frame/main_menus.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "platform/text/codepage.h"
#include "tests/app/app_fixture.h"
#include "tests/support/test_plugin/test_plugin_recorder.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include <unistd.h>

namespace qv::app::test {
namespace {

// Writes plug-in descriptors into a tools folder, reads them back through TPluginList and checks
// what comes out: the items' fields, the default entry functions, which library files are accepted
// and loaded, and the menu built from the list. Descriptors have to be in the folder before Load()
// runs, as the list is filled there. The fixture installs its own log as the process-wide budget
// error, and tests read it back through debugLog() to see that a bad descriptor or a refused
// library was reported.
class PluginListTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        toolDir = path(QStringLiteral("工具"));
        QDir().mkpath(toolDir);
        log = std::make_unique<TBudgetError>(programDir(), programDir());
        // The global gets a bare pointer; ownership stays with the fixture's log member.
        SetBudgetError(log.get());
    }
    void TearDown() override {
        // The log object outlives TearDown and dies with the fixture, so the global is cleared
        // here, while the pointer is still valid.
        SetBudgetError(nullptr);
        AppTest::TearDown();
    }
    // Written in GB2312, as the descriptors of the tools folder are.
    void descriptor(const QString& name, const QString& body) {
        // The header names GB2312, so the body has to be converted to the same bytes; the header
        // itself is plain ASCII and needs no conversion.
        writeBytes(toolDir + QLatin1Char('/') + name,
                   "<?xml version=\"1.0\" encoding=\"GB2312\"?>" + text::toGb2312(body));
    }
    // The assertion leaves only this helper, not the calling test: a file that can't be opened
    // marks the test as failed, and the test still runs on. The file is flushed and closed as f
    // goes out of scope.
    static void writeBytes(const QString& file, const QByteArray& bytes) {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // Reads the whole file again on each call, so it sees what was logged up to now. A log file
    // that can't be opened gives an empty string, which makes a contains() check fail rather than
    // crash.
    QString debugLog() const {
        QFile f(log->LogFileName());
        return f.open(QIODevice::ReadOnly) ? text::fromCp936(f.readAll()) : QString();
    }

    QString toolDir;
    std::unique_ptr<TBudgetError> log;
};

// The four files give 2 + 1 + 0 + 1 = 4 items. They also vary the form: a list root or a single
// plug-in as root, tag names in mixed case, and a foreign element between two plug-ins that must
// not become an item.
TEST_F(PluginListTest, DescriptorsOfTheFolderInNameOrder) {
    descriptor(QStringLiteral("a.xml"),
               QStringLiteral("<PluginList>"
                              "<Plugin><name>导入工程</name><enable>2</enable><dll>imp.so</dll></Plugin>"
                              "<other><name>不是插件</name></other>"
                              "<PLUGIN><name>价格</name><style>5</style>"
                              "<product><p>sc</p><p>BJ</p></product>"
                              "<menu><parent code=\"X\">帮助(&amp;H)</parent><move>Yes</move>"
                              "<subchild index=\"2\">子菜单</subchild></menu></PLUGIN>"
                              "</PluginList>"));
    descriptor(QStringLiteral("b.xml"),
               QStringLiteral("<plugin><name>模板</name><selecttemplate>t</selecttemplate><enable>6</enable>"
                              "<funcname style=\"1\">Build</funcname><actionname>actfile_save</actionname>"
                              "<style>2</style><actionenable>actfile_saveas</actionenable>"
                              "<menu><move>no</move><childindex>3</childindex></menu>"
                              "<tool><parent code=\"F1\">费用表</parent><childindex>1</childindex></tool></plugin>"));
    // A malformed file adds no item and is named in the log, and it doesn't stop the load: d.xml,
    // which comes after it, still gives the last item.
    descriptor(QStringLiteral("c.xml"), QStringLiteral("<plugin><name>坏的</name>"));  // not closed
    descriptor(QStringLiteral("d.xml"), QStringLiteral("<plugin><name>节目</name><style>7</style></plugin>"));
    TPluginList list(toolDir);
    list.Load();
    ASSERT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.Names(), (QStringList{QStringLiteral("导入工程"), QStringLiteral("价格"), QStringLiteral("模板"),
                                         QStringLiteral("节目")}));
    EXPECT_TRUE(debugLog().contains(QStringLiteral("c.xml"))) << debugLog().toStdString();

    const TPluginItem& a = *list.GetItem(0);
    EXPECT_EQ(a.Enable, 2);
    EXPECT_EQ(a.Style, 0);
    EXPECT_EQ(a.FuncName, QStringLiteral("LoadPluginDllEx"));  // open project, no template
    EXPECT_EQ(a.GetFilePath(), toolDir + QStringLiteral("/imp.so"));
    EXPECT_FALSE(a.Tool);
    EXPECT_FALSE(a.MenuMove);
    // This item has no product element, so it accepts even a name that no descriptor mentions.
    EXPECT_TRUE(a.SupportsProduct(QStringLiteral("任何")));

    const TPluginItem& b = *list.GetItem(1);
    EXPECT_EQ(b.FuncName, QStringLiteral("LoadPluginDll4"));
    EXPECT_TRUE(b.MenuMove);
    // The XML escape is resolved, and the ampersand that marks the menu's shortcut letter stays in
    // the text.
    EXPECT_EQ(b.MenuParent, QStringLiteral("帮助(&H)"));
    EXPECT_EQ(b.MenuParentCode, QStringLiteral("X"));
    EXPECT_EQ(b.MenuChildIndex, 0);  // no childindex: first place
    EXPECT_EQ(b.MenuSubChild, QStringLiteral("子菜单"));
    EXPECT_EQ(b.MenuSubChildIndex, 2);
    // The descriptor lists "sc" in small letters: the match ignores case.
    EXPECT_TRUE(b.SupportsProduct(QStringLiteral("SC")));
    EXPECT_FALSE(b.SupportsProduct(QStringLiteral("TJ")));

    const TPluginItem& c = *list.GetItem(2);
    EXPECT_TRUE(c.SelectTemplate);
    // The name in the descriptor wins over the default, which for style 2 would be empty.
    EXPECT_EQ(c.FuncName, QStringLiteral("Build"));
    EXPECT_EQ(c.FuncStyle, 1);
    EXPECT_FALSE(c.MenuMove);
    EXPECT_EQ(c.MenuChildIndex, 3);
    EXPECT_TRUE(c.Tool);
    EXPECT_EQ(c.ToolParent, QStringLiteral("费用表"));
    EXPECT_EQ(c.ToolParentCode, QStringLiteral("F1"));
    EXPECT_EQ(c.ToolChildIndex, 1);
    EXPECT_EQ(c.ActionEnable, QStringLiteral("actfile_saveas"));
    EXPECT_TRUE(list.HasActionOverrides());  // style 2 with an action name

    EXPECT_EQ(list.GetItem(3)->FuncName, QStringLiteral("LoadPluginDllPricePack"));
    // The action of each item: caption the name, tag the index.
    EXPECT_EQ(list.GetItem(3)->Action()->text(), QStringLiteral("节目"));
    EXPECT_EQ(list.GetItem(3)->Action()->data().toInt(), 3);
    // The lookup goes by the item's address, so c has to be a reference into the list and not a
    // copy.
    EXPECT_EQ(list.IndexOf(&c), 2);
    // With 4 items the valid indices are 0 to 3; one step outside at either end gives null.
    EXPECT_EQ(list.GetItem(4), nullptr);
    EXPECT_EQ(list.GetItem(-1), nullptr);
}

// For style 0 the template flag outranks the open project: both set gives LoadPluginDll3, just as
// the template alone does. The open project alone gives LoadPluginDllEx, and neither gives
// LoadPluginDll2. Styles 1 and 2 have no default, so their descriptors must name a function.
TEST_F(PluginListTest, DefaultEntryFunctions) {
    struct Case {
        int style;
        bool openProject, selectTemplate;
        const char* function;
    } cases[] = {
        {5, false, true, "LoadPluginDll4"},   {7, true, false, "LoadPluginDllPricePack"},
        {0, true, true, "LoadPluginDll3"},    {0, true, false, "LoadPluginDllEx"},
        {0, false, true, "LoadPluginDll3"},   {0, false, false, "LoadPluginDll2"},
        {2, false, false, ""},                {1, true, false, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(DefaultPluginFunction(c.style, c.openProject, c.selectTemplate), QLatin1String(c.function))
            << c.style << c.openProject << c.selectTemplate;
}

TEST_F(PluginListTest, NoActionOverridesWithoutStyleTwoOrThree) {
    // The action name alone is not enough: the same element with style 2 counted as an override in
    // the test of the folder's descriptors.
    descriptor(QStringLiteral("a.xml"),
               QStringLiteral("<plugin><name>甲</name><style>0</style><actionname>actfile_save</actionname></plugin>"));
    TPluginList list(toolDir);
    list.Load();
    ASSERT_EQ(list.GetCount(), 1);
    EXPECT_FALSE(list.HasActionOverrides());
    // A folder that is not there gives an empty list.
    TPluginList none(path(QStringLiteral("没有")));
    none.Load();
    EXPECT_EQ(none.GetCount(), 0);
}

TEST_F(PluginListTest, OnlyTrustedFilesInsideTheToolsFolderPass) {
    test_support::TTestPluginRecorder recorder;
    ASSERT_TRUE(recorder.Install(toolDir));
    QDir().mkpath(toolDir + QStringLiteral("/sub"));
    // Set explicitly, so that the result for sub/in.so doesn't depend on the umask the tests run
    // under.
    QFile::setPermissions(toolDir + QStringLiteral("/sub"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                              QFileDevice::ExeOwner);
    QFile::copy(toolDir + QStringLiteral("/qv_test_plugin.so"), toolDir + QStringLiteral("/sub/in.so"));
    QFile::copy(toolDir + QStringLiteral("/qv_test_plugin.so"), programDir() + QStringLiteral("/out.so"));
    QFile::copy(toolDir + QStringLiteral("/qv_test_plugin.so"), toolDir + QStringLiteral("/open.so"));
    // The content is that of the accepted plug-in, so the refusal must come from the permissions.
    QFile::setPermissions(toolDir + QStringLiteral("/open.so"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::WriteGroup);
    QFile::link(programDir() + QStringLiteral("/out.so"), toolDir + QStringLiteral("/linkout.so"));
    QFile::link(toolDir + QStringLiteral("/sub/in.so"), toolDir + QStringLiteral("/linkin.so"));
    // The two names that go through sub and back lead to a file that passes under its plain name;
    // they are refused for the way they are written.
    struct Case {
        QString dll;
        bool passes;
    } cases[] = {
        {QStringLiteral("qv_test_plugin.so"), true},
        {QStringLiteral("sub/in.so"), true},
        {QStringLiteral("linkin.so"), true},          // a link that stays inside
        {QStringLiteral("linkout.so"), false},        // a link out of the folder
        {QStringLiteral("../out.so"), false},
        {QStringLiteral("sub/../qv_test_plugin.so"), false},
        {QStringLiteral("sub\\..\\qv_test_plugin.so"), false},
        {programDir() + QStringLiteral("/out.so"), false},  // absolute
        {QStringLiteral("open.so"), false},           // writable by the group
        {QStringLiteral("sub"), false},               // no regular file
        {QStringLiteral("missing.so"), false},
        {QString(), false},
    };
    for (const Case& c : cases) {
        QString reason;
        const QString resolved = CheckPluginFile(toolDir, c.dll, &reason);
        // Exactly one of the two results is filled: a path when the file passes, a reason when it
        // doesn't.
        EXPECT_EQ(!resolved.isEmpty(), c.passes) << c.dll.toStdString() << " " << reason.toStdString();
        EXPECT_EQ(reason.isEmpty(), c.passes) << c.dll.toStdString();
    }
    // The reason may be left out. What comes back is the link's target, not the link, and the
    // expected path is made canonical too, as the test folder may itself lie behind a link.
    EXPECT_EQ(CheckPluginFile(toolDir, QStringLiteral("linkin.so"), nullptr),
              QFileInfo(toolDir + QStringLiteral("/sub/in.so")).canonicalFilePath());
    // A tools folder that others may write into trusts nothing in it.
    QFile::setPermissions(toolDir, QFile::permissions(toolDir) | QFileDevice::WriteOther);
    QString reason;
    // The same name passed in the table above; only the folder's permissions have changed since.
    // This comes last because the change affects every file in the folder.
    EXPECT_TRUE(CheckPluginFile(toolDir, QStringLiteral("qv_test_plugin.so"), &reason).isEmpty());
    EXPECT_FALSE(reason.isEmpty());
}

TEST_F(PluginListTest, AnItemLoadsOnlyAFileThatPasses) {
    test_support::TTestPluginRecorder recorder;
    ASSERT_TRUE(recorder.Install(toolDir));
    descriptor(QStringLiteral("a.xml"),
               QStringLiteral("<pluginlist><plugin><name>好</name><dll>qv_test_plugin.so</dll></plugin>"
                              "<plugin><name>外</name><dll>../x.so</dll></plugin></pluginlist>"));
    TPluginList list(toolDir);
    list.Load();
    TPluginItem& good = *list.GetItem(0);
    ASSERT_TRUE(good.LoadPluginLibrary());
    EXPECT_TRUE(good.Resolve(QStringLiteral("LoadPluginDll2")));
    // An unknown function is reported as false while the library stays loaded.
    EXPECT_FALSE(good.Resolve(QStringLiteral("NoSuchFunction")));
    good.UnloadPluginLibrary();
    EXPECT_FALSE(good.IsLoaded());
    EXPECT_FALSE(list.GetItem(1)->LoadPluginLibrary());
    // The log names the item by its caption, which tells the refused one from the other.
    EXPECT_TRUE(debugLog().contains(QStringLiteral("外"))) << debugLog().toStdString();
    // Without a list nothing loads; the path is the bare file name.
    TPluginItem loose(nullptr);
    loose.Dll = QStringLiteral("qv_test_plugin.so");
    EXPECT_FALSE(loose.LoadPluginLibrary());
    EXPECT_EQ(loose.GetFilePath(), QStringLiteral("qv_test_plugin.so"));
}

// What the build delivers beside the program: the price-assistant bridge with its descriptor.
TEST_F(PluginListTest, TheDeliveredPriceAssistantIsOfferedUnderToolsOnAFreshStart) {
    const QString shipped = QStringLiteral(QV_BINARY_DIR "/bin/工具");
    descriptor(QStringLiteral("mine.xml"), QStringLiteral("<plugin><name>自己的</name><dll>x.so</dll></plugin>"));
    // At least two files are copied, the library and its descriptor. The second call finds them in
    // place and copies none, and a folder installed onto itself copies none either.
    EXPECT_GE(InstallShippedPlugins(shipped, toolDir), 2);
    EXPECT_EQ(InstallShippedPlugins(shipped, toolDir), 0);  // what is there already stays
    EXPECT_EQ(InstallShippedPlugins(toolDir, toolDir), 0);
    TPluginList list(toolDir);
    list.Load();
    // Searched by name, since the item's index depends on the file names of the other descriptors
    // in the folder.
    TPluginItem* bridge = nullptr;
    for (int i = 0; i < list.GetCount(); ++i)
        if (list.GetItem(i)->Name == QStringLiteral("Ostrel助手载价"))
            bridge = list.GetItem(i);
    ASSERT_TRUE(bridge) << list.Names().join(u',').toStdString();
    // The descriptor written before the installation is still there and still read.
    EXPECT_TRUE(list.Names().contains(QStringLiteral("自己的")));
    EXPECT_EQ(bridge->Enable, 2);  // works on the open project, only with a project window
    EXPECT_EQ(bridge->Style, 0);
    // The descriptor names this function itself; the default for style 0 on an open project would
    // be LoadPluginDllEx.
    EXPECT_EQ(bridge->FuncName, QStringLiteral("LoadBasicListfrm"));
    ASSERT_TRUE(bridge->LoadPluginLibrary());
    EXPECT_TRUE(bridge->Resolve(QStringLiteral("LoadBasicListfrm")));
    // The menu below is therefore built while the library is not loaded.
    bridge->UnloadPluginLibrary();

    // The main window's 工具 menu offers it.
    TClientSystem system(programDir(), programDir());
    // Set before the main window is made and cleared after it is gone; the inner block ends the
    // window's life while the system object still exists.
    SetClientSystem(&system);
    QStringList tools;
    {
        TMainDlg main;
        BuildPluginMenus(main, list);
        // The texts are copied out, so they can be checked once the window and its menus are
        // destroyed.
        for (QAction* a : main.Menus().tbxsbmntmTool->actions())
            tools << a->text();
    }
    SetClientSystem(nullptr);
    EXPECT_TRUE(tools.contains(QStringLiteral("Ostrel助手载价"))) << tools.join(u',').toStdString();
}

}  // namespace
}  // namespace qv::app::test
