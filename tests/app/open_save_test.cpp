/*
 * Runs document opening, preparing, saving, restoring and password handling through the routines
 * object, using files on disk and, for the most part, fake documents. A test first scripts the
 * user: save names, yes/no answers, a dialog answerer or one of the OpenSaveHooks. It then calls a
 * routine and checks the recorded messages, the window count, the active window and the files
 * written. The hooks, the dialog answerer and the document factory are reached through free
 * functions, so they are state outside the fixture, and a script has to be in place before the
 * call it serves and replaced when the next call needs another.
 */
#include "app/windows/auto_save_thread.h"
#include "app/frame/open_save.h"
#include "app/windows/set_password_dlg.h"
#include "tests/app/childwin_fixture.h"
#include "tests/app/document_area.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

// The document area is a protected base, which keeps its members usable in the test bodies, since
// each TEST_F body is a class derived from this one. The save dialog is replaced by a hook that
// records the question and hands back a prepared answer, so no file dialog blocks a run.
class OpenSaveTest : public test::ChildwinTest, protected test::TDocumentArea {
protected:
    void SetUp() override {
        ChildwinTest::SetUp();
        OpenDocumentArea();
        // A widget counts as visible when its ancestors are shown too, so the checks of
        // pnlBaseClient->isVisible() need the main window on screen.
        main->show();
        // The hook holds a pointer to this fixture and must not outlive it; TearDown replaces it.
        OpenSaveHooks().AskSaveFileName = [this](const QString& ext, const QString& filter,
                                                 const QString& proposed, const QString&) {
            askedExt = ext;
            askedFilter = filter;
            proposedNames << proposed;
            return saveAnswer;
        };
    }
    void TearDown() override {
        // Assigning a fresh object drops all hooks at once, including those a test body set with
        // references to its own locals, which are gone by now. Doing it before the area closes
        // means the closing cannot call one of them.
        OpenSaveHooks() = TOpenSaveHooks();
        CloseDocumentArea();
        ChildwinTest::TearDown();
    }
    int windowCount() const { return host->DocumentWindows().size(); }
    // The answerer stays installed until it is replaced, so it serves later dialogs as well. It
    // captures the text by value because it runs after this method has returned. A dialog without
    // a line edit is accepted unchanged.
    void typePassword(const QString& text) {
        SetDialogAnswerer([text](QDialog* d) {
            if (auto* edit = d->findChild<QLineEdit*>())
                edit->setText(text);
            return int(QDialog::Accepted);
        });
    }

    // What the save dialog returns. An empty name stands for a user who cancelled.
    QString saveAnswer;
    // Gets one entry per question, so its size also tells how often the save dialog was asked for.
    QStringList proposedNames;
    // These hold the latest question; an earlier one is overwritten.
    QString askedExt, askedFilter;
};

// The program's edition must be contained in the file's code, not the other way round: "-GD" is
// asked about when the edition is "GD13", because "GD13" does not occur in "-GD". The comparison
// ignores case, so "gd13" is found in "quantivaGD13".
TEST(EditionQuestion, AskedOnlyForForeignEditions) {
    struct Case {
        const char* code;
        const char* appvind;
        // Single letters the program also accepts, compared with the first letter of the code in
        // either case: "zx" accepts "ZJ10" through its Z, and "Q" accepts "quantivaZJ10".
        const char* appcind;
        bool asked;
    } cases[] = {
        {"", "GD13", "G", false},          // no code
        {"XX@@GD", "GD13", "", false},     // marked as fitting every edition
        {"-GD", "", "", false},            // "-" codes with no edition of the program
        {"ZJ10", "", "", true},
        {"ZJ10", "", "zx", false},         // its letter is accepted
        {"quantivaGD13", "gd13", "", false},  // the program's edition is part of the code
        {"quantivaZJ10", "GD13", "", true},
        {"quantivaZJ10", "GD13", "Q", false},
        {"-GD", "GD13", "", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NeedsEditionQuestion(QString::fromUtf8(c.code), QString::fromUtf8(c.appvind),
                                       QString::fromUtf8(c.appcind)),
                  c.asked)
            << c.code << " " << c.appvind << " " << c.appcind;
}

// Kind 1 gets its window from the project factory and kinds 2 to 4 share the library factory, so
// the window's DocumentKind is checked as well: the factory name alone cannot tell those three
// apart.
TEST_F(OpenSaveTest, OpensAWindowOfTheFilesKindAndReusesAnOpenOne) {
    struct Case {
        int kind;
        const char* factory;  // the factory that made the window
    } cases[] = {{1, "project"}, {2, "library"}, {3, "library"}, {4, "library"}};
    for (const Case& c : cases) {
        const QString file = makeFile(QStringLiteral("Doc.") + DocumentExtForKind(c.kind), c.kind,
                                      {QStringLiteral("内容")});
        ASSERT_TRUE(routines->OpenDocumentFile(file, false, false)) << c.kind;
        TBaseChildwin* w = host->ActiveDocumentWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->objectName(), QLatin1String(c.factory));
        EXPECT_EQ(w->DocumentKind, c.kind);
        EXPECT_EQ(w->FileName, file);
        EXPECT_EQ(doc(w)->Lines, QStringList{QStringLiteral("内容")});
        EXPECT_TRUE(w->pnlBaseClient->isVisible());
    }
    EXPECT_EQ(windowCount(), 4);
    const QString first = docPath(QStringLiteral("Doc.yss"));
    // Makes the window opened last the active one. Without this step the check that Doc.yss has
    // come forward could not be told from a window that had been in front all along.
    area->setActiveSubWindow(area->subWindowList().last());
    // The same path in other letters only brings its window forward.
    EXPECT_TRUE(routines->OpenDocumentFile(docPath(QStringLiteral("DOC.YSS")), false, false));
    EXPECT_EQ(windowCount(), 4);
    // The window keeps the spelling it was first opened with; "DOC.YSS" served just to find it.
    EXPECT_EQ(host->ActiveDocumentWindow()->FileName, first);
    EXPECT_TRUE(messages.isEmpty());
}

// The file is a good one and is written before the factories go, so the missing factory is the one
// reason left for the refusal.
TEST_F(OpenSaveTest, AKindWithoutItsWindowOpensNothing) {
    const QString file = makeFile(QStringLiteral("Doc.yss"), 1, {QStringLiteral("内容")});
    test::RemoveWindowFactories();
    EXPECT_FALSE(routines->OpenDocumentFile(file, false, false));
    EXPECT_EQ(windowCount(), 0);
}

TEST_F(OpenSaveTest, RefusalsBeforeAnyWindowIsMade) {
    test::writeAll(docPath(QStringLiteral("坏.yss")), "no compound file");
    // Carries two obstacles, a too high version and a password. The version has to be checked
    // first, since a password dialog would run into the failing answerer below.
    const QString newer = makeFile(QStringLiteral("新.yss"), 1, {}, [](documents::TVersion& v) {
        v.readfilever = 140;
        v.OpenPassword = QStringLiteral("pw");
    });
    // The header is readable but kind 5 has no document window, which is the silent refusal in the
    // table.
    const QString other = makeFile(QStringLiteral("其他.yss"), 5, {});
    struct Case {
        QString path;
        const char* message;  // empty: refused silently
        const char* caption;
    } cases[] = {
        {docPath(QStringLiteral("坏.yss")), "文件格式损坏，无法打开。", "打开"},
        // Refused before the password is asked.
        {newer, "不能打开高版本的文件，请升级你的软件。", "错误提示"},
        {other, "", ""},
    };
    for (const Case& c : cases) {
        // Cleared for each case so that value(0) is this case's first message. On an empty list
        // value(0) gives an empty string, which lets the silent case go through the same checks
        // without an index error.
        messages.clear();
        captions.clear();
        SetDialogAnswerer([](QDialog*) {
            ADD_FAILURE() << "no dialog expected";
            return int(QDialog::Rejected);
        });
        EXPECT_FALSE(routines->OpenDocumentFile(c.path, false, false));
        SetDialogAnswerer({});
        // The kept text comes first; the file and the cause follow it.
        EXPECT_EQ(messages.value(0).section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.message));
        EXPECT_EQ(captions.value(0), QString::fromUtf8(c.caption));
    }
    EXPECT_EQ(windowCount(), 0);
}

TEST_F(OpenSaveTest, EditionQuestionAndOpenPassword) {
    // "GD13" does not occur in "quantivaZJ10", so opening this file raises the edition question
    // before the password is asked for.
    system->FAppVInd = QStringLiteral("GD13");
    const QString file = makeFile(QStringLiteral("浙江.yss"), 1, {}, [](documents::TVersion& v) {
        v.TemplateMark = QStringLiteral("quantivaZJ10");
        v.OpenPassword = PasswordForStorage(QStringLiteral("MiMa"));
    });
    // Answering no ends the open at the first question. No password answer has been scripted at
    // this point, so the order of the two questions matters here.
    answers = {false};
    EXPECT_FALSE(routines->OpenDocumentFile(file, false, false));
    EXPECT_EQ(messages.value(0),
              QStringLiteral("当前打开文件与软件主程序版本不符（如10定额软件打开03定额工程），是否强制打开。"));
    answers = {true};
    typePassword(QStringLiteral("wrong"));
    EXPECT_FALSE(routines->OpenDocumentFile(file, false, false));
    // Two attempts have asked the edition question once each, which makes two messages; a message
    // about the password would be the third.
    EXPECT_EQ(messages.size(), 2);  // a wrong password ends without a message
    answers = {true};
    // The stored password was made from "MiMa". It is matched without regard to case, so "MIMA"
    // opens the file.
    typePassword(QStringLiteral("MIMA"));
    EXPECT_TRUE(routines->OpenDocumentFile(file, false, false));
    SetDialogAnswerer({});
    EXPECT_EQ(windowCount(), 1);
}

TEST_F(OpenSaveTest, AFailedLoadLeavesNoWindowUnlessOpenedAsDamaged) {
    const QString file = makeFile(QStringLiteral("损.qds"), 2, {});
    ChildDocumentFactory() = [](int kind) {
        auto d = std::make_unique<test::TFakeDocument>(kind);
        d->Record.FileType = model::TFileType(kind);
        return d;
    };
    // A document that cannot read the file it was given.
    ChildDocumentFactory() = [](int kind) -> std::unique_ptr<IChildDocument> {
        // The file on disk has a good header, so the open gets as far as creating a document, and
        // the failure comes from the body. This load fails whatever flags it is given, so it fails
        // in the open as damaged too.
        struct TBroken : test::TFakeDocument {
            using TFakeDocument::TFakeDocument;
            bool LoadFile(const QString&, bool, bool, QString* error) override {
                *error = QStringLiteral("流损坏");
                return false;
            }
        };
        return std::make_unique<TBroken>(kind);
    };
    EXPECT_FALSE(routines->OpenDocumentFile(file, false, false));
    // The message has three lines: the general text, the path with native separators, and the
    // cause, which is the error string the document's LoadFile filled in.
    EXPECT_EQ(messages.value(0), QStringLiteral("打开文件出错，请在文件菜单下尝试恢复备份文件\n文件：") +
                                     QDir::toNativeSeparators(file) + QStringLiteral("\n原因：流损坏"));
    EXPECT_EQ(captions.value(0), QStringLiteral("打开"));
    // The window had to exist for the document to load into it, so a failed open must also take it
    // away again.
    EXPECT_EQ(windowCount(), 0);
    // The third argument opens the file as damaged. The load fails just as before, but now the
    // window stays and the call reports success.
    EXPECT_TRUE(routines->OpenDocumentFile(file, false, true));
    EXPECT_EQ(windowCount(), 1);
}

// A window prepared ahead (while the splash waits) is the one its open shows; a file whose
// open would ask or tell something first is left to the usual road, which asks or tells it at
// the open as always. Preparing shows nothing.
TEST_F(OpenSaveTest, APreparedOpenIsTakenByItsOpenAndAnythingToAskWaitsForTheOpen) {
    // Makes the file marked "quantivaZJ10" in the table a foreign one, so its open has an edition
    // question to ask.
    system->FAppVInd = QStringLiteral("GD13");
    test::writeAll(docPath(QStringLiteral("坏.yss")), "no compound file");
    // A file that opens need not be one that can be prepared: the password file and the cloud file
    // both open, yet they have something to ask or tell and are left alone while preparing. The
    // foreign edition counts as refused because no yes is queued for its question.
    struct Case {
        QString path;
        const char* message;  // the first message of the open; empty: none
        const char* password;
        bool opens;
        bool prepared;  // the open takes a window built while preparing
    } cases[] = {
        {makeFile(QStringLiteral("好.yss"), 1, {QStringLiteral("内容")}), "", "", true, true},
        {docPath(QStringLiteral("坏.yss")), "文件格式损坏，无法打开。", "", false, false},
        {makeFile(QStringLiteral("新.yss"), 1, {}, [](documents::TVersion& v) { v.readfilever = 140; }),
         "不能打开高版本的文件，请升级你的软件。", "", false, false},
        {makeFile(QStringLiteral("浙江.yss"), 1, {}, [](documents::TVersion& v) { v.TemplateMark = QStringLiteral("quantivaZJ10"); }),
         "当前打开文件与软件主程序版本不符（如10定额软件打开03定额工程），是否强制打开。", "", false, false},
        {makeFile(QStringLiteral("密.yss"), 1, {QStringLiteral("密")}, [](documents::TVersion& v) { v.OpenPassword = PasswordForStorage(QStringLiteral("MiMa")); }),
         "", "MIMA", true, false},
        {makeFile(QStringLiteral("云.yss"), 1, {QStringLiteral("云")}, [](documents::TVersion& v) { v.IsCloudProject = true; }),
         "你打开离线Tesmor云工程文件，请登录Tesmor云服务器及时保存修改内容。", "", true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        // The cases are told apart by how many documents get built. The good file gives +1 while
        // preparing and still +1 after the open, so the open took the prepared one. The password
        // file gives +0 and then +1. The damaged file stays at +0 throughout.
        const qsizetype made = created.size();
        SetDialogAnswerer([](QDialog*) {
            ADD_FAILURE() << "no dialog while preparing";
            return int(QDialog::Rejected);
        });
        routines->PrepareDocumentFile(c.path);
        // Takes the failing answerer away before the open, where a dialog is allowed again.
        SetDialogAnswerer({});
        EXPECT_TRUE(messages.isEmpty());
        EXPECT_EQ(windowCount(), 0);
        EXPECT_EQ(created.size(), made + (c.prepared ? 1 : 0));
        // Tests the first character, so an empty password installs no answerer.
        if (*c.password)
            typePassword(QString::fromUtf8(c.password));
        EXPECT_EQ(routines->OpenDocumentFile(c.path, false, false), c.opens);
        SetDialogAnswerer({});
        EXPECT_EQ(messages.value(0).section(QLatin1Char('\n'), 0, 0), QString::fromUtf8(c.message));
        // The window is the one built while preparing, with what the usual road gives it.
        EXPECT_EQ(created.size(), made + (c.opens ? 1 : 0));
        // A refused file has no window to look at or to close.
        if (!c.opens)
            continue;
        TBaseChildwin* w = host->ActiveDocumentWindow();
        ASSERT_TRUE(w);
        EXPECT_EQ(w->FileName, c.path);
        EXPECT_EQ(doc(w)->Lines, test::readDocumentLines(c.path));
        EXPECT_TRUE(w->pnlBaseClient->isVisible());
        area->closeAllSubWindows();
        // A closed window is deleted later, through a posted event. No event loop runs here, so
        // the deferred deletions are delivered by hand; otherwise this window would still be
        // counted in the next case.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ASSERT_EQ(windowCount(), 0);
    }
}

// A load that fails while preparing is reported by the open, as the usual road reports it; a
// prepared window that is dropped leaves the open to build its own.
TEST_F(OpenSaveTest, APreparedOpenThatFailedReportsAtTheOpenAndADroppedOneIsBuiltAgain) {
    const QString file = makeFile(QStringLiteral("损.yss"), 1, {QStringLiteral("内容")});
    // The factory captures this by reference and reads it at the moment it builds a document, so
    // changing it later affects the documents built from then on. A document already built keeps
    // its own Fail.
    bool broken = true;
    ChildDocumentFactory() = [&broken, this](int kind) -> std::unique_ptr<IChildDocument> {
        struct TBroken : test::TFakeDocument {
            using TFakeDocument::TFakeDocument;
            bool Fail = true;
            bool LoadFile(const QString& path, bool untitled, bool damaged, QString* error) override {
                // With Fail off the document behaves like the plain fake one, which lets a single
                // factory serve both halves of the test.
                if (!Fail)
                    return TFakeDocument::LoadFile(path, untitled, damaged, error);
                *error = QStringLiteral("流损坏");
                return false;
            }
        };
        auto d = std::make_unique<TBroken>(kind);
        d->Fail = broken;
        // This factory replaces the one that was counting, so it must add its documents to the
        // list itself. The list holds plain pointers that keep nothing alive; count its entries,
        // but do not follow those of documents that were dropped.
        created.append(d.get());
        return d;
    };
    routines->PrepareDocumentFile(file);
    EXPECT_TRUE(messages.isEmpty());
    EXPECT_FALSE(routines->OpenDocumentFile(file, false, false));
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(messages.value(0).section(QLatin1Char('\n'), 0, 0), QStringLiteral("打开文件出错，请在文件菜单下尝试恢复备份文件"));
    EXPECT_TRUE(messages.value(0).contains(QDir::toNativeSeparators(file)));
    // Still one document: the open reports the failure found while preparing and does not load the
    // file a second time.
    EXPECT_EQ(created.size(), 1);
    EXPECT_EQ(windowCount(), 0);

    broken = false;
    routines->PrepareDocumentFile(file);
    routines->DropPreparedDocument();
    EXPECT_TRUE(routines->OpenDocumentFile(file, false, false));
    // One document from the failed preparation, one prepared and then dropped, and one built by
    // the open itself make three.
    EXPECT_EQ(created.size(), 3);
    EXPECT_EQ(windowCount(), 1);
}

TEST_F(OpenSaveTest, SaveOfANewDocumentProposesTheRootNameAndAPlainSaveKeepsAHistoryCopy) {
    TBaseChildwin* w = routines->NewBlankDocument(1);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->FileName, QStringLiteral("未命名.yss"));
    // Line breaks and tabs cannot go into a file name. The proposal below is this text with the
    // CR, LF and tab removed and the pieces joined without a space.
    doc(w)->RootText = QStringLiteral("教学楼\r\n一期\t工程");
    doc(w)->Edit(QStringLiteral("一"));

    // An empty answer makes the save return false, and the document has to stay modified.
    saveAnswer.clear();  // cancelled
    EXPECT_FALSE(routines->actfile_saveExecute());
    EXPECT_EQ(proposedNames.value(0), QStringLiteral("教学楼一期工程"));
    EXPECT_EQ(askedExt, QStringLiteral("yss"));
    EXPECT_EQ(askedFilter, QStringLiteral("工程项目(*.yss)"));
    EXPECT_TRUE(w->IsModified());

    // docPath of an empty name is the documents folder itself. No file has been made in this test,
    // so the folder is created before the save writes into it.
    QDir().mkpath(docPath(QString()));
    saveAnswer = docPath(QStringLiteral("教学楼.yss"));
    ASSERT_TRUE(routines->actfile_saveExecute());
    EXPECT_EQ(w->FileName, saveAnswer);
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(host->RecentFiles.value(0), saveAnswer);
    // History copies go into a folder named after the file without its extension.
    const QString history = backupDir() + QStringLiteral("/计价软件/教学楼");
    EXPECT_FALSE(QDir(history).exists());  // the first save under a name keeps no history

    doc(w)->Edit(QStringLiteral("二"));
    ASSERT_TRUE(routines->actfile_saveExecute());
    doc(w)->Edit(QStringLiteral("三"));
    ASSERT_TRUE(routines->actfile_saveExecute());
    // The two entries are the cancelled save and the first successful one; the two saves after
    // that went straight to the known path.
    EXPECT_EQ(proposedNames.size(), 2);  // a saved document is not asked for a name
    const QStringList copies = QDir(history).entryList(QDir::Files);
    // Two saves within one minute leave one copy (unless the minute turned in between).
    ASSERT_GE(copies.size(), 1);
    ASSERT_LE(copies.size(), 2);
    // The stamp goes on to the minute, but the comparison stops at the day so that a minute
    // passing during the test does no harm.
    EXPECT_TRUE(copies.last().startsWith(QStringLiteral("教学楼(") +
                                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd"))));
    EXPECT_TRUE(copies.last().endsWith(QStringLiteral(").yss")));
    // entryList sorts by name and the stamp runs from year to minute, so last() is the newest
    // copy. It already holds the line of the third save: a copy shows the file after saving, not
    // the state before it.
    EXPECT_EQ(test::readDocumentLines(history + QLatin1Char('/') + copies.last()).last(),
              QStringLiteral("三"));
}

TEST_F(OpenSaveTest, SaveAsTakesTheNewPathWithoutHistory) {
    const QString file = makeFile(QStringLiteral("原名.qds"), 2, {});
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    // A backup entry under the old name. Saving under a new name has to remove it, or the next
    // start could offer a backup for a name this document no longer has; the empty list at the end
    // checks that.
    PutBackupEntry(BackupListFileName(programDir()), QStringLiteral("原名"), QStringLiteral("/b/x"));
    saveAnswer = docPath(QStringLiteral("另存.qds"));
    ASSERT_TRUE(routines->actfile_savetoExecute());
    EXPECT_EQ(proposedNames.value(0), QStringLiteral("原名"));
    EXPECT_EQ(askedFilter, QStringLiteral("清单库(*.qds)"));
    EXPECT_EQ(w->FileName, saveAnswer);
    // The new path has no earlier state to keep, so not even the history folder is created.
    EXPECT_FALSE(QDir(backupDir() + QStringLiteral("/计价软件")).exists());
    TBackupList list(BackupListFileName(programDir()));
    ASSERT_TRUE(list.Load());
    EXPECT_TRUE(list.Entries().isEmpty());
}

TEST_F(OpenSaveTest, SaveForAnOlderVersionWritesACopyAndKeepsTheDocumentsState) {
    const QString file = makeFile(QStringLiteral("定额.deks"), 3, {});
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    doc(w)->Edit(QStringLiteral("改"));
    // The hook reads this by reference, so the test changes the chosen version between calls
    // without installing a new hook.
    int offered = 0;
    // Stands in for the version dialog: it writes the version through its reference, and returning
    // true means that the user confirmed.
    OpenSaveHooks().ChooseSaveVersion = [&](const documents::TVersion&, int& version) {
        version = offered;
        return true;
    };
    offered = 60;  // too old for a library: nothing happens, nothing is said
    EXPECT_FALSE(routines->actfile_savetobyversionExecute());
    EXPECT_TRUE(messages.isEmpty());
    // The version is judged before a file name is asked for, so a refused one does not reach the
    // save dialog.
    EXPECT_TRUE(proposedNames.isEmpty());

    offered = 120;
    saveAnswer = docPath(QStringLiteral("定额-V120.deks"));
    ASSERT_TRUE(routines->actfile_savetobyversionExecute());
    // The proposal is the file's name with "-V" and the chosen version put before the extension.
    EXPECT_EQ(proposedNames.value(0), QStringLiteral("定额-V120.deks"));
    EXPECT_EQ(messages.value(0), QStringLiteral("另存低版本成功，切记另存为低版本的工程必须重新计算。"));
    documents::TVersion v;
    // Reads the header back from the written copy, which shows that the lower version is in the
    // file and not just in memory.
    ASSERT_TRUE(v.LoadfromStroageFile(saveAnswer));
    EXPECT_EQ(v.readfilever, 120);
    // Unlike a save under another name, the window stays with its original file.
    EXPECT_EQ(w->FileName, file);
    EXPECT_TRUE(w->IsModified());  // its own changes are still unsaved
    // Written as a normal save (a complete file with its data index), not as a backup.
    EXPECT_EQ(doc(w)->SavedModes.value(0, -1), 0);

    // In the check state the document is not being edited. This is refused with a message, whereas
    // the too old version above was refused in silence.
    doc(w)->Record.StatusMod = documents::fstCheck;
    EXPECT_FALSE(routines->actfile_savetobyversionExecute());
    EXPECT_EQ(messages.last(), QStringLiteral("工程在编辑状态下才能另存低版本"));
}

TEST_F(OpenSaveTest, NewFromATemplateOpensAnUntitledCopy) {
    const QString tpl = makeFile(QStringLiteral("模板.yss"), 1, {QStringLiteral("模板内容")});
    TBaseChildwin* w = routines->NewFromTemplate(tpl);
    ASSERT_TRUE(w);
    // The window must not carry the template's name, or a plain save would write over the
    // template.
    EXPECT_EQ(w->FileName, QStringLiteral("未命名.yss"));
    EXPECT_EQ(doc(w)->Lines, QStringList{QStringLiteral("模板内容")});
    EXPECT_EQ(doc(w)->Record.CreatedByVersion, system->GetVersionText());
    EXPECT_TRUE(QDir(system->GetTempDir()).entryList(QDir::Files).isEmpty());  // copy deleted

    // A library can be opened as a document, but it is not accepted as a template for a new one.
    // The message names the file.
    const QString lib = makeFile(QStringLiteral("库模板.qds"), 2, {});
    EXPECT_FALSE(routines->NewFromTemplate(lib));
    EXPECT_EQ(messages.value(0), QStringLiteral("文件类型出错，不能新建\n文件：") + QDir::toNativeSeparators(lib));
    EXPECT_EQ(captions.value(0), QStringLiteral("新建"));
}

TEST_F(OpenSaveTest, ClosingTheDocumentWindowWithAFailingSaveKeepsIt) {
    const QString file = makeFile(QStringLiteral("关闭.yss"), 1, {});
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    // A QPointer becomes null when the window is deleted, so the test can ask whether the window
    // survived without touching freed memory.
    QPointer<TBaseChildwin> w = host->ActiveDocumentWindow();
    doc(w)->Edit(QStringLiteral("未保存"));
    doc(w)->FailSave = true;
    // Yes to the question whether to save, which leads the closing into the failing save.
    SetDialogAnswerer([](QDialog*) { return int(QMessageBox::Yes); });
    area->closeAllSubWindows();
    SetDialogAnswerer({});
    // Delivers pending deletions first. Without this, a window wrongly on its way out would still
    // look alive in the next check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(w);
    EXPECT_EQ(windowCount(), 1);
    EXPECT_EQ(messages.value(0), QStringLiteral("保存失败：磁盘已满"));
    EXPECT_TRUE(w->IsModified());

    // The same closing again with a working save: now the window goes, and the edit is in the
    // file.
    doc(w)->FailSave = false;
    SetDialogAnswerer([](QDialog*) { return int(QMessageBox::Yes); });
    area->closeAllSubWindows();
    SetDialogAnswerer({});
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(w);
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(test::readDocumentLines(file), QStringList{QStringLiteral("未保存")});
}

TEST_F(OpenSaveTest, BackupsOfACrashedRunAreOfferedOnceAndOpenUntitled) {
    // A run edits a document; its backup is written and listed; then the run ends without
    // closing the window (a crash leaves the list behind).
    const QString file = makeFile(QStringLiteral("崩溃.yss"), 1, {QStringLiteral("旧")});
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    doc(w)->Edit(QStringLiteral("崩溃前的修改"));
    // Calls the timer's handler directly, so the test does not wait for the interval to pass.
    w->tmrautosaveTimer();
    // The backup is written in the background. Reading the list before it has finished could miss
    // the entry.
    w->WaitForBackup();
    const QString listFile = BackupListFileName(programDir());
    TBackupList list(listFile);
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Entries().size(), 1);
    const QString backup = list.Entries()[0].Path;
    delete w;  // no close: the entry stays as a crash leaves it
    ASSERT_EQ(windowCount(), 0);
    // Another name pointing at the same copy, and an entry whose copy is gone.
    list.Load();
    list.PutFirst(QStringLiteral("同一备份"), backup);
    // The list now reads: the missing copy, the second name, the original name. The first is left
    // out because its file does not exist, and the last because its path was already met under the
    // second name, so one entry is offered.
    list.PutFirst(QStringLiteral("没了"), backupDir() + QStringLiteral("/没了(1).yss_bak"));
    ASSERT_TRUE(list.Save());

    QStringList offered;
    SetDialogAnswerer([&](QDialog* d) {
        auto* dlg = qobject_cast<TResumeFilesDlg*>(d);
        EXPECT_TRUE(dlg);
        // EXPECT_TRUE does not end the lambda, so this return keeps the code below from using a
        // null pointer when another dialog appears.
        if (!dlg)
            return int(QDialog::Rejected);
        EXPECT_EQ(dlg->windowTitle(), QStringLiteral("文件恢复"));
        for (int i = 0; i < dlg->lstFiles->count(); ++i)
            offered << dlg->lstFiles->item(i)->text();
        // OK is pressed without choosing a row first, so the file must already be selected when
        // the dialog opens.
        dlg->btnOK->click();
        return dlg->result();
    });
    routines->OfferUnsavedBackups();
    SetDialogAnswerer({});
    EXPECT_EQ(offered, QStringList{QStringLiteral("同一备份")});
    // The list is removed once it has been offered, which is why the second call below finds
    // nothing.
    EXPECT_FALSE(QFileInfo::exists(listFile));
    ASSERT_EQ(windowCount(), 1);
    TBaseChildwin* restored = host->ActiveDocumentWindow();
    EXPECT_EQ(restored->FileName, QStringLiteral("未命名.yss"));
    // The restored content exists in no file the user has saved, so the window must count as
    // modified.
    EXPECT_TRUE(restored->IsModified());
    EXPECT_EQ(doc(restored)->Lines, (QStringList{QStringLiteral("旧"), QStringLiteral("崩溃前的修改")}));

    // Read once: the next start has nothing to offer.
    SetDialogAnswerer([](QDialog*) {
        ADD_FAILURE() << "offered twice";
        return int(QDialog::Rejected);
    });
    routines->OfferUnsavedBackups();
    SetDialogAnswerer({});
}

TEST_F(OpenSaveTest, RecentFilesOpenExistingEntriesAndClear) {
    const QString file = makeFile(QStringLiteral("最近.cls"), 4, {});
    system->FRecentFiles = {docPath(QStringLiteral("不存在.yss")), file};
    // An entry whose file is gone is passed over without a message and without a window.
    routines->tbxmrlstHistoryFileClick(docPath(QStringLiteral("不存在.yss")));
    EXPECT_EQ(windowCount(), 0);
    EXPECT_TRUE(messages.isEmpty());
    routines->tbxmrlstHistoryFileClick(file);
    EXPECT_EQ(windowCount(), 1);
    EXPECT_TRUE(routines->HasRecentFiles());
    answers = {true};
    routines->actFile_ClearHistoryFileExecute();
    EXPECT_EQ(messages.value(0), QStringLiteral("是否清空最近使用的文件?"));
    EXPECT_FALSE(routines->HasRecentFiles());
    EXPECT_TRUE(host->RecentFiles.isEmpty());
    // A second settings object on the same folders reads from disk, which shows that the clearing
    // was saved and not just done in memory.
    TClientSystem again(programDir(), programDir());
    again.LoadSetting();
    EXPECT_TRUE(again.FRecentFiles.isEmpty());
}

}  // namespace
}  // namespace qv::app

namespace qv::app {
namespace {

// Adds nothing to the fixture; it gives these tests a suite name of their own with the same set-up
// and clean-up.
class NewDocumentTest : public OpenSaveTest {};

TEST_F(NewDocumentTest, NewAndOpenAreRefusedWhileTheCheckOrImportWindowIsOpen) {
    struct Case {
        bool check, import;
        const char* message;
    } cases[] = {
        {true, false, "检查窗口正在打开中，不能新建或打开文件"},
        {false, true, "从其他工程导入正在打开中，不能新建或打开文件"},
    };
    for (const Case& c : cases) {
        // The hooks refer to the current table row and are valid for this pass of the loop, so
        // each pass sets them again.
        OpenSaveHooks().FileCheckWindowOpen = [&] { return c.check; };
        OpenSaveHooks().ProjectImportShowing = [&] { return c.import; };
        OpenSaveHooks().ChooseNewDocument = [](QString&) {
            ADD_FAILURE() << "the new-file choice must not be shown";
            return 1;
        };
        messages.clear();
        routines->actfile_newExecute();
        routines->actfile_openExecute();
        // One message comes from the new command and one from the open command. The failing hook
        // above shows that the refusal comes before the choice of a document.
        EXPECT_EQ(messages, (QStringList{QString::fromUtf8(c.message), QString::fromUtf8(c.message)}));
    }
    EXPECT_EQ(windowCount(), 0);
}

TEST_F(NewDocumentTest, ABlankDocumentOfTheChosenKind) {
    // The hook's return value is the kind of blank document to create, so 3 leads to a library
    // window and a .deks name.
    OpenSaveHooks().ChooseNewDocument = [](QString&) { return 3; };
    routines->actfile_newExecute();
    ASSERT_EQ(windowCount(), 1);
    TBaseChildwin* w = host->ActiveDocumentWindow();
    EXPECT_EQ(w->objectName(), QStringLiteral("library"));
    EXPECT_EQ(w->DocumentKind, 3);
    EXPECT_EQ(w->FileName, QStringLiteral("未命名.deks"));
    EXPECT_EQ(doc(w)->Record.CreatedByVersion, system->GetVersionText());
    EXPECT_TRUE(routines->CanSave());
    EXPECT_TRUE(routines->CanSetPasswd());
    // Stands for an automatic backup in progress. The save command checks this itself and tells
    // the user, so it does not depend on a caller having asked CanSave first.
    w->saving = true;
    EXPECT_FALSE(routines->CanSave());
    EXPECT_FALSE(routines->actfile_saveExecute());
    EXPECT_EQ(messages.value(0), QStringLiteral("自动备份中,暂不能保存..."));
    w->saving = false;
    doc(w)->Record.StatusMod = documents::fstCheck;
    EXPECT_FALSE(routines->CanSetPasswd());  // read-only
}

TEST_F(NewDocumentTest, FilePasswordIsStoredProtectedAndOpensWithoutRegardToCase) {
    const QString file = makeFile(QStringLiteral("密码.yss"), 1, {});
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    // Takes the place of the password dialog. The Changed flags tell the caller which of the two
    // passwords to store.
    OpenSaveHooks().EditFilePasswords = [](TFilePasswordEdit& p) {
        p.Open = QStringLiteral("Open1");
        p.Edit = QStringLiteral("Edit1");
        p.OpenChanged = p.EditChanged = true;
        return true;
    };
    routines->actfile_SetPasswdExecute();
    EXPECT_TRUE(w->IsModified());
    // The typed text is turned into its protected form when the dialog is accepted, before the
    // document is saved.
    EXPECT_TRUE(secret::isPasswordHash(doc(w)->Record.OpenPassword));
    ASSERT_TRUE(routines->actfile_saveExecute());
    // An unmodified document closes without the question whether to save, for which no answer is
    // scripted here.
    doc(w)->Modified = false;
    area->closeAllSubWindows();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(windowCount(), 0);
    // Looks through the raw bytes of the saved file for the typed text.
    EXPECT_FALSE(test::readAll(file).contains("Open1"));
    typePassword(QStringLiteral("OPEN1"));
    EXPECT_TRUE(routines->OpenDocumentFile(file, false, false)) << messages.join(QLatin1Char('|')).toStdString();
    SetDialogAnswerer({});
}

TEST_F(NewDocumentTest, ThePasswordDialogKeepsWhatItsUserLeavesAlone) {
    const QString file = makeFile(QStringLiteral("两组密码.yss"), 1, {});
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    const QString open = PasswordForStorage(QStringLiteral("Open1"));
    const QString edit = PasswordForStorage(QStringLiteral("Edit1"));
    // The stored values are set directly, so that both groups of the dialog start with an existing
    // password.
    doc(w)->Record.OpenPassword = open;
    doc(w)->EditPassword = edit;
    // Passes the call on to the real dialog, which the answerers below then operate through its
    // own buttons and fields.
    OpenSaveHooks().EditFilePasswords = [](TFilePasswordEdit& p) { return ShowSetPassword(p); };

    // Cancel: nothing stored changes and the document stays unmodified.
    SetDialogAnswerer([](QDialog* d) {
        static_cast<TSetPasswordDlg*>(d)->btnCancel->click();
        return d->result();
    });
    routines->actfile_SetPasswdExecute();
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(doc(w)->Record.OpenPassword, open);

    // OK with the open group untouched and a new edit password typed twice, in another case.
    SetDialogAnswerer([](QDialog* d) {
        auto* dlg = static_cast<TSetPasswordDlg*>(d);
        // An existing password is shown as a mask. Leaving the mask in place is how the dialog
        // knows that this group was not touched.
        EXPECT_EQ(dlg->edtPasswd->text(), TSetPasswordDlg::kMask);
        dlg->edteditpw->setText(QStringLiteral("Neu2"));
        // The repeated password is compared without regard to case, so "NEU2" confirms "Neu2".
        dlg->edteditpw2->setText(QStringLiteral("NEU2"));
        dlg->btnOk->click();
        return d->result();
    });
    routines->actfile_SetPasswdExecute();
    SetDialogAnswerer({});
    EXPECT_TRUE(w->IsModified());
    // The stored string is exactly the old one. Had the mask been taken for a new password, a
    // different value would stand here.
    EXPECT_EQ(doc(w)->Record.OpenPassword, open);
    EXPECT_TRUE(PasswordMatches(doc(w)->EditPassword, QStringLiteral("neu2")));
    EXPECT_FALSE(PasswordMatches(doc(w)->EditPassword, QStringLiteral("Edit1")));
}

TEST_F(NewDocumentTest, AnotherEditionsProjectOpensAsAModifiedProjectWithoutFolder) {
    system->FAppVInd = QStringLiteral("GD");
    // The mark "X13" differs from the program's "GD". After the open it reads "GD13": the letters
    // are replaced and the number is kept.
    const QString file = makeFile(QStringLiteral("外来.xomq"), 1, {QStringLiteral("数据")},
                                  [](documents::TVersion& v) { v.TemplateMark = QStringLiteral("X13"); });
    const QString library = makeFile(QStringLiteral("库.xomq"), 2, {});
    QString chosen;
    // The open dialog is given the extension with its dot, while the save dialog above gets it
    // without one.
    OpenSaveHooks().AskOpenFileName = [&](const QString& ext, const QString& filter, const QString&) {
        EXPECT_EQ(ext, QStringLiteral(".xomq"));
        EXPECT_EQ(filter, QStringLiteral("Marquel软件(*.xomq)"));
        return chosen;
    };
    // The extension is right but the content is a library. The kind comes from the file itself, so
    // this is refused.
    chosen = library;
    routines->actfile_OpenYssOrXomqExecute();
    EXPECT_EQ(messages.value(0), QStringLiteral("非工程文件，不能打开！"));
    chosen = docPath(QStringLiteral("不存在.xomq"));
    routines->actfile_OpenYssOrXomqExecute();
    EXPECT_EQ(messages.value(1), QStringLiteral("文件路径中含有非法字符…!"));
    EXPECT_EQ(windowCount(), 0);

    chosen = file;
    routines->actfile_OpenYssOrXomqExecute();
    ASSERT_EQ(windowCount(), 1);
    TBaseChildwin* w = host->ActiveDocumentWindow();
    // The name takes the program's own extension and loses its folder, so the window no longer
    // points at the foreign file.
    EXPECT_EQ(w->FileName, QStringLiteral("外来.yss"));
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(doc(w)->Record.TemplateMark, QStringLiteral("GD13"));
    EXPECT_EQ(doc(w)->Lines, QStringList{QStringLiteral("数据")});
}

// A refusal names the file and why, below the text it always had; a backup that will not
// open does not send the user to the backups again.
TEST_F(OpenSaveTest, RefusalsNameTheFileAndTheCause) {
    test::writeAll(docPath(QStringLiteral("空.yss")), QByteArray());
    test::writeAll(docPath(QStringLiteral("坏.yss")), "no compound file at all, only text");
    struct Case {
        QString path;
        const char* cause;  // a part of the cause line
    } cases[] = {
        {docPath(QStringLiteral("空.yss")), "文件为空"},
        {docPath(QStringLiteral("坏.yss")), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        messages.clear();
        EXPECT_FALSE(routines->OpenDocumentFile(c.path, false, false));
        const QStringList lines = messages.value(0).split(QLatin1Char('\n'));
        // An assertion that ends the test, since the at() calls below need all three lines to
        // exist.
        ASSERT_EQ(lines.size(), 3) << messages.value(0).toStdString();
        EXPECT_EQ(lines.at(0), QStringLiteral("文件格式损坏，无法打开。"));
        EXPECT_EQ(lines.at(1), QStringLiteral("文件：") + QDir::toNativeSeparators(c.path));
        EXPECT_TRUE(lines.at(2).startsWith(QStringLiteral("原因：")));
        // The label "原因：" is three characters long, so a longer line means that a cause really
        // follows it.
        EXPECT_GT(lines.at(2).size(), 3);
        EXPECT_TRUE(lines.at(2).contains(QString::fromUtf8(c.cause))) << lines.at(2).toStdString();
    }

    // 恢复备份文件 with a backup whose body is damaged.
    const QString backup = makeFile(QStringLiteral("工程(1).yss_bak"), 1, {});
    ChildDocumentFactory() = [](int kind) -> std::unique_ptr<IChildDocument> {
        struct TBroken : test::TFakeDocument {
            using TFakeDocument::TFakeDocument;
            bool LoadFile(const QString&, bool, bool, QString* error) override {
                *error = QStringLiteral("数据流 b 损坏");
                return false;
            }
        };
        return std::make_unique<TBroken>(kind);
    };
    OpenSaveHooks().ChooseBackupFile = [&] { return backup; };
    messages.clear();
    routines->actfile_openbackupfileExecute();
    EXPECT_EQ(windowCount(), 0);
    ASSERT_EQ(messages.size(), 1);
    // The usual text for a failed load sends the user to restore a backup. This file is that
    // backup, so the advice has to be to try another one.
    EXPECT_FALSE(messages.value(0).contains(QStringLiteral("恢复备份文件"))) << messages.value(0).toStdString();
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("另一个备份文件")));
    EXPECT_TRUE(messages.value(0).contains(QDir::toNativeSeparators(backup)));
    EXPECT_TRUE(messages.value(0).endsWith(QStringLiteral("原因：数据流 b 损坏")));
}

// 新建 > 打开其它模板 with a damaged template: said, with the file and the cause, whether the
// header is damaged or only the body; and a template that cannot be copied to the full
// temporary folder says that.
TEST_F(OpenSaveTest, ADamagedTemplateSaysWhichFileAndWhy) {
    QString chosen;
    // Hands the template's path out through its parameter and returns 0, where a return of 3 asked
    // for a blank document. The path is read at call time, so each part of the test just changes
    // chosen.
    OpenSaveHooks().ChooseNewDocument = [&](QString& templatePath) {
        templatePath = chosen;
        return 0;
    };
    test::writeAll(docPath(QStringLiteral("坏模板.yss")), "damaged template");
    chosen = docPath(QStringLiteral("坏模板.yss"));
    routines->actfile_newExecute();
    EXPECT_EQ(windowCount(), 0);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(captions.value(0), QStringLiteral("新建"));
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("文件损坏，不能新建\n文件：") +
                                              QDir::toNativeSeparators(chosen) + QStringLiteral("\n原因：")))
        << messages.value(0).toStdString();

    // The header reads; the body does not.
    chosen = makeFile(QStringLiteral("头完好.yss"), 1, {});
    // With a good header the template passes the first check and is refused at the load. The
    // message still has to name the template the user chose, not a temporary copy of it.
    ChildDocumentFactory() = [](int kind) -> std::unique_ptr<IChildDocument> {
        struct TBroken : test::TFakeDocument {
            using TFakeDocument::TFakeDocument;
            bool LoadFile(const QString&, bool, bool, QString* error) override {
                *error = QStringLiteral("结构流损坏");
                return false;
            }
        };
        return std::make_unique<TBroken>(kind);
    };
    messages.clear();
    routines->actfile_newExecute();
    EXPECT_EQ(windowCount(), 0);
    EXPECT_EQ(messages.value(0), QStringLiteral("文件损坏，不能新建\n文件：") + QDir::toNativeSeparators(chosen) +
                                     QStringLiteral("\n原因：结构流损坏"));

    // The temporary folder cannot take the copy: a file stands where the folder should be.
    ASSERT_TRUE(QDir(system->GetTempDir()).removeRecursively());
    // With a plain file under the folder's name, the folder cannot be created and nothing can be
    // copied into it.
    test::writeAll(system->GetTempDir(), "a file, not a folder");
    messages.clear();
    // The template and the broken factory are still those of the previous part, but the copying
    // comes before the load, so the message is about the folder and not about the body.
    routines->actfile_newExecute();
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("模板无法复制到临时文件夹，不能新建"))) << messages.value(0).toStdString();
    EXPECT_TRUE(messages.value(0).contains(QDir::toNativeSeparators(system->GetTempDir())));
    // Frees the path again, so that a folder can be created there.
    QFile::remove(system->GetTempDir());
}

// 保存 (Ctrl+S) of a document whose folder has gone: the user is told, naming the folder,
// before the save dialog, which proposes the file's name.
TEST_F(OpenSaveTest, SavingIntoAVanishedFolderSaysSoBeforeTheSaveDialog) {
    const QString folder = docPath(QStringLiteral("拔掉的盘"));
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/工程.yss");
    // makeFile writes to the documents folder, so the file is moved into the folder that is about
    // to vanish.
    ASSERT_TRUE(QFile::rename(makeFile(QStringLiteral("工程.yss"), 1, {QStringLiteral("旧")}), file));
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    TBaseChildwin* w = host->ActiveDocumentWindow();
    doc(w)->Edit(QStringLiteral("新"));
    // The document stays loaded in its window, which is why the later save can still write both
    // lines, the old one and the new one.
    ASSERT_TRUE(QDir(folder).removeRecursively());

    saveAnswer.clear();  // the user cancels the dialog
    EXPECT_FALSE(routines->actfile_saveExecute());
    ASSERT_EQ(messages.size(), 1);
    EXPECT_EQ(captions.value(0), QStringLiteral("保存"));
    EXPECT_TRUE(messages.value(0).contains(QDir::toNativeSeparators(folder))) << messages.value(0).toStdString();
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("另存为")));
    // A document that has a file proposes its name with the extension; a new one proposed the root
    // text without it.
    EXPECT_EQ(proposedNames, QStringList{QStringLiteral("工程.yss")});

    saveAnswer = docPath(QStringLiteral("另存的工程.yss"));
    ASSERT_TRUE(routines->actfile_saveExecute());
    EXPECT_EQ(w->FileName, saveAnswer);
    EXPECT_EQ(test::readDocumentLines(saveAnswer), (QStringList{QStringLiteral("旧"), QStringLiteral("新")}));
}

// History copies: a bounded number per file (the setting), a long name still gets its copy,
// and a copy that fails is told.
TEST_F(OpenSaveTest, HistoryCopiesAreBoundedWorkForLongNamesAndAFailureIsTold) {
    // Five old copies and the one made by the save below are six, so the three oldest go. The
    // copies of 4 and 5 January and the new one remain.
    system->FHistoryCount = 3;
    const QString file = makeFile(QStringLiteral("楼.yss"), 1, {});
    const QString history = backupDir() + QStringLiteral("/计价软件/楼");
    QDir().mkpath(history);
    // Five copies of earlier days, and one of another file with a name that begins alike.
    for (const char* stamp : {"202401010800", "202401020800", "202401030800", "202401040800", "202401050800"})
        test::writeAll(history + QStringLiteral("/楼(%1).yss").arg(QLatin1String(stamp)), "old");
    // Its name also starts with 楼, so clearing by a bare prefix would delete it. The opening
    // bracket belongs to the match.
    test::writeAll(history + QStringLiteral("/楼层(202401010800).yss"), "other");
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    doc(host->ActiveDocumentWindow())->Edit(QStringLiteral("一"));
    ASSERT_TRUE(routines->actfile_saveExecute());
    QStringList copies = QDir(history).entryList({QStringLiteral("楼(*).yss")}, QDir::Files, QDir::Name);
    ASSERT_EQ(copies.size(), 3) << copies.join(QLatin1Char(',')).toStdString();
    EXPECT_EQ(copies.at(0), QStringLiteral("楼(202401040800).yss"));
    EXPECT_EQ(copies.at(1), QStringLiteral("楼(202401050800).yss"));
    EXPECT_TRUE(QFileInfo::exists(history + QStringLiteral("/楼层(202401010800).yss")));
    EXPECT_TRUE(messages.isEmpty());

    // A name of 80 Chinese characters: 240 bytes, the stamp would pass 255.
    const QString longFile = docPath(QString(80, QChar(0x697C)) + QStringLiteral(".yss"));
    // The file itself fits with 240 + 4 = 244 bytes. A history copy adds 14 bytes for the
    // bracketed stamp and would reach 258, so its name has to be shortened.
    ASSERT_TRUE(QFile::rename(makeFile(QStringLiteral("长.yss"), 1, {}), longFile));
    EXPECT_FALSE(routines->CopyToHistory(longFile).isEmpty());
    EXPECT_TRUE(messages.isEmpty()) << messages.value(0).toStdString();
    // The folder keeps the full name, as 240 bytes are within the limit; just the file name inside
    // it is shortened.
    const QStringList longCopies =
        QDir(backupDir() + QStringLiteral("/计价软件/") + QString(80, QChar(0x697C))).entryList(QDir::Files);
    ASSERT_EQ(longCopies.size(), 1);
    EXPECT_LE(QFile::encodeName(longCopies.at(0)).size(), 255);
    // The shortening takes from the base name; the end of the stamp and the extension stay, as the
    // copy needs both to be recognised.
    EXPECT_TRUE(longCopies.at(0).endsWith(QStringLiteral(").yss")));

    // The copy cannot be written: a folder with content stands where it goes.
    const QString target = HistoryCopyPath(backupDir(), QStringLiteral("计价软件"), file, QDateTime::currentDateTime());
    // The first save of this test may have left its copy under this very name, and a folder cannot
    // be created while a file holds it.
    QFile::remove(target);
    // The file inside keeps the folder from being empty, so it cannot simply be removed or
    // replaced to make room for the copy.
    test::writeAll(target + QStringLiteral("/占位"), "x");
    // The window from the first part is still open, so this brings it forward.
    ASSERT_TRUE(routines->OpenDocumentFile(file, false, false));
    doc(host->ActiveDocumentWindow())->Edit(QStringLiteral("三"));
    ASSERT_TRUE(routines->actfile_saveExecute());  // the save itself stands
    // The save succeeded, so the one message must say so first and then name the copy that failed
    // and the cause.
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages.value(0).startsWith(QStringLiteral("文件已保存，但历史文件复制失败。\n文件：") +
                                              QDir::toNativeSeparators(target)))
        << messages.value(0).toStdString();
    EXPECT_TRUE(messages.value(0).contains(QStringLiteral("原因：")));
}

}  // namespace
}  // namespace qv::app
