// Stored forms of nodes: the version-gated node record, subtrees, plain streams, node files
// and JSON.

#include "node_fixture.h"

#include "model/core/budget_exception.h"
#include "model/content/obj_ex_data.h"
#include "model/content/obj_vs_view.h"
#include "model/storage/the_memory_stream.h"
#include "model/content/un_data.h"

#include <QBuffer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

using namespace qv::model;
using namespace qv::model::test;

namespace {

// A fee table that stores one number.
class TTestFee : public TNodeFee {
public:
    // Saved and read by the two overrides below as one float. They must stay mirror images,
    // because a value written by one and skipped by the other would shift everything read after it
    // in the node record. Both ignore the version argument, so the fee's layout is the same at
    // each version that stores a fee.
    double Rate = 0;
    std::unique_ptr<TNodeFee> Clone() const override { return std::make_unique<TTestFee>(*this); }
    void SavetoWriter(qv::filer::TWriter& w, int) override { w.WriteFloat(Rate); }
    bool LoadfromReader(qv::filer::TReader& r, int) override {
        Rate = r.ReadFloat();
        return true;
    }
};

// Registered for ntPrice in the subtree test, where a dynamic_cast to this type tells whether the
// reader built the child through the registered class and not as a plain TObjectNode.
class TPriceTestNode : public TObjectNode {
public:
    TPriceTestNode() { NodeType = ntPrice; }
};

// Gives each field that the version table checks a value that a reader's default cannot produce by
// chance: Unid is 7 where an unread one is -1, and HasSplic is false where an unread one is true.
// A field added to the record needs such a value here, or a lost field would look like a stored
// one.
std::unique_ptr<TObjectNode> FullNode() {
    auto n = MakeNode(saRation, QStringLiteral("1-1"), ntObject);
    n->Codeid = QStringLiteral("K1");
    n->ID = 41;
    n->FeeCode = QStringLiteral("F");
    n->Unid = 7;
    n->HasZanguNode = true;
    n->HasSplic = false;
    // The literal does not fit a signed int, so it is cast. The result is -16777211, with the same
    // bits.
    n->NodeColor = int(0xFF000005u);
    n->VsView = std::make_unique<TObjVsView>(n.get());
    n->VsView->Price = 3;
    n->TenderGUID = QStringLiteral("T");
    n->AnswerGuid = QStringLiteral("A");
    // Two characters on purpose: version 74 gives back "L" and version 75 gives back "L1", so a
    // one-letter code could not tell those two formats apart.
    n->VarCode = QStringLiteral("L1");
    auto fee = std::make_unique<TTestFee>();
    fee->Rate = 0.25;
    n->Fee = std::move(fee);
    n->ExtText = QStringLiteral("附注");
    n->LocalCost = true;
    n->LocalCostText = QStringLiteral("局部");
    n->View->DynamicValues.Add(QStringLiteral("综合单价=12"));
    n->ScriptCode.Add(QStringLiteral("Result := 1;"));
    n->ExData->AddExChangeItem()->XParam = QStringLiteral("2");
    auto link = std::make_unique<TUnDataItem>();
    link->UnId = 3;
    link->BillCode = QStringLiteral("010101-JZa");
    n->UnData->AddItem(std::move(link));
    return n;
}

// Uses EXPECT and not ASSERT because ASSERT macros need a function that returns void. If the save
// fails, the test is marked as failed but still goes on with the bytes written so far.
QByteArray StreamOf(TObjectNode& ANode, int AVer) {
    TFastMemoryStream memory;
    EXPECT_TRUE(ANode.SaveToStream(&memory, AVer));
    return memory.Bytes();
}

// Returns the reader's own verdict and lets exceptions through. The tests need both: damaged data
// gives false, while a version that is too new throws.
bool LoadStream(TObjectNode& ANode, const QByteArray& ABytes) {
    TtheMemoryStream memory(ABytes);
    return ANode.LoadfromStream(&memory);
}

// The fee class and the header IO are registered through free functions and not through a fixture
// object, so they outlive a single test. TearDown clears both, which also covers tests that have
// already cleared one of them themselves.
struct StreamTest : TTreeFixture {
    // The base fixture comes up first and goes down last, so the tree exists for as long as the
    // registrations do.
    void SetUp() override {
        TTreeFixture::SetUp();
        RegisterNodeFeeClass([] { return std::make_unique<TTestFee>(); });
        RegisterNodeFileHeaderIO(TestHeaderIO());
    }
    void TearDown() override {
        RegisterNodeFeeClass(nullptr);
        RegisterNodeFileHeaderIO({});
        TTreeFixture::TearDown();
    }
};

}  // namespace

TEST_F(StreamTest, NodeRecordVersionGates) {
    struct Case {
        int ver;
        bool fee, unid, splic, color, audit, answer, extText, localCost;
        const char* varCode;
    };
    // Each row is a stored version, and a true column means that the field comes back.
    // Neighbouring rows pin a gate where they are one apart: 20 and 21 for HasSplic, 66 and 67 for
    // the audit fields, 74 and 75 for the length of the variable code. Where rows lie further
    // apart, as 75 and 97 do for the fee, the table only shows that the gate is somewhere between
    // them.
    const Case cases[] = {
        {19, false, true, false, false, false, false, false, false, ""},
        {20, false, true, false, false, false, false, false, false, ""},
        {21, false, true, true, false, false, false, false, false, ""},
        {66, false, true, true, true, false, false, false, false, ""},
        {67, false, true, true, true, true, false, false, false, ""},
        {74, false, true, true, true, true, true, false, false, "L"},
        {75, false, true, true, true, true, true, false, false, "L1"},
        {97, true, true, true, true, true, true, false, false, "L1"},
        {130, true, true, true, true, true, true, true, false, "L1"},
        {139, true, true, true, true, true, true, true, true, "L1"},
    };
    // One source serves all versions, so saving at an old version must not strip fields from the
    // node itself. The rows run upward, and a field lost in an early save would be missing in the
    // later ones.
    std::unique_ptr<TObjectNode> source = FullNode();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "version " << c.ver);
        // A new node for each row, so that nothing read at one version can pass for a value of the
        // next.
        auto back = CreateObjectNode(ntObject);
        ASSERT_TRUE(LoadStream(*back, StreamOf(*source, c.ver)));
        EXPECT_EQ(back->Codeid, QStringLiteral("K1"));
        EXPECT_EQ(back->ID, 41);
        EXPECT_EQ(back->Attrib, saRation);
        EXPECT_EQ(back->View->Code, QStringLiteral("1-1"));
        EXPECT_EQ(back->View->DynamicValues.Values(QStringLiteral("综合单价")), QStringLiteral("12"));
        EXPECT_EQ(back->ScriptCode.Count(), 1);
        EXPECT_EQ(back->ExData->ItemCount(), 1);
        ASSERT_EQ(back->UnData->GetItemCount(), 1);
        // This gate has no column of its own. The rows 19 to 21 lose the code and the rows from 66
        // up keep it.
        EXPECT_EQ(back->UnData->GetItem(0)->BillCode, c.ver > 50 ? "010101-JZa" : "");
        EXPECT_EQ(back->Unid, c.unid ? 7 : -1);
        // Inverted because the source holds false: a stored flag reads back false, and one that
        // the version leaves out stays at its default of true.
        EXPECT_EQ(back->HasSplic, !c.splic);
        EXPECT_EQ(back->NodeColor, c.color ? int(0xFF000005u) : NoNodeColor);
        EXPECT_EQ(back->VsView != nullptr, c.audit);
        EXPECT_EQ(back->TenderGUID, c.audit ? "T" : "");
        EXPECT_EQ(back->AnswerGuid, c.answer ? "A" : "");
        EXPECT_EQ(back->VarCode, QString::fromLatin1(c.varCode));
        EXPECT_EQ(back->Fee != nullptr, c.fee);
        EXPECT_EQ(back->ExtText, c.extText ? "附注" : "");
        EXPECT_EQ(back->LocalCost, c.localCost);
        EXPECT_EQ(back->LocalCostText, c.localCost ? "局部" : "");
    }
    // At 74 an empty variable code stays empty.
    source->VarCode.clear();
    auto back = CreateObjectNode(ntObject);
    ASSERT_TRUE(LoadStream(*back, StreamOf(*source, 74)));
    EXPECT_TRUE(back->VarCode.isEmpty());
    // A fee table without a fee class cannot be read.
    RegisterNodeFeeClass(nullptr);
    // The target and the data are as good as in the version 139 row above; the missing fee class
    // is the one difference, so the refusal must come from it. The temporary FullNode lives until
    // the end of the whole statement, which is long enough for StreamOf to use it.
    auto noFee = CreateObjectNode(ntObject);
    EXPECT_FALSE(LoadStream(*noFee, StreamOf(*FullNode(), 139)));
}

TEST_F(StreamTest, SubtreeRoundTripKeepsIdsKindsAndOrder) {
    // Must be in place before the load, since the class for a stored kind is looked up while
    // children are being created. It is taken out again at the end of the test, because
    // StreamTest's TearDown does not do so.
    RegisterNodeClass(ntPrice, [] { return std::make_unique<TPriceTestNode>(); });
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"), ntBill);
    TObjectNode* ration = Add(bill, saRation, QStringLiteral("R"), ntRation);
    Add(ration, saCL, QStringLiteral("P"), ntPrice);
    Add(bill, saRation, QStringLiteral("R2"), ntRation);
    const QByteArray bytes = StreamOf(*bill, 139);

    auto back = CreateObjectNode(ntBill);
    int loaded = 0;
    // Set on the top node only, yet it is called for the whole subtree: B, R, P and R2 make the
    // count of 4 below. The flag comes in as false each time.
    back->OnNodeLoaded = [&](TObjectNode*, bool& flag) {
        EXPECT_FALSE(flag);
        ++loaded;
    };
    ASSERT_TRUE(LoadStream(*back, bytes));
    EXPECT_EQ(loaded, 4);
    // A plain stream keeps the ids, unlike a node file, from which the top node comes back with
    // -1.
    EXPECT_EQ(back->ID, bill->ID);
    EXPECT_EQ(ChildCodes(back.get()), (QStringList{"R", "R2"}));
    EXPECT_EQ(back->Nodes(0)->ID, ration->ID);
    EXPECT_EQ(back->Nodes(0)->Nodes(0)->ParentNode(), back->Nodes(0));
    EXPECT_TRUE(dynamic_cast<TPriceTestNode*>(back->Nodes(0)->Nodes(0)));
    EXPECT_EQ(back->Nodes(1)->NodeType, ntRation);
    RegisterNodeClass(ntPrice, nullptr);

    // Too new: refused in the system's words.
    QByteArray newer = bytes;
    // The byte at index 1 carries the version. Raising it from 139 to 140 leaves the rest of the
    // stream intact, so the version alone causes the refusal, and it is thrown and not returned as
    // false.
    newer[1] = char(140);
    EXPECT_THROW(LoadStream(*back, newer), TBudgetException);
}

// A read holds the remarks and feature texts that lines of one kind repeat once (a user's
// remark of a few lines too), each node still changing its own.
TEST_F(StreamTest, EqualRemarksAndFeatureTextsReadAsOneText) {
    const QString remark = QStringLiteral("按施工图及设计说明计算，含场内运输及损耗；详见结施-12，").repeated(3);
    const QString features = QStringLiteral("1、土壤类别：三类土\n2、挖土深度：2m以内\n3、弃土运距：5km以内");
    // Checks the test's own premise: if someone shortens the remark to 64 characters or fewer, the
    // test stops here and does not go on with a text it was not written for.
    ASSERT_GT(remark.size(), 64);
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"), ntBill);
    for (const char* code : {"R1", "R2"}) {
        TObjectNode* line = Add(bill, saRation, QString::fromLatin1(code), ntRation);
        line->Remark = remark;
        line->View->IndContent = features;
    }
    auto back = CreateObjectNode(ntBill);
    ASSERT_TRUE(LoadStream(*back, StreamOf(*bill, 139)));
    ASSERT_EQ(back->NodeCount(), 2);
    TObjectNode* first = back->Nodes(0);
    TObjectNode* second = back->Nodes(1);
    EXPECT_EQ(first->Remark.Text(), remark);
    EXPECT_EQ(first->View->IndContent.Text(), features);
    // Compares addresses and not contents. Two separate copies with equal text would pass the
    // checks above but fail here.
    EXPECT_EQ(first->Remark.constData(), second->Remark.constData());
    EXPECT_EQ(first->View->IndContent.constData(), second->View->IndContent.constData());
    // Writing to one holder of the shared text must give that node its own text. The first node is
    // checked again afterwards, because a write into the shared buffer would show up there.
    second->Remark = QStringLiteral("甲供");
    second->View->IndContent = QStringLiteral("1、土壤类别：四类土");
    EXPECT_EQ(first->Remark.Text(), remark);
    EXPECT_EQ(first->View->IndContent.Text(), features);
}

TEST_F(StreamTest, AFailedReadAttachesNothing) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"));
    Add(bill, saRation, QStringLiteral("R1"));
    Add(bill, saRation, QStringLiteral("R2"));
    const QByteArray bytes = StreamOf(*bill, 139);
    auto target = CreateObjectNode(ntObject);
    // The old child is the witness: a reader that cleared the children before it had read the new
    // ones would lose it on the first failed cut.
    target->AddNode(MakeNode(saRation, QStringLiteral("old")));
    // Every cut inside the children fails and leaves the old children in place.
    for (qsizetype cut = bytes.size() - 1; cut > bytes.size() - 200; cut -= 7) {
        EXPECT_FALSE(LoadStream(*target, bytes.left(cut)));
        EXPECT_EQ(ChildCodes(target.get()), QStringList{"old"});
    }
    // A child count no stream can hold.
    EXPECT_FALSE(LoadStream(*target, bytes.left(bytes.size() - 1) + QByteArray("\x04\xff\xff\xff\x7f")));
    // The same target now takes the whole stream, which shows that the failed reads left it
    // usable. The new children replace "old" and are not appended to it.
    ASSERT_TRUE(LoadStream(*target, bytes));
    EXPECT_EQ(ChildCodes(target.get()), (QStringList{"R1", "R2"}));
}

TEST_F(StreamTest, TreesTooDeepAreRefusedWithoutExhaustingTheStack) {
    auto top = CreateObjectNode(ntObject);
    TObjectNode* n = top.get();
    // Builds a chain of 600 levels below the top. The raw pointer is taken before the move,
    // because child is empty after it.
    for (int i = 0; i < 600; ++i) {
        auto child = CreateObjectNode(ntObject);
        TObjectNode* raw = child.get();
        n->AddNode(std::move(child));
        n = raw;
    }
    auto back = CreateObjectNode(ntObject);
    // StreamOf expects the save to succeed, so the depth limit checked here belongs to the reader.
    // Refusal is a plain false, with no part of the chain attached.
    EXPECT_FALSE(LoadStream(*back, StreamOf(*top, 139)));
    EXPECT_EQ(back->NodeCount(), 0);
}

TEST_F(StreamTest, NodeFileRoundTripAndReadsThatCreateNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bill.node"));
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"));
    Add(bill, saRation, QStringLiteral("R"));
    bool progress = false;
    // Installed so that there is a handler to lose: the check after the save shows that the writer
    // put it back.
    Doc.OnSavefileing = [&](void*, const QString&, bool) { progress = true; };
    ASSERT_TRUE(bill->Savetofile(path));
    EXPECT_TRUE(bool(Doc.OnSavefileing));  // switched off only while writing

    // An independent reader sees the two streams.
    QProcess python;
    // Needs python3 with the olefile module on the test machine. The path is passed as an argument
    // and not pasted into the script, so no quoting is needed, and the names are sorted so that
    // the order of entries in the file does not matter.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import olefile,sys; f=olefile.OleFileIO(sys.argv[1]); "
                                 "print(sorted('/'.join(e) for e in f.listdir()))"),
                  path});
    // The output is read only after the process has ended; 20 seconds is the limit before the test
    // fails.
    ASSERT_TRUE(python.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(),
              QStringLiteral("['a', 'node']"));

    auto back = CreateObjectNode(ntObject);
    ASSERT_TRUE(back->Loadfromfile(path));
    EXPECT_EQ(back->View->Code, QStringLiteral("B"));
    EXPECT_EQ(back->ID, -1);  // a node file holds a clone
    EXPECT_EQ(ChildCodes(back.get()), QStringList{"R"});

    // Opening for reading must not create the file, so its absence is checked after the failed
    // load as well.
    const QString missing = dir.filePath(QStringLiteral("missing.node"));
    EXPECT_FALSE(back->Loadfromfile(missing));
    EXPECT_FALSE(QFile::exists(missing));
    // Without a version record the file is not a node file.
    RegisterNodeFileHeaderIO({});
    // This is the file that loaded a moment ago, so only the cleared header IO can be behind the
    // refusal. Saving depends on it in the same way.
    EXPECT_FALSE(back->Loadfromfile(path));
    EXPECT_FALSE(bill->Savetofile(dir.filePath(QStringLiteral("other.node"))));
}

TEST_F(StreamTest, JsonRoundTripAppendsChildrenThroughAddNode) {
    TObjectNode* bill = Add(Page, saBill, QStringLiteral("B"));
    // The last character lies outside the basic plane: two UTF-16 units in a QString, four bytes
    // in UTF-8. It breaks if the JSON code handles text one unit at a time.
    bill->View->Name = QStringLiteral("土方𠀀");
    TObjectNode* ration = Add(bill, saRation, QStringLiteral("R"), ntRation);
    ration->ExData->AddExChangeItem()->ExchangeContent.Add(QStringLiteral("R=1.2"));
    Add(ration, saCL, QStringLiteral("C"));
    const QString text = bill->SavetoJSON();
    const QJsonObject envelope = QJsonDocument::fromJson(text.toUtf8()).object();
    EXPECT_EQ(envelope.value(QStringLiteral("version")).toInt(), 139);
    EXPECT_TRUE(envelope.value(QStringLiteral("builddate")).isString());
    const QJsonObject root = envelope.value(QStringLiteral("root")).toObject();
    // Follows B to R to C. A node without children leaves the "childs" key out and does not write
    // an empty array.
    const QJsonObject leaf = root["childs"][0]["childs"][0].toObject();
    EXPECT_FALSE(leaf.contains(QStringLiteral("childs")));
    EXPECT_EQ(leaf.value(QStringLiteral("attrib")).toInt(), int(saCL));

    TObjectNode* target = Add(Page, saBill, QStringLiteral("T"));
    Add(target, saRation, QStringLiteral("kept"));
    QStringList added;
    // Installed after the target and "kept" are built, so it hears only what the load adds. Only R
    // is announced; C arrives as part of R's subtree.
    Doc.OnAfterAddNode = [&](TObjectNode* n) { added << n->View->Code; };
    ASSERT_TRUE(target->LoadfromJSON(text));
    EXPECT_EQ(target->View->Name, QStringLiteral("土方𠀀"));
    EXPECT_EQ(ChildCodes(target), (QStringList{"kept", "R"}));
    EXPECT_EQ(added, (QStringList{"R"}));
    TObjectNode* r = target->Nodes(1);
    // The JSON child joined a document through AddNode and was given an id there.
    EXPECT_GE(r->ID, 0);
    ASSERT_EQ(r->ExData->ItemCount(), 1);
    EXPECT_EQ(r->ExData->Items(0)->ExchangeContent.Strings(0), QStringLiteral("R=1.2"));
    EXPECT_EQ(ChildCodes(r), QStringList{"C"});
}

TEST_F(StreamTest, JsonRefusals) {
    TObjectNode* node = Add(Page, saBill, QStringLiteral("B"));
    Add(node, saRation, QStringLiteral("R"));
    const QString good = node->SavetoJSON();
    QJsonObject envelope = QJsonDocument::fromJson(good.toUtf8()).object();
    auto text = [](const QJsonObject& o) { return QString::fromUtf8(QJsonDocument(o).toJson()); };

    TObjectNode* target = Add(Page, saBill, QStringLiteral("T"));
    // Each variant starts as its own copy of the good envelope, so a change to one does not reach
    // the others.
    QJsonObject newer = envelope;
    newer[QStringLiteral("version")] = 140;
    QJsonObject noRoot = envelope;
    noRoot.remove(QStringLiteral("root"));
    QJsonObject badChild = envelope;
    QJsonObject root = badChild[QStringLiteral("root")].toObject();
    // toObject and toArray return copies, so an edit deep inside has to be written back level by
    // level: child into childs, childs into root, root into the envelope.
    QJsonArray childs = root[QStringLiteral("childs")].toArray();
    QJsonObject child = childs[0].toObject();
    child.remove(QStringLiteral("bid"));
    childs[0] = child;
    root[QStringLiteral("childs")] = childs;
    badChild[QStringLiteral("root")] = root;
    // The order matters for the check after the loop. The bad child comes last; its root is sound,
    // so the target's code turns from "T" to "B" before the child without "bid" stops the load.
    // Even then no child is attached.
    for (const QString& bad : {text(newer), text(noRoot), QStringLiteral("[1]"),
                               QStringLiteral("{"), text(badChild)}) {
        EXPECT_FALSE(target->LoadfromJSON(bad));
        EXPECT_EQ(target->NodeCount(), 0);
    }
    EXPECT_EQ(target->View->Code, QStringLiteral("B"));  // the bad child's root was read
    // Without "childs" only the node's own fields change.
    QJsonObject bare = envelope;
    QJsonObject bareRoot = bare[QStringLiteral("root")].toObject();
    bareRoot.remove(QStringLiteral("childs"));
    bare[QStringLiteral("root")] = bareRoot;
    TObjectNode* plain = Add(Page, saBill, QStringLiteral("P"));
    ASSERT_TRUE(plain->LoadfromJSON(text(bare)));
    EXPECT_EQ(plain->View->Code, QStringLiteral("B"));
    EXPECT_EQ(plain->NodeCount(), 0);
}
