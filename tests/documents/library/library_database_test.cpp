// The library database over small library files built in code: the library list "dbi",
// index loads with their errors, searches by code and name with their filters, and fetches
// of single nodes from a library's pages.

#include "documents/library/data_index.h"
#include "documents/library/library_database.h"
#include "documents/records/file_rule.h"
#include "documents/files/ration_file.h"
#include "model/core/budget_exception.h"
#include "model/content/obj_data.h"
#include "model/nodes/node_factory.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "model/core/search_custom_node_list.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/documents/record_test_util.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

#include <mutex>

namespace qv::documents {
namespace {

using namespace qv::model;

// The buffer is opened for reading as well as writing. A failed write is reported without ending
// the test, so the caller may then get an incomplete list.
QByteArray Written(const TBudgetDataBase& ADb, int AVer = CurrentFileVersion) {
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(ADb.WriteIndexFile(&buffer, AVer));
    return buffer.data();
}

// QBuffer needs a byte array it can point to and change, so the constant input is copied first.
// The copy is declared before the buffer and so outlives it. The result tells whether the list was
// read; an exception from the read passes through to the caller, which the test of a too new list
// relies on.
bool Read(TBudgetDataBase& ADb, const QByteArray& ABytes) {
    QByteArray copy = ABytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return ADb.ReadIndexFile(&buffer);
}

// The name is derived from the key, so key "12" gives the name "12库". The item is handed over to
// the database and the returned pointer merely refers to it: it may be used to set further fields,
// but not after the item is deleted or the list cleared.
TDataBaseItem* AddLibraryLine(TBudgetDataBase& ADb, const QString& AFile, const QString& ABid,
                              const QString& AShortCut, const QString& APrefix = {}) {
    auto item = std::make_unique<TDataBaseItem>();
    item->SetLocalFileName(AFile);
    item->Name = ABid + QStringLiteral("库");
    item->Bid = ABid;
    item->ShortCut = AShortCut;
    item->ShortCutBeforeChar = APrefix;
    return ADb.AddItem(std::move(item));
}

// The versions stand in pairs on both sides of a change of format: 34 and 35 for the folder, 36
// and 37 for the load classes, 116 and 117 for the leading zeros setting. 139 is the current
// version. A field that a version does not store must come back at a fixed value, not at the one
// set here.
TEST(LibraryList, RoundTripKeepsWhatEachVersionStores) {
    for (int ver : {34, 35, 36, 37, 116, 117, 139}) {
        SCOPED_TRACE(ver);
        TBudgetDataBase db;
        // A database starts with this setting on, so reading it back as off shows that it came
        // from the stored list.
        db.hasBeforeChar = false;
        db.IgnoreLeadingZeros = true;
        auto group = std::make_unique<TDataBaseItem>();
        group->Style = 1;
        group->Name = QStringLiteral("建筑工程");
        group->ShortCut = QStringLiteral("J");
        db.AddItem(std::move(group));
        TDataBaseItem* lib = AddLibraryLine(db, QStringLiteral("定额/建筑.deks"), QStringLiteral("12"),
                                            QStringLiteral("D"), QStringLiteral("D"));
        lib->Partid = 3;
        lib->LoadClass = QStringLiteral("AB");

        TBudgetDataBase back;
        ASSERT_TRUE(Read(back, Written(db, ver)));
        EXPECT_FALSE(back.hasBeforeChar);
        // The writer had this set to true. At 116 the value is lost and reads as false, at 117 it
        // survives.
        EXPECT_EQ(back.IgnoreLeadingZeros, ver > 116);
        // The folder was left empty when writing. Lists before version 35 get the fixed folder
        // name on reading, so their relative file names resolve below it; from 35 on the empty
        // folder stays empty.
        EXPECT_EQ(back.DataBaseDir, ver < 35 ? QStringLiteral("定额库") : QString());
        ASSERT_EQ(back.GetItemCount(), 2);
        EXPECT_EQ(back.GetItems(0)->Style, 1);
        EXPECT_EQ(back.GetItems(0)->Name, QStringLiteral("建筑工程"));
        const TDataBaseItem& b = *back.GetItems(1);
        EXPECT_EQ(b.Owner, &back);
        EXPECT_EQ(b.LocalFileName, QStringLiteral("定额/建筑.deks"));
        EXPECT_EQ(b.Name, QStringLiteral("12库"));
        EXPECT_EQ(b.ShortCut, QStringLiteral("D"));
        EXPECT_EQ(b.Bid, QStringLiteral("12"));
        EXPECT_EQ(b.Partid, 3);
        EXPECT_EQ(b.ShortCutBeforeChar, QStringLiteral("D"));
        // AddLibraryLine does not set a style, so this is what a library line has without being
        // told. The group line above carries 1 instead.
        EXPECT_EQ(b.Style, LibraryLineStyle);
        EXPECT_EQ(b.LoadClass, ver > 36 ? QStringLiteral("AB") : QString());
        // The index points back to its line. The address must be that of the item held in the
        // list, not of some temporary used while reading.
        EXPECT_EQ(b.DataIndex->LibraryItem, &b);
    }
    // The smallest lines (every text empty) are read whole at every version.
    for (int ver : {36, 139}) {
        // Lines without any text take the fewest bytes. If the reader judged the count by the
        // bytes that are left and assumed longer lines, it would refuse this valid list.
        TBudgetDataBase blank;
        for (int i = 0; i < 3; ++i)
            blank.AddItem(std::make_unique<TDataBaseItem>());
        TBudgetDataBase back;
        ASSERT_TRUE(Read(back, Written(blank, ver)));
        EXPECT_EQ(back.GetItemCount(), 3);
    }
    // A list is read whole from a stream left at its end by the writer.
    {
        TBudgetDataBase db;
        AddLibraryLine(db, QStringLiteral("a.deks"), QStringLiteral("1"), QStringLiteral("D"));
        QBuffer buffer;
        buffer.open(QIODevice::ReadWrite);
        ASSERT_TRUE(db.WriteIndexFile(&buffer));
        TBudgetDataBase back;
        // There is no seek between the write and this read, so ReadIndexFile has to go back to the
        // start by itself.
        ASSERT_TRUE(back.ReadIndexFile(&buffer));
        EXPECT_EQ(back.GetItemCount(), 1);
    }
    // The list is written at the current version unless asked otherwise.
    TBudgetDataBase empty;
    // The version is the first value in the stored list, which is why decoding value 0 is enough.
    EXPECT_EQ(testing::decodeValues(Written(empty)).value(0).toLongLong(), 139);
}

TEST(LibraryList, TooNewListRaisesAndDamagedListLeavesTheItems) {
    TBudgetDataBase db;
    AddLibraryLine(db, QStringLiteral("a.deks"), QStringLiteral("1"), QStringLiteral("D"));
    QByteArray good = Written(db);

    TBudgetDataBase target;
    // This line differs from the one in the good list, so a kept list can be told from a replaced
    // one. The same target serves every failing read below, and losing the line in one of them
    // would show in the checks that follow.
    AddLibraryLine(target, QStringLiteral("keep.deks"), QStringLiteral("9"), QString());
    QByteArray tooNew = good;
    ASSERT_EQ(uchar(good[0]), 3);  // the leading integer: tag 3 and two bytes
    // The byte after the tag is the low one, so 139 becomes 140, one above the current version.
    // Everything else stays valid, and the version alone can be the reason for refusing the list.
    tooNew[1] = char(140);
    try {
        // A too new list raises an exception, whereas a damaged one makes the read return false.
        // Callers have to deal with both. Reaching the next statement means that nothing was
        // raised.
        Read(target, tooNew);
        ADD_FAILURE() << "no exception";
    } catch (const TBudgetException& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    }
    QByteArray shortened = good;
    shortened.chop(3);
    QByteArray hugeCount;
    {
        // The header promises 2147483647 lines and nothing follows it. The read must give up on
        // such a count instead of making room for that many items. The inner block ends the
        // buffer's use of the array before the array is read.
        QBuffer buffer(&hugeCount);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        w.WriteInteger(139);
        w.WriteBoolean(true);
        w.WriteInteger(0x7fffffff);
    }
    // The three inputs end at different places: inside the last line, before the version, and
    // right after the count. In each case the read has to fail before the old items are given up.
    for (const QByteArray& bytes : {shortened, QByteArray(), hugeCount}) {
        EXPECT_FALSE(Read(target, bytes));
        ASSERT_EQ(target.GetItemCount(), 1);
        EXPECT_EQ(target.GetItems(0)->LocalFileName, QStringLiteral("keep.deks"));
    }
}

TEST(LibraryList, ItemsAreInsertedDeletedAndFoundByPosition) {
    TBudgetDataBase db;
    TDataBaseItem* a = AddLibraryLine(db, QStringLiteral("a"), QStringLiteral("1"), QString());
    // A position past the end appends, so this item first lands at 1. Inserting the next one at 1
    // then moves it to 2, which gives the order a, b, c.
    TDataBaseItem* c = db.InsertItem(99, std::make_unique<TDataBaseItem>());
    TDataBaseItem* b = db.InsertItem(1, std::make_unique<TDataBaseItem>());
    EXPECT_EQ(db.IndexOf(a), 0);
    EXPECT_EQ(db.IndexOf(b), 1);
    EXPECT_EQ(db.IndexOf(c), 2);
    EXPECT_EQ(b->Owner, &db);
    // Position 5 does not exist among three items and is ignored. Deleting position 0 then removes
    // the first item, so b moves up to 0 and the pointer a must not be used any more.
    db.DeleteItem(5);
    db.DeleteItem(0);
    EXPECT_EQ(db.GetItems(0), b);
    EXPECT_EQ(db.GetItems(-1), nullptr);
    db.ClearItems();
    EXPECT_EQ(db.GetItemCount(), 0);
}

// The folders named here need not exist, because the paths are worked out as text. "../libs/./x"
// below /opt/quantiva goes up one level and drops the dot, giving /opt/libs/x. An absolute folder
// replaces the program folder altogether.
TEST(LibraryList, FoldersResolveAgainstTheProgramFolderWithoutChangingTheCurrentOne) {
    TBudgetDataBase db;
    const QString cwd = QDir::currentPath();
    db.AppDir = QStringLiteral("/opt/quantiva");
    EXPECT_EQ(db.GetDataBaseDir(), QStringLiteral("/opt/quantiva"));
    db.DataBaseDir = QStringLiteral("数据库");
    EXPECT_EQ(db.GetDataBaseDir(), QStringLiteral("/opt/quantiva/数据库"));
    db.DataBaseDir = QStringLiteral("../libs/./x");
    EXPECT_EQ(db.GetDataBaseDir(), QStringLiteral("/opt/libs/x"));
    db.DataBaseDir = QStringLiteral("/data/库");
    EXPECT_EQ(db.GetDataBaseDir(), QStringLiteral("/data/库"));
    // A relative file name is joined to the database folder in force at that moment, here /data/库.
    // The absolute name set next is used as it stands and ignores that folder.
    TDataBaseItem* item = AddLibraryLine(db, QStringLiteral("定额/a.deks"), QString(), QString());
    EXPECT_EQ(item->GetFullFileName(), QStringLiteral("/data/库/定额/a.deks"));
    item->SetLocalFileName(QStringLiteral("/elsewhere/b.deks"));
    EXPECT_EQ(item->GetFullFileName(), QStringLiteral("/elsewhere/b.deks"));
    EXPECT_EQ(QDir::currentPath(), cwd);
}

// Three libraries in a database folder under a temporary program folder:
//  ration library "12" (short cut D, prefix D): page s1 with 1-1 (a ration with a labour
//    line) and A1-1; unit u2 holding unit u1 with pages s1..s3, the last with 5-1 and a
//    C20 concrete;
//  ration library "30" (short cut E, load classes AB, pages unscrambled): 1-1;
//  bill library "301" (short cut D): the bill 1-1, a ration entry A1-1 and a page coded P100;
//  a resource-free ration library of short cut "u", written at version 60: 2-1 and two
//    converted variants 2-1换.
class LibraryDatabase : public ::testing::Test {
protected:
    // The order of the members matters: they are destroyed in reverse, so the database goes before
    // the temporary folder is removed, and Classes outlives both.
    test::TLibraryClasses Classes;
    QTemporaryDir Dir;
    TBudgetDataBase Db;
    QString Ration12, Ration30, Bill301, RationU;

    // The files are written first, then the list lines are added, and the indexes are loaded last,
    // since loading needs the finished files and takes the key, prefix and part from the line. A
    // failed assertion here keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(Dir.isValid());
        Db.AppDir = Dir.path();
        Db.DataBaseDir = QStringLiteral("数据库");
        ASSERT_TRUE(QDir(Dir.path()).mkpath(QStringLiteral("数据库/定额")));
        const QString base = Db.GetDataBaseDir() + QStringLiteral("/定额/");
        Ration12 = base + QStringLiteral("r12.deks");
        Ration30 = base + QStringLiteral("r30.deks");
        Bill301 = base + QStringLiteral("b301.qds");
        RationU = base + QStringLiteral("ru.deks");
        {
            test::TLibraryBuilder lib(ftRation);
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土方"));
            TObjectNode* r = lib.AddLine(page, saRation, QStringLiteral("1-1"), QStringLiteral("人工挖土方"),
                                         QStringLiteral("m3"), 25.5);
            // The two prices differ on purpose: 90 is what a fetch without a rule shows, and 80 is
            // the price before tax that a rule with tax method 1 must choose.
            lib.AddLine(r, saRG, QStringLiteral("R1"), QStringLiteral("综合工日"), QStringLiteral("工日"), 90)
                ->OwnData()->ProTaxPrice = 80;
            lib.AddLine(page, saRation, QStringLiteral("A1-1"), QStringLiteral("平整场地"), QStringLiteral("m2"), 3);
            TStructNode* outer = lib.AddUnit(lib.Root(), QStringLiteral("建筑"));
            TStructNode* inner = lib.AddUnit(outer, QStringLiteral("结构"));
            for (int p = 1; p <= 3; ++p)
                lib.AddPage(inner, QStringLiteral("第%1章").arg(p));
            TSheetNode* third = inner->GetSheetNodes(2);
            lib.AddLine(third, saRation, QStringLiteral("5-1"), QStringLiteral("现浇构件"), QStringLiteral("m3"), 400);
            // The text "c20" is not in this line's name but in the separate text passed last. The
            // name search for it succeeds through that text alone.
            lib.AddLine(third, saRation, QStringLiteral("5-2"), QStringLiteral("混凝土"), QStringLiteral("m3"), 410,
                        QStringLiteral("c20碎石"));
            ASSERT_TRUE(lib.Save(Ration12));
        }
        {
            test::TLibraryBuilder lib(ftRation);
            lib.Scramble = false;
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("土方"));
            lib.AddLine(page, saRation, QStringLiteral("1-1"), QStringLiteral("机械挖土方"), QStringLiteral("m3"), 8);
            ASSERT_TRUE(lib.Save(Ration30));
        }
        {
            test::TLibraryBuilder lib(ftBill);
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("清单"));
            // The page gets a code of its own so that a code search can be shown to pass over page
            // entries of a bill library.
            page->OwnData()->Code = QStringLiteral("P100");
            lib.AddLine(page, saBill, QStringLiteral("1-1"), QStringLiteral("平整场地"), QStringLiteral("m2"));
            lib.AddLine(page, saRation, QStringLiteral("A1-1"), QStringLiteral("平整场地"), QStringLiteral("m2"));
            ASSERT_TRUE(lib.Save(Bill301));
        }
        {
            test::TLibraryBuilder lib(ftRation);
            TSheetNode* page = lib.AddPage(lib.Root(), QStringLiteral("换算"));
            lib.AddLine(page, saRation, QStringLiteral("2-1"), QStringLiteral("砖墙"), QStringLiteral("m3"), 300);
            lib.AddLine(page, saRation, QStringLiteral("2-1换"), QStringLiteral("砖墙 M7.5"), QStringLiteral("m3"), 310);
            lib.AddLine(page, saRation, QStringLiteral("2-1换"), QStringLiteral("砖墙 M10"), QStringLiteral("m3"), 320);
            // Version 60 lies below 70, where scrambling begins, so this file gives the fetch
            // tests a page in the older form.
            ASSERT_TRUE(lib.Save(RationU, 60));
        }
        // The part has to be set before the index is loaded, because the loaded index is expected
        // to carry it.
        AddLibraryLine(Db, QStringLiteral("定额/r12.deks"), QStringLiteral("12"), QStringLiteral("D"),
                       QStringLiteral("D"))->Partid = 5;
        AddLibraryLine(Db, QStringLiteral("定额/r30.deks"), QStringLiteral("30"), QStringLiteral("E"))
            ->LoadClass = QStringLiteral("AB");
        AddLibraryLine(Db, QStringLiteral("定额/b301.qds"), QStringLiteral("301"), QStringLiteral("D"));
        // This line has an absolute path where the others have relative ones, so both ways of
        // naming a file are loaded. It has no key, and its results therefore appear as ":2-1" in
        // Found.
        AddLibraryLine(Db, Db.GetDataBaseDir() + QStringLiteral("/定额/ru.deks"), QString(),
                       QStringLiteral("u"));
        for (int i = 0; i < Db.GetItemCount(); ++i) {
            ASSERT_TRUE(Db.GetItems(i)->LoadDataIndex()) << i;
            // The code search compares a leading character with these short cuts, so each
            // library's own is entered. "D" is entered twice, once for the ration library and once
            // for the bill library.
            Db.ShortCutChars << Db.GetItems(i)->ShortCut;
        }
    }

    // The results of the last search as "library key:code" texts.
    QStringList Found() const {
        // The order is kept as the search gave it, so the expected lists check the order of
        // libraries and entries as well as their content.
        QStringList found;
        for (int i = 0; i < Db.GetSearchDataIndexCount(); ++i) {
            const TDataIndexItem* e = Db.GetSearchDataIndexs(i);
            found << e->Owner->Bid + u':' + e->Code;
        }
        return found;
    }
};

TEST_F(LibraryDatabase, LoadedIndexesKnowTheirLibrary) {
    const TDataIndex& index = *Db.GetItems(0)->DataIndex;
    EXPECT_EQ(index.FileName, Ration12);
    EXPECT_EQ(index.Bid, QStringLiteral("12"));
    EXPECT_EQ(index.ShortCutBeforeChar, QStringLiteral("D"));
    EXPECT_EQ(index.Partid, 5);
    EXPECT_EQ(index.fileType, ftRation);
    EXPECT_EQ(Db.GetItems(2)->DataIndex->fileType, ftBill);
    EXPECT_TRUE(Db.GetItems(0)->ErrorStr.isEmpty());
    // Library pages are scrambled from version 70 on, and marked so.
    const QByteArray scrambled = test::StoredStream(Ration12, QStringLiteral("root/s1"));
    // The mark is the last four bytes of the stored page, read as a little-endian integer. The
    // length is checked first, since a shorter stream would make the read start before its data.
    ASSERT_GE(scrambled.size(), 4);
    EXPECT_EQ(qFromLittleEndian<qint32>(scrambled.constData() + scrambled.size() - 4), 99);
    const QByteArray plain = test::StoredStream(Ration30, QStringLiteral("root/s1"));
    ASSERT_GE(plain.size(), 4);
    EXPECT_NE(qFromLittleEndian<qint32>(plain.constData() + plain.size() - 4), 99);
}

TEST_F(LibraryDatabase, LibrariesThatCannotBeReadKeepAnEmptyIndexAndSayWhy) {
    QFile notCompound(Dir.filePath(QStringLiteral("数据库/plain.deks")));
    ASSERT_TRUE(notCompound.open(QIODevice::WriteOnly));
    notCompound.write("not a library");
    notCompound.close();
    const QString withoutIndex = Dir.filePath(QStringLiteral("数据库/noindex.deks"));
    const QString tooNew = Dir.filePath(QStringLiteral("数据库/new.deks"));
    // The damage is done to copies, so the good library can be loaded again between the cases.
    ASSERT_TRUE(QFile::copy(Ration12, withoutIndex));
    ASSERT_TRUE(QFile::copy(Ration12, tooNew));
    // The first two bytes are a valid zlib header, so the stream looks compressed and fails once
    // it is unpacked.
    ASSERT_TRUE(test::ReplaceStoredStream(withoutIndex, QStringLiteral("x"), QByteArray("\x78\x9c garbage")));
    // A stream "x" of version 140 (compressed as stored streams are).
    QByteArray newer = qCompress(QByteArray("\x02\x8c", 2)).mid(4);
    // qCompress puts a four-byte length before the zlib data. It has been cut off, as stored
    // streams begin directly with the zlib data.
    ASSERT_TRUE(test::ReplaceStoredStream(tooNew, QStringLiteral("x"), newer));

    // A blank file name also fails to load but leaves the error text empty, unlike a file that is
    // missing or unreadable.
    struct Case {
        QString file;
        const char* error;
    } cases[] = {
        {QStringLiteral("missing.deks"), "文件不存在"},
        {QStringLiteral("plain.deks"), "文件格式损坏,无法打开"},
        {QStringLiteral("noindex.deks"), "文件格式损坏,无法打开"},
        {QStringLiteral("new.deks"), "文件格式损坏,无法打开"},
        {QStringLiteral("  "), ""},
    };
    TDataBaseItem* item = Db.GetItems(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        // Each round starts by loading the good file, whose name was restored at the end of the
        // round before. The index is thus known to be filled, and finding it empty after the
        // failure proves that the failed load cleared it.
        ASSERT_TRUE(item->LoadDataIndex());
        ASSERT_GT(item->DataIndex->GetItemCount(), 0);
        item->SetLocalFileName(c.file);
        EXPECT_FALSE(item->LoadDataIndex());
        EXPECT_EQ(item->ErrorStr, QString::fromUtf8(c.error));
        EXPECT_EQ(item->DataIndex->GetItemCount(), 0);
        // The entry was there before the failed load. Searching for it now must find nothing, as
        // otherwise results would point into a library that can no longer be read.
        EXPECT_FALSE(Db.SearchObject(QStringLiteral("A1-1"), {ftRation}, {}, QStringLiteral("D"), {}));
        item->SetLocalFileName(QStringLiteral("定额/r12.deks"));
    }
    // Group lines are never loaded.
    item->Style = 3;
    // The line names the good library again, so the style alone stops the load. Skipping a group
    // is not an error, hence the empty text.
    EXPECT_FALSE(item->LoadDataIndex());
    EXPECT_TRUE(item->ErrorStr.isEmpty());
}

TEST_F(LibraryDatabase, LibrariesAreReadSharedAndNeverChanged) {
    // Without write permission, a load or fetch that asked for write access would fail for an
    // ordinary user.
    QFile::setPermissions(Ration12, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QByteArray before = test::StoredStream(Ration12, QStringLiteral("x"));
    // The digest covers the whole file and is taken before and after, so a change outside the
    // index stream would show too.
    auto digest = [&] {
        QFile f(Ration12);
        f.open(QIODevice::ReadOnly);
        return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
    };
    const QByteArray sum = digest();
    // Another program holding the file open exclusively does not stop loads or fetches.
    std::unique_ptr<cfb::CompoundFile> holder =
        cfb::CompoundFile::open(Ration30, cfb::CompoundFile::Mode::ReadWriteExclusive);
    // The holder stays open to the end of the test, so the loads and both fetches below run while
    // the second library is held.
    ASSERT_NE(holder, nullptr);
    ASSERT_TRUE(Db.GetItems(0)->LoadDataIndex());
    ASSERT_TRUE(Db.GetItems(1)->LoadDataIndex());
    ASSERT_TRUE(Db.SearchObject(QStringLiteral("1-1"), {ftRation}, {}, QString(), {}));
    ASSERT_EQ(Found(), QStringList({QStringLiteral("12:1-1"), QStringLiteral("30:1-1")}));
    EXPECT_NE(Db.SearchObjectNode(Db.GetSearchDataIndexs(0), true, nullptr), nullptr);
    EXPECT_NE(Db.SearchObjectNode(Db.GetSearchDataIndexs(1), true, nullptr), nullptr);
    EXPECT_EQ(digest(), sum);
    EXPECT_EQ(test::StoredStream(Ration12, QStringLiteral("x")), before);
}

TEST_F(LibraryDatabase, CodeSearchFollowsKindsKeysShortCutsAndLoadClasses) {
    const TFileTypeSet all{ftBill, ftRation, ftBasic};
    struct Case {
        const char* code;
        TFileTypeSet types;
        // In "\12;\30" the first half lets ration library 12 through and the second lets bill
        // library 301 through, because its key starts with 30. Ration library 30 is left out, as
        // its key is not in the first half. For load classes, "C" drops library 30, which has A
        // and B, while library 12 names no classes and passes.
        const char *indStr, *shortCut, *bids;
        QStringList found;
    } cases[] = {
        // A norm entry of a bill library is never returned, nor a page entry of one.
        {"a1-1", all, "", "", "", {"12:A1-1"}},
        {"P100", all, "", "", "", {}},
        {"1-1", {ftBill}, "", "", "", {"301:1-1"}},
        // The short cut filters norm libraries only, letter case ignored; "全部" is no filter.
        {"1-1", all, "", "d", "", {"12:1-1", "301:1-1"}},
        {"1-1", all, "", "全部", "", {"12:1-1", "30:1-1", "301:1-1"}},
        // A leading short-cut character selects its libraries when the code finds nothing.
        {"D1-1", all, "", "", "", {"12:1-1", "301:1-1"}},
        {"e1-1", all, "", "", "", {"30:1-1", "301:1-1"}},
        // Norm keys before the ";" as whole keys, bill keys after it by their stem.
        {"1-1", all, "", "", "\\12;\\30", {"12:1-1", "301:1-1"}},
        {"1-1", all, "", "", "\\123", {}},
        {"1-1", all, "", "", "\\12;3", {"12:1-1"}},
        {"1-1", all, "", "", "\\30", {"30:1-1", "301:1-1"}},
        // Load classes: the document's class must occur among the library's.
        {"1-1", {ftRation}, "C", "", "", {"12:1-1"}},
        {"1-1", {ftRation}, "B", "", "", {"12:1-1", "30:1-1"}},
        // Converted variants in a "u" library; a converted code is never looked up itself.
        {"2-1", all, "", "", "", {":2-1", ":2-1换", ":2-1换"}},
        {"2-1换", all, "", "", "", {}},
        {"9-9", all, "", "", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.code) + " " + c.shortCut + " " + c.bids + " " + c.indStr);
        // Each search replaces the results of the one before, so the rows do not depend on their
        // order. The return value must agree with the list: true exactly when something was found.
        const bool any = Db.SearchObject(QString::fromUtf8(c.code), c.types, QString::fromUtf8(c.indStr),
                                         QString::fromUtf8(c.shortCut), QString::fromUtf8(c.bids));
        EXPECT_EQ(Found(), c.found);
        EXPECT_EQ(any, !c.found.isEmpty());
        EXPECT_EQ(Db.SearchResults()->GetCount(), c.found.size());
    }
    Db.ClearSearch();
    EXPECT_EQ(Db.GetSearchDataIndexCount(), 0);
    // Asking for a position in an empty result gives null, so callers can test the pointer.
    EXPECT_EQ(Db.GetSearchDataIndexs(0), nullptr);
}

TEST_F(LibraryDatabase, NameSearchLooksThroughTheEntryTexts) {
    const TFileTypeSet all{ftBill, ftRation, ftBasic};
    EXPECT_TRUE(Db.SearchObjectByName(QStringLiteral("c20"), all, {}, {}, {}));
    EXPECT_EQ(Found(), QStringList({QStringLiteral("12:5-2")}));
    // The ration entry in the bill library does turn up here, although a search by code holds it
    // back.
    EXPECT_TRUE(Db.SearchObjectByName(QStringLiteral("平整"), all, {}, {}, {}));
    EXPECT_EQ(Found(), QStringList({QStringLiteral("12:A1-1"), QStringLiteral("301:1-1"),
                                    QStringLiteral("301:A1-1")}));
    // All three stay: library 12 has the short cut D in either letter case, and the other two
    // entries belong to a bill library, which the short cut does not filter.
    EXPECT_TRUE(Db.SearchObjectByName(QStringLiteral("平整"), all, {}, QStringLiteral("d"), {}));
    EXPECT_EQ(Found().size(), 3);
    // Both ration libraries have a name with this text, 人工挖土方 in 12 and 机械挖土方 in 30. The key
    // leaves the second.
    EXPECT_TRUE(Db.SearchObjectByName(QStringLiteral("挖土"), all, {}, {}, QStringLiteral("30")));
    EXPECT_EQ(Found(), QStringList({QStringLiteral("30:1-1")}));
    EXPECT_FALSE(Db.SearchObjectByName(QStringLiteral("挖土"), all, QStringLiteral("C"), {},
                                       QStringLiteral("30")));
    EXPECT_FALSE(Db.SearchObjectByName(QStringLiteral("挖土"), {ftBill}, {}, {}, {}));
    // An empty text finds nothing, although it is contained in every name.
    EXPECT_FALSE(Db.SearchObjectByName(QString(), all, {}, {}, {}));
    EXPECT_EQ(Db.GetSearchDataIndexCount(), 0);
}

TEST_F(LibraryDatabase, FetchedNodesAreIndependentCopiesOfTheLibraryNode) {
    QList<TObjectNode*> announced;
    // The handler gets a plain pointer while the caller of the fetch gets the ownership. The
    // addresses are compared to show that the announced node is the returned one and that it is
    // announced once.
    Db.OnAfterReadDataBaseEvent = [&](TObjectNode* ANode) { announced << ANode; };
    ASSERT_TRUE(Db.SearchObject(QStringLiteral("1-1"), {ftRation}, {}, QStringLiteral("D"), {}));
    std::unique_ptr<TObjectNode> node = Db.SearchObjectNode(Db.GetSearchDataIndexs(0), true, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(announced, QList<TObjectNode*>({node.get()}));
    EXPECT_EQ(node->ParentNode(), nullptr);
    EXPECT_EQ(node->Attrib, saRation);
    // The library stores "1-1", and the fetch puts the line's prefix D before it. Both the node's
    // own data and its view must show the new code, or the two would disagree.
    EXPECT_EQ(node->OwnData()->Code, QStringLiteral("D1-1"));
    EXPECT_EQ(node->View->Code, QStringLiteral("D1-1"));
    EXPECT_EQ(node->View->Name, QStringLiteral("人工挖土方"));
    EXPECT_DOUBLE_EQ(node->View->Price, 25.5);
    EXPECT_EQ(node->Bid, QStringLiteral("12"));
    EXPECT_EQ(node->PartID, 5);
    ASSERT_EQ(node->NodeCount(), 1);
    EXPECT_EQ(node->Nodes(0)->OwnData()->Code, QStringLiteral("R1"));
    EXPECT_DOUBLE_EQ(node->Nodes(0)->View->Price, 90);
    // The receiving document's tax method chooses the resources' price before tax.
    TFileRule rule;
    // The rule is passed to the fetch and affects this copy. The same labour line that showed 90
    // above shows 80 here.
    rule.TaxMethod = 1;
    std::unique_ptr<TObjectNode> taxed = Db.SearchObjectNode(Db.GetSearchDataIndexs(0), true, &rule);
    ASSERT_NE(taxed, nullptr);
    EXPECT_DOUBLE_EQ(taxed->Nodes(0)->View->Price, 80);

    // Without the database's prefix setting, or without asking for it, the code stays.
    Db.hasBeforeChar = false;
    EXPECT_EQ(Db.SearchObjectNode(Db.GetSearchDataIndexs(0), true, nullptr)->OwnData()->Code,
              QStringLiteral("1-1"));
    // The setting is turned on again so that the second argument alone accounts for the missing
    // prefix in the next check.
    Db.hasBeforeChar = true;
    EXPECT_EQ(Db.SearchObjectNode(Db.GetSearchDataIndexs(0), false, nullptr)->OwnData()->Code,
              QStringLiteral("1-1"));
}

TEST_F(LibraryDatabase, FetchesWalkTheBlockPathOfEveryPageKind) {
    TFileRule rule;
    // Nested units, a scrambled page, an unscrambled one and one of an older version.
    for (auto [code, shortCut, name] : {std::tuple{"5-1", "D", "现浇构件"}, std::tuple{"1-1", "E", "机械挖土方"},
                                        std::tuple{"2-1", "u", "砖墙"}}) {
        SCOPED_TRACE(code);
        // Each short cut narrows the result to one library, so entry 0 is the wanted one. "1-1"
        // with E gives the unscrambled page and "2-1" with u the one saved at version 60.
        ASSERT_TRUE(Db.SearchObject(QString::fromUtf8(code), {ftRation}, {}, QString::fromUtf8(shortCut), {}));
        std::unique_ptr<TObjectNode> node = Db.SearchObjectNode(Db.GetSearchDataIndexs(0), false, &rule);
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->OwnData()->Name, QString::fromUtf8(name));
    }
    ASSERT_TRUE(Db.SearchObject(QStringLiteral("5-1"), {ftRation}, {}, QStringLiteral("D"), {}));
    const TDataIndexItem& found = *Db.GetSearchDataIndexs(0);
    EXPECT_EQ(found.BlockName, QStringLiteral("\\u2\\u1\\s3"));

    // The entry is a copy with the same owning index, so its path and tree number can be changed
    // without touching the loaded index. It also stays usable when later searches replace the
    // results that "found" refers to.
    TDataIndexItem entry(found.Owner);
    entry.Assign(found);
    // The entry is captured by reference, so each call sees the fields as they were last set.
    auto fetch = [&] { return Db.SearchObjectNode(&entry, false, nullptr); };
    // Only a lower-case s names a page stream.
    entry.BlockName = QStringLiteral("\\U2\\U1\\S3");
    EXPECT_EQ(fetch(), nullptr);
    entry.BlockName = QStringLiteral("\\u2\\u1\\s9");
    EXPECT_EQ(fetch(), nullptr);
    entry.BlockName = QStringLiteral("\\u2\\u1");
    EXPECT_EQ(fetch(), nullptr);
    entry.BlockName = found.BlockName;
    // The page can be read again, but no node in it has this number. The fetch must then give
    // nothing rather than some other node of the page.
    entry.Treeid = 999;
    EXPECT_EQ(fetch(), nullptr);
    entry.Treeid = found.Treeid;
    EXPECT_NE(fetch(), nullptr);
    // This item is made without an owning index, so there is no library file to fetch from, even
    // with a valid path and number.
    TDataIndexItem orphan;
    orphan.Assign(found);
    EXPECT_EQ(Db.SearchObjectNode(&orphan, false, nullptr), nullptr);
    EXPECT_EQ(Db.SearchObjectNode(nullptr, false, nullptr), nullptr);

    // The entry of the library's top structure has no block: its own record is read.
    ASSERT_TRUE(Db.SearchObjectByName(QStringLiteral("整体项目"), {ftRation}, {}, QStringLiteral("D"), {}));
    ASSERT_TRUE(Db.GetSearchDataIndexs(0)->BlockName.isEmpty());
    std::unique_ptr<TObjectNode> top = Db.SearchObjectNode(Db.GetSearchDataIndexs(0), false, nullptr);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->NodeType, ntStruct);

    // A library gone since its index was loaded gives nothing.
    ASSERT_TRUE(QFile::remove(Ration12));
    // The entry is valid again at this point and was fetched a moment ago, so the missing file is
    // the one reason for the empty result.
    EXPECT_EQ(fetch(), nullptr);
    std::unique_ptr<TObjectNode> block;
    EXPECT_FALSE(Db.LoadBlockformFile(Ration30, QStringLiteral("\\s7"), 0, block));
    EXPECT_EQ(block, nullptr);
    // The file name may be relative to the database folder, and the block path may lack its
    // leading backslash.
    EXPECT_TRUE(Db.LoadBlockformFile(QStringLiteral("定额/r30.deks"), QStringLiteral("s1"), 0, block));
    EXPECT_NE(block, nullptr);
}

// The stored form of a read page, to compare two reads of it; the kind and name of the
// library's top structure, which is no stream of its own; empty for none.
QByteArray BlockBytes(TObjectNode* ABlock) {
    if (!ABlock)
        return {};
    if (ABlock->NodeType == ntStruct)
        return "top " + ABlock->View->Name.toUtf8();
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    EXPECT_TRUE(ABlock->SaveToStream(&buffer, CurrentFileVersion));
    return buffer.data();
}

TEST_F(LibraryDatabase, ABatchOfBlocksReadsWhatSingleReadsRead) {
    // Pages at the top and in nested units, the top structure, a page twice, and paths that
    // name a missing page, no page or a missing storage; one page of the other file damaged.
    QByteArray damaged = test::StoredStream(Ration30, QStringLiteral("root/s1"));
    // Flipping bits with a value other than zero changes the byte whatever it was, so the page is
    // sure to be damaged.
    damaged[damaged.size() / 2] = char(damaged[damaged.size() / 2] ^ 0x5a);
    ASSERT_TRUE(test::ReplaceStoredStream(Ration30, QStringLiteral("root/s1"), damaged));
    const QStringList names{QStringLiteral("\\s1"),        QStringLiteral("\\u2\\u1\\s3"), QString(),
                            QStringLiteral("\\u2\\u1\\s9"), QStringLiteral("\\u2\\u1"),     QStringLiteral("\\u2\\u1\\s2"),
                            QStringLiteral("\\s1"),        QStringLiteral("\\u7\\s1"),     QStringLiteral("\\u2\\u1\\s1")};
    for (const QString& file : {Ration12, Ration30, Dir.filePath(QStringLiteral("gone.deks"))}) {
        SCOPED_TRACE(file.toStdString());
        // Each block has its own slot, found by its position in the names and not by the order of
        // arrival. The slots exist before the reads start, so the vectors do not grow while
        // callbacks run.
        std::vector<QByteArray> batch(size_t(names.size()));
        std::vector<int> calls(size_t(names.size()), 0);
        std::mutex lock;
        // The callback may run on several threads at once. The block is turned into bytes before
        // the lock is taken, so the lock covers the shared results and the slower work stays
        // outside it.
        const bool all = Db.LoadBlocksformFile(file, names, [&](int i, std::unique_ptr<TObjectNode> block) {
            const QByteArray bytes = BlockBytes(block.get());
            const std::lock_guard<std::mutex> guard(lock);
            batch[size_t(i)] = bytes;
            ++calls[size_t(i)];
        });
        bool every = true;
        for (qsizetype i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(names[i].toStdString());
            std::unique_ptr<TObjectNode> single;
            // The read stands to the left of &&, so it is carried out even after an earlier name
            // has failed.
            every = Db.LoadBlockformFile(file, names[i], 0, single) && every;
            // A path that cannot be read is still handed over once, with no block, and the page
            // named twice is handed over for each of its positions. A caller can therefore count
            // on one answer for every name.
            EXPECT_EQ(calls[size_t(i)], 1);
            EXPECT_EQ(batch[size_t(i)], BlockBytes(single.get()));
        }
        EXPECT_EQ(all, every);
        if (file == Ration12)
            EXPECT_FALSE(batch[1].isEmpty() || batch[2].isEmpty() || batch[5].isEmpty()) << "the good blocks were read";
    }
    // An exception of the caller's work comes out once every block has been handed over.
    int handed = 0;
    EXPECT_THROW(Db.LoadBlocksformFile(Ration12, names,
                                       [&](int i, std::unique_ptr<TObjectNode>) {
                                           // The mutex is static, so all calls of the callback
                                           // share it. The guard lets go of it when the exception
                                           // leaves the callback, and the remaining blocks can
                                           // still be counted.
                                           static std::mutex count;
                                           const std::lock_guard<std::mutex> guard(count);
                                           ++handed;
                                           if (i == 0)
                                               throw TBudgetException(QStringLiteral("停"));
                                       }),
                 TBudgetException);
    // All nine are counted although the callback for position 0 throws, so one failure does not
    // cut the batch short.
    EXPECT_EQ(handed, names.size());
}

TEST_F(LibraryDatabase, ADamagedPageFetchesNothing) {
    QByteArray page = test::StoredStream(Ration30, QStringLiteral("root/s1"));
    page[page.size() / 2] = char(page[page.size() / 2] ^ 0x5a);
    ASSERT_TRUE(test::ReplaceStoredStream(Ration30, QStringLiteral("root/s1"), page));
    // The index is a stream of its own and was loaded before the damage, so the search still
    // succeeds. The damage shows when the page itself is fetched.
    ASSERT_TRUE(Db.SearchObject(QStringLiteral("1-1"), {ftRation}, {}, QStringLiteral("E"), {}));
    EXPECT_EQ(Db.SearchObjectNode(Db.GetSearchDataIndexs(0), false, nullptr), nullptr);
}

// Spaces around short cuts and prefixes are dropped, so the first two libraries give the same line
// "D=d", which is entered once. The last library has a prefix but no short cut and adds no line.
TEST(LibraryShortCuts, MapLinesComeFromPrefixedLibrariesOnce) {
    TBudgetDataBase db;
    AddLibraryLine(db, QStringLiteral("a"), QString(), QStringLiteral(" d "), QStringLiteral("D"));
    AddLibraryLine(db, QStringLiteral("b"), QString(), QStringLiteral("d"), QStringLiteral("D "));
    AddLibraryLine(db, QStringLiteral("c"), QString(), QStringLiteral("t"), QStringLiteral("GT"));
    AddLibraryLine(db, QStringLiteral("d"), QString(), QString(), QStringLiteral("X"));
    db.BuildShortCutMap();
    EXPECT_EQ(db.ShortCutMap, QStringList({QStringLiteral("D=d"), QStringLiteral("GT=t")}));
    EXPECT_EQ(db.ApplyShortCutMap(QStringLiteral("D1-1")), QStringLiteral("d1-1"));
    // The code starts with the prefix GT, and then both occurrences are replaced, letter case
    // ignored: "GT5gt" becomes "t5t". "1-1D" does not start with a prefix and stays whole.
    EXPECT_EQ(db.ApplyShortCutMap(QStringLiteral("GT5gt")), QStringLiteral("t5t"));
    EXPECT_EQ(db.ApplyShortCutMap(QStringLiteral("1-1D")), QStringLiteral("1-1D"));
}

// A norm library document indexes its tree, answers codes through its index, and a file it
// saved is searched and fetched from by the database.
TEST(LibraryDocumentIndex, ADocumentsIndexServesItsOwnLookupsAndTheDatabase) {
    // The document classes have to be registered before the first document is made.
    RegisterDocumentClasses();
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("土建.deks"));
    {
        TRationFile doc;
        TStructRoot* root = doc.StructRoot();
        TSheetNode* page = root->GetSheetNodes(0);
        ASSERT_NE(page, nullptr);
        std::unique_ptr<TObjectNode> ration = CreateObjectNode(ntRation);
        ration->Attrib = saRation;
        ration->OwnData()->Code = QStringLiteral("A1-1");
        ration->OwnData()->Name = QStringLiteral("人工挖土方");
        ration->OwnData()->Price = 25;
        // The plain pointer is taken before the page receives the ownership. It is used below to
        // check that the index returns this very node.
        TObjectNode* raw = ration.get();
        page->AddNode(std::move(ration));

        TDataIndex index(&doc);
        EXPECT_EQ(index.fileType, ftRation);
        // The index is built from the tree as it is now, so the ration has to be in its page
        // before this call.
        index.CreateDataIndex();
        EXPECT_EQ(index.GetNodeByCode(QStringLiteral("a1-1")), raw);
        EXPECT_EQ(index.GetNodeByCode(QStringLiteral("A9")), nullptr);
        EXPECT_FALSE(index.LoadFromDocument());  // never read from a file
        ASSERT_TRUE(doc.Savetofile(path)) << doc.LastError.toStdString();
        // The index as the document stores it.
        std::unique_ptr<cfb::CompoundFile> file =
            cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
        // The index is written into the file the document has just saved, and it becomes permanent
        // with the commit. The chain stops at the first step that fails, so a file that did not
        // open is not touched.
        ASSERT_TRUE(file && index.SavetoStroage(file->root(), DataIndexStreamName, CurrentFileVersion) &&
                    file->commit());
    }
    {
        TRationFile doc;
        ASSERT_TRUE(doc.Loadfromfile(path));
        TDataIndex index(&doc);
        // This document was read from a file, so its stored index can be loaded, unlike that of
        // the new document above. The lookup by code then leads to a node of this document's tree.
        ASSERT_TRUE(index.LoadFromDocument());
        ASSERT_NE(index.GetNodeByCode(QStringLiteral("A1-1")), nullptr);
        EXPECT_EQ(index.GetNodeByCode(QStringLiteral("A1-1"))->OwnData()->Name, QStringLiteral("人工挖土方"));
    }
    TBudgetDataBase db;
    // No database folder is set, so the library's relative name resolves directly below the
    // program folder, where the document was saved.
    db.AppDir = dir.path();
    AddLibraryLine(db, QStringLiteral("土建.deks"), QStringLiteral("1"), QStringLiteral("D"));
    ASSERT_TRUE(db.GetItems(0)->LoadDataIndex());
    ASSERT_TRUE(db.SearchObject(QStringLiteral("A1-1"), {ftRation}, {}, {}, {}));
    std::unique_ptr<TObjectNode> node = db.SearchObjectNode(db.GetSearchDataIndexs(0), true, nullptr);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->View->Name, QStringLiteral("人工挖土方"));
    EXPECT_DOUBLE_EQ(node->View->Price, 25);
}

}  // namespace
}  // namespace qv::documents
