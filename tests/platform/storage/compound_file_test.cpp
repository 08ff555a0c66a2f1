/*
 * Exercises the compound-file class through real files in a temporary directory: layout limits,
 * naming rules, editing, copying between files, commit and discard, locking and read-only access.
 * Most tests build an expected tree, write it, and compare the result on disk with two readers,
 * the class itself and an independent checker. Others inspect or alter the raw image where the
 * public interface shows too little. The tests depend on external programs, a Python interpreter
 * and the gsf tool.
 */
#include "tests/platform/storage/cfb_test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace qv::cfb;
using namespace qv::cfb::testing;

namespace {

class CompoundFileTest : public ::testing::Test {
protected:
    // Each test gets its own fixture object and so its own directory, which is removed with it.
    // Tests can therefore reuse file names such as a.cfb.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    // Writes e into a new file, commits, and checks it with both readers.
    void writeAndCheck(const QString& file, const Expected& e) {
        QString err;
        {
            // The inner scope closes the file before checkBoth opens it again, so the check sees
            // what is on disk. A failing ASSERT leaves only this helper; the calling test goes on.
            auto f = CompoundFile::create(file, &err);
            ASSERT_TRUE(f) << err.toStdString();
            writeExpected(f->root(), e);
            ASSERT_TRUE(f->commit()) << f->error().toStdString();
        }
        checkBoth(file, e);
    }

    void checkBoth(const QString& file, const Expected& e) {
        const QStringList want = dumpExpected(e);
        // The independent checker goes first and its result is compared without stopping, so a
        // file that our own reader refuses still shows whether the writer or the reader disagrees
        // with the expected tree.
        EXPECT_EQ(dumpOlefile(file), want);
        QString err;
        auto f = CompoundFile::open(file, CompoundFile::Mode::ReadOnlyShared, &err);
        ASSERT_TRUE(f) << err.toStdString();
        EXPECT_EQ(dumpOurs(f->root()), want);
    }
};

TEST_F(CompoundFileTest, MiniAndRegularStreamsInNestedStoragesReadByOlefile) {
    Expected e;
    // The sizes sit on both sides of each boundary: 64 bytes for a mini sector, 512 for a sector
    // and 4096 for the cutoff. A stream of 4095 bytes still lives in the mini stream, one of 4096
    // has sectors of its own.
    const QList<qsizetype> sizes{0, 1, 63, 64, 65, 511, 512, 4095, 4096, 4097, 100000};
    for (qsizetype i = 0; i < sizes.size(); ++i)
        e[QStringLiteral("s%1").arg(i)] = pattern(sizes[i], quint32(i));
    e[QStringLiteral("root")] = std::nullopt;
    e[QStringLiteral("root/self")] = pattern(300, 77);
    e[QStringLiteral("root/u1")] = std::nullopt;
    e[QStringLiteral("root/u1/工程信息")] = pattern(5000, 78);
    e[QStringLiteral("root/u1/u2")] = std::nullopt;  // an empty storage
    // 31 characters is the longest name: with the terminator it fills the 64-byte name field of a
    // directory entry. The second name does the same with characters outside Latin-1.
    e[QString(31, u'n')] = pattern(10, 79);
    e[QString(31, u'名')] = pattern(9000, 80);
    writeAndCheck(path(QStringLiteral("a.cfb")), e);
}

TEST_F(CompoundFileTest, EmptyFilesAndEmptyStreamsReadByOlefile) {
    // An empty tree leaves just the root entry, so there is neither a stream nor a mini stream to
    // write.
    writeAndCheck(path(QStringLiteral("empty.cfb")), {});
    Expected e;
    e[QStringLiteral("z")] = QByteArray();
    e[QStringLiteral("u")] = std::nullopt;
    e[QStringLiteral("u/z")] = QByteArray();
    writeAndCheck(path(QStringLiteral("zero.cfb")), e);
}

TEST_F(CompoundFileTest, ElementsComeInCompoundFileOrderAndMatchWithoutCase) {
    auto f = CompoundFile::create(path(QStringLiteral("o.cfb")));
    ASSERT_TRUE(f);
    Storage* r = f->root();
    // The names are written in mixed order on purpose. The format sorts by length first and then
    // by upper-cased characters, so "Zz" comes before "u10", and "a" before "B" although 'B' has
    // the smaller code.
    for (const char* n : {"self", "u10", "u2", "s1", "c", "m", "f", "B", "a", "Zz", "aB"})
        ASSERT_TRUE(r->writeStream(QString::fromLatin1(n), "x"));
    ASSERT_TRUE(r->createStorage(QStringLiteral("u1")));
    QStringList names;
    for (const ElementInfo& i : r->elements()) names << i.name;
    EXPECT_EQ(names, QStringList({"a", "B", "c", "f", "m", "aB", "s1", "u1", "u2", "Zz", "u10",
                                  "self"}));
    EXPECT_TRUE(r->hasStream(QStringLiteral("SELF")));
    EXPECT_TRUE(r->hasStorage(QStringLiteral("U1")));
    EXPECT_FALSE(r->hasStream(QStringLiteral("u1")));
    // Writing under another case replaces the element and takes the new spelling.
    ASSERT_TRUE(r->writeStream(QStringLiteral("SELF"), "yy"));
    // Eleven streams and one storage make 12. A thirteenth element would mean that "SELF" had been
    // added beside "self" instead of replacing it.
    EXPECT_EQ(r->elements().size(), 12);
    EXPECT_EQ(r->element(QStringLiteral("self"))->name, QStringLiteral("SELF"));
    EXPECT_EQ(r->element(QStringLiteral("self"))->size, 2u);
    EXPECT_EQ(r->element(QStringLiteral("u1"))->kind, ElementKind::Storage);
    ASSERT_TRUE(f->commit());
    auto g = CompoundFile::open(path(QStringLiteral("o.cfb")), CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(g);
    QStringList again;
    for (const ElementInfo& i : g->root()->elements()) again << i.name;
    // Only the spelling changes. Case plays no part in the order, so the element keeps its
    // position in the list and the remaining names can be compared as they were.
    names[names.indexOf(QStringLiteral("self"))] = QStringLiteral("SELF");
    EXPECT_EQ(again, names);
}

TEST_F(CompoundFileTest, NamesThatBreakTheRulesAreRefused) {
    auto f = CompoundFile::create(path(QStringLiteral("n.cfb")));
    ASSERT_TRUE(f);
    Storage* r = f->root();
    // The cases are an empty name, one that is a character too long at 32, the four characters the
    // format forbids, and an embedded null. The last is joined from pieces because a null in a
    // plain literal would be easy to misread.
    for (const QString& bad : {QString(), QString(32, u'a'), QStringLiteral("a/b"),
                               QStringLiteral("a\\b"), QStringLiteral("a:b"), QStringLiteral("a!b"),
                               QStringLiteral("a") + QChar(0) + QStringLiteral("b")}) {
        EXPECT_FALSE(r->writeStream(bad, "x")) << bad.toStdString();
        EXPECT_FALSE(f->error().isEmpty());
        EXPECT_EQ(r->createStorage(bad), nullptr);
        EXPECT_FALSE(r->readStream(bad));
    }
    // A refused call must leave nothing behind, not even an empty element.
    EXPECT_TRUE(r->elements().isEmpty());
    ASSERT_TRUE(r->writeStream(QStringLiteral("x"), "1"));
    EXPECT_FALSE(r->renameElement(QStringLiteral("x"), QStringLiteral("x/y")));
    // The source stream exists and has a valid name, so the only reason for this copy to fail is
    // the 40-character target name.
    EXPECT_FALSE(r->copyStreamFrom(*r, QStringLiteral("x"), QString(40, u'q')));
}

TEST_F(CompoundFileTest, MoreThan109FatSectorsUseTheDifat) {
    Expected e;
    // 8 MiB is 16384 sectors of 512 bytes, and at 128 entries per FAT sector they need 128 FAT
    // sectors. The header has room for 109, so the rest must be listed in DIFAT sectors.
    e[QStringLiteral("big")] = pattern(8 << 20, 1);  // about 128 FAT sectors
    e[QStringLiteral("small")] = pattern(100, 2);
    e[QStringLiteral("d")] = std::nullopt;
    e[QStringLiteral("d/mid")] = pattern(70000, 3);
    const QString file = path(QStringLiteral("difat.cfb"));
    writeAndCheck(file, e);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    Image img{raw.readAll()};
    // The two counters are read from the raw header, because a file that happened to stay below
    // the limit would pass the tree comparison without testing the DIFAT at all.
    EXPECT_GT(img.u32(0x2C), 109u);  // FAT sectors
    EXPECT_GE(img.u32(0x48), 1u);    // DIFAT sectors
}

TEST_F(CompoundFileTest, ThousandsOfEntriesInNestedStorages) {
    Expected e;
    for (int s = 0; s < 40; ++s) {
        const QString st = QStringLiteral("u%1").arg(s + 1);
        e[st] = std::nullopt;
        for (int k = 0; k < 60; ++k)
            e[st + QStringLiteral("/s%1").arg(k + 1)] = pattern((k * 97) % 6000, quint32(s * 100 + k));
    }
    QString deep;
    // Each round lengthens the path by one level, "d0", "d0/d1" and so on, and puts a stream at
    // every level. The first of them is empty, since level * 13 is 0.
    for (int level = 0; level < 30; ++level) {
        deep += (deep.isEmpty() ? QString() : QStringLiteral("/")) + QStringLiteral("d%1").arg(level);
        e[deep] = std::nullopt;
        e[deep + QStringLiteral("/self")] = pattern(level * 13, quint32(level));
    }
    writeAndCheck(path(QStringLiteral("many.cfb")), e);
}

TEST_F(CompoundFileTest, ReplaceRemoveAndRenameSurviveCommit) {
    const QString file = path(QStringLiteral("edit.cfb"));
    Expected e;
    e[QStringLiteral("a")] = pattern(10000, 1);
    e[QStringLiteral("b")] = pattern(100, 2);
    e[QStringLiteral("c")] = pattern(7000, 3);
    e[QStringLiteral("u1")] = std::nullopt;
    e[QStringLiteral("u1/self")] = pattern(50, 4);
    e[QStringLiteral("u2")] = std::nullopt;
    e[QStringLiteral("u2/x")] = pattern(9000, 5);
    writeAndCheck(file, e);

    // The tree written above is opened again, so the edits below mix streams that exist only on
    // disk with new content held for the commit.
    auto f = CompoundFile::open(file, CompoundFile::Mode::ReadWriteExclusive);
    ASSERT_TRUE(f);
    Storage* r = f->root();
    EXPECT_FALSE(f->isModified());
    ASSERT_TRUE(r->writeStream(QStringLiteral("a"), pattern(20, 6)));      // regular -> mini
    ASSERT_TRUE(r->writeStream(QStringLiteral("b"), pattern(50000, 7)));   // mini -> regular
    ASSERT_TRUE(r->removeElement(QStringLiteral("u2")));
    ASSERT_TRUE(r->renameElement(QStringLiteral("c"), QStringLiteral("zz")));
    // A rename that changes only the case must not be refused as a clash of the element with
    // itself.
    ASSERT_TRUE(r->openStorage(QStringLiteral("u1"))->renameElement(QStringLiteral("self"),
                                                                    QStringLiteral("SELF")));
    // "B" matches the existing "b" without regard to case. The failures here must change nothing,
    // which the final comparison of the whole tree proves.
    EXPECT_FALSE(r->renameElement(QStringLiteral("a"), QStringLiteral("B")));  // exists
    EXPECT_FALSE(r->removeElement(QStringLiteral("nothing")));
    EXPECT_FALSE(r->renameElement(QStringLiteral("nothing"), QStringLiteral("n")));
    EXPECT_TRUE(f->isModified());
    ASSERT_TRUE(f->commit()) << f->error().toStdString();
    EXPECT_FALSE(f->isModified());
    // Still open on the new image: the renamed stream reads from it.
    EXPECT_EQ(r->readStream(QStringLiteral("zz")), pattern(7000, 3));
    f.reset();

    // The expected tree is a flat map, so the removal of a storage has to be repeated for its
    // content, and a rename becomes a removal and an insertion under the new path.
    e.remove(QStringLiteral("u2"));
    e.remove(QStringLiteral("u2/x"));
    e.remove(QStringLiteral("c"));
    e.remove(QStringLiteral("u1/self"));
    e[QStringLiteral("a")] = pattern(20, 6);
    e[QStringLiteral("b")] = pattern(50000, 7);
    e[QStringLiteral("zz")] = pattern(7000, 3);
    e[QStringLiteral("u1/SELF")] = pattern(50, 4);
    checkBoth(file, e);
}

TEST_F(CompoundFileTest, RawCopiesOfStreamsAndStoragesBetweenOpenFiles) {
    const QString srcFile = path(QStringLiteral("src.cfb"));
    Expected src;
    src[QStringLiteral("page")] = pattern(30000, 1);
    src[QStringLiteral("tiny")] = pattern(33, 2);
    src[QStringLiteral("u1")] = std::nullopt;
    src[QStringLiteral("u1/self")] = pattern(700, 3);
    src[QStringLiteral("u1/u1")] = std::nullopt;
    src[QStringLiteral("u1/u1/s1")] = pattern(12000, 4);
    writeAndCheck(srcFile, src);

    const QString dstFile = path(QStringLiteral("dst.cfb"));
    auto dst = CompoundFile::create(dstFile);
    ASSERT_TRUE(dst);
    {
        auto s = CompoundFile::open(srcFile, CompoundFile::Mode::ReadOnlyShared);
        ASSERT_TRUE(s);
        Storage* d = dst->root();
        ASSERT_TRUE(d->copyStreamFrom(*s->root(), QStringLiteral("page"), QStringLiteral("s7")));
        // The source name is looked up without regard to case, while the target takes the spelling
        // it is given.
        ASSERT_TRUE(d->copyStreamFrom(*s->root(), QStringLiteral("TINY"), QStringLiteral("t")));
        ASSERT_TRUE(d->copyStorageFrom(*s->root(), QStringLiteral("u1"), QStringLiteral("u9")));
        // Kinds are not interchangeable: a storage cannot be copied as a stream nor a stream as a
        // storage, and a missing source fails too. All three use the target "x", which must not
        // appear in the result.
        EXPECT_FALSE(d->copyStreamFrom(*s->root(), QStringLiteral("u1"), QStringLiteral("x")));
        EXPECT_FALSE(d->copyStorageFrom(*s->root(), QStringLiteral("page"), QStringLiteral("x")));
        EXPECT_FALSE(d->copyStreamFrom(*s->root(), QStringLiteral("none"), QStringLiteral("x")));
        // The size of a copied stream is known before any commit.
        EXPECT_EQ(d->element(QStringLiteral("s7"))->size, 30000u);
    }  // the source is closed before the copies are written
    // A storage copied into itself.
    Storage* u9 = dst->root()->openStorage(QStringLiteral("u9"));
    // The source contains the target, so the copy has to work on the content as it was at the
    // start. The expected "u9/again" holds "self" and "u1" but no further "again"; a copy that saw
    // its own output would not end.
    ASSERT_TRUE(u9->copyStorageFrom(*dst->root(), QStringLiteral("u9"), QStringLiteral("again")));
    ASSERT_TRUE(dst->commit()) << dst->error().toStdString();
    dst.reset();

    Expected e;
    e[QStringLiteral("s7")] = src[QStringLiteral("page")];
    e[QStringLiteral("t")] = src[QStringLiteral("tiny")];
    for (const QString& prefix : {QStringLiteral("u9"), QStringLiteral("u9/again")}) {
        e[prefix] = std::nullopt;
        e[prefix + QStringLiteral("/self")] = src[QStringLiteral("u1/self")];
        e[prefix + QStringLiteral("/u1")] = std::nullopt;
        e[prefix + QStringLiteral("/u1/s1")] = src[QStringLiteral("u1/u1/s1")];
    }
    checkBoth(dstFile, e);
}

TEST_F(CompoundFileTest, CopyFromAFileThatCommitsInBetweenKeepsTheOldBytes) {
    const QString a = path(QStringLiteral("a.cfb"));
    auto fa = CompoundFile::create(a);
    ASSERT_TRUE(fa);
    // Committed first, so that the copy below refers to a stream that lies in a file and not just
    // to pending bytes.
    ASSERT_TRUE(fa->root()->writeStream(QStringLiteral("p"), pattern(9000, 1)));
    ASSERT_TRUE(fa->commit());
    auto fb = CompoundFile::create(path(QStringLiteral("b.cfb")));
    ASSERT_TRUE(fb);
    ASSERT_TRUE(fb->root()->copyStreamFrom(*fa->root(), QStringLiteral("p"), QStringLiteral("p")));
    // From here on the source file is replaced by one with a much shorter "p". The commit of fb
    // comes last, so it must still reach the 9000 old bytes and not read whatever the new file has
    // in their place.
    ASSERT_TRUE(fa->root()->writeStream(QStringLiteral("p"), pattern(100, 2)));
    ASSERT_TRUE(fa->commit());
    ASSERT_TRUE(fb->commit());
    EXPECT_EQ(fb->root()->readStream(QStringLiteral("p")), pattern(9000, 1));
    EXPECT_EQ(fa->root()->readStream(QStringLiteral("p")), pattern(100, 2));
}

TEST_F(CompoundFileTest, CommitsRepeatedlyAndTheDestructorCommitsPendingChanges) {
    const QString file = path(QStringLiteral("c.cfb"));
    {
        auto f = CompoundFile::create(file);
        ASSERT_TRUE(f);
        EXPECT_TRUE(CompoundFile::isCompoundFile(file));  // written at once
        Storage* u = f->root()->createStorage(QStringLiteral("u1"));
        ASSERT_TRUE(u);
        ASSERT_TRUE(u->writeStream(QStringLiteral("a"), pattern(5000, 1)));
        ASSERT_TRUE(f->commit());
        ASSERT_TRUE(u->writeStream(QStringLiteral("b"), pattern(10, 2)));  // handle still valid
        ASSERT_TRUE(f->commit());
        // The image built in memory right after a commit must equal the file byte for byte, which
        // also requires that writing an unchanged tree twice gives the same layout.
        const auto image = f->toBytes();
        QFile raw(file);
        ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
        EXPECT_EQ(raw.readAll(), image);
        // There is no commit after this write; the closing brace destroys f, and that must store
        // "late".
        ASSERT_TRUE(f->root()->writeStream(QStringLiteral("late"), pattern(3, 3)));
    }
    Expected e;
    e[QStringLiteral("u1")] = std::nullopt;
    e[QStringLiteral("u1/a")] = pattern(5000, 1);
    e[QStringLiteral("u1/b")] = pattern(10, 2);
    e[QStringLiteral("late")] = pattern(3, 3);
    checkBoth(file, e);
    // No temporary files are left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"c.cfb"}));
}

TEST_F(CompoundFileTest, DiscardedChangesAreNotWrittenAtClose) {
    const QString file = path(QStringLiteral("d.cfb"));
    {
        auto f = CompoundFile::create(file);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->root()->writeStream(QStringLiteral("kept"), pattern(700, 1)));
        ASSERT_TRUE(f->commit());
        ASSERT_TRUE(f->root()->writeStream(QStringLiteral("dropped"), pattern(700, 2)));
        // Without the discard, the destructor at the end of this scope would commit "dropped". The
        // earlier commit is not undone, so "kept" stays.
        f->discard();
        EXPECT_FALSE(f->isModified());
    }
    Expected e;
    e[QStringLiteral("kept")] = pattern(700, 1);
    checkBoth(file, e);
}

TEST_F(CompoundFileTest, FailedCommitLeavesTheOldFileAndNoTemporaryFile) {
    const QString file = path(QStringLiteral("f.cfb"));
    Expected e;
    e[QStringLiteral("big")] = pattern(20000, 1);
    writeAndCheck(file, e);
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
    Image img{raw.readAll()};
    // Offset 0x74 of a directory entry holds the first sector of the stream. 20000 bytes take 40
    // sectors, and our writer places them one after another, so start + 3 lies well inside the
    // chain.
    const quint32 start = img.u32(img.dirEntry(img.findEntry(QStringLiteral("big"))) + 0x74);
    img.set32(img.fatEntry(start + 3), 0x00FFFFF0);  // the chain now leaves the file
    // readAll left the position at the end, so without the seek the damaged image would be
    // appended instead of replacing the old one.
    raw.seek(0);
    raw.write(img.bytes);
    raw.close();

    auto f = CompoundFile::open(file, CompoundFile::Mode::ReadWriteExclusive);
    ASSERT_TRUE(f);  // chains are checked when read
    // The damage concerns "big", not the new stream. The commit still meets it, because it builds
    // a whole new file and has to read every stream it keeps.
    ASSERT_TRUE(f->root()->writeStream(QStringLiteral("new"), "abc"));
    EXPECT_FALSE(f->commit());
    EXPECT_TRUE(f->error().contains(QStringLiteral("损坏"))) << f->error().toStdString();
    // The change stays pending after the failure, so the caller can remove the cause and try
    // again. The last two lines do that: once "big" is gone, the same commit succeeds.
    EXPECT_TRUE(f->isModified());
    QFile again(file);
    ASSERT_TRUE(again.open(QIODevice::ReadOnly));
    EXPECT_EQ(again.readAll(), img.bytes);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList({"f.cfb"}));
    ASSERT_TRUE(f->root()->removeElement(QStringLiteral("big")));
    EXPECT_TRUE(f->commit());
}

TEST_F(CompoundFileTest, ExclusiveOpenLocksTheFileAcrossCommits) {
    const QString file = path(QStringLiteral("l.cfb"));
    auto f = CompoundFile::create(file);
    ASSERT_TRUE(f);
    QString err;
    // The lock holds even against a second open in the same process. The message must tell the
    // user that another program is using the file.
    EXPECT_FALSE(CompoundFile::open(file, CompoundFile::Mode::ReadWriteExclusive, &err));
    EXPECT_TRUE(err.contains(QStringLiteral("正被其他程序使用"))) << err.toStdString();
    err.clear();
    // Creating over a locked file must be refused as well, or it would replace the file under its
    // owner.
    EXPECT_FALSE(CompoundFile::create(file, &err));
    EXPECT_FALSE(err.isEmpty());
    EXPECT_TRUE(CompoundFile::open(file, CompoundFile::Mode::ReadOnlyShared));  // previews never block
    ASSERT_TRUE(f->root()->writeStream(QStringLiteral("x"), "1"));
    ASSERT_TRUE(f->commit());
    // The lock moved to the new file with the rename.
    EXPECT_FALSE(CompoundFile::open(file, CompoundFile::Mode::ReadWriteExclusive));
    // Closing f releases the lock, and the next exclusive open proves it. Reading "x" there shows
    // that the commit made under the lock reached the file.
    f.reset();
    auto g = CompoundFile::open(file, CompoundFile::Mode::ReadWriteExclusive, &err);
    ASSERT_TRUE(g) << err.toStdString();
    EXPECT_EQ(g->root()->readStream(QStringLiteral("x")), QByteArray("1"));
}

TEST_F(CompoundFileTest, StreamBytesAreReadWhenAskedFor) {
    const QString file = path(QStringLiteral("lazy.cfb"));
    {
        auto f = CompoundFile::create(file);
        ASSERT_TRUE(f);
        // A run of 10000 equal bytes is above the 4096 cutoff and easy to find in the raw file.
        // The destructor stores it when the scope ends.
        ASSERT_TRUE(f->root()->writeStream(QStringLiteral("a"), QByteArray(10000, 'x')));
    }
    auto f = CompoundFile::open(file, CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(f);
    QFile raw(file);  // the same file, changed in place after the open
    ASSERT_TRUE(raw.open(QIODevice::ReadWrite));
    const QByteArray all = raw.readAll();
    const qsizetype at = all.indexOf(QByteArray(10000, 'x'));
    // The run is found in one piece only because the stream lies in consecutive sectors. Position
    // 0 would be the header, so the offset must be greater.
    ASSERT_GT(at, 0);
    raw.seek(at);
    raw.write(QByteArray(10000, 'y'));
    raw.close();
    // Getting 'y' shows that opening read the structure alone; bytes cached at that time would
    // still be 'x'.
    EXPECT_EQ(f->root()->readStream(QStringLiteral("a")), QByteArray(10000, 'y'));
}

TEST_F(CompoundFileTest, ReadOnlyFilesRefuseChanges) {
    const QString file = path(QStringLiteral("r.cfb"));
    {
        auto f = CompoundFile::create(file);
        ASSERT_TRUE(f);
        ASSERT_TRUE(f->root()->createStorage(QStringLiteral("u")));
    }
    QFile raw(file);
    ASSERT_TRUE(raw.open(QIODevice::ReadOnly));
    const QByteArray before = raw.readAll();
    auto shared = CompoundFile::open(file, CompoundFile::Mode::ReadOnlyShared);
    auto mem = CompoundFile::fromBytes(before);
    // An image from memory follows the same rules as a file opened for reading. The pointers are
    // checked inside the loop, before the first use.
    for (CompoundFile* f : {shared.get(), mem.get()}) {
        ASSERT_TRUE(f);
        Storage* r = f->root();
        EXPECT_FALSE(r->writeStream(QStringLiteral("x"), "1"));
        EXPECT_EQ(r->createStorage(QStringLiteral("y")), nullptr);
        EXPECT_FALSE(r->removeElement(QStringLiteral("u")));
        EXPECT_FALSE(r->renameElement(QStringLiteral("u"), QStringLiteral("v")));
        EXPECT_NE(r->openStorage(QStringLiteral("u")), nullptr);
        EXPECT_FALSE(f->commit());
        EXPECT_EQ(f->error(), QStringLiteral("文件以只读方式打开,不能修改"));
        // After all the refused edits the image must still be identical to the original bytes.
        EXPECT_EQ(f->toBytes(), before);
    }
}

TEST_F(CompoundFileTest, DetectsCompoundFiles) {
    QFile text(path(QStringLiteral("t.txt")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(QByteArray(2000, 'a'));
    text.close();
    QFile empty(path(QStringLiteral("e")));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // The returned object is destroyed at once, so the file needs no explicit commit to be valid.
    ASSERT_TRUE(CompoundFile::create(path(QStringLiteral("ok.cfb"))));
    EXPECT_TRUE(CompoundFile::isCompoundFile(path(QStringLiteral("ok.cfb"))));
    for (const QString& n : {QStringLiteral("t.txt"), QStringLiteral("e"), QStringLiteral("missing"),
                             QString()}) {
        EXPECT_FALSE(CompoundFile::isCompoundFile(path(n))) << n.toStdString();
        QString err;
        EXPECT_FALSE(CompoundFile::open(path(n), CompoundFile::Mode::ReadOnlyShared, &err));
        EXPECT_FALSE(err.isEmpty());
    }
}

TEST_F(CompoundFileTest, StoragesNestOnlyToABoundedDepth) {
    auto f = CompoundFile::create(path(QStringLiteral("deep.cfb")));
    ASSERT_TRUE(f);
    Storage* s = f->root();
    int depth = 0;
    while (Storage* next = s->createStorage(QStringLiteral("d"))) {
        s = next;
        ++depth;
        // Ends the test if no limit is enforced, since the loop would otherwise run until memory
        // is exhausted.
        ASSERT_LT(depth, 10000);
    }
    EXPECT_EQ(depth, 512);
    EXPECT_FALSE(f->error().isEmpty());
    // "d" spans all 512 levels. As "e" inside "d" it would start at level 2 and end at level 513,
    // so the copy must be refused as a whole and leave a tree that can be committed.
    EXPECT_FALSE(f->root()->openStorage(QStringLiteral("d"))->copyStorageFrom(
        *f->root(), QStringLiteral("d"), QStringLiteral("e")));
    ASSERT_TRUE(f->commit());
    auto g = CompoundFile::open(path(QStringLiteral("deep.cfb")), CompoundFile::Mode::ReadOnlyShared);
    EXPECT_TRUE(g);
}

// Files made by another writer (libgsf) are read here.
TEST_F(CompoundFileTest, ReadsFilesMadeByGsf) {
    const QString in = path(QStringLiteral("in"));
    Expected e;
    e[QStringLiteral("in")] = std::nullopt;
    e[QStringLiteral("in/empty")] = QByteArray();
    e[QStringLiteral("in/small.txt")] = pattern(10, 1);
    e[QStringLiteral("in/edge")] = pattern(4096, 2);
    e[QStringLiteral("in/big.bin")] = pattern(300000, 3);
    e[QStringLiteral("in/sub")] = std::nullopt;
    e[QStringLiteral("in/sub/deeper")] = std::nullopt;
    e[QStringLiteral("in/sub/deeper/note")] = pattern(3000, 4);
    for (int i = 0; i < 150; ++i)
        e[QStringLiteral("in/sub/f%1").arg(i)] = pattern(i * 37, quint32(10 + i));
    // Paths come in sorted order, so the directory "in" is made before the files in it. Each QFile
    // is closed at the end of its round, which puts the data on disk before the tool runs.
    for (auto it = e.begin(); it != e.end(); ++it) {
        const QString p = dir.filePath(it.key());
        if (!it.value()) {
            ASSERT_TRUE(QDir().mkpath(p));
            continue;
        }
        QFile out(p);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(*it.value());
    }
    const QString ole = path(QStringLiteral("gsf.ole"));
    QProcess gsf;
    gsf.setWorkingDirectory(dir.path());
    // The tool runs inside the temporary directory and gets the relative name "in", which matches
    // the expected tree with "in" as its top storage.
    gsf.start(QStringLiteral("gsf"), {QStringLiteral("createole"), ole, QStringLiteral("in")});
    ASSERT_TRUE(gsf.waitForFinished(60000));
    ASSERT_EQ(gsf.exitCode(), 0) << gsf.readAllStandardError().toStdString();
    QString err;
    auto f = CompoundFile::open(ole, CompoundFile::Mode::ReadOnlyShared, &err);
    ASSERT_TRUE(f) << err.toStdString();
    EXPECT_EQ(dumpOurs(f->root()), dumpExpected(e));
    // ... and a file of ours rewritten from it is still read by the independent reader.
    auto copy = CompoundFile::create(path(QStringLiteral("copy.cfb")));
    ASSERT_TRUE(copy->root()->copyStorageFrom(*f->root(), QStringLiteral("in"), QStringLiteral("in")));
    ASSERT_TRUE(copy->commit());
    EXPECT_EQ(dumpOlefile(path(QStringLiteral("copy.cfb"))), dumpExpected(e));
}

}  // namespace
