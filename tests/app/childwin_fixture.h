/*
 * Supplies document windows with fake documents that keep their content in memory but save and
 * load real files. ChildwinTest installs a factory in SetUp, so a window asking for a document
 * gets a TFakeDocument, which goes through writeDocumentFile and readDocumentLines. A backup takes
 * a second path: TakeBackupSnapshot copies the content into a TFakeSnapshot, whose WriteTo can be
 * held in a TBackupGate while the test goes on editing. Tests steer this through public switches
 * and queued answers, and look at the recorded paths, modes and messages afterwards. The factory,
 * answerers and system object are registered globally, so TearDown has to take them back.
 */
#pragma once
// A small document for the document-window tests: real compound files (the version record
// "a" and the lines of stream "d"), with switches for a failing save and a backup write that
// waits until the test lets it go.

#include "app/windows/auto_save_thread.h"
#include "app/windows/base_childwin.h"
#include "app/system/client_system.h"
#include "app/windows/message_boxes.h"
#include "documents/files/version.h"
#include "platform/storage/compound_file.h"
#include "tests/app/app_fixture.h"
#include "tests/app/test_childwin.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStringList>

#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

namespace qv::app::test {

// Holds a backup write until released, so a test can edit while the copy is written.
struct TBackupGate {
    // Guards both flags. The one condition variable serves both waiting sides, each with its own
    // predicate.
    std::mutex m;
    std::condition_variable cv;
    bool entered = false;
    bool released = false;
    // Runs on the writing side: reports its arrival, then blocks until released. If Release came
    // first, the predicate is already true and the write passes straight through. Neither flag is
    // ever set back, so a gate once opened stays open for later writes.
    void Enter() {
        std::unique_lock lock(m);
        entered = true;
        cv.notify_all();
        cv.wait(lock, [this] { return released; });
    }
    // Returns at once if the write has already arrived, because the predicate is checked before
    // sleeping.
    void WaitEntered() {
        std::unique_lock lock(m);
        cv.wait(lock, [this] { return entered; });
    }
    void Release() {
        std::lock_guard lock(m);
        released = true;
        cv.notify_all();
    }
};

// Writes beside the target and swaps at the end, so a failure while writing leaves an existing
// document at path as it was. For "a.doc" the data first goes to "a.doc.writing".
inline bool writeDocumentFile(const QString& path, documents::TVersion& version, int ver,
                              const QStringList& lines, QString* error) {
    const QString part = path + QStringLiteral(".writing");
    {
        // The block ends the life of the compound file, so it is closed before the finished file
        // is renamed.
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(part, error);
        if (!file)
            return false;
        // The steps run in this order and stop at the first failure; the commit comes last, once
        // the version record and the lines are both in place.
        if (!version.SavetoStroage(file->root(), ver) ||
            !file->root()->writeStream(QStringLiteral("d"), lines.join(QLatin1Char('\n')).toUtf8()) ||
            !file->commit()) {
            if (error)
                *error = QStringLiteral("写入失败");
            return false;
        }
    }
    // QFile::rename does not overwrite, so the old file has to go first. The result of remove is
    // ignored because on a first save there is nothing to remove.
    QFile::remove(path);
    return QFile::rename(part, path);
}

// Gives a marker line when the file cannot be opened, so a test can tell that from a document
// without lines. A missing stream and an empty one both read as no lines; a list of one empty
// string also comes back as an empty list, since it is stored as zero bytes.
inline QStringList readDocumentLines(const QString& path) {
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    if (!file)
        return {QStringLiteral("<unreadable>")};
    const auto bytes = file->root()->readStream(QStringLiteral("d"));
    if (!bytes || bytes->isEmpty())
        return {};
    return QString::fromUtf8(*bytes).split(QLatin1Char('\n'));
}

class TFakeSnapshot : public IBackupSnapshot {
public:
    documents::TVersion Version;
    QStringList Lines;
    // Borrowed from the test: the gate has to outlive the write that waits in it. Null means the
    // write does not wait.
    TBackupGate* Gate = nullptr;
    bool Fail = false;
    bool Garbage = false;  // writes bytes that are no document

    // The gate comes first, so a write that is going to fail can be held as well. Fail wins over
    // Garbage when both are set. The failing branch writes through error, which must not be null.
    bool WriteTo(const QString& path, QString* error) override {
        if (Gate)
            Gate->Enter();
        if (Fail) {
            *error = QStringLiteral("磁盘已满");
            return false;
        }
        if (Garbage) {
            QFile f(path);
            // Reports success although the result is no compound file, so a caller can notice only
            // by reading the backup back.
            return f.open(QIODevice::WriteOnly) && f.write("not a document") > 0;
        }
        return writeDocumentFile(path, Version, kBackupFileVersion, Lines, error);
    }
};

class TFakeDocument : public IChildDocument {
public:
    // Sets the file type in the version record too, so the saved record agrees with FileType().
    explicit TFakeDocument(int kind) : Kind(kind) { Record.FileType = model::TFileType(kind); }

    int Kind;
    bool Modified = false;
    documents::TVersion Record;
    QStringList Lines;
    QString RootText = QStringLiteral("示例工程");
    QString AdminPassword;
    QString EditPassword;
    // Test switches.
    bool FailSave = false;
    bool FailSnapshotWrite = false;
    bool GarbageSnapshot = false;
    TBackupGate* Gate = nullptr;
    QStringList SavedPaths;
    QList<int> SavedModes;

    int FileType() const override { return Kind; }
    bool IsModified() const override { return Modified; }
    // The callback runs on every call, even when the value stays the same.
    void SetModified(bool value) override {
        Modified = value;
        if (OnUpdateModified)
            OnUpdateModified();
    }
    // An edit as the grids make it: the content changes and the document says so.
    void Edit(const QString& line) {
        // The line is added before the callback runs, so whoever is told of the change already
        // sees the new content.
        Lines << line;
        SetModified(true);
    }
    // The version record is read first; if that fails, Lines keeps its old content. Both flags are
    // ignored, and Modified is left as it is.
    bool LoadFile(const QString& path, bool, bool, QString* error) override {
        if (!Record.LoadfromStroageFile(path)) {
            *error = QStringLiteral("文件格式损坏,无法打开");
            return false;
        }
        Lines = readDocumentLines(path);
        return true;
    }
    bool SaveFile(const QString& path, int version, bool, int mode, QString* error) override {
        // Checked before the disk is touched, so a failed save changes neither the file nor the
        // recorded calls.
        if (FailSave) {
            *error = QStringLiteral("保存失败：磁盘已满");
            return false;
        }
        if (!writeDocumentFile(path, Record, version, Lines, error))
            return false;
        // Only successful saves are recorded; the two lists run in parallel, so index i in both
        // means the same save.
        SavedPaths << path;
        SavedModes << mode;
        // Other modes leave the document modified. The field is set directly, so OnUpdateModified
        // is not called from here.
        if (mode == 0)
            Modified = false;
        return true;
    }
    // Copies the lines and the switches as they stand now. Edits made while the copy is being
    // written do not reach it, and a switch set later counts only for the next snapshot. Of the
    // version record, only the file type is carried over.
    std::shared_ptr<IBackupSnapshot> TakeBackupSnapshot() override {
        auto s = std::make_shared<TFakeSnapshot>();
        s->Version.FileType = Record.FileType;
        s->Lines = Lines;
        s->Gate = Gate;
        s->Fail = FailSnapshotWrite;
        s->Garbage = GarbageSnapshot;
        return s;
    }
    documents::TVersion& Version() override { return Record; }
    bool HasAutoCalc() const override { return false; }
    QString AdminPasswd() const override { return AdminPassword; }
    void SetEditPasswd(const QString& value) override { EditPassword = value; }
    QString EditPasswd() const override { return EditPassword; }
    QString RootName() const override { return RootText; }
};

// A program folder with a system object whose backups go into the test's folder, and a
// factory of fake documents.
class ChildwinTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        system = std::make_unique<TClientSystem>(programDir(), programDir());
        system->FBackupSetting = backupDir();
        system->FAutoSaveTime = 0;
        QDir().mkpath(backupDir());
        // The global gets a bare pointer while the fixture keeps ownership, so TearDown clears it
        // before destroying the object.
        SetClientSystem(system.get());
        InstallTestWindowFactories();
        ChildDocumentFactory() = [this](int kind) {
            auto d = std::make_unique<TFakeDocument>(kind);
            // Ownership goes to the caller. The pointers in created are only for looking at the
            // documents and are good only as long as their owners keep them.
            created.append(d.get());
            return d;
        };
        SetMessageAnswerer([this](TMessageKind, const QString& caption, const QString& text) {
            messages.append(text);
            captions.append(caption);
            // Answers are used up in order, and a question beyond the queue gets false: with
            // answers {true}, the first message gets true and the second false.
            return answers.isEmpty() ? false : answers.takeFirst();
        });
    }
    void TearDown() override {
        // The message answerer and the document factory capture this, so they must be gone before
        // the fixture is.
        SetMessageAnswerer({});
        SetDialogAnswerer({});
        ChildDocumentFactory() = {};
        RemoveWindowFactories();
        SetClientSystem(nullptr);
        system.reset();
        AppTest::TearDown();
    }
    QString backupDir() const { return tmp.filePath(QStringLiteral("备份")); }
    QString docPath(const QString& name) const { return tmp.filePath(QStringLiteral("docs/") + name); }
    // A document file of the kind with the given lines, written as the program writes it.
    QString makeFile(const QString& name, int kind, const QStringList& lines,
                     const std::function<void(documents::TVersion&)>& change = {}) {
        QDir().mkpath(tmp.filePath(QStringLiteral("docs")));
        documents::TVersion v;
        v.FileType = model::TFileType(kind);
        // Runs after the type is set and before anything is written, so it can override the type
        // or readfilever, which is the version the file is saved with.
        if (change)
            change(v);
        const QString path = docPath(name);
        QString error;
        // A function that returns a value cannot use the ASSERT macros; a failed write is reported
        // and the path is returned all the same.
        EXPECT_TRUE(writeDocumentFile(path, v, v.readfilever, lines, &error)) << error.toStdString();
        return path;
    }
    // The cast is unchecked and holds only for windows whose document came from this fixture's
    // factory.
    TFakeDocument* doc(TBaseChildwin* w) const { return static_cast<TFakeDocument*>(w->Document()); }
    // Answers the next modal dialogs in turn; each function works the dialog and returns its
    // result.
    void answerDialogs(std::vector<std::function<int(QDialog*)>> answers) {
        // Shared because the answerer outlives this call; copies of the function object also work
        // through the same queue.
        auto queue = std::make_shared<std::vector<std::function<int(QDialog*)>>>(std::move(answers));
        SetDialogAnswerer([queue](QDialog* d) {
            if (queue->empty())
                return int(QDialog::Rejected);
            // Taken off the queue before it runs, so a dialog opened from inside f gets the next
            // entry and not the same one again. Once the queue is empty, dialogs are rejected.
            auto f = queue->front();
            queue->erase(queue->begin());
            return f(d);
        });
    }

    std::unique_ptr<TClientSystem> system;
    QList<TFakeDocument*> created;
    QStringList messages;
    QStringList captions;
    QList<bool> answers;
};

}  // namespace qv::app::test
