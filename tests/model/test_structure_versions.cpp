// Version gates of the structure records: the own fields of structure nodes, the root and
// pages, the elements of a node's storage, and the node-stream form.

#include "structure_fixture.h"

#include "model/core/budget_exception.h"
#include "model/storage/the_memory_stream.h"

using namespace qv;
using namespace qv::model;
using namespace qv::model::test;

namespace {

// A record class for every structure record kind: one text in both forms.
class TTextRecord : public TStructRecord {
public:
    QString Text = QStringLiteral("empty");
    bool SavetoStroage(cfb::Storage* AParent, const QString& AName, int) override {
        return AParent->writeStream(AName, Text.toUtf8());
    }
    bool LoadfromStroage(cfb::Storage* AParent, const QString& AName, int) override {
        const auto bytes = AParent->readStream(AName);
        if (!bytes || bytes->isEmpty())
            return false;
        Text = QString::fromUtf8(*bytes);
        return true;
    }
    bool SavetoWriter(filer::TWriter& w, int) override {
        w.WriteString(Text);
        return true;
    }
    bool LoadfromReader(filer::TReader& r, int) override {
        Text = r.ReadString();
        return true;
    }
    void Assign(const TStructRecord& ASource) override {
        Text = dynamic_cast<const TTextRecord&>(ASource).Text;
    }
};

struct TTextRecords {
    std::vector<TStructRecordCreator> Old;
    TTextRecords() {
        for (int k = 0; k < StructRecordKindCount; ++k)
            Old.push_back(RegisterStructRecordClass(
                TStructRecordKind(k), [](TStructNode*) { return std::make_unique<TTextRecord>(); }));
    }
    ~TTextRecords() {
        for (int k = 0; k < StructRecordKindCount; ++k)
            RegisterStructRecordClass(TStructRecordKind(k), Old[size_t(k)]);
    }
};

QString TextOf(TStructRecord* ARecord) { return dynamic_cast<TTextRecord*>(ARecord)->Text; }

template <class T>
bool RoundTripSelf(T& ASource, T& ATarget, int AVer) {
    QByteArray bytes;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        filer::TWriter w(&buffer);
        if (!ASource.SaveSelfToWriter(w, AVer))
            return false;
        w.FlushBuffer();
    }
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    filer::TReader r(&buffer);
    return ATarget.LoadSelfFromReader(r, AVer) && r.AtEnd();
}

struct StructureVersionTest : ::testing::Test {
    TStructureClasses Classes;
};

TEST_F(StructureVersionTest, OwnFieldsOfAStructureNodeFollowTheirGates) {
    struct Case {
        int ver;
        bool tender, tradeType, customData, prefix, tabSets, buildings;
    };
    const Case cases[] = {
        {19, false, false, false, false, false, false},
        {20, true, false, false, false, false, false},
        {46, true, false, false, false, false, false},
        {47, true, true, false, false, false, false},
        {61, true, true, true, false, false, false},
        {75, true, true, true, false, false, false},
        {76, true, true, true, true, false, false},
        {84, true, true, true, true, false, false},
        {85, true, true, true, true, true, false},
        {103, true, true, true, true, true, false},  // with the placeholder integer
        {131, true, true, true, true, true, false},
        {132, true, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        TStructNode source;
        source.BidStr = QStringLiteral("TJ");
        source.DataBaseIndexStr = QStringLiteral("idx");
        source.IsTender = true;
        source.TradeType = QStringLiteral("土建");
        source.CustomData->View->Code = QStringLiteral("custom");
        source.BillPrefix = QStringLiteral("AB");
        source.TabSets.Add(std::make_unique<TBudgetTabSetItem>());
        source.BuildingCount = 3;
        source.BuildArea = 12.25;
        source.VisiblePage = 63;
        TStructNode target;
        ASSERT_TRUE(RoundTripSelf(source, target, c.ver)) << c.ver;
        EXPECT_EQ(target.BuildArea, 12.25);
        EXPECT_EQ(target.IsTender, c.tender) << c.ver;
        EXPECT_EQ(target.TradeType.isEmpty(), !c.tradeType) << c.ver;
        EXPECT_EQ(target.CustomData->View->Code.isEmpty(), !c.customData) << c.ver;
        EXPECT_EQ(target.BillPrefix.isEmpty(), !c.prefix) << c.ver;
        // Before tab sets the tabs are built from the tab bits: six kinds and the indices.
        EXPECT_EQ(target.TabSets.GetItemCount(), c.tabSets ? 1 : 7) << c.ver;
        EXPECT_EQ(target.BuildingCount, c.buildings ? 3 : 1) << c.ver;
    }
}

TEST_F(StructureVersionTest, ReadConversionsOfOldStructureNodes) {
    TStructNode source;
    source.FeeCode = QStringLiteral("FEE");
    source.BidStr = QStringLiteral("BID");
    source.DataBaseIndexStr = QStringLiteral("IDX");
    // Version 16 keeps the fee code among the node's own fields and takes the trade
    // symbol and the library index from it.
    TStructNode old;
    ASSERT_TRUE(RoundTripSelf(source, old, 16));
    EXPECT_EQ(old.FeeCode, QStringLiteral("FEE"));
    EXPECT_EQ(old.BidStr, QStringLiteral("FEE"));
    EXPECT_EQ(old.DataBaseIndexStr, QStringLiteral("FEE"));
    TStructNode v23;
    ASSERT_TRUE(RoundTripSelf(source, v23, 23));
    EXPECT_EQ(v23.BidStr, QStringLiteral("FEE"));
    TStructNode v53;
    ASSERT_TRUE(RoundTripSelf(source, v53, 53));
    EXPECT_EQ(v53.BidStr, QStringLiteral("BID"));
    EXPECT_EQ(v53.DataBaseIndexStr, QStringLiteral("BID"));
    TStructNode v54;
    ASSERT_TRUE(RoundTripSelf(source, v54, 54));
    EXPECT_EQ(v54.DataBaseIndexStr, QStringLiteral("IDX"));

    // Tabs of version 84: seven with an index table, the quantity tab current; without
    // bit 4 six tabs and the fourth one current.
    source.VisiblePage = 63;
    source.CreateIndexTable();
    TStructNode tabs;
    tabs.CreateIndexTable();
    ASSERT_TRUE(RoundTripSelf(source, tabs, 84));
    EXPECT_EQ(tabs.TabSets.GetItemCount(), 7);
    EXPECT_EQ(tabs.TabSets.GetVisibleCount(), 7);
    EXPECT_EQ(tabs.TabSets.ItemIndex, 2);
    source.VisiblePage = 59;
    ASSERT_TRUE(RoundTripSelf(source, tabs, 84));
    EXPECT_EQ(tabs.TabSets.GetItemCount(), 6);
    EXPECT_EQ(tabs.TabSets.ItemIndex, 3);
}

TEST_F(StructureVersionTest, RootFieldsFollowTheirGates) {
    struct Case {
        int ver;
        bool templateInt, stamps, tab;
    };
    for (const Case& c : {Case{31, false, false, false}, Case{33, true, false, false},
                          Case{34, true, true, false}, Case{78, true, true, false},
                          Case{79, true, true, true}}) {
        TStructRoot source;
        source.TemplateInt = 7;
        source.DataIndexStamp1 = 11;
        source.DataIndexStamp2 = 12;
        source.TabPosition = 4;
        TStructRoot target;
        ASSERT_TRUE(RoundTripSelf(source, target, c.ver)) << c.ver;
        EXPECT_EQ(target.TemplateInt, c.templateInt ? 7 : 0) << c.ver;
        EXPECT_EQ(target.DataIndexStamp2, c.stamps ? 12 : -1) << c.ver;
        EXPECT_EQ(target.TabPosition, c.tab ? 4 : 0) << c.ver;
    }
}

TEST_F(StructureVersionTest, PageFieldsFollowTheirGates) {
    TSheetNode source;
    source.SetTitle(QStringLiteral("分部分项"));
    source.PageNote.Add(QStringLiteral("说明"));
    source.SetPageOption(7);
    source.DefShutChar = QStringLiteral("A");
    source.GroupNo = 5;
    for (int v : {35, 36, 84, 85}) {
        TSheetNode target;
        ASSERT_TRUE(RoundTripSelf(source, target, v)) << v;
        EXPECT_EQ(target.Title, QStringLiteral("分部分项"));
        EXPECT_EQ(target.PageNote.Strings(0), QStringLiteral("说明"));
        EXPECT_EQ(target.GetPageOption(), 7);
        EXPECT_EQ(target.PageOption(), saBill);
        EXPECT_EQ(target.DefShutChar, v > 35 ? QStringLiteral("A") : QStringLiteral("全部")) << v;
        EXPECT_EQ(target.GroupNo, v > 84 ? 5 : 0) << v;
    }
}

TEST_F(StructureVersionTest, StorageElementsFollowTheirGates) {
    struct Case {
        int ver;
        QStringList unitElements;
    };
    const QStringList base{"c", "f", "m", "s1", "self"};
    const Case cases[] = {
        {18, base},
        {19, base + QStringList{"i"}},
        {24, base + QStringList{"d", "i"}},
        {79, base + QStringList{"d", "i", "z"}},
        {105, base + QStringList{"d", "i", "j", "z"}},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        TStructTestDocument doc;
        TStructRoot root;
        root.SetBaseFile(&doc);
        doc.Root = &root;
        root.DeleteNode(0);
        TStructNode* unit = root.AddStructNode(saUnit);
        unit->CreateFileInfoList();
        unit->CreateDynamicData();
        unit->CreateIndexTable();
        unit->CreateJointClass()->JointText = QStringLiteral("共享");
        AddLine(unit->GetSheetNodes(0), saBill, QStringLiteral("B1"));
        const QString path = dir.filePath(QStringLiteral("v%1.yss").arg(c.ver));
        ASSERT_TRUE(SaveProject(&root, path, c.ver)) << c.ver;
        auto file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadOnlyShared);
        QStringList names;
        for (const cfb::ElementInfo& e :
             file->root()->openStorage(QStringLiteral("root"))->openStorage(QStringLiteral("u1"))->elements())
            names << e.name;
        names.sort();
        QStringList expected = c.unitElements;
        expected.sort();
        EXPECT_EQ(names.join(u','), expected.join(u',')) << c.ver;

        // Read back at the same version: the records are there exactly when stored.
        TStructTestDocument opened;
        bool ok = false;
        std::unique_ptr<TStructRoot> back =
            OpenProject(opened, path, dir.filePath(QStringLiteral("w%1").arg(c.ver)), &ok, c.ver);
        ASSERT_TRUE(back && ok) << c.ver << opened.Logs.join(u',').toStdString();
        TStructNode* backUnit = back->GetStructNodes(0);
        EXPECT_EQ(backUnit->HasFileInfoList(), c.ver > 18) << c.ver;
        EXPECT_EQ(backUnit->HasDynamicData(), c.ver > 23) << c.ver;
        EXPECT_EQ(backUnit->HasIndexTable(), c.ver > 78) << c.ver;
        EXPECT_EQ(backUnit->GetJointClass() != nullptr, c.ver > 104) << c.ver;
        ASSERT_TRUE(back->LoadAllSheetsByLazy()) << c.ver;
        EXPECT_EQ(LineCodes(backUnit->GetSheetNodes(0)), QStringList{"B1"}) << c.ver;
    }
}

TEST_F(StructureVersionTest, RecordsWithoutTheirClassComeBackByteForByte) {
    QTemporaryDir dir;
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> root = BuildProject(doc);
    const QString path = dir.filePath(QStringLiteral("p.yss"));
    ASSERT_TRUE(SaveProject(root.get(), path));
    // A record stream another program part wrote, with content this build cannot read.
    const QByteArray foreign("\x78\x9c\x63\x00\x00\x00\x01\x00\x01 foreign", 19);
    {
        auto file = cfb::CompoundFile::open(path, cfb::CompoundFile::Mode::ReadWriteExclusive);
        file->root()->openStorage(QStringLiteral("root"))->openStorage(QStringLiteral("u1"))
            ->writeStream(QStringLiteral("c"), foreign);
        ASSERT_TRUE(file->commit());
    }
    TStructTestDocument opened;
    bool ok = false;
    std::unique_ptr<TStructRoot> back = OpenProject(opened, path, dir.filePath(QStringLiteral("w")), &ok);
    ASSERT_TRUE(back && ok);
    const QString saved = dir.filePath(QStringLiteral("saved.yss"));
    ASSERT_TRUE(SaveProject(back.get(), saved));
    EXPECT_EQ(StreamAt(saved, {QStringLiteral("root"), QStringLiteral("u1"), QStringLiteral("c")}),
              foreign);
    // The node stream needs the classes: without them it says no instead of dropping data.
    TtheMemoryStream memory;
    EXPECT_FALSE(back->GetStructNodes(0)->SaveToStream(&memory, CurrentFileVersion));
}

TEST_F(StructureVersionTest, NodeStreamFormRoundTripsWithRecordsAndGates) {
    TTextRecords records;
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> root = BuildProject(doc);
    TStructNode* unit = root->GetStructNodes(0);
    dynamic_cast<TTextRecord*>(unit->BasicList.get())->Text = QStringLiteral("summary");
    dynamic_cast<TTextRecord*>(unit->CostTableList.get())->Text = QStringLiteral("tables");
    unit->CreateDynamicData();
    dynamic_cast<TTextRecord*>(unit->GetDynamicData())->Text = QStringLiteral("dynamic");
    unit->CreateIndexTable();
    for (int v : {18, 19, 24, 25, 78, 79, CurrentFileVersion}) {
        TtheMemoryStream memory;
        ASSERT_TRUE(unit->SaveToStream(&memory, v)) << v;
        memory.seek(0);
        TStructNode back;
        back.CreateFileInfoList();
        back.CreateDynamicData();
        back.CreateIndexTable();
        ASSERT_TRUE(back.LoadfromStream(&memory)) << v;
        EXPECT_EQ(TextOf(back.BasicList.get()), QStringLiteral("summary"));
        EXPECT_EQ(TextOf(back.CostTableList.get()), QStringLiteral("tables"));
        // Stored as "none": an existing record is freed; not stored: it stays.
        EXPECT_TRUE(back.HasFileInfoList()) << v;
        if (v > 18) {
            EXPECT_EQ(back.GetFileInfoList()->GetItems(0)->GetValue(QStringLiteral("gcmc")),
                      QStringLiteral("一号楼"));
        }
        EXPECT_EQ(back.HasDynamicData() && TextOf(back.GetDynamicData()) == u"dynamic", v > 24) << v;
        EXPECT_TRUE(back.HasIndexTable()) << v;
        EXPECT_EQ(LineCodes(back.GetSheetNodes(1)), LineCodes(unit->GetSheetNodes(1))) << v;
        EXPECT_TRUE(back.SheetsLoaded);
    }
    // A cut node stream fails and leaves the pages as they were.
    TtheMemoryStream memory;
    ASSERT_TRUE(unit->SaveToStream(&memory, CurrentFileVersion));
    memory.SetSize(memory.size() - 3);
    memory.seek(0);
    TStructNode back;
    EXPECT_FALSE(back.LoadfromStream(&memory));
}

TEST_F(StructureVersionTest, ClonesOfUnreadUnitsCarryTheirPages) {
    QTemporaryDir dir;
    TStructTestDocument doc;
    std::unique_ptr<TStructRoot> built = BuildProject(doc);
    const QString path = dir.filePath(QStringLiteral("p.yss"));
    ASSERT_TRUE(SaveProject(built.get(), path));
    TStructTestDocument opened;
    std::unique_ptr<TStructRoot> root = OpenProject(opened, path, dir.filePath(QStringLiteral("w")));
    ASSERT_TRUE(root);
    std::unique_ptr<TObjectNode> copy = root->GetStructNodes(1)->Clone();
    auto* unit = dynamic_cast<TStructNode*>(copy.get());
    ASSERT_TRUE(unit);
    EXPECT_EQ(LineCodes(unit->GetSheetNodes(0)), LineCodes(built->GetStructNodes(1)->GetSheetNodes(0)));
    ASSERT_TRUE(unit->GetJointClass());
    EXPECT_EQ(unit->GetJointClass()->NodeGUID, QStringLiteral("{node}"));
}

}  // namespace
