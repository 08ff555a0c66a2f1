/*
 * Drives a document window over a fake document through opening, saving, timed backups, closing,
 * password checks and text insertion. Tests set switches on the fake document, call the window and
 * then look at its flags, the files on disk and the recorded messages. They call the timer method
 * directly instead of waiting for ticks. A backup started that way writes on another thread, so
 * its outcome is checked after WaitForBackup or after a close that waits for it. Dialog answers
 * and notices go through global hooks, which have to be set before the call that needs them.
 */
#include "app/windows/auto_save_thread.h"
#include "app/windows/base_childwin.h"
#include "app/system/budget_error.h"
#include "platform/text/codepage.h"
#include "platform/messages/messages.h"
#include "tests/app/childwin_fixture.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

namespace qv::app {
namespace {

using test::TBackupGate;
using test::TFakeDocument;

class BaseChildwinTest : public test::ChildwinTest {
protected:
    // A window of the kind over a fake document, loaded from path (or untitled when empty).
    TBaseChildwin* window(int kind, const QString& path = {}) {
        // Without a path nothing is loaded and the window just gets the untitled name for its
        // kind, which the close tests treat as a document without a file.
        TBaseChildwin* w = new test::TTestChildwin(kind, QString());
        w->InitAfterCreate();
        if (!path.isEmpty())
            EXPECT_TRUE(w->OpenFile(path, false, false));
        else
            w->FileName = UntitledPathForKind(kind);
        windows.append(w);
        return w;
    }
    void TearDown() override {
        for (const QPointer<TBaseChildwin>& w : windows)
            if (w) {
                // A running backup has to end before its window is deleted, and the windows go
                // before the base fixture is torn down.
                doc(w)->Modified = false;
                w->WaitForBackup();
                delete w.data();
            }
        ChildwinTest::TearDown();
    }
    QString listFile() const { return BackupListFileName(programDir()); }
    // Guarded pointers, because a window that closes deletes itself. Its entry then reads as null
    // and TearDown skips it.
    QList<QPointer<TBaseChildwin>> windows;
};

// The limit counts bytes of the code page, where a Chinese character takes two. Twelve such
// characters are 24 bytes and are cut to ten, which is 20. With 19 digits in front, the next
// character would end at byte 21, so the cut falls back to 19. A name of exactly 20 bytes stays
// whole and gets no dots.
TEST(ShortTitle, CutsTwentyBytesWithoutSplittingACharacter) {
    struct Case {
        const char* path;
        const char* title;
    } cases[] = {
        {"/d/短名.yss", "短名"},
        {"/d/12345678901234567890.yss", "12345678901234567890"},
        {"/d/123456789012345678901.yss", "12345678901234567890..."},
        // 19 single bytes, then a double-byte character that would straddle the cut.
        {"/d/1234567890123456789工程.yss", "1234567890123456789..."},
        {"/d/工程工程工程工程工程工程.yss", "工程工程工程工程工程..."},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ShortTitleForPath(QString::fromUtf8(c.path)), QString::fromUtf8(c.title)) << c.path;
}

TEST(Passwords, ComparedWithoutRegardToCaseInEveryStoredForm) {
    EXPECT_TRUE(PasswordMatches(QStringLiteral("AbC"), QStringLiteral("abc")));  // old clear value
    EXPECT_FALSE(PasswordMatches(QStringLiteral("AbC"), QStringLiteral("abd")));
    // PasswordMatches takes the stored value first and the typed one second, and has to accept
    // both a clear value and this converted one. The shorter text below shows that a matching
    // beginning is not enough.
    const QString stored = PasswordForStorage(QStringLiteral("MiMa"));
    EXPECT_NE(stored, QStringLiteral("mima"));
    EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("MIMA")));
    EXPECT_TRUE(PasswordMatches(stored, QStringLiteral("mima")));
    EXPECT_FALSE(PasswordMatches(stored, QStringLiteral("mim")));
}

TEST_F(BaseChildwinTest, OpenSetsTitlesAndUntitledMarksModified) {
    const QString file = makeFile(QStringLiteral("工程甲.yss"), 1, {QStringLiteral("x")});
    TBaseChildwin* w = window(1, file);
    EXPECT_EQ(w->FileName, file);
    EXPECT_EQ(w->windowTitle(), file);
    EXPECT_EQ(w->ShortTitle, QStringLiteral("工程甲"));
    EXPECT_FALSE(w->IsModified());

    // Two ways to load a file without keeping its name: OpenFile with its second argument true
    // marks the document modified, while OpenAsUntitled leaves it unmodified.
    TBaseChildwin* u = window(2);
    ASSERT_TRUE(u->OpenFile(makeFile(QStringLiteral("库.qds"), 2, {}), true, false));
    EXPECT_EQ(u->FileName, QStringLiteral("未命名.qds"));
    EXPECT_EQ(u->ShortTitle, QStringLiteral("未命名"));
    EXPECT_TRUE(u->IsModified());

    TBaseChildwin* t = window(2);
    ASSERT_TRUE(t->OpenAsUntitled(makeFile(QStringLiteral("模板.qds"), 2, {})));
    EXPECT_EQ(t->FileName, QStringLiteral("未命名.qds"));
    EXPECT_FALSE(t->IsModified());
    EXPECT_FALSE(t->loading);

    // The window already had an untitled name from window(). A failed load clears it, so FileName
    // is empty afterwards and does not fall back to the earlier name.
    TBaseChildwin* bad = window(2);
    test::writeAll(docPath(QStringLiteral("坏.qds")), "garbage");
    EXPECT_FALSE(bad->OpenFile(docPath(QStringLiteral("坏.qds")), false, false));
    EXPECT_TRUE(bad->FileName.isEmpty());
}

TEST_F(BaseChildwinTest, SaveUnderANewNameRetitlesDropsTheBackupEntryAndListsTheFile) {
    const QString file = makeFile(QStringLiteral("旧.yss"), 1, {});
    TBaseChildwin* w = window(1, file);
    // The entry is filed under the old short name. Since saving changes that name, the removal
    // must use the one from before the save; looking for the new name would leave this entry
    // behind. The second entry shows that other documents keep theirs.
    PutBackupEntry(listFile(), QStringLiteral("旧"), QStringLiteral("/b/旧(1).yss_bak"));
    PutBackupEntry(listFile(), QStringLiteral("别的"), QStringLiteral("/b/别的(1).yss_bak"));
    doc(w)->Edit(QStringLiteral("改"));

    const QString target = docPath(QStringLiteral("新名字.yss"));
    ASSERT_TRUE(w->SaveFile(target, kBackupFileVersion, true));
    EXPECT_FALSE(w->saving);
    EXPECT_EQ(w->FileName, target);
    EXPECT_EQ(w->ShortTitle, QStringLiteral("新名字"));
    EXPECT_FALSE(w->IsModified());
    EXPECT_EQ(test::readDocumentLines(target), QStringList{QStringLiteral("改")});
    EXPECT_EQ(system->FRecentFiles.value(0), target);
    EXPECT_EQ(doc(w)->Record.InstallDirName, QStringLiteral("计价软件"));
    TBackupList list(listFile());
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Entries().size(), 1);
    EXPECT_EQ(list.Entries()[0].Name, QStringLiteral("别的"));
}

TEST_F(BaseChildwinTest, AFailedSaveRestoresTheFlagAndReportsTheReason) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("P.yss"), 1, {}));
    doc(w)->Edit(QStringLiteral("改"));
    doc(w)->FailSave = true;
    // The new path must not stick when the save fails: the window keeps the name P.yss and its
    // modified state, and saving is lowered again. LastError joins a fixed beginning with the
    // cause given by the document.
    EXPECT_FALSE(w->SaveFile(docPath(QStringLiteral("Q.yss")), kBackupFileVersion, true));
    EXPECT_FALSE(w->saving);
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(w->LastError(), QStringLiteral("保存失败：磁盘已满"));
    EXPECT_EQ(w->FileName, docPath(QStringLiteral("P.yss")));
}

TEST_F(BaseChildwinTest, BackupIsWrittenFromTheSnapshotWhileEditsGoOn) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("P.yss"), 1, {QStringLiteral("原")}));
    TBackupGate gate;
    doc(w)->Gate = &gate;
    // Raises both the modified flag and AutoModified, the one that marks changes without a backup.
    // The line added next goes in directly, as the flags are already up.
    w->SetModified(true);
    doc(w)->Lines << QStringLiteral("备份前");
    w->tmrautosaveTimer();
    ASSERT_TRUE(w->BackupThread());
    EXPECT_TRUE(w->saving);
    // AutoModified drops when the backup starts, not when it ends. An edit made during the write
    // can therefore raise it again; clearing it at the end would lose that edit for the next
    // backup.
    EXPECT_FALSE(w->AutoModified);
    // Once the writer is held inside its write, the edit below surely happens during the backup.
    // The copy must not contain it, so the snapshot needs its own lines.
    gate.WaitEntered();
    // The user goes on editing while the copy is being written.
    doc(w)->Edit(QStringLiteral("备份后"));
    EXPECT_TRUE(w->AutoModified);
    w->tmrautosaveTimer();  // a second backup cannot start while one runs
    // Connected while the writer is still held, so the signal cannot be missed.
    QSignalSpy finished(w, &TBaseChildwin::BackupFinished);
    gate.Release();
    w->WaitForBackup();
    // No event loop runs in this test, so WaitForBackup itself has to see that the result is
    // delivered before it returns.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].toBool());
    const QString backup = finished[0][1].toString();
    EXPECT_EQ(QFileInfo(backup).fileName(), QStringLiteral("P(1).yss_bak"));
    EXPECT_EQ(test::readDocumentLines(backup), (QStringList{QStringLiteral("原"), QStringLiteral("备份前")}));
    EXPECT_FALSE(w->saving);
    EXPECT_TRUE(w->IsModified());  // a backup is no save
    TBackupList list(listFile());
    ASSERT_TRUE(list.Load());
    ASSERT_EQ(list.Entries().size(), 1);
    EXPECT_EQ(list.Entries()[0].Name, QStringLiteral("P"));
    EXPECT_EQ(list.Entries()[0].Path, backup);

    // The later edit gets its own backup at the next tick.
    doc(w)->Gate = nullptr;
    w->tmrautosaveTimer();
    w->WaitForBackup();
    EXPECT_EQ(finished.count(), 2);
    EXPECT_EQ(test::readDocumentLines(finished[1][1].toString()).last(), QStringLiteral("备份后"));
}

TEST_F(BaseChildwinTest, BackupsWaitForTheIntervalAndOnlyRunForUnbackedChanges) {
    TBaseChildwin* w = window(2, makeFile(QStringLiteral("L.qds"), 2, {}));
    w->tmrautosaveTimer();
    EXPECT_FALSE(w->BackupThread());  // nothing changed
    system->FAutoSaveTime = 1;
    w->SetModified(true);
    w->tmrautosaveTimer();
    EXPECT_FALSE(w->BackupThread());  // within the first minute after opening
    // A zero interval makes the pending change due at once, so the test need not wait a minute.
    system->FAutoSaveTime = 0;
    w->tmrautosaveTimer();
    ASSERT_TRUE(w->BackupThread());
    w->WaitForBackup();
    w->tmrautosaveTimer();
    EXPECT_FALSE(w->BackupThread());  // nothing changed since that backup
}

// The debug log notes the backups that start, never the ticks that only wait.
TEST_F(BaseChildwinTest, TheDebugLogNotesEachBackupOnce) {
    TBudgetError log(programDir(), system->GetTempDir());
    SetBudgetError(&log);
    // Counts occurrences of the text, not lines. A log that cannot be opened, for instance because
    // nothing has created it yet, gives 0.
    auto lines = [&](const QString& AText) {
        QFile f(log.LogFileName());
        if (!f.open(QIODevice::ReadOnly))
            return 0;
        return int(text::fromCp936(f.readAll()).count(AText));
    };
    TBaseChildwin* w = window(2, makeFile(QStringLiteral("D.qds"), 2, {}));
    system->FAutoSaveTime = 1;
    w->SetModified(true);
    for (int tick = 0; tick < 5; ++tick)
        w->tmrautosaveTimer();  // modified, but within the interval
    EXPECT_FALSE(w->BackupThread());
    EXPECT_EQ(lines(QStringLiteral("进入备份")), 0);
    EXPECT_EQ(lines(QStringLiteral("启动备份")), 0);
    system->FAutoSaveTime = 0;
    w->tmrautosaveTimer();
    ASSERT_TRUE(w->BackupThread());
    w->WaitForBackup();
    for (int tick = 0; tick < 5; ++tick)
        w->tmrautosaveTimer();  // nothing changed since that backup
    // The log is a local object, so the global pointer to it is cleared before the test ends.
    SetBudgetError(nullptr);
    // The entry shows the state before the start, with AutoModified still up and saving still
    // down, so it has to be written before the backup changes them. Of eleven ticks, five before
    // the interval, one due and five without changes, just one is logged.
    EXPECT_EQ(lines(QStringLiteral("进入备份: Modified: True AutoModified: True Saveing: False")), 1);
    EXPECT_EQ(lines(QStringLiteral("启动备份")), 1);
}

TEST_F(BaseChildwinTest, AFailedBackupIsNotListedAndStaysPending) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("F.yss"), 1, {}));
    doc(w)->FailSnapshotWrite = true;
    w->SetModified(true);
    QSignalSpy finished(w, &TBaseChildwin::BackupFinished);
    w->tmrautosaveTimer();
    w->WaitForBackup();
    ASSERT_EQ(finished.count(), 1);
    EXPECT_FALSE(finished[0][0].toBool());
    EXPECT_FALSE(QFileInfo::exists(listFile()));
    // The flag went down when the backup started, so failure has to raise it again. The next tick
    // below then retries without a new edit.
    EXPECT_TRUE(w->AutoModified);
    EXPECT_FALSE(w->saving);

    doc(w)->FailSnapshotWrite = false;
    doc(w)->GarbageSnapshot = true;
    w->tmrautosaveTimer();
    w->WaitForBackup();
    // The text, the backup it concerns and the cause.
    const QStringList damaged = messages.filter(QStringLiteral("备份文件已损坏，请及时保存文件并联系技术人员。\n文件："));
    ASSERT_EQ(damaged.size(), 1) << messages.join(QLatin1Char('|')).toStdString();
    // The number is left out of the check; it is enough that the message names a copy of this
    // document.
    EXPECT_TRUE(damaged.at(0).contains(QStringLiteral("F(")));
    EXPECT_TRUE(damaged.at(0).contains(QStringLiteral("\n原因：")));
    EXPECT_FALSE(QFileInfo::exists(listFile()));
}

TEST_F(BaseChildwinTest, MissingBackupFolderIsNoticedOncePerChange) {
    QStringList notices;
    // The hook writes to a local list by reference and is therefore emptied before the test
    // returns.
    ChildwinHooks().ShowNotice = [&](int kind, const QString& text) {
        EXPECT_EQ(kind, 2);
        notices << text;
    };
    system->FBackupSetting = tmp.filePath(QStringLiteral("无此目录"));
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("N.yss"), 1, {}));
    w->SetModified(true);
    w->tmrautosaveTimer();
    w->WaitForBackup();
    // No change came in between, so this tick must stay silent. A failed write is retried at the
    // next tick, but a missing folder would otherwise bring up the same notice again and again.
    w->tmrautosaveTimer();
    w->WaitForBackup();
    ChildwinHooks().ShowNotice = {};
    EXPECT_EQ(notices.size(), 1);
}

// Answers the close question with one button and records the question.
struct CloseAnswer {
    CloseAnswer(QMessageBox::StandardButton button, QString* asked) {
        // Any dialog gets the chosen button, but only a message box is recorded. The string behind
        // the pointer belongs to the caller and must outlive this object.
        SetDialogAnswerer([button, asked](QDialog* d) {
            if (auto* box = qobject_cast<QMessageBox*>(d))
                *asked = box->windowTitle() + QLatin1Char('|') + box->text();
            return int(button);
        });
    }
    // Ends the answering with the enclosing block, so later dialogs cannot write to the caller's
    // string.
    ~CloseAnswer() { SetDialogAnswerer({}); }
};

// A window without a file is asked about even when unchanged, while an unchanged saved one closes
// without a question. After Yes, the result of the save decides whether closing goes on.
TEST_F(BaseChildwinTest, CloseQuestionByState) {
    struct Case {
        const char* name;
        bool saved;       // the window's path names a file
        bool modified;
        QMessageBox::StandardButton answer;
        bool saveFails;
        bool asked;
        bool closes;
    } cases[] = {
        {"unchanged saved", true, false, QMessageBox::Cancel, false, false, true},
        {"new and unchanged", false, false, QMessageBox::No, false, true, true},
        {"cancel", true, true, QMessageBox::Cancel, false, true, false},
        {"no", true, true, QMessageBox::No, false, true, true},
        {"yes and saved", true, true, QMessageBox::Yes, false, true, true},
        {"yes but the save fails", true, true, QMessageBox::Yes, true, true, false},
    };
    for (const Case& c : cases) {
        TBaseChildwin* w = c.saved ? window(1, makeFile(QStringLiteral("C.yss"), 1, {})) : window(1);
        if (c.modified)
            doc(w)->Edit(QStringLiteral("改"));
        doc(w)->FailSave = c.saveFails;
        QString asked;
        {
            CloseAnswer answer(c.answer, &asked);
            // This calls the question alone, so a true result closes nothing and the window lives
            // on until TearDown.
            EXPECT_EQ(w->FormCloseQuery(), c.closes) << c.name;
        }
        EXPECT_EQ(!asked.isEmpty(), c.asked) << c.name;
        if (c.asked) {
            EXPECT_EQ(asked, QStringLiteral("询问|文件 %1 已修改,是否要保存修改内容").arg(w->FileName)) << c.name;
        }
        if (c.answer == QMessageBox::Yes) {
            // After Yes the modified flag must mirror the save: cleared when it worked, kept when
            // it failed.
            EXPECT_EQ(w->IsModified(), c.saveFails) << c.name;
        }
    }
}

TEST_F(BaseChildwinTest, ClosingWithAFailingSaveKeepsTheWindowAndItsChanges) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("K.yss"), 1, {}));
    w->show();
    doc(w)->Edit(QStringLiteral("未保存的修改"));
    doc(w)->FailSave = true;
    bool saveAsked = false;
    // Closing hands the save to this callback, and its false result has to cancel the close.
    w->OnSaveRequest = [&](TBaseChildwin* x) {
        saveAsked = true;
        return x->SaveFile(x->FileName, kBackupFileVersion, false);
    };
    QString asked;
    {
        CloseAnswer answer(QMessageBox::Yes, &asked);
        EXPECT_FALSE(w->close());
    }
    EXPECT_TRUE(saveAsked);
    QCoreApplication::processEvents();
    // The guarded pointer would be null if the refused close had destroyed the window.
    ASSERT_TRUE(windows.last());
    EXPECT_TRUE(w->isVisible());
    EXPECT_TRUE(w->IsModified());
    EXPECT_EQ(doc(w)->Lines.last(), QStringLiteral("未保存的修改"));
}

TEST_F(BaseChildwinTest, ClosingDuringABackupAsksThenWaitsAndDropsTheEntry) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("R.yss"), 1, {}));
    w->show();
    // An older entry under the same name. Closing has to remove it and must also leave no entry
    // for the backup that finishes meanwhile, so the list is expected to end up empty.
    PutBackupEntry(listFile(), QStringLiteral("R"), QStringLiteral("/b/R(3).yss_bak"));
    TBackupGate gate;
    doc(w)->Gate = &gate;
    w->SetModified(true);
    w->tmrautosaveTimer();
    gate.WaitEntered();

    answers = {false};  // No: keep the window while the backup runs
    EXPECT_FALSE(w->close());
    EXPECT_EQ(messages.value(0), QStringLiteral("工程正在自动备份保存中，确定要关闭？"));

    doc(w)->Modified = false;  // saved meanwhile, so only the backup question stays
    answers = {true};
    QSignalSpy closed(w, &TBaseChildwin::Closed);
    // Release the writer only once close is waiting for it.
    std::thread releaser([&gate] {
        // close() blocks the test's own thread until the writer ends, so the gate has to be opened
        // from a second one.
        QThread::msleep(50);
        gate.Release();
    });
    EXPECT_TRUE(w->close());
    // The thread refers to the gate on this stack, and destroying a std::thread that was not
    // joined would end the program.
    releaser.join();
    EXPECT_EQ(closed.count(), 1);
    EXPECT_FALSE(w->BackupThread());
    TBackupList list(listFile());
    ASSERT_TRUE(list.Load());
    EXPECT_TRUE(list.Entries().isEmpty());
    // The closed window is deleted through a deferred event. No event loop runs here, so the event
    // is sent by hand before the pointer is checked.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(windows.last());
}

TEST_F(BaseChildwinTest, ReadOnlyByStatusAndAutoCalculation) {
    // The library starts out writable, so the change of status alone explains the read-only
    // result.
    TBaseChildwin* lib = window(2, makeFile(QStringLiteral("L.qds"), 2, {}));
    EXPECT_FALSE(lib->IsReadOnly());
    doc(lib)->Record.StatusMod = documents::fstCalc;
    EXPECT_TRUE(lib->IsReadOnly());
    TBaseChildwin* pro = window(1, makeFile(QStringLiteral("P.yss"), 1, {}));
    doc(pro)->Record.StatusMod = documents::fstCalc;
    EXPECT_TRUE(pro->IsReadOnly());  // auto-calculation off
}

TEST_F(BaseChildwinTest, AdminRightsByTemplatePassword) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("T.yss"), 1, {}));
    doc(w)->AdminPassword = PasswordForStorage(QStringLiteral("Admin"));
    auto typePassword = [](const QString& text) {
        // The text is captured by value because the answerer is called after typePassword has
        // returned. It fills the first edit it finds and accepts the dialog.
        SetDialogAnswerer([text](QDialog* d) {
            if (auto* edit = d->findChild<QLineEdit*>())
                edit->setText(text);
            return int(QDialog::Accepted);
        });
    };
    typePassword(QStringLiteral("wrong"));
    EXPECT_FALSE(w->HasAdminAccounts(false));
    typePassword(QStringLiteral("ADMIN"));
    // The quiet check comes before the granting one, as HasAdminAccount would already be true the
    // other way round.
    EXPECT_TRUE(w->HasAdminAccounts(true));
    EXPECT_FALSE(w->HasAdminAccount);  // quiet: checked, not granted
    EXPECT_TRUE(w->HasAdminAccounts(false));
    EXPECT_TRUE(w->HasAdminAccount);
    // With every dialog now rejected, a true result can only come from the rights granted before.
    SetDialogAnswerer([](QDialog*) { return int(QDialog::Rejected); });
    EXPECT_TRUE(w->HasAdminAccounts(false));  // granted already
}

TEST_F(BaseChildwinTest, CloudProjectListCaptionCarriesItsVersion) {
    TBaseChildwin* w = window(1, makeFile(QStringLiteral("一个很长很长的云工程名称文件.yss"), 1, {}));
    EXPECT_EQ(w->WindowListCaption(), w->ShortTitle);
    doc(w)->Record.IsCloudProject = true;
    doc(w)->Record.CloudVersion = 7;
    EXPECT_TRUE(w->ShortTitle.endsWith(QStringLiteral("...")));
    // The version takes the place of the three dots. The name has 14 characters, or 28 bytes, so
    // the short title keeps ten and the caption reads 一个很长很长的云工程:7.
    EXPECT_EQ(w->WindowListCaption(), w->ShortTitle.chopped(3) + QStringLiteral(":7"));
}

}  // namespace
}  // namespace qv::app

namespace qv::app {
namespace {

TEST_F(BaseChildwinTest, InsertedTextGoesToTheFocusedEditUnlessReadOnly) {
    TBaseChildwin* w = window(2, makeFile(QStringLiteral("I.qds"), 2, {}));
    auto* edit = new QLineEdit(w->pnlBaseClient);
    w->show();
    QApplication::setActiveWindow(w);
    edit->setFocus();
    QCoreApplication::processEvents();
    // The text goes to the widget that has the focus, so without focus the test could not tell
    // anything.
    if (QApplication::focusWidget() != edit)
        GTEST_SKIP() << "the platform gives no focus";
    const QString text = QStringLiteral("φ12");
    // The message carries only the address of the string, which therefore has to live until the
    // window has handled it. The edit is checked right after the call, so handling must be
    // finished by then.
    messages::SendMessage(w, messages::WM_INSERT_TEXT, reinterpret_cast<quintptr>(&text));
    EXPECT_EQ(edit->text(), text);
    // The focus stays where it was, so the status alone has to stop the second text.
    doc(w)->Record.StatusMod = documents::fstCheck;
    const QString other = QStringLiteral("不该写入");
    messages::SendMessage(w, messages::WM_INSERT_TEXT, reinterpret_cast<quintptr>(&other));
    EXPECT_EQ(edit->text(), text);
}

}  // namespace
}  // namespace qv::app
