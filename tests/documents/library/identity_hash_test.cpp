// The identity hash of an opened project (stream "h") is kept as its stored bytes and read on
// first use: until then a save writes the bytes back; the first use gives the saved table,
// edits after it are saved, and damaged bytes are logged when they are read.

#include "tests/documents/document_test_util.h"

#include "documents/files/project_file.h"
#include "model/core/hash_table.h"
#include "model/storage/storage_utils.h"
#include "model/storage/the_memory_stream.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QFile>
#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace qv::documents {
namespace {

using namespace qv::documents::testing;
using IdentityHashTest = TDocumentTest;

// Every value and every bucket's chain in stored order: what a read gives.
QStringList TableText(model::THashTable& ATable) {
    ATable.ReadKept();
    QStringList texts;
    for (int i = 0; i < ATable.Values.Count(); ++i)
        texts << ATable.Values.Strings(i);
    for (int b = 0; b < ATable.KeyIndex.GetBucketCount(); ++b)
        for (const model::THashItem* item = ATable.KeyIndex.GetBucket(b); item; item = item->Next)
            texts << QStringLiteral("%1:%2=%3").arg(b).arg(item->Key).arg(item->Value);
    return texts;
}

QMap<QString, QByteArray> WithoutHeader(QMap<QString, QByteArray> AStreams) {
    // The version record carries the time of the save.
    AStreams.remove(QStringLiteral("a"));
    return AStreams;
}

// The small project saved at APath; its identity table as a text.
QStringList SaveSmallProject(const QString& APath) {
    TProjectFile project;
    test_support::BuildSmallProject(project);
    EXPECT_TRUE(project.Savetofile(APath)) << project.LastError.toStdString();
    return TableText(*project.HashTable);
}

// Replaces the stream "h" of a file by AMake(its plain bytes), compressed again.
void RewriteHash(const QString& AFile, const std::function<QByteArray(QByteArray)>& AMake) {
    std::unique_ptr<cfb::CompoundFile> cf =
        cfb::CompoundFile::open(AFile, cfb::CompoundFile::Mode::ReadWriteExclusive);
    ASSERT_TRUE(cf);
    model::TFastMemoryStream memory;
    memory.write(cf->root()->readStream(QStringLiteral("h")).value_or(QByteArray()));
    memory.seek(0);
    ASSERT_TRUE(model::DecompressStream(&memory));
    model::TFastMemoryStream changed;
    changed.write(AMake(memory.Bytes()));
    ASSERT_TRUE(model::CompressStream(&changed));
    cf->root()->writeStream(QStringLiteral("h"), changed.Bytes());
    ASSERT_TRUE(cf->commit());
}

TEST_F(IdentityHashTest, ReadOnFirstUseAndSavedAsStoredUntilThen) {
    const QString first = Path(QStringLiteral("a.yss"));
    const QString lazy = Path(QStringLiteral("lazy.yss"));
    const QString read = Path(QStringLiteral("read.yss"));
    const QStringList saved = SaveSmallProject(first);
    ASSERT_GT(saved.size(), 4);

    TProjectFile opened;
    ASSERT_TRUE(opened.Loadfromfile(first));
    EXPECT_TRUE(opened.HashTable->IsKeptUnread());
    ASSERT_TRUE(opened.Savetofile(lazy)) << opened.LastError.toStdString();
    EXPECT_TRUE(opened.HashTable->IsKeptUnread()) << "the save must not read the table";
    {
        // The same file as a save after reading the table.
        TProjectFile other;
        ASSERT_TRUE(other.Loadfromfile(first));
        TableText(*other.HashTable);
        EXPECT_FALSE(other.HashTable->IsKeptUnread());
        ASSERT_TRUE(other.Savetofile(read)) << other.LastError.toStdString();
    }
    const QMap<QString, QByteArray> before = AllStreams(first), kept = AllStreams(lazy),
                                    written = AllStreams(read);
    EXPECT_FALSE(before.value(QStringLiteral("h")).isEmpty());
    EXPECT_EQ(before.value(QStringLiteral("h")), kept.value(QStringLiteral("h")));
    EXPECT_EQ(WithoutHeader(kept), WithoutHeader(written));

    // First use: a new identity; the table is the saved one with the new identity added.
    const QString key = model::THashTable::IdentityKey(11, QStringLiteral("新编1"),
                                                       QStringLiteral("新材料"), QString(),
                                                       QStringLiteral("t"), false, 0, QString());
    const QString guid = opened.HashTable->GetGUIDByKey(key);
    EXPECT_FALSE(opened.HashTable->IsKeptUnread());
    QStringList now = TableText(*opened.HashTable);
    EXPECT_EQ(now.removeAll(guid), 1);
    EXPECT_EQ(now.removeIf([&](const QString& AText) { return AText.contains(u':' + key + u'='); }),
              1);
    EXPECT_EQ(now, saved);
    EXPECT_EQ(opened.HashTable->GetGUIDByKey(key), guid);

    // The edit after the first use is saved.
    ASSERT_TRUE(opened.Savetofile(lazy)) << opened.LastError.toStdString();
    TProjectFile again;
    ASSERT_TRUE(again.Loadfromfile(lazy));
    EXPECT_EQ(again.HashTable->GetGUIDByKey(key), guid);
    EXPECT_EQ(TableText(*again.HashTable), TableText(*opened.HashTable));
}

// The calculation thread and the window may both be first: the table is read once and none
// of them sees it half read.
TEST_F(IdentityHashTest, FirstUsedFromSeveralThreadsAtOnceIsReadOnce) {
    const QString file = Path(QStringLiteral("threads.yss"));
    const QStringList saved = SaveSmallProject(file);
    for (int round = 0; round < 20; ++round) {
        TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(file));
        model::THashTable* table = opened.HashTable.get();
        ASSERT_TRUE(table->IsKeptUnread());
        std::vector<int> counts(4, -1);
        std::vector<std::thread> users;
        for (int t = 0; t < 4; ++t)
            users.emplace_back([&, t] {
                table->ReadKept();
                counts[size_t(t)] = table->Values.Count();
            });
        for (std::thread& u : users)
            u.join();
        for (int c : counts)
            EXPECT_EQ(c, counts[0]);
        EXPECT_EQ(TableText(*table), saved);
    }
}

// What replaces the table drops the kept bytes: a save then writes what replaced them.
TEST_F(IdentityHashTest, KeptBytesGiveWayToWhatReplacesTheTable) {
    const QString file = Path(QStringLiteral("a.yss"));
    const QString out = Path(QStringLiteral("b.yss"));
    SaveSmallProject(file);
    model::THashTable other;
    const QString guid = other.GetGUIDByKey(QStringLiteral("另一个"));
    model::TFastMemoryStream memory;
    ASSERT_TRUE(other.SaveToStream(&memory, model::CurrentFileVersion));
    struct TCase {
        const char* Name;
        std::function<void(TProjectFile&)> Replace;
        QStringList Expected;
    } cases[] = {
        {"history cleared", [](TProjectFile& p) { p.ClearHistoryData(); }, {}},
        {"another table read",
         [&](TProjectFile& p) {
             memory.seek(0);
             ASSERT_TRUE(p.HashTable->LoadfromStream(&memory));
         },
         TableText(other)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(file));
        ASSERT_TRUE(opened.HashTable->IsKeptUnread());
        c.Replace(opened);
        EXPECT_FALSE(opened.HashTable->IsKeptUnread());
        EXPECT_EQ(TableText(*opened.HashTable), c.Expected);
        ASSERT_TRUE(opened.Savetofile(out)) << opened.LastError.toStdString();
        TProjectFile back;
        ASSERT_TRUE(back.Loadfromfile(out));
        EXPECT_EQ(TableText(*back.HashTable), c.Expected);
    }
    EXPECT_FALSE(guid.isEmpty());
}

// A save at another version than the stored one writes the table as read, never the kept
// bytes of the other version.
TEST_F(IdentityHashTest, SavedAtAnotherVersionTheTableIsWrittenAsRead) {
    const QString file = Path(QStringLiteral("a.yss"));
    const QString lazy = Path(QStringLiteral("lazy.yss"));
    const QString read = Path(QStringLiteral("read.yss"));
    SaveSmallProject(file);
    const int older = model::CurrentFileVersion - 1;
    for (const bool first : {false, true}) {
        TProjectFile opened;
        ASSERT_TRUE(opened.Loadfromfile(file));
        if (first)
            opened.HashTable->ReadKept();
        ASSERT_TRUE(opened.SavetofileEx(first ? read : lazy, older, false, 0));
    }
    const QByteArray kept = AllStreams(lazy).value(QStringLiteral("h"));
    EXPECT_EQ(kept, AllStreams(read).value(QStringLiteral("h")));
    EXPECT_EQ(model::StoredRecordVersion(kept), older);
}

// Damage inside the stored table shows at its first use, logged as an open logs it; the
// table keeps what the read managed, as a tolerant open leaves it. A start that does not
// read at all still stops the open.
TEST_F(IdentityHashTest, DamagedTableIsLoggedWhenRead) {
    const QString file = Path(QStringLiteral("a.yss"));
    const QStringList saved = SaveSmallProject(file);
    RewriteHash(file, [](QByteArray APlain) { return APlain.left(APlain.size() - 8); });
    // What a read at the open leaves of the same bytes.
    QStringList tolerant;
    {
        model::THashTable eager;
        std::unique_ptr<cfb::CompoundFile> cf =
            cfb::CompoundFile::open(file, cfb::CompoundFile::Mode::ReadOnlyShared);
        ASSERT_TRUE(cf);
        EXPECT_FALSE(eager.LoadfromStroage(cf->root(), QStringLiteral("h"),
                                           model::CurrentFileVersion));
        tolerant = TableText(eager);
    }
    TProjectFile project;
    QStringList logs;
    project.OnWriteLog = [&](void*, const QString& ALog) { logs << ALog; };
    ASSERT_TRUE(project.Loadfromfile(file)) << project.LastError.toStdString();
    EXPECT_TRUE(logs.isEmpty());
    EXPECT_EQ(TableText(*project.HashTable), tolerant);
    EXPECT_EQ(logs, QStringList{QStringLiteral("加载哈希表出错")});
    EXPECT_NE(tolerant, saved);
    // The project stays usable: new identities get their GUIDs.
    const QString guid = project.HashTable->GetGUIDByKey(QStringLiteral("水泥"));
    EXPECT_EQ(project.HashTable->GetGUIDByKey(QStringLiteral("水泥")), guid);
    EXPECT_EQ(logs.size(), 1);

    // Bytes that do not decompress fail the open, as before.
    {
        std::unique_ptr<cfb::CompoundFile> cf =
            cfb::CompoundFile::open(file, cfb::CompoundFile::Mode::ReadWriteExclusive);
        ASSERT_TRUE(cf);
        cf->root()->writeStream(QStringLiteral("h"), QByteArray("not compressed"));
        ASSERT_TRUE(cf->commit());
    }
    TProjectFile broken;
    EXPECT_FALSE(broken.Loadfromfile(file));
    EXPECT_EQ(broken.LastError, QStringLiteral("加载哈希表出错"));
}

}  // namespace
}  // namespace qv::documents
