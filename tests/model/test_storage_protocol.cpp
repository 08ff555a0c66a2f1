/*
 * Round-trips a small record through compound-file streams, plain files and memory, and checks
 * what each route does when it fails. TSampleRecord supplies the SaveToStream and LoadfromStream
 * pair behind the inherited calls that save to and load from a storage or a file. What they write
 * is compared with plainForm, with a Python reader or with a second load. The StorageProtocol
 * fixture owns the folder and the compound files opened by freshRoot, whose storages are borrowed
 * pointers. An open compound file is held exclusively, so it has to be closed before the same path
 * can be opened again.
 */
#include "model/core/budget_exception.h"
#include "model/storage/budget_stroage.h"
#include "model/core/model_types.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <sys/stat.h>

using namespace qv::model;
using qv::cfb::CompoundFile;
using qv::filer::TReader;
using qv::filer::TWriter;

namespace {

// A record in the version-first form: a name, an amount, and a count stored from
// version 100 on.
class TSampleRecord : public TBudgetStroage {
public:
    QString Name;
    double Amount = 0;
    // -1 marks a record whose stream held no count, so an old version can be told from a stored
    // value such as 17.
    qint32 Count = -1;
    bool FailSave = false;
    int LoadedVersion = -1;

    TSampleRecord() = default;
    // The sample content every test writes.
    explicit TSampleRecord(bool sample) {
        if (!sample)
            return;
        Name = QStringLiteral("综合单价 unit price");
        Amount = 1234.5678;
        Count = 17;
    }

    // Writes version, name, amount and then the count, the order in which LoadfromStream reads
    // them back. The two must change together, since nothing in the stream names a field.
    bool SaveToStream(QIODevice* AStream, int Aver) override {
        if (FailSave)
            return false;
        TWriter writer(AStream);
        writer.WriteInteger(Aver);
        writer.WriteString(Name);
        writer.WriteFloat(Amount);
        // The same limit as in LoadfromStream: version 99 ends after the amount, version 100 adds
        // the count. An unequal limit would make the reader ask for a value that is not there or
        // leave one unread.
        if (Aver > 99)
            writer.WriteInteger(Count);
        return true;
    }
    bool LoadfromStream(QIODevice* AStream) override {
        TReader reader(AStream);
        LoadedVersion = ReadStreamVersion(reader);
        Name = reader.ReadString();
        Amount = reader.ReadFloat();
        Count = LoadedVersion > 99 ? reader.ReadInteger() : -1;
        return true;
    }
};

// Gives the uncompressed bytes the record writes for a version. The result of SaveToStream is not
// checked, so a record with FailSave set yields an empty array.
QByteArray plainForm(TSampleRecord& r, int version) {
    TtheMemoryStream s;
    r.SaveToStream(&s, version);
    return s.Bytes();
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function returning void. A failure leaves this helper only; the calling test
// is marked failed but runs on.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The stream of a compound file as an independent reader sees it, inflated by Python's
// zlib: the hex of the plain bytes, or the reader's complaint.
QString inflateWithOlefile(const QString& file, const QString& streamPath) {
    QProcess python;
    // Needs this interpreter with the olefile module; without them the returned text is a
    // complaint or empty and the comparison fails.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys, olefile, zlib\n"
                                 "ole = olefile.OleFileIO(sys.argv[1])\n"
                                 "data = ole.openstream(sys.argv[2].split('/')).read()\n"
                                 "print(zlib.decompress(data).hex())\n"),
                  file, streamPath});
    python.waitForFinished(30000);
    return QString::fromLatin1(python.readAllStandardOutput().trimmed() +
                               python.readAllStandardError());
}

// Each test works in its own folder; freshRoot gives the root of a new compound file there.
class StorageProtocol : public ::testing::Test {
protected:
    // The slot is added first so that the open file belongs to the fixture. The returned root is
    // owned by that file and is valid only while it is open; later calls may regrow the vector,
    // but the CompoundFile objects behind the unique_ptrs do not move.
    qv::cfb::Storage* freshRoot(const QString& name) {
        files.push_back(nullptr);
        if (!OpenOrCreateStorage(dir.filePath(name), files.back(), true))
            return nullptr;
        return files.back()->root();
    }
    // Declared before files, so it is destroyed after them: the compound files close before the
    // folder is removed.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<CompoundFile>> files;
};

}  // namespace

TEST_F(StorageProtocol, SavetoStroageCompressesSavetofileDoesNot) {
    const QString cfbPath = dir.filePath(QStringLiteral("project.yss"));
    const QString plainPath = dir.filePath(QStringLiteral("record.bin"));
    TSampleRecord record(true);
    {
        // The inner scope closes the file before LoadfromStroageFile opens the same path, which
        // fails while another handle holds it.
        std::unique_ptr<CompoundFile> file;
        ASSERT_TRUE(OpenOrCreateStorage(cfbPath, file, true));
        qv::cfb::Storage* sub = file->root()->createStorage(QStringLiteral("root"));
        ASSERT_TRUE(sub);
        ASSERT_TRUE(record.SavetoStroage(sub, QStringLiteral("self"), CurrentFileVersion));
        ASSERT_TRUE(record.SavetoStroage(file->root(), QStringLiteral("node"), CurrentFileVersion));
        ASSERT_TRUE(file->commit());
    }
    ASSERT_TRUE(record.Savetofile(plainPath));
    const QByteArray plain = readFile(plainPath);
    EXPECT_EQ(plain, plainForm(record, CurrentFileVersion));
    EXPECT_EQ(inflateWithOlefile(cfbPath, QStringLiteral("root/self")), QString::fromLatin1(plain.toHex()));

    TSampleRecord fromStorage;
    ASSERT_TRUE(fromStorage.LoadfromStroageFile(cfbPath, QStringLiteral("node")));
    EXPECT_EQ(fromStorage.Name, record.Name);
    EXPECT_EQ(fromStorage.Count, 17);
    // The stream self lies in the sub-storage root, and the name is looked up at the top level,
    // where only node was written.
    EXPECT_FALSE(fromStorage.LoadfromStroageFile(cfbPath, QStringLiteral("self")));

    TSampleRecord fromFile;
    ASSERT_TRUE(fromFile.Loadfromfile(plainPath));
    EXPECT_EQ(fromFile.Name, record.Name);
    EXPECT_DOUBLE_EQ(fromFile.Amount, record.Amount);
    EXPECT_EQ(fromFile.LoadedVersion, CurrentFileVersion);
}

TEST_F(StorageProtocol, VersionGateAndTooNewRecords) {
    qv::cfb::Storage* root = freshRoot(QStringLiteral("v.yss"));
    ASSERT_TRUE(root);

    struct Case {
        // 139 is the last version that loads and 140 the first refused; 99 and 100 stand on either
        // side of the count's limit.
        int version;
        bool loads;
    } cases[] = {{1, true}, {99, true}, {100, true}, {139, true}, {140, false}, {141, false}};
    for (const Case& c : cases) {
        TSampleRecord record(true);
        const QString name = QStringLiteral("r%1").arg(c.version);
        // Saving does not check the version: 140 and 141 are written without complaint and refused
        // only on loading.
        ASSERT_TRUE(record.SavetoStroage(root, name, c.version));
        TSampleRecord back;
        EXPECT_EQ(back.LoadfromStroage(root, name, 0), c.loads) << c.version;
        if (c.loads) {
            EXPECT_EQ(back.LoadedVersion, c.version);
            EXPECT_EQ(back.Count, c.version > 99 ? 17 : -1);
        }
    }

    // Outside the storage protocol the refusal reaches the caller with its message.
    TSampleRecord tooNew(true);
    TtheMemoryStream s(plainForm(tooNew, 140));
    TSampleRecord back;
    try {
        back.LoadfromStream(&s);
        FAIL() << "a version 140 record was read";
    } catch (const TBudgetException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(HighVersionMessage));
    }
    const QString plainPath = dir.filePath(QStringLiteral("new.bin"));
    writeFile(plainPath, plainForm(tooNew, 140));
    // Unlike LoadfromStroage, which gave false for the same version, Loadfromfile lets the
    // exception through, so its callers have to handle it.
    EXPECT_THROW(back.Loadfromfile(plainPath), TBudgetException);
}

TEST_F(StorageProtocol, MissingEmptyAndUndecodableStreamsLoadAsFalse) {
    qv::cfb::Storage* root = freshRoot(QStringLiteral("f.yss"));
    ASSERT_TRUE(root);
    ASSERT_TRUE(root->writeStream(QStringLiteral("empty"), QByteArray()));
    ASSERT_TRUE(root->writeStream(QStringLiteral("plain"), QByteArray("not compressed")));
    TSampleRecord record(true);
    // Five bytes cut the record off in its first fields. They are then compressed properly, so
    // inflating works and the failure has to come from reading the record.
    TtheMemoryStream truncated(plainForm(record, 139).left(5));
    ASSERT_TRUE(CompressStreamEx(&truncated, false));
    ASSERT_TRUE(root->writeStream(QStringLiteral("short"), truncated.Bytes()));

    for (const char* name : {"missing", "empty", "plain", "short"}) {
        TSampleRecord back;
        EXPECT_FALSE(back.LoadfromStroage(root, QString::fromLatin1(name), 0)) << name;
    }
    TSampleRecord back;
    EXPECT_FALSE(back.LoadfromStroage(nullptr, QStringLiteral("x"), 0));
}

TEST_F(StorageProtocol, FailedSavesReportAndKeepTheOldStream) {
    qv::cfb::Storage* root = freshRoot(QStringLiteral("s.yss"));
    ASSERT_TRUE(root);
    TSampleRecord record(true);
    ASSERT_TRUE(record.SavetoStroage(root, QStringLiteral("self"), 139));
    const auto before = root->readStream(QStringLiteral("self"));

    record.FailSave = true;
    record.Name = QStringLiteral("changed");
    EXPECT_FALSE(record.SavetoStroage(root, QStringLiteral("self"), 139));
    // An overwritten stream would show: before holds the full record, while the failed save has
    // produced no bytes at all.
    EXPECT_EQ(root->readStream(QStringLiteral("self")), before);
    EXPECT_FALSE(record.SavetoStroage(nullptr, QStringLiteral("self"), 139));
    // A name the format cannot hold (over 31 characters) fails instead of vanishing.
    record.FailSave = false;
    EXPECT_FALSE(record.SavetoStroage(root, QString(40, u'x'), 139));

    // The plain file is replaced only by a complete new one.
    const QString plainPath = dir.filePath(QStringLiteral("r.bin"));
    record.Name = QStringLiteral("first");
    ASSERT_TRUE(record.Savetofile(plainPath));
    const QByteArray good = readFile(plainPath);
    record.FailSave = true;
    EXPECT_FALSE(record.Savetofile(plainPath));
    EXPECT_EQ(readFile(plainPath), good);
    // The two files are s.yss and r.bin. Hidden entries are counted as well, so a temporary file
    // left by the failed save would make three.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 2);
}

TEST_F(StorageProtocol, LoadsNeverCreateFiles) {
    const QString missing = dir.filePath(QStringLiteral("missing.yss"));
    TSampleRecord record;
    EXPECT_FALSE(record.LoadfromStroageFile(missing, QStringLiteral("self")));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(record.Loadfromfile(missing));
    EXPECT_FALSE(QFile::exists(missing));

    std::unique_ptr<CompoundFile> file;
    EXPECT_FALSE(OpenOrCreateStorage(missing, file, false));
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_FALSE(file);
    ASSERT_TRUE(OpenOrCreateStorage(missing, file, true));
    // The file is closed without a commit, so creating it must already have put a valid compound
    // file on disk.
    file.reset();
    EXPECT_TRUE(IsStorageFile(missing));
    // Opening an existing compound file does not replace it.
    {
        ASSERT_TRUE(OpenOrCreateStorage(missing, file, true));
        ASSERT_TRUE(file->root()->writeStream(QStringLiteral("keep"), QByteArray("k")));
        ASSERT_TRUE(file->commit());
        // Closed before reopening, because a path that is still open is refused even to the same
        // process.
        file.reset();
        ASSERT_TRUE(OpenOrCreateStorage(missing, file, true));
        EXPECT_TRUE(file->root()->hasStream(QStringLiteral("keep")));
    }
}

TEST_F(StorageProtocol, OpenOrCreateStorageNeverReplacesOtherFiles) {
    const QString text = dir.filePath(QStringLiteral("notes.yss"));
    const QByteArray content("a plain text file, not a compound file\n");
    writeFile(text, content);
    for (bool create : {false, true}) {
        std::unique_ptr<CompoundFile> file;
        EXPECT_FALSE(OpenOrCreateStorage(text, file, create));
        EXPECT_FALSE(file);
        EXPECT_EQ(readFile(text), content);
    }
    EXPECT_FALSE(IsStorageFile(text));
    std::unique_ptr<CompoundFile> file;
    EXPECT_FALSE(OpenOrCreateStorage(dir.path(), file, true));
    EXPECT_FALSE(OpenOrCreateStorage(QString(), file, true));
}

TEST_F(StorageProtocol, CopyOleStreamKeepsStoredBytes) {
    qv::cfb::Storage* a = freshRoot(QStringLiteral("a.yss"));
    qv::cfb::Storage* b = freshRoot(QStringLiteral("b.yss"));
    ASSERT_TRUE(a && b);
    TSampleRecord record(true);
    ASSERT_TRUE(record.SavetoStroage(a, QStringLiteral("s1"), 139));
    ASSERT_TRUE(CopyOleStream(a, QStringLiteral("s1"), b, QStringLiteral("s7")));
    EXPECT_EQ(b->readStream(QStringLiteral("s7")), a->readStream(QStringLiteral("s1")));
    EXPECT_FALSE(CopyOleStream(a, QStringLiteral("none"), b, QStringLiteral("s8")));
    EXPECT_FALSE(b->hasStream(QStringLiteral("s8")));
    EXPECT_FALSE(CopyOleStream(nullptr, QStringLiteral("s1"), b, QStringLiteral("s9")));
}

TEST_F(StorageProtocol, AnOpenFileIsHeldExclusively) {
    const QString path = dir.filePath(QStringLiteral("held.yss"));
    qv::cfb::Storage* root = freshRoot(QStringLiteral("held.yss"));
    ASSERT_TRUE(root);
    TSampleRecord record(true);
    ASSERT_TRUE(record.SavetoStroage(root, QStringLiteral("node"), 139));
    ASSERT_TRUE(files.back()->commit());

    std::unique_ptr<CompoundFile> second;
    EXPECT_FALSE(OpenOrCreateStorage(path, second, true));
    TSampleRecord back;
    EXPECT_FALSE(back.LoadfromStroageFile(path, QStringLiteral("node")));
    // Closes the file, after which root no longer points to anything usable and the path can be
    // opened again.
    files.clear();
    EXPECT_TRUE(back.LoadfromStroageFile(path, QStringLiteral("node")));
}

// A work copy holds the same bytes, is its owner's alone even under a restrictive umask,
// never replaces what is there and leaves nothing behind when it fails.
TEST_F(StorageProtocol, WorkCopiesArePrivateAndNeverReplaceAFile) {
    const QString source = dir.filePath(QStringLiteral("工程.yss"));
    // 17 bytes past 3 MiB, so a copy made in blocks of, say, 64 KiB ends with a short block of 17
    // bytes that must be neither lost nor padded.
    QByteArray content(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    for (qsizetype i = 0; i < content.size(); ++i)
        content[i] = char((i * 7919) >> 3);
    writeFile(source, content);
    const QString copy = dir.filePath(QStringLiteral("工程.~yss"));
    // This mask strips the owner's write bit too: a file created with mode 0600 would end up as
    // 0600 & ~0277 = 0400. The 0600 expected below therefore needs the mode to be set after
    // creation.
    const mode_t old = ::umask(0277);
    const bool made = MakeWorkCopy(source, copy);
    ::umask(old);
    // Checked only after the umask is back, as it applies to the whole process and a failed
    // ASSERT_TRUE leaves the test at once.
    ASSERT_TRUE(made);
    EXPECT_EQ(readFile(copy), content);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(copy).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    writeFile(copy, "kept");
    EXPECT_FALSE(MakeWorkCopy(source, copy));
    EXPECT_EQ(readFile(copy), QByteArray("kept"));
    const QString other = dir.filePath(QStringLiteral("other.~yss"));
    EXPECT_FALSE(MakeWorkCopy(dir.filePath(QStringLiteral("none.yss")), other));
    EXPECT_FALSE(MakeWorkCopy(dir.path(), other));
    EXPECT_FALSE(QFile::exists(other));
}

TEST_F(StorageProtocol, StoredRecordVersionReadsOnlyTheStart) {
    qv::cfb::Storage* root = freshRoot(QStringLiteral("v.yss"));
    ASSERT_TRUE(root);
    TSampleRecord record(true);
    for (const int version : {0, 67, 139}) {
        ASSERT_TRUE(record.SavetoStroage(root, QStringLiteral("r"), version));
        EXPECT_EQ(StoredRecordVersion(root->readStream(QStringLiteral("r")).value()), version);
    }
    EXPECT_EQ(StoredRecordVersion(QByteArray("not compressed")), -1);
    EXPECT_EQ(StoredRecordVersion(QByteArray()), -1);
    TtheMemoryStream tooNew;
    {
        TWriter writer(&tooNew);
        // A record made of the version alone: it inflates properly, so -1 comes from the version
        // being above 139, not from damage.
        writer.WriteInteger(140);
        writer.FlushBuffer();
    }
    ASSERT_TRUE(CompressStream(&tooNew));
    EXPECT_EQ(StoredRecordVersion(tooNew.Bytes()), -1);
}
