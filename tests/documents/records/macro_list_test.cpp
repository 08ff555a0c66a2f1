#include "documents/records/macro_list.h"

#include "model/core/budget_exception.h"
#include "model/storage/storage_utils.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_record.h"
#include "model/structure/struct_root.h"
#include "model/storage/the_memory_stream.h"
#include "platform/filer/filer.h"
#include "platform/storage/compound_file.h"
#include "tests/support/library_fixture/library_fixture.h"

#include <QFile>
#include "tests/documents/olefile_probe.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

using qv::documents::TMacroItem;
using qv::documents::TMacroList;
using qv::documents::testing::OlefileOutput;
namespace cfb = qv::cfb;
namespace filer = qv::filer;
namespace model = qv::model;

namespace {

QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return path;
}

// Two macros: one with a dialog, two data files and menu placement, one separator.
void fill(TMacroList& list, const QTemporaryDir& dir) {
    list.MenuCaption = QStringLiteral("工具(&T)");
    TMacroItem* a = list.AddItem();
    a->Caption = QStringLiteral("汇总钢筋");
    a->Script.Add(QStringLiteral("begin"));
    a->Script.Add(QStringLiteral("  ShowMessage('钢筋');"));
    a->Script.Add(QStringLiteral("end."));
    a->DialogStream()->SetBytes(QByteArray("\x00\x01dialog\xff", 9));
    a->ExtraText = QStringLiteral("附注");
    a->AddFile(writeFile(dir, QStringLiteral("rates.txt"), QByteArray("1.5\r\n2.0")));
    a->AddFile(writeFile(dir, QStringLiteral("空.bin"), QByteArray()));
    a->ShowInMainMenu = true;
    a->MenuPos = 3;
    list.AddItem()->Caption = QStringLiteral("-");
}

QByteArray bodyBytes(TMacroList& list, int version) {
    model::TtheMemoryStream memory;
    filer::TWriter writer(&memory);
    list.SavetoWriter(writer, version);
    writer.FlushBuffer();
    return memory.Bytes();
}

bool readBody(TMacroList& list, const QByteArray& bytes, int version) {
    model::TtheMemoryStream memory(bytes);
    filer::TReader reader(&memory);
    return list.LoadfromReader(reader, version);
}

// Structure nodes own a TMacroList while it lives; the previous class comes back afterwards.
class TMacroClass {
public:
    TMacroClass()
        : fOld(model::RegisterStructRecordClass(model::TStructRecordKind::MacroList, nullptr)) {
        qv::documents::RegisterMacroListClass();
    }
    ~TMacroClass() { model::RegisterStructRecordClass(model::TStructRecordKind::MacroList, fOld); }

private:
    model::TStructRecordCreator fOld;
};

void expectSameItem(const TMacroItem& a, const TMacroItem& b) {
    EXPECT_EQ(a.Caption, b.Caption);
    EXPECT_EQ(a.Script, b.Script);
    EXPECT_EQ(a.DialogStream()->Bytes(), b.DialogStream()->Bytes());
    EXPECT_EQ(a.ExtraText, b.ExtraText);
    ASSERT_EQ(a.fileCount(), b.fileCount());
    for (int i = 0; i < a.fileCount(); ++i) {
        EXPECT_EQ(a.fileNames(i), b.fileNames(i));
        EXPECT_EQ(a.files(i)->Bytes(), b.files(i)->Bytes());
    }
}

}  // namespace

// The body at the gates of its two later fields: what a version lacks reads back as the
// defaults of a new list, everything else comes back whole.
TEST(MacroList, BodyRoundTripsAtItsVersionGates) {
    QTemporaryDir dir;
    TMacroList list;
    fill(list, dir);
    struct Case {
        int version;
        bool hasCaption;
        bool hasMenuPlace;
    };
    for (const Case& c : {Case{0, false, false}, Case{22, false, false}, Case{23, true, false},
                          Case{92, true, false}, Case{93, true, true}, Case{139, true, true}}) {
        SCOPED_TRACE(c.version);
        TMacroList back;
        ASSERT_TRUE(readBody(back, bodyBytes(list, c.version), c.version));
        ASSERT_EQ(back.ItemCount(), 2);
        expectSameItem(*list.Items(0), *back.Items(0));
        expectSameItem(*list.Items(1), *back.Items(1));
        EXPECT_EQ(back.MenuCaption, c.hasCaption ? list.MenuCaption : QStringLiteral("扩展功能(&P)"));
        EXPECT_EQ(back.Items(0)->ShowInMainMenu, c.hasMenuPlace);
        EXPECT_EQ(back.Items(0)->MenuPos, c.hasMenuPlace ? 3 : -1);
    }
}

// The item body in its exact order: names, then the count, then the blocks; an empty dialog
// is a zero-length block.
TEST(MacroList, ItemBodyOrder) {
    QTemporaryDir dir;
    TMacroItem item;
    item.Caption = QStringLiteral("C");
    item.AddFile(writeFile(dir, QStringLiteral("one.txt"), "first"));
    item.AddFile(dir.filePath(QStringLiteral("one.txt")));
    item.ReName(1, QStringLiteral("two.txt"));
    item.MenuPos = 7;
    model::TtheMemoryStream memory;
    {
        filer::TWriter writer(&memory);
        item.SavetoWriter(writer, 139);
    }
    memory.seek(0);
    filer::TReader r(&memory);
    EXPECT_EQ(r.ReadString(), QStringLiteral("C"));
    EXPECT_EQ(r.ReadInteger(), 0);  // no script lines
    EXPECT_EQ(r.ReadBlock(), QByteArray());
    EXPECT_EQ(r.ReadString(), QString());
    EXPECT_EQ(r.ReadInteger(), 2);
    EXPECT_EQ(r.ReadString(), QStringLiteral("one.txt"));
    EXPECT_EQ(r.ReadString(), QStringLiteral("two.txt"));
    EXPECT_EQ(r.ReadInteger(), 2);
    EXPECT_EQ(r.ReadBlock(), QByteArray("first"));
    EXPECT_EQ(r.ReadBlock(), QByteArray("first"));
    EXPECT_FALSE(r.ReadBoolean());
    EXPECT_EQ(r.ReadInteger(), 7);
    EXPECT_TRUE(r.AtEnd());
}

TEST(MacroList, ItemAndListOperationsAtTheirBounds) {
    QTemporaryDir dir;
    TMacroList list;
    fill(list, dir);
    EXPECT_EQ(list.InsertItem(2), nullptr);
    EXPECT_EQ(list.InsertItem(-1), nullptr);
    EXPECT_EQ(list.ItemCount(), 2);
    TMacroItem* first = list.InsertItem(0);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(list.IndexOf(first), 0);
    EXPECT_EQ(list.Items(1)->Caption, QStringLiteral("汇总钢筋"));
    EXPECT_EQ(list.Items(3), nullptr);

    TMacroItem* item = list.Items(1);
    item->ReName(2, QStringLiteral("x"));
    item->DeleteFile(2);
    item->DeleteFile(-1);
    ASSERT_EQ(item->fileCount(), 2);
    EXPECT_EQ(item->fileNames(0), QStringLiteral("rates.txt"));
    EXPECT_EQ(item->fileNames(2), QString());
    EXPECT_EQ(item->files(2), nullptr);
    EXPECT_EQ(item->Indexof(item->files(1)), 1);
    item->DeleteFile(0);
    ASSERT_EQ(item->fileCount(), 1);
    EXPECT_EQ(item->fileNames(0), QStringLiteral("空.bin"));

    EXPECT_THROW(item->AddFile(dir.filePath(QStringLiteral("missing"))), model::TBudgetException);
    EXPECT_EQ(item->fileCount(), 1);
}

// Copies share nothing: changing the source afterwards leaves the copy as it was.
TEST(MacroList, AssignIsDeep) {
    QTemporaryDir dir;
    TMacroList source;
    fill(source, dir);
    TMacroList copy;
    copy.AddItem()->Caption = QStringLiteral("old");
    copy.Assign(source);
    ASSERT_EQ(copy.ItemCount(), 2);
    EXPECT_EQ(copy.MenuCaption, source.MenuCaption);
    EXPECT_TRUE(copy.Items(0)->ShowInMainMenu);
    EXPECT_EQ(copy.Items(0)->MenuPos, 3);
    expectSameItem(*source.Items(0), *copy.Items(0));

    source.Items(0)->files(0)->SetBytes("changed");
    source.Items(0)->DialogStream()->SetBytes("changed");
    source.Items(0)->Script.Clear();
    EXPECT_EQ(copy.Items(0)->files(0)->Bytes(), QByteArray("1.5\r\n2.0"));
    EXPECT_EQ(copy.Items(0)->DialogStream()->Bytes(), QByteArray("\x00\x01dialog\xff", 9));
    EXPECT_EQ(copy.Items(0)->Script.Count(), 3);
}

// Damaged bodies: the items before the failing one stay, a count larger than the data never
// allocates ahead, and names and contents stay paired.
TEST(MacroList, DamagedBodiesFailCleanly) {
    QTemporaryDir dir;
    TMacroList list;
    fill(list, dir);
    list.AddItem()->Caption = QStringLiteral("third");
    const QByteArray bytes = bodyBytes(list, 139);

    TMacroList cut;
    EXPECT_FALSE(readBody(cut, bytes.left(bytes.size() - 15), 139));
    EXPECT_EQ(cut.ItemCount(), 2);

    // A count of two billion items and a block claiming more bytes than are left.
    model::TtheMemoryStream memory;
    {
        filer::TWriter w(&memory);
        w.WriteInteger(2000000000);
        w.WriteString(QStringLiteral("c"));
        w.WriteInteger(0);
        w.WriteInteger(0x7fffffff);
    }
    TMacroList huge;
    EXPECT_FALSE(readBody(huge, memory.Bytes(), 139));
    EXPECT_EQ(huge.ItemCount(), 0);

    // Three names but only one content.
    model::TtheMemoryStream unpaired;
    {
        filer::TWriter w(&unpaired);
        w.WriteString(QStringLiteral("c"));
        w.WriteInteger(0);
        w.WriteBlock({});
        w.WriteString({});
        w.WriteInteger(3);
        for (const char* name : {"a", "b", "c"})
            w.WriteString(QString::fromLatin1(name));
        w.WriteInteger(1);
        w.WriteBlock("only");
        w.WriteBoolean(false);
        w.WriteInteger(-1);
    }
    TMacroItem item;
    unpaired.seek(0);
    filer::TReader r(&unpaired);
    EXPECT_FALSE(item.LoadfromReader(r, 139));
    ASSERT_EQ(item.fileCount(), 1);
    EXPECT_EQ(item.FileNameList().Count(), 1);
    EXPECT_EQ(item.fileNames(0), QStringLiteral("a"));
}

// ".mac": one item, its version first, compressed.
TEST(MacroList, StandAloneItemFile) {
    QTemporaryDir dir;
    TMacroList list;
    fill(list, dir);
    model::TtheMemoryStream mac;
    mac.write("lead");  // written at the stream's position
    ASSERT_TRUE(list.Items(0)->SavetoStream(&mac, 139));
    QByteArray stored = mac.Bytes().mid(4);

    model::TtheMemoryStream plain(stored);
    ASSERT_TRUE(model::DecompressStream(&plain));
    {
        filer::TReader r(&plain);
        EXPECT_EQ(r.ReadInteger(), 139);
    }
    model::TtheMemoryStream in(stored);
    TMacroItem back;
    ASSERT_TRUE(back.LoadfromStream(&in));
    expectSameItem(*list.Items(0), back);
    EXPECT_EQ(back.MenuPos, 3);

    // An older editor's file has no menu placement.
    model::TtheMemoryStream old;
    ASSERT_TRUE(list.Items(0)->SavetoStream(&old, 92));
    TMacroItem oldBack;
    ASSERT_TRUE(oldBack.LoadfromStream(&old));
    EXPECT_EQ(oldBack.MenuPos, -1);

    model::TtheMemoryStream tooNew;
    ASSERT_TRUE(list.Items(0)->SavetoStream(&tooNew, 140));
    TMacroItem refused;
    try {
        refused.LoadfromStream(&tooNew);
        ADD_FAILURE() << "a version-140 macro was read";
    } catch (const model::TBudgetException& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("无法打开高版本文件,请升级你的主程序。"));
    }

    model::TtheMemoryStream damaged(QByteArray("not compressed"));
    EXPECT_FALSE(refused.LoadfromStream(&damaged));
}

// ".macs": the whole list at the current version, compressed, replaced only when complete.
TEST(MacroList, ListFile) {
    QTemporaryDir dir;
    TMacroList list;
    fill(list, dir);
    const QString path = dir.filePath(QStringLiteral("方案.macs"));
    ASSERT_TRUE(list.Savetofile(path));
    TMacroList back;
    ASSERT_TRUE(back.Loadfromfile(path));
    ASSERT_EQ(back.ItemCount(), 2);
    expectSameItem(*list.Items(0), *back.Items(0));
    EXPECT_EQ(back.MenuCaption, list.MenuCaption);
    EXPECT_EQ(back.Items(0)->MenuPos, 3);

    // A target that cannot be written leaves nothing behind and says so.
    EXPECT_FALSE(list.Savetofile(dir.filePath(QStringLiteral("no/such/folder/x.macs"))));

    // Too new and damaged files.
    model::TtheMemoryStream memory;
    {
        filer::TWriter w(&memory);
        w.WriteInteger(140);
        w.WriteInteger(0);
    }
    ASSERT_TRUE(model::CompressStream(&memory));
    const QString tooNew = writeFile(dir, QStringLiteral("new.macs"), memory.Bytes());
    EXPECT_THROW(back.Loadfromfile(tooNew), model::TBudgetException);
    EXPECT_FALSE(back.Loadfromfile(writeFile(dir, QStringLiteral("bad.macs"), "garbage")));
    EXPECT_FALSE(back.Loadfromfile(dir.filePath(QStringLiteral("missing.macs"))));
}

// The storage form is the stream "m", the body compressed without a version of its own;
// checked with an independent reader of compound files.
TEST(MacroList, StorageFormInACompoundFile) {
    QTemporaryDir dir;
    TMacroList list;
    fill(list, dir);
    const QString path = dir.filePath(QStringLiteral("doc.yss"));
    {
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(path);
        ASSERT_TRUE(file);
        // The name argument does not matter: the stream is always "m".
        ASSERT_TRUE(list.SavetoStroage(file->root(), QStringLiteral("ignored"), 139));
        ASSERT_TRUE(file->commit());
    }
    // The body starts with the item count 2 as an 8-bit integer: tag 2, then the byte.
    EXPECT_EQ(OlefileOutput(path, "m=zlib.decompress(o.openstream('m').read())\n"
                                        "print(o.listdir(), m[0], m[1])\n"),
              QByteArray("[['m']] 2 2"));

    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(file);
    TMacroList back;
    ASSERT_TRUE(back.LoadfromStroage(file->root(), QString(), 139));
    ASSERT_EQ(back.ItemCount(), 2);
    expectSameItem(*list.Items(0), *back.Items(0));
    EXPECT_EQ(back.MenuCaption, list.MenuCaption);

    // A storage without the stream, or with bytes that are not compressed, fails.
    std::unique_ptr<cfb::CompoundFile> other =
        cfb::CompoundFile::create(dir.filePath(QStringLiteral("other")));
    EXPECT_FALSE(back.LoadfromStroage(other->root(), QString(), 139));
    other->root()->writeStream(QStringLiteral("m"), "plain");
    EXPECT_FALSE(back.LoadfromStroage(other->root(), QString(), 139));
}

// LoadfromStroageFile reads stream "m" at version 0 and never creates the file it reads.
TEST(MacroList, StorageFileReadsAtVersionZero) {
    QTemporaryDir dir;
    TMacroList list;
    list.AddItem()->Caption = QStringLiteral("one");
    list.MenuCaption = QStringLiteral("not stored at version 0");
    const QString path = dir.filePath(QStringLiteral("macros"));
    {
        std::unique_ptr<cfb::CompoundFile> file = cfb::CompoundFile::create(path);
        ASSERT_TRUE(list.SavetoStroage(file->root(), QString(), 0));
        ASSERT_TRUE(file->commit());
    }
    TMacroList back;
    ASSERT_TRUE(back.LoadfromStroageFile(path, QString()));
    ASSERT_EQ(back.ItemCount(), 1);
    EXPECT_EQ(back.Items(0)->Caption, QStringLiteral("one"));
    EXPECT_EQ(back.MenuCaption, QStringLiteral("扩展功能(&P)"));

    const QString missing = dir.filePath(QStringLiteral("missing"));
    EXPECT_FALSE(back.LoadfromStroageFile(missing, QString()));
    EXPECT_FALSE(QFile::exists(missing));
}

// Once registered, structure nodes own a real macro list as their record "m".
TEST(MacroList, RegisteredAsTheStructureNodesRecord) {
    std::unique_ptr<model::TStructRecord> record;
    {
        TMacroClass registered;
        record = model::CreateStructRecord(model::TStructRecordKind::MacroList, nullptr);
    }
    auto* list = dynamic_cast<TMacroList*>(record.get());
    ASSERT_NE(list, nullptr);
    list->AddItem()->Caption = QStringLiteral("x");
    TMacroList copy;
    copy.Assign(*static_cast<model::TStructRecord*>(list));
    EXPECT_EQ(copy.ItemCount(), 1);
}

// A unit's macros travel with the structure tree: its storage holds them as its stream "m".
TEST(MacroList, UnitMacrosTravelWithTheStructureTree) {
    qv::test::TLibraryClasses classes;
    TMacroClass registered;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.yss"));
    {
        qv::test::TLibraryBuilder project(model::ftPro);
        model::TStructNode* unit = project.AddUnit(project.Root(), QStringLiteral("教学楼"));
        auto* macros = dynamic_cast<TMacroList*>(unit->MacroList.get());
        ASSERT_NE(macros, nullptr);
        macros->AddItem()->Caption = QStringLiteral("单位工程宏");
        ASSERT_TRUE(project.Save(path));
    }
    EXPECT_FALSE(qv::test::StoredStream(path, QStringLiteral("root/u1/m")).isEmpty());

    qv::test::TLibraryBuilder back(model::ftPro);
    std::unique_ptr<cfb::CompoundFile> file =
        cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(file);
    ASSERT_TRUE(back.Root()->LoadfromStroage(file->root()->openStorage(QStringLiteral("root")),
                                             QString(), 139));
    model::TStructNode* unit = back.Root()->GetStructNodes(0);
    ASSERT_NE(unit, nullptr);
    auto* macros = dynamic_cast<TMacroList*>(unit->MacroList.get());
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->ItemCount(), 1);
    EXPECT_EQ(macros->Items(0)->Caption, QStringLiteral("单位工程宏"));
}
