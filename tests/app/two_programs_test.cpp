// Two programs of one user at once, as real processes: this test program starts itself again
// as "the program" (the test ProgramPeer.Serve, which runs only when asked to), with the real
// start and exit, the document routines and the real documents, and drives it line by line.
#include "app/windows/auto_save_thread.h"
#include "app/windows/base_childwin.h"
#include "app/windows/child_document.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "app/frame/open_save.h"
#include "app/frame/program.h"
#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/content/obj_view.h"
#include "model/structure/struct_root.h"
#include "platform/registry/registry.h"
#include "platform/secret/secret.h"
#include "tests/app/app_fixture.h"
#include "tests/app/document_area.h"
#include "tests/app/test_childwin.h"

#include <QCoreApplication>
#include <QDialog>
#include <QDirIterator>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>

namespace qv::app {
namespace {

// The variable carries the shared home folder to the started process and also switches Serve on.
// An ordinary run of the tests leaves it unset, so Serve skips itself there.
constexpr const char* kPeerHome = "QV_PEER_HOME";

// std::endl flushes as well as ending the line. Standard output is a pipe here, and an answer left
// in the buffer would keep the parent waiting until its 60 seconds run out.
void reply(const QString& text) {
    std::cout << "@@R " << text.toStdString() << std::endl;
}

TBaseChildwin* active(test::TDocumentArea& area) { return area.host->ActiveDocumentWindow(); }

// Gives null for no window or no document. The rename and hangsave commands use the result
// unchecked, so they need an earlier open that succeeded.
documents::TBaseFile* fileOf(TBaseChildwin* w) {
    return w && w->Document() ? w->Document()->BaseFile() : nullptr;
}

// The program, driven by lines on its input: one answer line ("@@R ...") per command, each
// message box shown before it as "@@M text".
TEST(ProgramPeer, Serve) {
    const QString home = qEnvironmentVariable(kPeerHome);
    if (home.isEmpty())
        GTEST_SKIP() << "runs only as the second program of a test";
    // Both places are moved under the home before the program starts, so peers given the same home
    // share them.
    secret::setKeyFilePath(home + QStringLiteral("/config/secret.key"));
    registry::setRegistryFolder(home + QStringLiteral("/config/registry"));
    // Nobody can answer a box here, so each one is printed for the parent, which gathers it in
    // Messages(), and is answered with false.
    SetMessageAnswerer([](TMessageKind, const QString&, const QString& text) {
        std::cout << "@@M " << text.toStdString() << std::endl;
        return false;
    });
    ProgramHooks() = {};
    // With no document factory, the test window falls back on CreateFileDocument, so the peer
    // works on real documents.
    ChildDocumentFactory() = {};
    test::InstallTestWindowFactories();
    documents::RegisterDocumentClasses();
    // Must stay the same path as the fixture's programDir(), through which the tests find the
    // backup list and the run records.
    const QString programDir = home + QStringLiteral("/计价软件");
    TProgram program(programDir, programDir, programDir + QStringLiteral("/quantiva"));
    // A failed start leaves the test body before "ready" is sent. The parent's wait then ends
    // without that answer and Started() is false.
    ASSERT_TRUE(program.Start({QStringLiteral("quantiva")}));
    ClientSystem()->FBackupSetting = home + QStringLiteral("/备份");
    ClientSystem()->FAutoSaveTime = 0;
    QDir().mkpath(ClientSystem()->GetBackupDir());
    test::TDocumentArea area;
    area.OpenDocumentArea();
    // Sent last, so a TPeer whose Started() is true can take commands at once.
    reply(QStringLiteral("ready"));
    std::string line;
    // The loop ends at "quit" and also at the end of the input, and both ways lead to the normal
    // end below.
    while (std::getline(std::cin, line)) {
        const QString command = QString::fromStdString(line);
        const QString verb = command.section(QLatin1Char(' '), 0, 0);
        // Everything after the first space is the argument, later spaces included: "open /tmp/a
        // b.yss" gives the verb "open" and "/tmp/a b.yss". A bare "save" gives an empty argument.
        const QString arg = command.section(QLatin1Char(' '), 1);
        // No event loop runs while getline waits, so events left over from the last command are
        // handled here, before the next one acts.
        QCoreApplication::processEvents();
        if (verb == QLatin1String("open")) {
            const bool ok = area.routines->OpenDocumentFile(arg, false, false);
            // The result as 1 or 0, then the number of document windows: "1 1" for a first file
            // opened, "0 0" for one refused with no window left behind.
            reply(QStringLiteral("%1 %2").arg(ok).arg(area.host->DocumentWindows().size()));
        } else if (verb == QLatin1String("rename")) {
            TBaseChildwin* w = active(area);
            fileOf(w)->StructRoot()->View->Name = arg;
            // The name is changed directly in the model, past the window, so the window has to be
            // told that it is modified.
            w->SetModified(true);
            reply(QStringLiteral("1"));
        } else if (verb == QLatin1String("save")) {
            reply(QString::number(area.routines->SaveDocument(active(area))));
        } else if (verb == QLatin1String("backup")) {
            TBaseChildwin* w = active(area);
            QString written;
            QObject::connect(w, &TBaseChildwin::BackupFinished,
                             [&](bool ok, const QString& path) { written = ok ? path : QString(); });
            w->tmrautosaveTimer();
            // The backup has to be over before the answer, which is its path. A failed backup
            // answers with an empty text, and that fails the caller's isFile() check.
            w->WaitForBackup();
            reply(written);
        } else if (verb == QLatin1String("hangsave")) {
            // A save that stops for good once its new file is being written, for a kill.
            documents::TBaseFile* f = fileOf(active(area));
            // The answer goes out from inside the save, which then stays in this handler until the
            // process is killed. If the awaited caption does not come, the save ends and "not
            // hanging" fails the parent's check instead of leaving it to wait.
            f->OnSavefileing = [](void*, const QString& caption, bool) {
                if (caption == QStringLiteral("根结点")) {
                    reply(QStringLiteral("hanging"));
                    for (;;)
                        QThread::sleep(1);
                }
            };
            area.routines->SaveDocument(active(area));
            reply(QStringLiteral("not hanging"));
        } else if (verb == QLatin1String("offer")) {
            QStringList offered;
            const bool take = arg == QLatin1String("ok");
            // Stands in for the user: it notes the rows of the dialog's list, then accepts or
            // rejects as the command asked. It refers to locals of this branch, so it is removed
            // right after the offer.
            SetDialogAnswerer([&](QDialog* d) {
                if (auto* list = d->findChild<QListWidget*>())
                    for (int i = 0; i < list->count(); ++i)
                        offered << list->item(i)->text();
                return int(take ? QDialog::Accepted : QDialog::Rejected);
            });
            area.routines->OfferUnsavedBackups();
            SetDialogAnswerer({});
            // Names first, then the window count: "崩溃 windows=1" for one backup taken. With
            // nothing offered the text starts with a space, " windows=0", and the tests compare it
            // in that form.
            reply(offered.join(QLatin1Char(',')) + QStringLiteral(" windows=") +
                  QString::number(area.host->DocumentWindows().size()));
        } else if (verb == QLatin1String("quit")) {
            // No answer here: "bye" follows once the windows are closed and Finish() has run, so
            // the parent's Quit() covers the whole ending.
            break;
        } else {
            reply(QStringLiteral("unknown"));
        }
    }
    // A normal end: the windows go unsaved, then the program ends as it does.
    area.CloseDocumentArea();
    program.Finish();
    SetMessageAnswerer({});
    secret::setKeyFilePath(QString());
    registry::setRegistryFolder(QString());
    reply(QStringLiteral("bye"));
}

// One running program, seen from the test.
class TPeer {
public:
    // Starts this same executable with a filter that picks Serve alone, and returns when the peer
    // has answered or the wait has failed. Tests check Started() before they send anything.
    explicit TPeer(const QString& home) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QString::fromLatin1(kPeerHome), home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        FProcess.setProcessEnvironment(env);
        // Standard output belongs to the line protocol. Errors of the peer go straight to the
        // test's own error output, where they can be read.
        FProcess.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        FProcess.start(QCoreApplication::applicationFilePath(),
                       {QStringLiteral("--gtest_filter=ProgramPeer.Serve")});
        // The order matters: an answer is awaited only from a process that did start.
        FStarted = FProcess.waitForStarted(10000) && answer() == QStringLiteral("ready");
    }
    // Ends a peer that is still running when a failed ASSERT leaves the test early. After Quit()
    // or Kill() has ended the process there is nothing left to do.
    ~TPeer() {
        if (FProcess.state() != QProcess::NotRunning) {
            FProcess.kill();
            FProcess.waitForFinished(10000);
        }
    }
    bool Started() const { return FStarted; }
    // QProcess gives 0 once the process has ended, so the number has to be taken before Kill().
    qint64 Pid() const { return FProcess.processId(); }
    QString Send(const QString& command) {
        // Messages() thus holds what was shown during the latest command, not during earlier ones.
        FMessages.clear();
        FProcess.write((command + QLatin1Char('\n')).toUtf8());
        FProcess.waitForBytesWritten(10000);
        return answer();
    }
    // Ends the program normally.
    bool Quit() {
        const bool bye = Send(QStringLiteral("quit")) == QStringLiteral("bye");
        // The wait stands first so that it happens even when "bye" did not come. Success needs
        // both the answer and the end of the process.
        return FProcess.waitForFinished(30000) && bye;
    }
    // Ends it as a crash or a kill does: nothing of its own end runs.
    void Kill() {
        ::kill(pid_t(FProcess.processId()), SIGKILL);
        // Without this wait the test could look at the files, or start the next peer, while the
        // killed process still exists.
        FProcess.waitForFinished(10000);
    }
    const QStringList& Messages() const { return FMessages; }

private:
    // Reads up to the next answer line, gathering messages on the way and passing over other
    // output, such as the test runner's own lines. A silence of 60 seconds or a peer that ended
    // gives "<no answer>", which matches no expected answer.
    QString answer() {
        for (;;) {
            while (!FProcess.canReadLine())
                if (!FProcess.waitForReadyRead(60000))
                    return QStringLiteral("<no answer>");
            // Trimming takes off the line end but also the space of an empty answer, "@@R ", which
            // is why a bare "@@R" is accepted below.
            const QString line = QString::fromUtf8(FProcess.readLine()).trimmed();
            if (line.startsWith(QLatin1String("@@M ")))
                FMessages << line.mid(4);
            else if (line.startsWith(QLatin1String("@@R ")))
                return line.mid(4);
            else if (line == QLatin1String("@@R"))
                return QString();
        }
    }

    QProcess FProcess;
    bool FStarted = false;
    QStringList FMessages;
};

// Each peer gets the same temporary folder as its home, so they share one program folder, as two
// programs of one user do. This process handles project files too, so it registers the document
// classes for itself.
class TwoProgramsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(tmp.isValid());
        documents::RegisterDocumentClasses();
        QDir().mkpath(tmp.filePath(QStringLiteral("docs")));
    }
    QString programDir() const { return tmp.filePath(QStringLiteral("计价软件")); }
    QString listFile() const { return BackupListFileName(programDir()); }
    // Writes the project from the test's own process, with a root and one unit, so a file exists
    // before any peer runs.
    QString makeProject(const QString& name) {
        documents::TProjectFile file;
        file.StructRoot()->View->Name = QStringLiteral("示例工程");
        file.StructRoot()->AddStructNode(model::saUnit)->View->Name = QStringLiteral("单位工程");
        const QString path = tmp.filePath(QStringLiteral("docs/") + name);
        EXPECT_TRUE(file.SavetofileEx(path, documents::gcfileVersion, false, 0))
            << file.LastError.toStdString();
        return path;
    }
    // A failed load returns the error in angle brackets, so a comparison with the expected name
    // fails and shows the reason.
    static QString rootNameIn(const QString& path) {
        documents::TProjectFile file;
        if (!file.LoadfromfileEx(path, 1, false))
            return QStringLiteral("<") + file.LastError + QLatin1Char('>');
        return file.StructRoot()->View->GetName();
    }
    // A list that cannot be loaded reads as no names. An entry carries the file's name without its
    // ending: "崩溃" for "崩溃.yss".
    static QStringList listNames(const QString& file) {
        TBackupList list(file);
        QStringList names;
        if (list.Load())
            for (const TBackupList::TEntry& e : list.Entries())
                names << e.Name;
        return names;
    }
    // The work folders of a process in the system's temporary folder.
    static QStringList workFoldersOf(qint64 pid) {
        // The dash after the number keeps process 12 from matching the folders of process 123.
        return QDir(QDir::tempPath())
            .entryList({QStringLiteral("quantiva-%1-*").arg(pid)}, QDir::Dirs | QDir::Hidden);
    }
    // The temporary files of a save start with a dot, and QDir leaves such names out unless Hidden
    // is given.
    QStringList strayFilesIn(const QString& folder, const QString& pattern) const {
        return QDir(folder).entryList({pattern}, QDir::Files | QDir::Hidden);
    }

    QTemporaryDir tmp;
};

TEST_F(TwoProgramsTest, TheSecondProgramCannotOpenAFileTheFirstHolds) {
    const QString path = makeProject(QStringLiteral("共享.yss"));
    TPeer first(tmp.path());
    ASSERT_TRUE(first.Started());
    ASSERT_EQ(first.Send(QStringLiteral("open ") + path), QStringLiteral("1 1"));

    TPeer second(tmp.path());
    ASSERT_TRUE(second.Started());
    EXPECT_EQ(second.Send(QStringLiteral("open ") + path), QStringLiteral("0 0"));
    EXPECT_EQ(second.Messages(), QStringList{documents::TBaseFile::InUseMessage(path)});

    // The lock moves with the first program's saves to the file each save puts in place.
    ASSERT_EQ(first.Send(QStringLiteral("rename 第一次保存")), QStringLiteral("1"));
    ASSERT_EQ(first.Send(QStringLiteral("save")), QStringLiteral("1"));
    EXPECT_EQ(second.Send(QStringLiteral("open ") + path), QStringLiteral("0 0"));
    // The first save replaced the file that was opened, this one replaces a file that a save put
    // there. The lock has to follow both times.
    ASSERT_EQ(first.Send(QStringLiteral("rename 第二次保存")), QStringLiteral("1"));
    ASSERT_EQ(first.Send(QStringLiteral("save")), QStringLiteral("1"));
    EXPECT_EQ(rootNameIn(path), QStringLiteral("第二次保存"));

    // Once the first program let the file go, the second opens it.
    ASSERT_TRUE(first.Quit());
    EXPECT_EQ(second.Send(QStringLiteral("open ") + path), QStringLiteral("1 1"));
    // Send() cleared the earlier refusal, so an empty list means that this open showed no message.
    EXPECT_TRUE(second.Messages().isEmpty()) << second.Messages().join(QLatin1Char('|')).toStdString();
    ASSERT_TRUE(second.Quit());
}

TEST_F(TwoProgramsTest, BackupListLinesOfAKilledProgramSurviveOthersAndAreOfferedUntilTaken) {
    const QString path = makeProject(QStringLiteral("崩溃.yss"));
    // Held by pointer because this peer outlives the second one's block and is then killed and
    // destroyed in the middle of the test.
    auto first = std::make_unique<TPeer>(tmp.path());
    ASSERT_TRUE(first->Started());
    ASSERT_EQ(first->Send(QStringLiteral("open ") + path), QStringLiteral("1 1"));
    ASSERT_EQ(first->Send(QStringLiteral("rename 未保存的修改")), QStringLiteral("1"));
    const QString backup = first->Send(QStringLiteral("backup"));
    ASSERT_TRUE(QFileInfo(backup).isFile()) << backup.toStdString();
    ASSERT_EQ(listNames(listFile()), QStringList{QStringLiteral("崩溃")});

    {
        // A second program that starts and ends while the first runs offers nothing of the
        // first's and leaves its line alone.
        TPeer second(tmp.path());
        ASSERT_TRUE(second.Started());
        EXPECT_EQ(second.Send(QStringLiteral("offer ok")), QStringLiteral(" windows=0"));
        ASSERT_TRUE(second.Quit());
    }
    EXPECT_EQ(listNames(listFile()), QStringList{QStringLiteral("崩溃")});

    const qint64 killed = first->Pid();
    // Makes sure there is something to clean, as the later check for an empty list would otherwise
    // prove nothing.
    ASSERT_FALSE(workFoldersOf(killed).isEmpty());
    first->Kill();
    first.reset();
    ASSERT_FALSE(workFoldersOf(killed).isEmpty());  // the killed run's work copy is still there

    {
        // The next start cleans what the killed run left and offers its work; a Cancel keeps
        // the offer for the next start.
        TPeer third(tmp.path());
        ASSERT_TRUE(third.Started());
        // Checked before any command is sent, so the start itself did the cleaning.
        EXPECT_TRUE(workFoldersOf(killed).isEmpty());
        EXPECT_EQ(third.Send(QStringLiteral("offer cancel")), QStringLiteral("崩溃 windows=0"));
        ASSERT_TRUE(third.Quit());
    }
    EXPECT_EQ(listNames(listFile()), QStringList{QStringLiteral("崩溃")});
    {
        TPeer fourth(tmp.path());
        ASSERT_TRUE(fourth.Started());
        EXPECT_EQ(fourth.Send(QStringLiteral("offer ok")), QStringLiteral("崩溃 windows=1"));
        ASSERT_TRUE(fourth.Quit());
    }
    // Taken: offered no more, and the list is gone with its last line.
    EXPECT_FALSE(QFileInfo::exists(listFile()));
    // No run record may remain, neither of the peers that quit nor of the killed one.
    EXPECT_TRUE(strayFilesIn(RunRecordFolder(programDir()), QStringLiteral("*.run")).isEmpty());
}

TEST_F(TwoProgramsTest, AKilledSaveLeavesTheFileAndItsTemporaryGoesAtTheNextStart) {
    const QString path = makeProject(QStringLiteral("保存中.yss"));
    const QByteArray before = test::readAll(path);
    {
        TPeer program(tmp.path());
        ASSERT_TRUE(program.Started());
        ASSERT_EQ(program.Send(QStringLiteral("open ") + path), QStringLiteral("1 1"));
        ASSERT_EQ(program.Send(QStringLiteral("rename 写了一半")), QStringLiteral("1"));
        ASSERT_EQ(program.Send(QStringLiteral("hangsave")), QStringLiteral("hanging"));
        // While the save hangs, its new content stands in one separate file beside the document.
        EXPECT_EQ(strayFilesIn(QFileInfo(path).absolutePath(), QStringLiteral(".~qv*.new")).size(), 1);
        program.Kill();
    }
    // Compared byte for byte: a save cut off in the middle must not have touched the document.
    EXPECT_EQ(test::readAll(path), before);
    ASSERT_EQ(strayFilesIn(QFileInfo(path).absolutePath(), QStringLiteral(".~qv*.new")).size(), 1);
    {
        TPeer next(tmp.path());
        ASSERT_TRUE(next.Started());
        // Looked for before the open below, so it is the start that removes the file, not the
        // opening of the document.
        EXPECT_TRUE(strayFilesIn(QFileInfo(path).absolutePath(), QStringLiteral(".~qv*.new")).isEmpty());
        // And the file, no longer held by anyone, opens.
        EXPECT_EQ(next.Send(QStringLiteral("open ") + path), QStringLiteral("1 1"));
        ASSERT_TRUE(next.Quit());
    }
}

}  // namespace
}  // namespace qv::app
