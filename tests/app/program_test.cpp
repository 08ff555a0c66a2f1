/*
 * Runs whole starts and finishes of TProgram in the fixture's folder and checks the traces they
 * leave: hook calls, splash texts, log lines, registry values and files. A test fills the global
 * hook table first, then makes a program, calls Start and, where the end matters, Finish; what it
 * needs from ClientSystem() must be read before Finish, which destroys that object. The hooks
 * write into locals of the test body, so the fixture empties the table again after the test.
 * Message boxes end up as strings in the fixture's list, so a test can compare them or demand that
 * there were none.
 */
#include "app/frame/first_start.h"
#include "app/system/budget_error.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/frame/program.h"
#include "app/system/skin_source.h"
#include "app/system/user_class.h"
#include "documents/files/version.h"
#include "platform/registry/registry.h"
#include "platform/text/codepage.h"

#include "app_fixture.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMap>
#include <QTemporaryDir>
#include <QApplication>
#include <QThread>
#include <QTimer>
#include <QWidget>

#include <archive.h>
#include <archive_entry.h>

namespace qv::app::test {
namespace {

class ProgramTest : public AppTest {
protected:
    // The hook table and the message answerer are shared by the whole process. Both are set after
    // the base fixture, so a test that fills no hooks starts from an empty table whatever ran
    // before it.
    void SetUp() override {
        AppTest::SetUp();
        ProgramHooks() = {};
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            // Stored as "caption|text", with the kind dropped: caption 打开 and text X give "打开|X".
            // Expected strings in the tests must have that form. The box is then answered with
            // false.
            messages << caption + QLatin1Char('|') + text;
            return false;
        });
    }
    void TearDown() override {
        // The answerer holds this fixture's pointer, so it has to go before the fixture does; a
        // message from a later test would otherwise write into a destroyed list.
        SetMessageAnswerer({});
        ProgramHooks() = {};
        AppTest::TearDown();
    }
    // The program folder doubles as the folder of the program file: its name is the
    // installation's edition tag.
    std::unique_ptr<TProgram> program() {
        // Program folder, folder of the program file, and the program file itself. The call
        // creates no file named quantiva; the test that needs one on disk writes it.
        return std::make_unique<TProgram>(programDir(), programDir(), path(QStringLiteral("quantiva")));
    }
    // The log holds code page 936 text, so it is decoded before the tests search it for Chinese
    // paths.
    QString log() const { return text::fromCp936(readAll(path(QStringLiteral("debug.log")))); }
    // Writes a project file that carries the given edition tag and returns its path. The tag also
    // goes into the file name: 另一版本 gives 工程-另一版本.yss and an empty tag gives 工程-none.yss, so the
    // two can lie side by side. The check is an EXPECT because ASSERT cannot be used in a function
    // that returns a value.
    QString document(const QString& tag) {
        const QString file = path(QStringLiteral("工程-%1.yss").arg(tag.isEmpty() ? QStringLiteral("none") : tag));
        documents::TVersion v(model::ftPro);
        v.InstallDirName = tag;
        EXPECT_TRUE(v.SavetoStroageFile(file));
        return file;
    }
    // Saves settings through a client system of its own, which is gone when the call returns. The
    // file on disk carries the change to the program, so this must come before Start. No settings
    // are loaded first: what the callback leaves alone is saved as a fresh object has it.
    void writeSettings(const std::function<void(TClientSystem&)>& change) {
        TClientSystem s(programDir(), programDir());
        change(s);
        s.SaveSetting();
    }
    // Looks the splash up by object name among the top-level widgets. One that exists but is
    // hidden does not count.
    static bool splashShown() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("SplashDlg") && w->isVisible())
                return true;
        return false;
    }
    // In the order the boxes came up. GoogleTest makes a new fixture for each test, so the list
    // starts empty; a test with several starts has to clear it between them.
    QStringList messages;
};

// Every file below ADir with its bytes, the folder's own path in them replaced (the settings
// are stored in code page 936), so that two program folders compare.
QMap<QString, QByteArray> folderFiles(const QString& ADir) {
    QMap<QString, QByteArray> out;
    QDirIterator it(ADir, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        // The path is replaced in both encodings because they differ once it holds Chinese: 计价软件
        // takes 12 bytes in UTF-8 and 8 in code page 936. For a plain ASCII path the first
        // replacement does the work and the second finds nothing.
        QByteArray bytes = readAll(file);
        bytes.replace(ADir.toUtf8(), "<folder>");
        bytes.replace(text::toCp936(ADir), "<folder>");
        // Keyed by the path relative to the folder, so the same file has the same key in two
        // installations. QMap keeps its keys sorted, which lets keys() be compared as a list.
        // Empty folders leave no entry.
        out.insert(QDir(ADir).relativeFilePath(file), bytes);
    }
    return out;
}

// Copies files and creates just the folders that hold them; empty ones are not carried over. The
// target should be fresh, since QFile::copy refuses to overwrite. A failed ASSERT leaves this
// helper but not the test that called it.
void copyTree(const QString& AFrom, const QString& ATo) {
    QDirIterator it(AFrom, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        const QString target = ATo + QLatin1Char('/') + QDir(AFrom).relativeFilePath(file);
        // QFile::copy does not create missing folders.
        QDir().mkpath(QFileInfo(target).absolutePath());
        ASSERT_TRUE(QFile::copy(file, target)) << target.toStdString();
    }
}

TEST_F(ProgramTest, StartsInOrderKeepsTheSplashUpAndEndsCleanly) {
    // Each hook appends one entry, so the single comparison at the end checks both which hooks ran
    // and in what order.
    QStringList steps;
    auto& h = ProgramHooks();
    h.CreatePluginList = [&](const QString& dir) { steps << QStringLiteral("plugins:") + QFileInfo(dir).fileName(); };
    h.CreateMainWindow = [&](const QString& doc) -> QWidget* {
        steps << QStringLiteral("main:") + doc;
        EXPECT_EQ(UserClass(), nullptr);  // the profile comes after the main window
        return nullptr;
    };
    h.CreateHelpWindow = [&] { steps << QStringLiteral("help"); };
    h.CreateShareData = [&] {
        steps << QStringLiteral("share");
        // By now the profile that was still missing in CreateMainWindow exists, and so does the
        // skin source.
        EXPECT_NE(UserClass(), nullptr);
        EXPECT_NE(SkinSource(), nullptr);
    };
    h.CreateStartPage = [&] {
        // Noted before the throw, so the final list shows both that the hook ran and that the
        // start went on to "load plugins".
        steps << QStringLiteral("start");
        throw std::runtime_error("start page failed");  // dropped
    };
    h.LoadPlugins = [&] { steps << QStringLiteral("load plugins"); };
    h.LoadLibraryIndex = [&] { steps << QStringLiteral("index"); };
    // The bool is formatted as a number: true gives "timer:1".
    h.SetJobTimerEnabled = [&](bool on) { steps << QStringLiteral("timer:%1").arg(on); };
    // The start document is built while the splash is still up.
    h.PrepareStartDocument = [&] {
        steps << QStringLiteral("prepare");
        EXPECT_TRUE(splashShown());
    };
    h.FinalizeStartPage = [&] { steps << QStringLiteral("finalize start"); };
    h.DestroyForms = [&] {
        steps << QStringLiteral("destroy");
        EXPECT_NE(ClientSystem(), nullptr);  // the system object outlives the forms
    };
    h.FreePluginList = [&] { steps << QStringLiteral("free plugins"); };

    auto p = program();
    // A path that names no file is treated as no document: the start succeeds,
    // CommandLineDocument() is empty and the main-window hook gets an empty string, hence "main:"
    // in the steps.
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva"), path(QStringLiteral("no such file.yss"))}));
    EXPECT_TRUE(p->CommandLineDocument().isEmpty());
    // The hooks here return almost at once, so it is the program that has to hold the splash up
    // for the minimum time.
    EXPECT_GE(p->SplashLifetimeMs(), TProgram::kMinSplashMs);
    // The whole list in order. The first text, the network check, appears because FCloseNet is not
    // set in this test; the offline test expects the list to begin with the second.
    EXPECT_EQ(p->SplashStatusLog(),
              (QStringList{"校验网络状态...", "初始化应用...", "初始化应用... 换肤", "起始页面...",
                           "附加工具...", "加载数据库..."}));
    ASSERT_NE(ClientSystem(), nullptr);
    EXPECT_NE(BudgetError(), nullptr);
    EXPECT_NE(p->Inet(), nullptr);
    EXPECT_TRUE(SkinSource()->IsSkinActive());  // our default package, written at the first start
    EXPECT_TRUE(QFileInfo::exists(path(QStringLiteral("换肤文件/默认皮肤.nrvface"))));
    // This test writes no home.rar, and the log notes its path under B2-. The archive test looks
    // for B1- when the file is there but cannot be unpacked.
    EXPECT_TRUE(log().contains(QStringLiteral("home file ") + path(QStringLiteral("home.rar"))));
    EXPECT_TRUE(log().contains(QStringLiteral("B2-") + path(QStringLiteral("home.rar"))));

    // The registry entries are written on a thread of their own; without the wait the reads below
    // could come before them.
    p->WaitForRegistryThread();
    registry::TRegistry machine(registry::TRootKey::HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(machine.OpenKeyReadOnly(QStringLiteral("Software\\nrvsoft\\quantiva\\sheel")));
    // The value name is the edition tag, the value the program file. The test with another
    // edition's document writes its records under this same key.
    EXPECT_EQ(machine.ReadString(QStringLiteral("计价软件")), path(QStringLiteral("quantiva")));
    registry::TRegistry classes(registry::TRootKey::HKEY_CLASSES_ROOT);
    ASSERT_TRUE(classes.OpenKeyReadOnly(QStringLiteral("yss file\\Shell\\打开TesmorPelvan云计价软件预算文件(&R)\\command")));
    // An empty name reads the key's default value. The %1 is literal text here, the shell's
    // placeholder for the file being opened, and not a QString argument.
    EXPECT_EQ(classes.ReadString(QString()), path(QStringLiteral("quantiva")) + QStringLiteral(" \"%1\""));
    ASSERT_TRUE(classes.OpenKeyReadOnly(QStringLiteral("\\.yss\\DefaultIcon")));
    EXPECT_EQ(classes.ReadString(QString()), path(QStringLiteral("quantiva,2")));

    // Both files are made before Finish so that their removal can be checked. The temporary name
    // has to be asked for now, while ClientSystem() still exists.
    writeAll(path(QStringLiteral("baks")), "backup list");
    const QString temp = ClientSystem()->NewTempFileName();
    writeAll(temp, "t");
    EXPECT_EQ(p->Finish(), 0);
    EXPECT_FALSE(QFileInfo::exists(path(QStringLiteral("baks"))));
    EXPECT_FALSE(QFileInfo::exists(temp));
    EXPECT_EQ(ClientSystem(), nullptr);
    EXPECT_EQ(UserClass(), nullptr);
    // Compared after Finish so that the steps of the shutdown are in the list too.
    EXPECT_EQ(steps, (QStringList{"plugins:工具", "main:", "help", "share", "start", "load plugins",
                                  "index", "timer:1", "prepare", "finalize start", "destroy", "free plugins"}));
    // Neither the missing document nor the exception from the start-page hook may bring up a box.
    EXPECT_TRUE(messages.isEmpty());
}

// A first start copies the samples beside the program on a worker while the splash comes up;
// the program folder it leaves holds what the sequential install gives, byte for byte, also
// when the samples are incomplete, and the settings name the same files.
TEST_F(ProgramTest, AFirstStartInstallsTheSamplesAsTheSequentialInstallDoes) {
    struct Case {
        const char* missing;  // taken from the samples beside the program; empty: none
    } cases[] = {{""}, {"示例定额库.deks"}, {"dbi"}, {"示例工程.yss"}, {"工程模板"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.missing);
        // New folders for each case, so that each start really is a first one: the program file's
        // folder with the samples, the home of the sequential install and the home of the started
        // program.
        QTemporaryDir exe, sequential, started;
        const QString samples = exe.filePath(QStringLiteral("samples"));
        copyTree(QStringLiteral(QV_BINARY_DIR "/bin/samples"), samples);
        if (*c.missing) {
            const QString gone = samples + QLatin1Char('/') + QString::fromUtf8(c.missing);
            // QFile::remove does not delete folders, hence the two ways. The ASSERTs also make
            // sure that the item was there: a case whose sample does not exist fails instead of
            // repeating the complete one.
            if (QFileInfo(gone).isDir())
                ASSERT_TRUE(QDir(gone).removeRecursively());
            else
                ASSERT_TRUE(QFile::remove(gone));
        }
        // Both homes end in the same name. folderFiles replaces just the full path, so a bare
        // folder name stored in a file would otherwise differ between the two.
        const QString home = started.filePath(QStringLiteral("计价软件"));
        const QString seqHome = sequential.filePath(QStringLiteral("计价软件"));
        {
            QDir().mkpath(seqHome);
            // The reference: settings and system XML are read, then the samples are installed
            // directly on the test's own thread. The block ends this client system before the
            // program starts.
            TClientSystem s(seqHome, exe.path());
            s.LoadSetting();
            s.LoadSystemXml();
            InstallSamples(s, samples);
        }
        auto p = std::make_unique<TProgram>(home, exe.path(), exe.filePath(QStringLiteral("quantiva")));
        ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
        // Copied now because ClientSystem() is null after Finish.
        const QStringList recent = ClientSystem()->FRecentFiles;
        const int tabs = ClientSystem()->FTemplateDirs.size();
        p->Finish();
        p.reset();
        // What the program makes of its own, samples or not, is not the install's.
        QMap<QString, QByteArray> files = folderFiles(home);
        // erase already returns the next entry, so the iterator is advanced only when nothing was
        // removed.
        for (auto it = files.begin(); it != files.end();)
            if (it.key().startsWith(QLatin1String("runs/")) || it.key() == QLatin1String("debug.log") ||
                it.key().startsWith(QStringLiteral("换肤文件/")))
                it = files.erase(it);
            else
                ++it;
        const QMap<QString, QByteArray> installed = folderFiles(seqHome);
        // Comparing the key lists finds files that are missing as well as files too many; the loop
        // then compares the bytes. It uses EXPECT_TRUE so that a failure prints the file's name
        // and not its content.
        EXPECT_EQ(files.keys(), installed.keys());
        for (auto it = installed.cbegin(); it != installed.cend(); ++it)
            EXPECT_TRUE(files.value(it.key()) == it.value()) << it.key().toStdString();
        TClientSystem reread(seqHome, exe.path());
        reread.LoadSetting();
        reread.LoadSystemXml();
        QStringList expected;
        // The sequential install recorded paths below its own home, so that prefix is swapped:
        // <seqHome>/a.yss becomes <home>/a.yss. replace changes its string in place, hence the
        // copy of f.
        for (const QString& f : reread.FRecentFiles)
            expected << QString(f).replace(seqHome, home);
        EXPECT_EQ(recent, expected);
        EXPECT_EQ(tabs, reread.FTemplateDirs.size());
        EXPECT_TRUE(messages.isEmpty());
    }
}

TEST_F(ProgramTest, StandInMainWindowRunsTheLoopUntilItCloses) {
    auto p = program();
    // The hook table is empty here, so the window comes from the program itself and carries the
    // title quantiva.
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
    ASSERT_NE(p->MainWindow(), nullptr);
    EXPECT_EQ(p->MainWindow()->windowTitle(), QStringLiteral("quantiva"));
    // Fires once Run has its event loop going. Closing the window is what lets Run return; without
    // it the test would hang.
    QTimer::singleShot(50, p->MainWindow(), [&] {
        EXPECT_TRUE(p->MainWindow()->isVisible());
        p->MainWindow()->close();
    });
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    ASSERT_NE(app, nullptr);
    EXPECT_EQ(p->Run(*app), 0);
    EXPECT_EQ(p->Finish(), 0);
    EXPECT_EQ(ClientSystem(), nullptr);
}

TEST_F(ProgramTest, OfflineStartDoesNotConfigureTheNetwork) {
    // Must be saved before the program starts, since the start picks the setting up from disk.
    writeSettings([](TClientSystem& s) { s.FCloseNet = true; });
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
    EXPECT_FALSE(p->SplashStatusLog().contains(QStringLiteral("校验网络状态...")));
    EXPECT_EQ(p->SplashStatusLog().first(), QStringLiteral("初始化应用..."));
}

TEST_F(ProgramTest, HomeArchiveIsUnpackedOrLogged) {
    {
        // A zip archive under the name home.rar, so unpacking has to go by the content and not by
        // the extension.
        struct archive* a = archive_write_new();
        archive_write_set_format_zip(a);
        ASSERT_EQ(archive_write_open_filename(a, QFile::encodeName(path(QStringLiteral("home.rar"))).constData()), ARCHIVE_OK);
        struct archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, "index.htm");
        archive_entry_set_filetype(e, AE_IFREG);
        // Must match the 6 bytes of "<html>" written below; the size goes into the entry before
        // its data.
        archive_entry_set_size(e, 6);
        archive_entry_set_perm(e, 0644);
        archive_write_header(a, e);
        archive_write_data(a, "<html>", 6);
        archive_entry_free(e);
        // Closing writes the zip's directory at the end of the file. The archive is not complete
        // before that, so it has to happen ahead of the start below.
        archive_write_close(a);
        archive_write_free(a);
    }
    {
        auto p = program();
        ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
        EXPECT_EQ(readAll(path(QStringLiteral("临时文件/home/index.htm"))), QByteArray("<html>"));
    }
    // The same name with bytes that are no archive: the start must still succeed and leave just a
    // B1- line in the log.
    writeAll(path(QStringLiteral("home.rar")), "no archive");
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva")}));
    EXPECT_TRUE(log().contains(QStringLiteral("B1-") + path(QStringLiteral("home.rar"))));
}

TEST_F(ProgramTest, DocumentOfThisInstallationOpensHere) {
    QString opened;
    ProgramHooks().CreateMainWindow = [&](const QString& doc) -> QWidget* {
        opened = doc;
        return nullptr;
    };
    // The tag equals the name of the program folder, so the document belongs to this edition.
    const QString file = document(QStringLiteral("计价软件").toUpper());
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva"), file}));
    EXPECT_EQ(opened, file);
    EXPECT_EQ(p->CommandLineDocument(), file);
}

TEST_F(ProgramTest, UnreadableDocumentEndsTheStartWithAMessage) {
    const QString junk = path(QStringLiteral("坏.yss"));
    writeAll(junk, "not a compound file");
    auto p = program();
    // The document is checked before the splash and the main window are made, so a refusal leaves
    // neither: one message, one A1- line in the log and a false result.
    EXPECT_FALSE(p->Start({QStringLiteral("quantiva"), junk}));
    EXPECT_FALSE(p->SplashCreated());
    EXPECT_EQ(p->MainWindow(), nullptr);
    EXPECT_EQ(messages, QStringList{QStringLiteral("打开|文件格式不正确，无法打开-") + junk});
    EXPECT_TRUE(log().contains(QStringLiteral("A1-") + junk));
    p->Finish();
}

// A document of another edition is handed on only when that edition's recorded program
// exists, runs and is not this program; every other case opens it here, with the window.
TEST_F(ProgramTest, DocumentOfAnotherEditionOpensHereUnlessThatEditionCanTakeIt) {
    QString opened;
    ProgramHooks().CreateMainWindow = [&](const QString& doc) -> QWidget* {
        opened = doc;
        return nullptr;
    };
    const QString file = document(QStringLiteral("另一版本"));
    const QString untagged = document(QString());
    // Registers a program for the edition 另一版本 in the key where a start records its own. The true
    // creates the key if it does not exist yet.
    auto record = [&](const QString& program) {
        registry::TRegistry reg(registry::TRootKey::HKEY_LOCAL_MACHINE);
        ASSERT_TRUE(reg.OpenKey(QStringLiteral("Software\\nrvsoft\\quantiva\\sheel"), true));
        ASSERT_TRUE(reg.WriteString(QStringLiteral("另一版本"), program));
    };
    // One complete start and finish that must open the document in this program. opened and
    // messages are cleared first because the calls share them; a value left from the previous call
    // could pass for this one's.
    auto opensHere = [&](const QString& doc) {
        SCOPED_TRACE(doc.toStdString());
        opened.clear();
        messages.clear();
        auto p = program();
        ASSERT_TRUE(p->Start({QStringLiteral("quantiva"), doc}));
        EXPECT_TRUE(p->SplashCreated());
        EXPECT_EQ(opened, doc);
        EXPECT_EQ(p->CommandLineDocument(), doc);
        EXPECT_TRUE(messages.isEmpty());
        p->Finish();
    };
    // No edition tag; no edition key; the recorded program gone; it records this program.
    opensHere(untagged);
    EXPECT_TRUE(log().contains(QStringLiteral("A2-") + untagged));
    opensHere(file);
    record(path(QStringLiteral("gone/quantiva")));
    opensHere(file);
    // The program's own file now exists and may be executed. That leaves one reason to open the
    // document here: the recorded program is this one.
    writeAll(path(QStringLiteral("quantiva")), "#!/bin/sh\n");
    QFile(path(QStringLiteral("quantiva")))
        .setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    record(path(QStringLiteral("quantiva")));
    opensHere(file);

    // Recorded and present: started with the document; no window here.
    const QString marker = path(QStringLiteral("handed.txt"));
    const QString other = path(QStringLiteral("other/quantiva"));
    writeAll(other, ("#!/bin/sh\nprintf '%s' \"$1\" > '" + QFile::encodeName(marker) + "'\n"));
    QFile(other).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    record(other);
    opened.clear();
    auto p = program();
    // False here is no failure: the document has been handed on, and this program must not go on
    // to a splash or a window.
    EXPECT_FALSE(p->Start({QStringLiteral("quantiva"), file}));
    EXPECT_FALSE(p->SplashCreated());
    EXPECT_TRUE(opened.isEmpty());
    // The other program runs on its own, so the marker is polled: at most 100 waits of 20 ms,
    // about 2 seconds, ending as soon as it has content.
    for (int i = 0; i < 100 && readAll(marker).isEmpty(); ++i)
        QThread::msleep(20);
    EXPECT_EQ(QString::fromUtf8(readAll(marker)), file);
}

// The sample project made at build time records the folder of the tool that wrote it, which
// is no installed edition: it opens here.
TEST_F(ProgramTest, TheSampleProjectOpensHere) {
    const QString sample = QStringLiteral(QV_BINARY_DIR "/bin/samples/示例工程.yss");
    ASSERT_TRUE(QFileInfo::exists(sample));
    // Works on a copy, so the sample in the build folder stays as it was made.
    const QString copy = path(QStringLiteral("示例工程.yss"));
    ASSERT_TRUE(QFile::copy(sample, copy));
    documents::TVersion version;
    ASSERT_TRUE(version.LoadfromStroageFile(copy));
    // The precondition of the test: with the tag of this edition the start would just repeat the
    // case of a document of this installation. No program is recorded here for the foreign tag, so
    // the document has to open in this one.
    EXPECT_NE(version.InstallDirName.compare(QStringLiteral("计价软件"), Qt::CaseInsensitive), 0);
    QString opened;
    ProgramHooks().CreateMainWindow = [&](const QString& doc) -> QWidget* {
        opened = doc;
        return nullptr;
    };
    auto p = program();
    ASSERT_TRUE(p->Start({QStringLiteral("quantiva"), copy}));
    EXPECT_EQ(opened, copy);
    EXPECT_TRUE(messages.isEmpty());
}

}  // namespace
}  // namespace qv::app::test
