// Records of the structure nodes and the document: project information, collaboration
// record, tab sets, user data, tender file information, column sets, identity hash, data
// pool and attachments.

#include "structure_fixture.h"

#include "model/storage/attach_file_list.h"
#include "model/structure/budget_column.h"
#include "model/core/budget_exception.h"
#include "model/structure/data_list.h"
#include "model/core/hash_table.h"
#include "model/structure/tender_file_info.h"
#include "model/storage/the_memory_stream.h"
#include "model/structure/user_data.h"

using namespace qv;
using namespace qv::model;
using namespace qv::model::test;

namespace {

// Writes with AWrite at AVer and reads back with ARead at AVer.
template <class W, class R>
bool WriterRoundTrip(W&& AWrite, R&& ARead) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        AWrite(w);
        w.FlushBuffer();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader r(&buffer);
    return ARead(r);
}

// ---- project information -------------------------------------------------------------------

TEST(FileInfo, NewPageRowsAndLookups) {
    TFileInfo page;
    ASSERT_EQ(page.GetItemCount(), 28);
    EXPECT_EQ(page.GetItemCode(0), QStringLiteral("工程编号"));
    EXPECT_EQ(page.GetItemCode(11), QStringLiteral("证件编号"));
    EXPECT_TRUE(page.GetItems(11)->fReadOnly);
    EXPECT_TRUE(page.GetItemCode(12).isEmpty());
    EXPECT_FALSE(page.GetItems(12)->fReadOnly);
    page.DelItem(0);  // read-only rows stay
    EXPECT_EQ(page.GetItemCount(), 28);
    page.DelItem(27);
    EXPECT_EQ(page.GetItemCount(), 27);
    EXPECT_EQ(page.GetAText(99), QString());

    page.Codeid = QStringLiteral("w1");
    page.AddItem(QStringLiteral("gcmc"), QStringLiteral("名称"), QStringLiteral("一号楼"), false);
    TFileInfoList list;
    auto owned = std::make_unique<TFileInfo>();
    owned->Assign(page);
    list.AddItem(std::move(owned));
    QString value;
    EXPECT_TRUE(list.GetStrByCode(QStringLiteral("W1.GCMC"), value));
    EXPECT_EQ(value, QStringLiteral("一号楼"));
    for (const char* code : {"x1.gcmc", "w1", "", "w2.gcmc"})
        EXPECT_FALSE(list.GetStrByCode(QString::fromUtf8(code), value)) << code;
    list.GetItems(0)->PageKind = 1;  // a document page answers nothing
    EXPECT_FALSE(list.GetStrByCode(QStringLiteral("w1.gcmc"), value));
}

TEST(FileInfo, LookupsClimbToTheProjectAndAreaFollowsTheNode) {
    TStructureClasses classes;
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> root = BuildProject(doc);
    TStructNode* unit = root->GetStructNodes(0);
    TStructNode* trade = unit->AddStructNode(saPro);
    EXPECT_EQ(trade->Codeid, QStringLiteral("Z3"));
    // A trade without its own list uses the unit's, then the root's.
    EXPECT_EQ(trade->GetFileInfoList(), unit->OwnFileInfoList());
    EXPECT_EQ(root->GetStructNodes(1)->GetFileInfoList(), root->OwnFileInfoList());
    root->OwnFileInfoList()->GetItems(0)->Codeid = QStringLiteral("w1");
    QString value;
    // The unit's own page answers first; a row it lacks is asked of the project.
    ASSERT_TRUE(unit->OwnFileInfoList()->GetStrByCode(QStringLiteral("w1.gcmc"), value));
    EXPECT_EQ(value, QStringLiteral("一号楼"));
    ASSERT_TRUE(unit->OwnFileInfoList()->GetStrByCode(QStringLiteral("w1.工程名称"), value));
    EXPECT_EQ(value, QStringLiteral("示例工程"));
    EXPECT_FALSE(root->OwnFileInfoList()->GetStrByCode(QStringLiteral("w1.gcmc"), value));

    int fired = 0;
    doc.OnEditedFileInfoAfter = [&](TFileInfo*) { ++fired; };
    TFileInfo* page = unit->OwnFileInfoList()->GetItems(0);
    page->AddItem(QStringLiteral("建筑面积"), QStringLiteral("建筑面积"), QString(), true);
    page->AddItem(QStringLiteral("工程名称"), QStringLiteral("工程名称"), QString(), true);
    page->SetValue(QStringLiteral("建筑面积"), QStringLiteral("12.5"));
    EXPECT_EQ(unit->BuildArea, 12.5);
    page->SetValue(QStringLiteral("建筑面积"), QStringLiteral("12.500000001"));
    EXPECT_EQ(unit->BuildArea, 12.5);
    EXPECT_EQ(fired, 2);
    page->SetValue(QStringLiteral("工程名称"), QStringLiteral("二号楼"));
    EXPECT_EQ(unit->View->Name, QStringLiteral("二号楼"));
    // And the other way: a renamed node shows its new name in its project information.
    unit->View->SetName(QStringLiteral("三号楼"));
    EXPECT_EQ(page->GetValue(QStringLiteral("工程名称")), QStringLiteral("三号楼"));
    unit->SetBuildArea(30);
    EXPECT_EQ(page->GetValue(QStringLiteral("建筑面积")), QStringLiteral("30"));
    ASSERT_TRUE(unit->GetStrByCode(QStringLiteral("建筑面积"), value));
    EXPECT_EQ(value, QStringLiteral("30"));
}

TEST(FileInfo, StreamCopyAndJsonKeepWhatEachKeeps) {
    TFileInfo page;
    page.Codeid = QStringLiteral("w2");
    page.Title = QStringLiteral("编制说明");
    page.SetContentText(QStringLiteral("说明文字"));
    page.PageFlag = true;
    page.PageKind = 1;
    page.SelectedSource.Add(QStringLiteral("甲"));
    page.AddItemEx(QStringLiteral("k"), QStringLiteral("n"), QStringLiteral("v"), false,
                   QStringLiteral("r"), QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"));
    const int last = page.GetItemCount() - 1;

    TtheMemoryStream memory;
    ASSERT_TRUE(page.SaveToStream(&memory, CurrentFileVersion));
    memory.seek(0);
    TFileInfo streamed;
    ASSERT_TRUE(streamed.LoadfromStream(&memory));
    EXPECT_EQ(streamed.GetAText(last), QStringLiteral("a"));
    EXPECT_EQ(streamed.GetContentText(), QStringLiteral("说明文字"));
    EXPECT_EQ(streamed.Title, page.Title);
    EXPECT_EQ(streamed.PageKind, 1);
    EXPECT_TRUE(streamed.PageFlag);

    TFileInfo copied;
    copied.Assign(page);
    EXPECT_EQ(copied.GetRemark(last), QStringLiteral("r"));
    EXPECT_TRUE(copied.GetAText(last).isEmpty());
    EXPECT_EQ(copied.Codeid, QStringLiteral("w2"));

    TFileInfo json;
    ASSERT_TRUE(json.LoadfromJSON(page.SavetoJSON()));
    EXPECT_EQ(json.GetItemValue(last), QStringLiteral("v"));
    EXPECT_EQ(json.GetRemark(last), QStringLiteral("r"));
    EXPECT_TRUE(json.GetAText(last).isEmpty());
    EXPECT_EQ(json.SelectedSource.Strings(0), QStringLiteral("甲"));
    EXPECT_TRUE(json.Title.isEmpty());
    EXPECT_FALSE(json.LoadfromJSON(QStringLiteral("[1,2]")));
    EXPECT_EQ(json.GetItemCount(), page.GetItemCount());

    // Version 18: no title, code, content, flag or kind; read-only rows below 44 take
    // their name as code.
    page.GetItems(0)->fCode = QStringLiteral("x");
    TtheMemoryStream old;
    ASSERT_TRUE(page.SaveToStream(&old, 18));
    old.seek(0);
    TFileInfo oldPage;
    ASSERT_TRUE(oldPage.LoadfromStream(&old));
    EXPECT_TRUE(oldPage.Title.isEmpty());
    EXPECT_EQ(oldPage.PageKind, 0);
    EXPECT_EQ(oldPage.GetItemCode(0), QStringLiteral("工程编号"));
    // Too new.
    TtheMemoryStream tooNew;
    ASSERT_TRUE(page.SaveToStream(&tooNew, 140));
    tooNew.seek(0);
    EXPECT_THROW(oldPage.LoadfromStream(&tooNew), TBudgetException);
}

TEST(FileInfo, AListWithoutPagesIsAValidEmptyList) {
    TFileInfoList empty;
    empty.ActivePage = 3;
    TtheMemoryStream memory;
    ASSERT_TRUE(empty.SaveToStream(&memory, CurrentFileVersion));
    memory.seek(0);
    TFileInfoList back;
    back.AddPage(0);
    ASSERT_TRUE(back.LoadfromStream(&memory));
    EXPECT_EQ(back.GetItemCount(), 0);
    EXPECT_EQ(back.ActivePage, 3);
    // A count beyond the bytes is damage.
    TtheMemoryStream damaged(QByteArray("\x02\x8b\x03\x7f\xff\xff\x00", 7));
    EXPECT_FALSE(back.LoadfromStream(&damaged));
}

// ---- collaboration record, tab sets, user data, tender information ----------------------------

TEST(JointClass, PowersStreamAndCopy) {
    TJointClass record;
    EXPECT_FALSE(record.CanEdit());
    EXPECT_TRUE(record.HasPower());
    record.SetPowers(6);
    EXPECT_TRUE(record.CanEdit());
    EXPECT_EQ(record.Powers, 6);
    record.NodeGUID = QStringLiteral("{g}");
    record.ServerVersion = 4;
    record.SubmitUser = QStringLiteral("u");
    record.Changed = true;
    record.ProjectKey = QStringLiteral("pk");
    record.DefaultPowers = 9;
    record.Editor.User = QStringLiteral("e");
    record.SecondUser.Success = true;
    record.AddUser()->UserName = QStringLiteral("viewer");
    record.JointText = QStringLiteral("text");

    for (int version : {6, 8}) {
        QByteArray bytes;
        QBuffer out(&bytes);
        out.open(QIODevice::WriteOnly);
        {
            filer::TWriter w(&out);
            record.SavetoWriter(w, version);
        }
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        TJointClass back;
        back.AddUser();
        ASSERT_TRUE(back.LoadFromStream(&in)) << version;
        EXPECT_EQ(back.Powers, 6);
        EXPECT_EQ(back.DefaultPowers, 1);  // only the read bit is kept
        EXPECT_EQ(back.Editor.User, QStringLiteral("e"));
        EXPECT_TRUE(back.SecondUser.Success);
        EXPECT_EQ(back.GetUserCount(), version > 6 ? 1 : 0) << version;
        EXPECT_EQ(back.JointText.isEmpty(), version < 8) << version;
    }
    QByteArray tooNew;
    QBuffer out(&tooNew);
    out.open(QIODevice::WriteOnly);
    {
        filer::TWriter w(&out);
        record.SavetoWriter(w, 9);
    }
    QBuffer in(&tooNew);
    in.open(QIODevice::ReadOnly);
    TJointClass back;
    try {
        back.LoadFromStream(&in);
        FAIL();
    } catch (const TBudgetException& e) {
        EXPECT_EQ(e.Message(), QString::fromUtf8(HighVersionMessage));
    }

    TJointClass copy;
    copy.Assign(record);
    EXPECT_EQ(copy.NodeGUID, record.NodeGUID);
    EXPECT_FALSE(copy.Changed);
    EXPECT_EQ(copy.GetUserCount(), 0);

    // A structure node marks its record changed; copies follow the source's record.
    TStructureClasses classes;
    TStructNode node, other;
    node.CreateJointClass()->NodeGUID = QStringLiteral("{n}");
    node.SetModified(true);
    EXPECT_TRUE(node.GetJointClass()->Changed);
    other.Copyfrom(&node, true, false, true);
    ASSERT_TRUE(other.GetJointClass());
    EXPECT_EQ(other.GetJointClass()->NodeGUID, QStringLiteral("{n}"));
    TStructNode plain;
    other.Copyfrom(&plain, true, false, true);
    EXPECT_FALSE(other.GetJointClass());
}

TEST(TabSets, WriterFormsAndAccessors) {
    TBudgetTabSetGroup group;
    group.BuildFromVisiblePage(63, 2, 1, false);
    ASSERT_EQ(group.GetItemCount(), 7);
    EXPECT_EQ(group.GetItems(2)->SubIndex, 2);
    EXPECT_EQ(group.GetItems(4)->SubIndex, 1);
    EXPECT_EQ(group.GetVisibleCount(), 6);
    group.LastIndex = 5;
    TBudgetTabSetGroup back;
    ASSERT_TRUE(WriterRoundTrip([&](filer::TWriter& w) { group.SavetoWriter(w, 127); },
                                [&](filer::TReader& r) { return back.LoadfromReader(r, 127); }));
    EXPECT_EQ(back.LastIndex, back.ItemIndex);
    back.Assign(group);
    EXPECT_EQ(back.LastIndex, 5);
    EXPECT_EQ(back.GetItems(6)->Caption, QStringLiteral("经济指标"));
    back.ItemIndex = 99;
    EXPECT_EQ(back.GetCurrentItem(), nullptr);
    back.Delete(99);
    back.Insert(99, std::make_unique<TBudgetTabSetItem>());
    EXPECT_EQ(back.GetItemCount(), 8);
}

TEST(UserData, FileRoundTripAndTooNewVersions) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("SubheadingsData"));
    TUserData data;
    for (int i = 0; i < 2; ++i) {
        auto item = std::make_unique<TUserDataItem>();
        item->Code = QStringLiteral("ZG%1").arg(i);
        item->Name = QStringLiteral("暂估%1").arg(i);
        item->Note1 = QStringLiteral("n1");
        item->Note2 = QStringLiteral("n2");
        item->Units = QStringLiteral("m3");
        item->Price = 1.5 + i;
        item->Rgf = 2;
        item->Clf = 3;
        item->Jxf = 4;
        item->Zcf = 5;
        item->ExtraValue = 6;
        item->Kind = i ? saZC : saBill;
        item->Note3 = QStringLiteral("n3");
        data.Add(std::move(item));
    }
    ASSERT_TRUE(data.SaveToFile(path));
    TUserData back;
    ASSERT_TRUE(back.LoadFromFile(path));
    ASSERT_EQ(back.GetCount(), 2);
    const TUserDataItem* second = back.GetItems(1);
    EXPECT_EQ(second->Code, QStringLiteral("ZG1"));
    EXPECT_EQ(second->Name, QStringLiteral("暂估1"));
    EXPECT_EQ(second->Price, 2.5);
    EXPECT_EQ(second->ExtraValue, 6);
    EXPECT_EQ(second->Kind, saZC);
    EXPECT_EQ(second->Note3, QStringLiteral("n3"));

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray bytes = file.readAll();
    bytes[1] = char(140);  // the version integer (one-byte tag 2)
    TtheMemoryStream tooNew(bytes);
    EXPECT_FALSE(back.LoadFromStream(&tooNew));
    EXPECT_EQ(back.GetCount(), 2);
}

TEST(TenderFileInfo, HistoryAndRemarkGate) {
    TTenderFileInfo info;
    info.TenderRootGUID = QStringLiteral("{t}");
    info.TenderVer = 3;
    info.Remark = QStringLiteral("备注");
    info.AddItem(QStringLiteral("a"), 1, QStringLiteral("2024-01-01"), QStringLiteral("first"));
    info.AddItem(QStringLiteral("b"), 2, QStringLiteral("2024-02-01"), QStringLiteral("second"));
    EXPECT_EQ(info.GetItems(-1), nullptr);
    EXPECT_EQ(info.GetItems(2), nullptr);
    for (int v : {100, 101}) {
        TTenderFileInfo back;
        back.AddItem(QStringLiteral("old"), 9, {}, {});
        ASSERT_TRUE(WriterRoundTrip([&](filer::TWriter& w) { info.SavetoWriter(w, v); },
                                    [&](filer::TReader& r) { return back.LoadfromReader(r, v); }));
        ASSERT_EQ(back.GetItemCount(), 2);
        EXPECT_EQ(back.GetItems(1)->Note, QStringLiteral("second"));
        EXPECT_EQ(back.GetItems(1)->Date, QStringLiteral("2024-02-01"));
        EXPECT_EQ(back.Remark.isEmpty(), v == 100) << v;
    }
}

TEST(BudgetColumn, FixedColumnsGateAndFailedReads) {
    TBudgetColumn columns;
    columns.SetColumnCount(2);
    columns.GetColumns(1)->fCode = QStringLiteral("合价");
    columns.FixedColumns = 3;
    TBudgetColumn back;
    ASSERT_TRUE(WriterRoundTrip([&](filer::TWriter& w) { columns.SavetoWriter(w, 2); },
                                [&](filer::TReader& r) { return back.LoadfromReader(r, 2); }));
    EXPECT_EQ(back.FixedColumns, 0);
    EXPECT_EQ(back.GetColumns(1)->fCode, QStringLiteral("合价"));
    ASSERT_TRUE(WriterRoundTrip([&](filer::TWriter& w) { columns.SavetoWriter(w, 139); },
                                [&](filer::TReader& r) { return back.LoadfromReader(r, 139); }));
    EXPECT_EQ(back.FixedColumns, 3);
    // Cut after the first column: it stays, the second keeps initial values.
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        columns.SavetoWriter(w, 139);
    }
    bytes.chop(12);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader r(&buffer);
    TBudgetColumn cut;
    cut.FixedColumns = 7;
    EXPECT_FALSE(cut.LoadfromReader(r, 139));
    ASSERT_EQ(cut.GetColumnCount(), 2);
    EXPECT_TRUE(cut.GetColumns(1)->fCode.isEmpty());
    EXPECT_EQ(cut.FixedColumns, 7);
}

// ---- identity hash and data pool ------------------------------------------------------------------

TEST(HashTable, IdentityKeysAndStoredForm) {
    const QString key = THashTable::IdentityKey(11, QStringLiteral("A1"), QStringLiteral("砂"),
                                                QStringLiteral("中"), QStringLiteral("t"), false,
                                                0, QString());
    EXPECT_EQ(key, QStringLiteral("0\\\\\\11\\\\\\A1\\\\\\砂\\\\\\中\\\\\\t\\\\\\0\\0"));
    THashTable table;
    const QString g = table.GetGUIDByKey(key);
    EXPECT_EQ(table.GetGUIDByKey(key), g);
    const QString tender = THashTable::IdentityKey(11, QStringLiteral("A1"), QStringLiteral("砂"),
                                                   QStringLiteral("中"), QStringLiteral("t"), true,
                                                   2, QString());
    EXPECT_NE(table.GetGUIDByKey(tender), g);
    EXPECT_NE(table.GetGUIDByKey(key.toLower()), g);

    TtheMemoryStream memory;
    ASSERT_TRUE(table.SaveToStream(&memory, CurrentFileVersion));
    memory.seek(0);
    THashTable back;
    ASSERT_TRUE(back.LoadfromStream(&memory));
    EXPECT_EQ(back.GetGUIDByKey(key), g);
    EXPECT_EQ(back.Values.Count(), 3);
}

TEST(DataList, SharesRecordsOnlyBetweenNodesOfOneLibrary) {
    TDataList pool;
    std::vector<std::unique_ptr<TObjectNode>> nodes;
    auto node = [&](const char* AName, const char* AUnits, const char* ABid = "L1",
                    const char* ACode = "01") {
        nodes.push_back(MakeNode(saRation, {}, ntRation));
        TObjectNode* n = nodes.back().get();
        n->SortCode = 5;
        n->Bid = QString::fromUtf8(ABid);
        n->OwnData()->Name = QString::fromUtf8(AName);
        n->OwnData()->Units = QString::fromUtf8(AUnits);
        n->OwnData()->Code = QString::fromUtf8(ACode);
        n->OwnData()->Price = 9;
        pool.AddToDataList(n);
        return n->OwnData()->Dataid;
    };
    EXPECT_EQ(node("Wall", "m2"), 0);
    EXPECT_EQ(pool.GetItem(0)->RefCount, 1);
    EXPECT_EQ(pool.GetItem(0)->Data->Price, 9);
    EXPECT_EQ(nodes[0]->OwnData()->Price, 0);  // cleared: the pool holds the values
    EXPECT_EQ(node("WALL", "m2"), 0);
    EXPECT_EQ(pool.GetItem(0)->RefCount, 2);
    EXPECT_EQ(node("Wall", "m3"), 1);
    // Record 0 stays at the head of the key's chain, record 1 behind it.
    EXPECT_EQ(pool.KeyIndex.ValueOf(QStringLiteral("5")), 0);
    EXPECT_EQ(node("Wall", "m3"), 1);  // found after record 0 was looked at and skipped
    EXPECT_EQ(pool.GetItem(1)->RefCount, 2);
    EXPECT_EQ(pool.KeyIndex.ValueOf(QStringLiteral("5")), 0);
    // Same object id, name and unit, but another library or code: a record of its own.
    EXPECT_EQ(node("Wall", "m2", "L2"), 2);
    EXPECT_EQ(node("Wall", "m2", "L1", "02"), 3);
    // A node that already refers to a record is left alone.
    nodes[0]->OwnData()->Dataid = 1;
    pool.AddToDataList(nodes[0].get());
    EXPECT_EQ(nodes[0]->OwnData()->Dataid, 1);

    TtheMemoryStream memory;
    ASSERT_TRUE(pool.SaveToStream(&memory, CurrentFileVersion));
    memory.seek(0);
    TDataList back;
    ASSERT_TRUE(back.LoadfromStream(&memory));
    ASSERT_EQ(back.GetCount(), 4);
    EXPECT_EQ(back.GetItem(1)->RefCount, 2);
    EXPECT_EQ(back.GetItem(0)->ObjId, 5);
    EXPECT_EQ(back.GetItem(0)->NodeType, ntRation);
    TtheMemoryStream cut(memory.Bytes().left(memory.size() / 2));
    EXPECT_FALSE(back.LoadfromStream(&cut));
}

// ---- attachments ---------------------------------------------------------------------------------------

TEST(AttachFileList, AddDeleteReadAndSave) {
    QTemporaryDir dir;
    const QString open = dir.filePath(QStringLiteral("open.yss"));
    TStructTestDocument doc;
    doc.Work = cfb::CompoundFile::create(open);
    TAttachFileList list(&doc);
    const QString source = dir.filePath(QStringLiteral("b.dwg"));
    {
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("drawing bytes");
    }
    // No "file" storage yet: the add fails but the id moves on.
    EXPECT_EQ(list.AddFile(QStringLiteral("Plan.PDF"), false, source), -1);
    EXPECT_EQ(list.NextId, 2);
    doc.Work->root()->createStorage(QStringLiteral("file"));
    ASSERT_EQ(list.AddFile(QStringLiteral("Plan.PDF"), false, source), 0);
    EXPECT_EQ(list.Items(0)->Id, 3);
    EXPECT_EQ(list.Items(0)->Ext, QStringLiteral(".dwg"));
    QBuffer stream;
    stream.setData(QByteArray("stream bytes"));
    stream.open(QIODevice::ReadOnly);
    ASSERT_EQ(list.AddFileByStream(QStringLiteral("../../etc/passwd"), true, &stream), 1);
    EXPECT_TRUE(list.Items(1)->Ext.isEmpty());
    EXPECT_EQ(list.GetIndexByFileName(QStringLiteral("plan.pdf")), 0);
    EXPECT_EQ(list.GetFileStream(0), QByteArray("drawing bytes"));
    EXPECT_FALSE(list.GetFileStream(5).has_value());

    // Written to disk under a plain name in our own folder only.
    QString written;
    ASSERT_TRUE(list.AttachFileSaveToFolder(1, written));
    EXPECT_TRUE(written.startsWith(TStructRoot::GetTempDir() + QStringLiteral("/attachments/")));
    EXPECT_EQ(QFileInfo(written).fileName(), QStringLiteral("passwd"));
    EXPECT_EQ(TAttachFileList::PlainFileName(QStringLiteral("..")), QStringLiteral("attachment"));
    EXPECT_EQ(TAttachFileList::PlainFileName(QStringLiteral("a\\b\\c.txt")), QStringLiteral("c.txt"));

    // Saved: the list record and the contents of listed entries only.
    TJointClass* joint = nullptr;
    TStructRoot root;
    doc.Root = &root;
    joint = root.CreateJointClass();
    ASSERT_TRUE(list.DeleteFile(1));
    EXPECT_TRUE(joint->Changed);
    const QString target = dir.filePath(QStringLiteral("saved.yss"));
    {
        auto file = cfb::CompoundFile::create(target);
        ASSERT_TRUE(list.SavetoStroage(file->root(), QStringLiteral("file"), CurrentFileVersion));
        ASSERT_TRUE(file->commit());
    }
    EXPECT_EQ(OleListing(target), QStringLiteral("file file/f3 file/self"));
    auto file = cfb::CompoundFile::open(target, cfb::CompoundFile::Mode::ReadOnlyShared);
    TAttachFileList back(&doc);
    ASSERT_TRUE(back.LoadfromStroage(file->root(), QStringLiteral("file"), CurrentFileVersion));
    EXPECT_EQ(back.NextId, 4);
    ASSERT_EQ(back.GetCount(), 1);
    EXPECT_EQ(back.Items(0)->Name, QStringLiteral("Plan.PDF"));
    // Saving into the storage the contents come from keeps them.
    ASSERT_TRUE(list.SavetoStroage(doc.Work->root(), QStringLiteral("file"), CurrentFileVersion));
    EXPECT_EQ(list.GetFileStream(0), QByteArray("drawing bytes"));
}

}  // namespace
