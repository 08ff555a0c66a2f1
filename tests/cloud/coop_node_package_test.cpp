// Node packages: the exchange with the collaboration server (through the line-protocol test
// server, objects in the GridFS double) and the merge into a real project document.

#include "cloud/cloud_file_store.h"
#include "cloud/coop_account.h"
#include "cloud/coop_node_package.h"
#include "cloud/coop_protocol.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "model/storage/attach_file_list.h"
#include "model/summary/basic_list.h"
#include "model/structure/joint_class.h"
#include "model/content/obj_view.h"
#include "model/nodes/sheet_node.h"
#include "model/structure/struct_root.h"
#include "platform/rtl/rtl.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/gridfs_server/gridfs_test_server.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <functional>

namespace qv::cloud::test {
namespace {

using qv::testing::GridFsTestServer;

// Builds the bytes of a joint record as the server would send them. Changed is set before saving
// on purpose: the tests expect the flag to be clear once the record has been received or merged.
QByteArray jointRecord(const QString& project, const QString& node, int version, const QString& editor) {
    model::TJointClass joint;
    joint.ProjectKey = project;
    joint.NodeGUID = node;
    joint.ServerVersion = version;
    joint.SubmitUser = editor;
    joint.Changed = true;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    joint.SaveToStream(&buffer);
    return bytes;
}

// Works with two doubles: the inherited line-protocol server plays the collaboration server, and
// the store member holds the objects that package streams refer to. The account is given store
// kind 1 with the address of that second double.
class NodePackageTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        test_support::RegisterClassesOnce();
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("zhang");
        TCoopAccount account = ReadCoopAccount(user());
        account.JointUserId = QStringLiteral("U1");
        account.JointStoreKind = 1;
        account.JointStoreHost = store.host();
        account.JointStorePort = store.port();
        WriteCoopAccount(user(), account);
    }
    void putObject(const QString& key, const QByteArray& bytes) {
        // QBuffer needs a modifiable array, hence the copy of the constant argument.
        QByteArray data = bytes;
        QBuffer buffer(&data);
        buffer.open(QIODevice::ReadOnly);
        QString md5;
        ASSERT_EQ(TMongodbOss(0, store.port(), store.host()).PutObject(key, &buffer, md5), 200);
    }
    // The opening of the exchange up to the node's first line, then the given steps and the
    // closing marker, which proves the client stayed in step.
    void script(const QList<CoopStep>& steps) {
        // The first three lines are the ones download() sends itself. The fourth is the first line
        // from DownloadNodePackage, so the node under test must carry project P-1 and GUID N-1.
        QList<CoopStep> all = {CoopStep::expect("[loadstructnodesfromsvr]"), CoopStep::expect("36"),
                               CoopStep::expect(CoopMarkBegin), CoopStep::expect("P-1@*@N-1")};
        all += steps;
        all << CoopStep::expect(CoopMarkEnd);
        server.addConnection(all);
    }
    // Stands in for the caller of DownloadNodePackage: it opens the command, hands over the
    // connection and sends the closing mark whatever the result was. A download that stopped at
    // the wrong place in the exchange would make that mark arrive where the script expects
    // something else.
    bool download(model::TStructNode* node, QString& status, QString& file, QByteArray& record) {
        TCoopConnection c;
        c.Connect(server.host(), server.port());
        c.SendCommand(QStringLiteral("[loadstructnodesfromsvr]"));
        c.SendLine(QStringLiteral("36"));
        c.SendLine(CoopMarkBegin);
        const bool ok = DownloadNodePackage(node, c, status, file, record);
        c.SendLine(CoopMarkEnd);
        return ok;
    }
    // A successful reply is the code 0, the byte count, the raw bytes and then their MD5 on a
    // line. For "alpha" that is 0, 5, alpha and the digest. A test can pass a wrong digest to
    // provoke the check.
    static QList<CoopStep> payload(const QByteArray& bytes, const QString& md5) {
        return {CoopStep::send({"0", QString::number(bytes.size())}), CoopStep::sendRaw(bytes), CoopStep::send({md5})};
    }
    // The server offers its version; a client that wants it answers with the continue mark and one
    // line of joined fields. For version 7 the line is 36@*@P-1@*@N-1@*@7@*@zhang@*@0.
    QList<CoopStep> accepted(int version) {
        return {CoopStep::send({QString::number(version)}), CoopStep::expect(CoopMarkContinue),
                CoopStep::expect(QStringLiteral("36@*@P-1@*@N-1@*@%1@*@zhang@*@0").arg(version))};
    }

    GridFsTestServer store;
};

// Gives the node a joint record with the GUID that script() expects. The result is the address of
// the argument, so the node has to outlive its use.
model::TStructNode* cloudNode(model::TStructNode& node, int version) {
    model::TJointClass* joint = node.CreateJointClass();
    joint->ProjectKey = QStringLiteral("P-1");
    joint->NodeGUID = QStringLiteral("N-1");
    joint->ServerVersion = version;
    return &node;
}

TEST_F(NodePackageTest, VersionsNotNewerBreak) {
    struct Case {
        int local;
        QString server;
    };
    // Only a higher server version is worth fetching. The cases are an equal one, an older one, -1
    // against a local 0, and text that is no number; each must end in the break mark.
    for (const Case& c : {Case{5, "5"}, Case{5, "4"}, Case{0, "-1"}, Case{3, "版本"}}) {
        SCOPED_TRACE(c.server.toStdString());
        model::TStructNode node;
        cloudNode(node, c.local);
        script({CoopStep::send({c.server}), CoopStep::expect(CoopMarkBreak)});
        QString status, file;
        QByteArray record;
        EXPECT_FALSE(download(&node, status, file, record));
        EXPECT_EQ(status, QStringLiteral("无内容更新"));
        EXPECT_TRUE(file.isEmpty());
        // Checks that the server played its script to the end, including the closing mark after
        // the break.
        expectServerDone();
    }
}

TEST_F(NodePackageTest, BadPayloadsAreAnswered) {
    const QByteArray record = jointRecord("P-1", "N-1", 7, "li");
    const QByteArray garbage = "not a record";
    struct Case {
        const char* name;
        QList<CoopStep> reply;
        QString status;
    };
    // The cases fail at successive checks. A wrong digest is answered with 2. Bytes whose digest
    // is right but which are no record are answered with 6. A code other than 0 gets no answer,
    // and the code goes into the status text.
    const std::vector<Case> cases = {
        {"md5", payload(record, CoopMD5("other")) << CoopStep::expect("2"), "数据MD5校验出错"},
        {"record", payload(garbage, CoopMD5(garbage)) << CoopStep::expect("6"), "打开Tesmor云流(JointClas)出错"},
        {"code", {CoopStep::send({"3"})}, "错误码=3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::TStructNode node;
        // Local version 2 is below the offered 7, so the exchange gets past the version check and
        // reaches the payload.
        cloudNode(node, 2);
        QList<CoopStep> steps = accepted(7);
        steps += c.reply;
        script(steps);
        QString status, file;
        QByteArray got;
        EXPECT_FALSE(download(&node, status, file, got));
        EXPECT_EQ(status, c.status);
        EXPECT_TRUE(file.isEmpty());
        EXPECT_TRUE(got.isEmpty());
        // The node keeps its old version, so a later attempt would still see 7 as newer.
        EXPECT_EQ(node.GetJointClass()->ServerVersion, 2);
        expectServerDone();
    }
}

TEST_F(NodePackageTest, NestedTreeIsFetchedIntoATemporaryFile) {
    putObject("obj-1", "alpha");
    putObject("obj-2", "beta bytes");
    const QByteArray record = jointRecord("P-1", "N-1", 7, "li");
    model::TStructNode node;
    cloudNode(node, 2);
    // The digest is sent in lower case here and in CoopMD5's own form elsewhere; both must be
    // accepted.
    QList<CoopStep> steps = accepted(7) + payload(record, CoopMD5(record).toLower());
    // After the client's 0 comes the tree, depth first, each level starting with its element
    // count. A storage line starts with 0 and is followed by its own level; a stream line starts
    // with 1, gives the size and is followed by object key and MD5. Here the root has 2 elements:
    // u1, holding s1 (5 bytes) and an empty storage, and c (10 bytes).
    steps << CoopStep::expect("0")
          << CoopStep::send({"2", "0@*@u1@*@0", "2", "1@*@s1@*@5", "obj-1", CoopMD5("alpha"), "0@*@empty@*@0", "0",
                             "1@*@c@*@10", "obj-2", CoopMD5("beta bytes")});
    script(steps);
    QString status, file;
    QByteArray got;
    ASSERT_TRUE(download(&node, status, file, got)) << status.toStdString();
    expectServerDone();
    EXPECT_TRUE(file.startsWith(QDir::tempPath() + u'/'));
    // The file name is a bare GUID; the + 1 skips the slash after the temporary directory.
    EXPECT_TRUE(rtl::IsGuidText(file.mid(QDir::tempPath().size() + 1)));
    {
        // The inner scope closes the package before the file is removed, since some platforms
        // refuse to delete an open file.
        auto package = cfb::CompoundFile::open(file, cfb::CompoundFile::Mode::ReadOnlyShared);
        ASSERT_TRUE(package);
        cfb::Storage* u1 = package->root()->openStorage("u1");
        ASSERT_TRUE(u1);
        EXPECT_EQ(u1->readStream("s1").value_or(QByteArray()), "alpha");
        EXPECT_TRUE(u1->hasStorage("empty"));
        EXPECT_EQ(package->root()->readStream("c").value_or(QByteArray()), "beta bytes");
    }
    // After a successful download the temporary file belongs to the caller, who has to delete it.
    QFile::remove(file);
    // The record is kept aside for the merge; the node still has its own.
    model::TJointClass received;
    QBuffer buffer(&got);
    buffer.open(QIODevice::ReadOnly);
    ASSERT_TRUE(received.LoadFromStream(&buffer));
    EXPECT_EQ(received.ServerVersion, 7);
    // jointRecord set the flag before saving, yet the received record has it clear.
    EXPECT_FALSE(received.Changed);
    EXPECT_EQ(node.GetJointClass()->ServerVersion, 2);
}

TEST_F(NodePackageTest, AFailedObjectFailsThePackageInStep) {
    putObject("obj-2", "beta");
    const QByteArray record = jointRecord("P-1", "N-1", 7, "li");
    struct Case {
        const char* name;
        QStringList tree;
    };
    // The trees place the failure at different points. The missing object and the bad name are
    // followed by a good stream, so the client still has lines to read after the error; the wrong
    // digest sits one level down. In the bad name case a stream also lies inside the storage that
    // cannot be created.
    const std::vector<Case> cases = {
        {"missing object", {"2", "1@*@s1@*@5", "missing-key", CoopMD5("alpha"), "1@*@s2@*@4", "obj-2", CoopMD5("beta")}},
        {"wrong md5", {"1", "0@*@u1@*@0", "1", "1@*@s1@*@4", "obj-2", CoopMD5("other")}},
        {"bad name", {"2", "0@*@a/b@*@0", "1", "1@*@s1@*@4", "obj-2", CoopMD5("beta"), "1@*@s2@*@4", "obj-2", CoopMD5("beta")}},
        {"bad key", {"1", "1@*@s1@*@4", "../obj-2", CoopMD5("beta")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        model::TStructNode node;
        cloudNode(node, 2);
        QList<CoopStep> steps = accepted(7) + payload(record, CoopMD5(record));
        steps << CoopStep::expect("0") << CoopStep::send(c.tree);
        script(steps);
        QString status, file;
        QByteArray got;
        EXPECT_FALSE(download(&node, status, file, got));
        // No path is handed out on failure, so the caller has no partial package to merge or
        // delete.
        EXPECT_TRUE(file.isEmpty());
        EXPECT_TRUE(got.isEmpty());
        EXPECT_FALSE(status.isEmpty());
        expectServerDone();
    }
}

// ---- merges ----------------------------------------------------------------------------------

// Copies the elements of one storage into the root of a new compound file.
void writePackage(cfb::Storage* source, const QString& path, const std::function<void(cfb::Storage*)>& edit = {}) {
    auto package = cfb::CompoundFile::create(path);
    ASSERT_TRUE(package);
    // The source's elements go directly below the package's root; the name of the storage they
    // came from is not kept.
    for (const cfb::ElementInfo& e : source->elements()) {
        if (e.kind == cfb::ElementKind::Stream) ASSERT_TRUE(package->root()->copyStreamFrom(*source, e.name, e.name));
        else ASSERT_TRUE(package->root()->copyStorageFrom(*source, e.name, e.name));
    }
    // The edit runs after the copy and before the commit, so it can overwrite a copied stream and
    // the change still reaches the file.
    if (edit) edit(package->root());
    ASSERT_TRUE(package->commit());
}

// Prepares both sides of a merge from the same small project: the original, which is loaded into
// doc, and a changed copy that plays the server's state. The line codes of both are recorded when
// the files are made, so a test can tell which side a page's lines came from after the merge.
class NodeMergeTest : public NodePackageTest {
protected:
    void SetUp() override {
        NodePackageTest::SetUp();
        original = tmp.filePath("原工程.yss");
        changed = tmp.filePath("新工程.yss");
        {
            documents::TProjectFile project;
            test_support::BuildSmallProject(project);
            // Taken from the project in memory, before saving, so the expected lines do not depend
            // on the file being read back correctly.
            originalCodes = test_support::LineCodes(project.StructRoot());
            ASSERT_TRUE(project.Savetofile(original)) << project.LastError.toStdString();
        }
        {
            // The server's state of the first unit: its first page lost a line, its second page
            // is not in the package, a page with a new key was added, and the unit's area changed.
            documents::TProjectFile project;
            test_support::TSmallProject parts = test_support::BuildSmallProject(project);
            model::TStructNode* unit = parts.Units[0];
            model::TSheetNode* first = unit->GetSheetNodes(0);
            first->DeleteNode(first->NodeCount() - 1);
            unit->DeleteChild(unit->GetSheetNodes(1));
            auto page = std::make_unique<model::TSheetNode>();
            page->Codeid = "P9";
            page->View->Name = "新页面";
            // The unit takes ownership, so the page's fields are set beforehand; the local pointer
            // is empty afterwards.
            unit->AddNode(std::move(page));
            unit->BuildArea = 4321;
            // The root gets an area of its own, different from the unit's 4321, so a root merge
            // and a unit merge can be told apart.
            project.StructRoot()->BuildArea = 777;
            QByteArray second = "second attachment";
            QBuffer stream(&second);
            stream.open(QIODevice::ReadOnly);
            project.AttachFileList->AddFileByStream("second.txt", false, &stream);
            // Recorded after all the edits, so this list describes the server's state.
            serverCodes = test_support::LineCodes(project.StructRoot());
            ASSERT_TRUE(project.Savetofile(changed)) << project.LastError.toStdString();
        }
        ASSERT_TRUE(doc.Loadfromfile(original)) << doc.LastError.toStdString();
        // The links are made after loading, with version 1 on both nodes; the records merged later
        // carry 4, 7 or 9, so the version shows whether a record was taken. The unit gets a GUID
        // of its own so that it differs from the root.
        cloudNode(*doc.StructRoot(), 1);
        unit = doc.StructRoot()->GetStructNodes(0);
        cloudNode(*unit, 1)->GetJointClass()->NodeGUID = "N-U1";
    }
    // The first unit's storage of the changed project as a node package.
    QString unitPackage(const std::function<void(cfb::Storage*)>& edit = {}) {
        const QString path = tmp.filePath("unit.pkg");
        auto source = cfb::CompoundFile::open(changed, cfb::CompoundFile::Mode::ReadOnlyShared);
        cfb::Storage* root = source ? source->root()->openStorage("root") : nullptr;
        // Takes the first storage below "root" whose name starts with u and stops there. If the
        // changed project cannot be opened, the loop has nothing to visit and the path is returned
        // without a package having been written.
        for (const cfb::ElementInfo& e : root ? root->elements() : QList<cfb::ElementInfo>())
            if (e.kind == cfb::ElementKind::Storage && e.name.startsWith(u'u')) {
                writePackage(root->openStorage(e.name), path, edit);
                break;
            }
        return path;
    }
    // A unit merge first asks the server for the project's format version. The scripted answer is
    // the version of the loaded document, so the merge goes on. Each call serves one connection,
    // so it is needed once per merge.
    void expectProjectVersion() {
        server.addConnection({CoopStep::expect("[GetprojectVer]"), CoopStep::expect("36"), CoopStep::expect("P-1"),
                              CoopStep::send({"0", QString::number(doc.FormatVersion())})});
    }
    // Line codes start with unit and page, so 1/1/ selects the first page of the first unit and 2/
    // the whole second unit. The closing slash matters: without it 1/1 would also match 1/10.
    QStringList codesOf(const QString& prefix) const {
        QStringList out;
        for (const QString& c : test_support::LineCodes(const_cast<documents::TProjectFile&>(doc).StructRoot()))
            if (c.startsWith(prefix)) out << c;
        return out;
    }
    static QStringList filtered(const QStringList& codes, const QString& prefix) {
        QStringList out;
        for (const QString& c : codes)
            if (c.startsWith(prefix)) out << c;
        return out;
    }

    QString original, changed;
    QStringList serverCodes, originalCodes;
    documents::TProjectFile doc;
    // Points into doc, which owns the unit.
    model::TStructNode* unit = nullptr;
};

TEST_F(NodeMergeTest, UnitMergeReplacesInPlaceAppendsAndKeepsUnnamedPages) {
    const QStringList& before = originalCodes;
    const QString package = unitPackage();
    // The page the package leaves out is still stored lazily.
    ASSERT_FALSE(unit->GetSheetNodes(1)->GetIsReLoad());
    expectProjectVersion();
    QString message;
    const QByteArray record = jointRecord("P-1", "N-U1", 9, "li");
    ASSERT_TRUE(ApplyNodePackage(unit, package, message, record)) << message.toStdString();
    expectServerDone();

    // The original has P1 and P2, the package P1 and P9. P1 is replaced where it stands, P2 stays
    // although the package does not name it, and P9 goes to the end, which makes three.
    ASSERT_EQ(unit->GetSheetCount(), 3);
    EXPECT_EQ(unit->GetSheetNodes(0)->Codeid, "P1");
    EXPECT_EQ(unit->GetSheetNodes(1)->Codeid, "P2");
    EXPECT_EQ(unit->GetSheetNodes(2)->Codeid, "P9");
    EXPECT_EQ(unit->GetSheetNodes(2)->View->Name, "新页面");
    // The replaced page has the server's lines; the unnamed page was read and kept whole.
    EXPECT_EQ(codesOf("1/1/"), filtered(serverCodes, "1/1/"));
    EXPECT_EQ(codesOf("1/2/"), filtered(before, "1/2/"));
    // Two empty lists would also compare equal, so this makes sure that the kept page still has
    // lines.
    EXPECT_FALSE(codesOf("1/2/").isEmpty());
    EXPECT_EQ(codesOf("2/"), filtered(before, "2/"));
    EXPECT_EQ(unit->BuildArea, 4321);
    // The node takes the record the server sent, unchanged.
    EXPECT_EQ(unit->GetJointClass()->ServerVersion, 9);
    EXPECT_EQ(unit->GetJointClass()->SubmitUser, "li");
    EXPECT_FALSE(unit->GetJointClass()->Changed);
}

// The tree lines of a storage whose streams are put into the file store as objects.
QStringList treeLines(cfb::Storage* storage, const std::function<void(const QString&, const QByteArray&)>& put) {
    // Writes the form the client reads: the element count first, then each element, with a storage
    // followed at once by its own level through recursion.
    QStringList lines{QString::number(storage->elements().size())};
    for (const cfb::ElementInfo& e : storage->elements()) {
        if (e.kind == cfb::ElementKind::Storage) {
            lines << "0@*@" + e.name + "@*@0";
            lines += treeLines(storage->openStorage(e.name), put);
            continue;
        }
        const QByteArray bytes = storage->readStream(e.name).value_or(QByteArray());
        // Each stream gets a new GUID as its key, because streams in different storages may share
        // a name such as s1.
        const QString key = rtl::NewGuidString();
        put(key, bytes);
        lines << QStringLiteral("1@*@%1@*@%2").arg(e.name).arg(bytes.size()) << key << CoopMD5(bytes);
    }
    return lines;
}

TEST_F(NodeMergeTest, DownloadedPackageMergesIntoTheProject) {
    const QString source = unitPackage();
    QStringList tree;
    {
        auto package = cfb::CompoundFile::open(source, cfb::CompoundFile::Mode::ReadOnlyShared);
        ASSERT_TRUE(package);
        tree = treeLines(package->root(), [&](const QString& key, const QByteArray& bytes) { putObject(key, bytes); });
    }
    // script() expects N-1 in the client's first line, while the fixture gave the unit N-U1.
    unit->GetJointClass()->NodeGUID = "N-1";
    const QByteArray record = jointRecord("P-1", "N-1", 7, "li");
    QList<CoopStep> steps = accepted(7) + payload(record, CoopMD5(record));
    steps << CoopStep::expect("0") << CoopStep::send(tree);
    script(steps);
    QString status, file;
    QByteArray got;
    ASSERT_TRUE(download(unit, status, file, got)) << status.toStdString();
    expectServerDone();
    EXPECT_EQ(unit->GetJointClass()->ServerVersion, 1);  // not before the merge
    // The merge opens a second connection for the version query, so it is scripted separately from
    // the download.
    expectProjectVersion();
    QString message;
    // The result is kept so that the temporary file is removed before a failed assertion can end
    // the test.
    const bool merged = ApplyNodePackage(unit, file, message, got);
    QFile::remove(file);
    ASSERT_TRUE(merged) << message.toStdString();
    EXPECT_EQ(codesOf("1/1/"), filtered(serverCodes, "1/1/"));
    EXPECT_EQ(unit->GetSheetCount(), 3);
    EXPECT_EQ(unit->BuildArea, 4321);
    EXPECT_EQ(unit->GetJointClass()->ServerVersion, 7);
    EXPECT_FALSE(unit->GetJointClass()->Changed);
}

TEST_F(NodeMergeTest, DamagedPagesChangeNothing) {
    struct Case {
        const char* name;
        QString stream;
        QString message;
    };
    // s1 replaces an existing page; s2 is the page with the new key.
    for (const Case& c : {Case{"replacing page", "s1", "s1读取出错。"}, Case{"new page", "s2", "s2读取出错。"}}) {
        SCOPED_TRACE(c.name);
        // The state is recorded anew on each pass, because both cases run against the same loaded
        // document.
        const QStringList before = test_support::LineCodes(doc.StructRoot());
        const int pages = unit->GetSheetCount();
        const int items = dynamic_cast<model::TBasicList*>(unit->BasicList.get())->GetItemCount();
        const double area = unit->BuildArea;
        // The package is otherwise intact; only the named stream is overwritten, so the failure
        // comes from that page alone.
        const QString package = unitPackage([&](cfb::Storage* root) { root->writeStream(c.stream, "damaged"); });
        expectProjectVersion();
        QString message;
        EXPECT_FALSE(ApplyNodePackage(unit, package, message, jointRecord("P-1", "N-U1", 9, "li")));
        expectServerDone();
        EXPECT_EQ(message, c.message);
        EXPECT_EQ(unit->GetSheetCount(), pages);
        // This shows that all pages are read before the first is replaced. With s2 damaged, s1 is
        // still good, and a merge that applied pages as it read them would already have changed
        // the first page.
        EXPECT_EQ(test_support::LineCodes(doc.StructRoot()), before);
        EXPECT_EQ(dynamic_cast<model::TBasicList*>(unit->BasicList.get())->GetItemCount(), items);
        EXPECT_EQ(unit->BuildArea, area);
        EXPECT_EQ(unit->GetJointClass()->ServerVersion, 1);
    }
    // Not a compound file at all.
    QFile junk(tmp.filePath("junk.pkg"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write("junk");
    // Closing writes out the buffered text, so the merge finds the bytes in the file.
    junk.close();
    QString message;
    // No version query is scripted here, as the file is refused for not being a compound file.
    EXPECT_FALSE(ApplyNodePackage(unit, junk.fileName(), message));
    EXPECT_EQ(message, "更新包无效");
}

TEST_F(NodeMergeTest, RootMergeReplacesRootRecords) {
    QString message;
    ASSERT_EQ(doc.AttachFileList->GetCount(), 1);
    const double unitArea = unit->BuildArea;
    // The package is the whole changed project file, since the root's records lie at its top level
    // and not in a unit's storage.
    ASSERT_TRUE(ApplyRootPackage(doc.StructRoot(), changed, message, jointRecord("P-1", "N-R", 4, "li")))
        << message.toStdString();
    EXPECT_EQ(doc.StructRoot()->BuildArea, 777);
    // The original has one attachment and the changed project two, so the count shows that the
    // list was taken over.
    EXPECT_EQ(doc.AttachFileList->GetCount(), 2);
    EXPECT_EQ(doc.StructRoot()->GetJointClass()->ServerVersion, 4);
    // The units are not part of a root merge.
    EXPECT_EQ(unit->BuildArea, unitArea);
    EXPECT_EQ(unit->GetSheetCount(), 2);
}

TEST_F(NodeMergeTest, DamagedRootRecordChangesNothing) {
    const QString package = tmp.filePath("root.pkg");
    {
        auto source = cfb::CompoundFile::open(changed, cfb::CompoundFile::Mode::ReadOnlyShared);
        // Copies the changed project's top level and then spoils the "fee" stream; the other root
        // records stay readable.
        writePackage(source->root(), package, [](cfb::Storage* root) { root->writeStream("fee", "damaged"); });
    }
    const double area = doc.StructRoot()->BuildArea;
    QString message;
    EXPECT_FALSE(ApplyRootPackage(doc.StructRoot(), package, message));
    EXPECT_EQ(message, "更新包无效");
    // The package still holds the area 777 in a readable record, so an unchanged area shows that
    // one bad record stops all the others from being applied.
    EXPECT_EQ(doc.StructRoot()->BuildArea, area);
    EXPECT_EQ(doc.AttachFileList->GetCount(), 1);
    EXPECT_EQ(doc.StructRoot()->GetJointClass()->ServerVersion, 1);
}

}  // namespace
}  // namespace qv::cloud::test
