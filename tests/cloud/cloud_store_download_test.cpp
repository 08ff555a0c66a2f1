// The store-neutral file operations and the download of a cloud project's structure, over the
// object store double.
#include "cloud/cloud_file_store.h"
#include "cloud/coop_account.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_session.h"
#include "cloud_fixture.h"
#include "model/structure/joint_class.h"
#include "platform/storage/compound_file.h"
#include "platform/text/codepage.h"
#include "tests/support/object_store/object_test_store.h"

#include <QBuffer>
#include <QCryptographicHash>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::ObjectTestStore;

namespace {

// Points the object store settings at a double that belongs to the fixture, so each test gets a
// double of its own. The double is a member and is therefore constructed before SetUp asks for its
// endpoint. A test starts with login zhang on store kind 2.
class CloudStoreTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        // The id and secret repeat the pair the double is constructed with at the end of the
        // class; change both places together.
        system->FOssEndpoint = store.endpoint();
        system->FOssAccessKeyId = QStringLiteral("K");
        system->FOssAccessKeySecret = QStringLiteral("S");
        user().JointLoginName = QStringLiteral("zhang");
        setStoreKind(2);
    }
    // Reads the account, changes two fields and writes it back, so the rest of the account is
    // carried over. A test may call it again midway to switch the store for the same user.
    void setStoreKind(int kind) {
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID");
        a.JointStoreKind = kind;
        WriteCoopAccount(user(), a);
    }
    // Upper-case hex, because the upload test compares this text exactly with the hash that
    // StoreUploadFile hands back.
    static QString md5(const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()).toUpper();
    }
    ObjectTestStore store{QStringLiteral("K"), QStringLiteral("S")};
};

// The project log, with one node entry per GUID. The root has editor li; N-12 has editor ZHANG, in
// capitals, and viewer wang. There is deliberately no entry for N-none, which the structure does
// name. The bytes are CP936, a superset of the GB2312 that the XML header declares.
QByteArray logAndJoint() {
    return text::toCp936(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><log createLoginname=\"li\" createusername=\"李工\" buf_guid=\"P-1\">"
        "<node bfn_nodeguid=\"N-root\"><editor bfn_user=\"li\" buu_username=\"李工\" bfp_success=\"0\" bfp_successdate=\"\"/></node>"
        "<node bfn_nodeguid=\"N-12\"><editor bfn_user=\"ZHANG\" buu_username=\"张工\" bfp_success=\"-1\" bfp_successdate=\"2024-01-02\"/>"
        "<viewor bfn_user=\"wang\" buu_username=\"王工\" bfp_success=\"0\" bfp_successdate=\"\"/></node>"
        "</log>"));
}

// The matching structure: style 0 becomes a storage and style 1 a stream, whose content is the
// object named by filename. The elements cover three cases: a GUID the log knows (root, u12), a
// GUID it lacks (u13, with a child), and no GUID at all (x1, beside the root).
QByteArray structureFile(const QString& streamKey) {
    return text::toCp936(QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"GB2312\"?><struct rowcount=\"5\">"
        "<e bfn_code=\"root\" bfn_nodeguid=\"N-root\" bfn_style=\"0\" bfn_version=\"3\">"
        "<e bfn_code=\"self\" bfn_style=\"1\" filename=\"%1\"/>"
        "<e bfn_code=\"u12\" bfn_nodeguid=\"N-12\" bfn_style=\"0\" bfn_version=\"7\"/>"
        "<e bfn_code=\"u13\" bfn_nodeguid=\"N-none\" bfn_style=\"0\"><e bfn_code=\"deep\" bfn_style=\"0\"/></e>"
        "</e><e bfn_code=\"x1\" bfn_style=\"0\"/></struct>").arg(streamKey));
}

// Loads the joint record from the storage's "j" stream. A missing or unreadable stream is a
// non-fatal failure and yields a default record, so the caller's comparisons still run. The
// storage is dereferenced at once and must not be null.
model::TJointClass recordOf(cfb::Storage* storage) {
    model::TJointClass record;
    auto bytes = storage->readStream(QStringLiteral("j"));
    EXPECT_TRUE(bytes.has_value());
    if (bytes) {
        QBuffer b(&*bytes);
        b.open(QIODevice::ReadOnly);
        EXPECT_TRUE(record.LoadFromStream(&b));
    }
    return record;
}

}  // namespace

TEST_F(CloudStoreTest, WrappersFollowTheProfilesStore) {
    QByteArray bytes("节点流");
    QBuffer source(&bytes);
    source.open(QIODevice::ReadOnly);
    QString hash;
    ASSERT_TRUE(StoreUploadFile(QStringLiteral("k1"), &source, hash, 0));
    EXPECT_EQ(hash, md5(bytes));

    QByteArray got("前");
    // The sink already holds text and is positioned at its end, so a download has to append.
    // Without the seek the write would start at position 0 and cover the existing bytes.
    QBuffer sink(&got);
    sink.open(QIODevice::ReadWrite);
    sink.seek(sink.size());
    // Thirty-two zeros have the length of an MD5 but are not the digest of the uploaded bytes, so
    // it is the comparison that fails here.
    EXPECT_FALSE(StoreDownloadChecked(QStringLiteral("k1"), QString(32, QLatin1Char('0')), &sink, 0));
    EXPECT_EQ(got, QByteArray("前")) << "a wrong MD5 leaves the stream as it was";
    // The upload returned the hash in upper case; passing it in lower case shows that the check
    // ignores case.
    EXPECT_TRUE(StoreDownloadChecked(QStringLiteral("k1"), hash.toLower(), &sink, 0));
    EXPECT_EQ(got, QByteArray("前") + bytes);

    store.answerDeleteWith200(true);
    EXPECT_TRUE(StoreDeleteFile(QStringLiteral("k1"), 0)) << "a 200 delete still counts when the object is gone";
    EXPECT_FALSE(StoreDeleteFile(QStringLiteral("../k1"), 0)) << "a refused key never counts as deleted";

    // Two kinds without a usable store behave differently: with kind 0 the download throws
    // ECoopError, with kind 5 it returns false. A caller has to handle both.
    setStoreKind(0);
    EXPECT_THROW(StoreDownloadFile(QStringLiteral("k1"), &sink, 0), ECoopError);
    try {
        StoreDeleteFile(QStringLiteral("k1"), 0);
    } catch (const ECoopError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("创建存储失败"));
    }
    setStoreKind(5);
    EXPECT_FALSE(StoreDownloadFile(QStringLiteral("k1"), &sink, 0));
}

TEST_F(CloudStoreTest, AStructureDownloadBuildsTheProjectWithItsRecords) {
    // The download needs two objects: the structure document S-1, and self-1, which that document
    // names as the content of the root's "self" stream.
    store.putObject(QStringLiteral("yolv"), QStringLiteral("S-1"), structureFile(QStringLiteral("self-1")));
    store.putObject(QStringLiteral("yolv"), QStringLiteral("self-1"), QByteArray("root self"));
    QByteArray log = logAndJoint();
    QBuffer logStream(&log);
    logStream.open(QIODevice::ReadOnly);
    const QString target = tmp.filePath(QStringLiteral("工程.yss"));
    ASSERT_TRUE(CoopDownloadProjectStructure(target, QStringLiteral("S-1"), &logStream))
        << messageTexts().join('\n').toStdString();

    auto file = cfb::CompoundFile::open(target, cfb::CompoundFile::Mode::ReadOnlyShared);
    ASSERT_TRUE(file);
    cfb::Storage* root = file->root()->openStorage(QStringLiteral("root"));
    ASSERT_TRUE(root);
    // A missing stream turns into an empty array here, which fails the comparison instead of
    // dereferencing an empty optional.
    EXPECT_EQ(root->readStream(QStringLiteral("self")).value_or(QByteArray()), QByteArray("root self"));
    const model::TJointClass rootRecord = recordOf(root);
    // The record is put together from both inputs: the project key P-1 is the log's buf_guid, and
    // version 3 is the structure's bfn_version on the root element.
    EXPECT_EQ(rootRecord.ProjectKey, QStringLiteral("P-1"));
    EXPECT_EQ(rootRecord.ServerVersion, 3);
    EXPECT_EQ(rootRecord.SubmitUser, QStringLiteral("zhang"));
    EXPECT_EQ(rootRecord.JointText, QStringLiteral("zhang")) << "no work group: the login name";
    EXPECT_EQ(rootRecord.Powers, 0) << "neither editor, viewer nor creator";

    cfb::Storage* u12 = root->openStorage(QStringLiteral("u12"));
    ASSERT_TRUE(u12);
    const model::TJointClass unit = recordOf(u12);
    EXPECT_EQ(unit.Powers, int(model::jpEdit)) << "the editor's login compared without case";
    EXPECT_EQ(unit.Editor.UserName, QStringLiteral("张工"));
    // Only the viewer is counted; the editor is held apart in Editor. The assertion is fatal so
    // that GetUsers(0) is not reached with an empty list.
    ASSERT_EQ(unit.GetUserCount(), 1);
    EXPECT_EQ(unit.GetUsers(0)->User, QStringLiteral("wang"));
    EXPECT_FALSE(root->hasStorage(QStringLiteral("u13"))) << "a node without a log entry is left out";
    // x1 carries no node GUID, so it needs no log entry: the storage is created, but without a
    // joint record. u13 differs in that it has a GUID which the log does not list.
    cfb::Storage* plain = file->root()->openStorage(QStringLiteral("x1"));
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasStream(QStringLiteral("j")));
}

TEST_F(CloudStoreTest, PowersFollowTheEditorTheViewersAndTheCreator) {
    store.putObject(QStringLiteral("yolv"), QStringLiteral("S-1"), structureFile(QStringLiteral("self-1")));
    store.putObject(QStringLiteral("yolv"), QStringLiteral("self-1"), QByteArray("root self"));
    // The log names li as creator and editor of the root, ZHANG as editor and wang as viewer of u12.
    struct Case { const char* login; int root; int unit; };
    // For wang, the root gives 0 because he is not named there, and u12 gives jpRead because he is
    // its viewer. For li, being the root's editor gives jpEdit, and being the creator gives jpRead
    // on u12.
    const Case cases[] = {
        {"zhang", 0, model::jpEdit},
        {"wang", 0, model::jpRead},
        {"li", model::jpEdit, model::jpRead},  // the creator reads what he neither edits nor views
    };
    for (const Case& c : cases) {
        user().JointLoginName = QString::fromLatin1(c.login);
        // The log is wrapped in a new buffer on each pass, so each download reads it from the
        // start.
        QByteArray log = logAndJoint();
        QBuffer logStream(&log);
        logStream.open(QIODevice::ReadOnly);
        const QString target = tmp.filePath(QStringLiteral("p-%1.yss").arg(QLatin1String(c.login)));
        ASSERT_TRUE(CoopDownloadProjectStructure(target, QStringLiteral("S-1"), &logStream)) << c.login;
        auto file = cfb::CompoundFile::open(target, cfb::CompoundFile::Mode::ReadOnlyShared);
        ASSERT_TRUE(file);
        cfb::Storage* root = file->root()->openStorage(QStringLiteral("root"));
        ASSERT_TRUE(root);
        EXPECT_EQ(recordOf(root).Powers, c.root) << c.login;
        EXPECT_EQ(recordOf(root->openStorage(QStringLiteral("u12"))).Powers, c.unit) << c.login;
    }
}

TEST_F(CloudStoreTest, AFailedDownloadLeavesNoFileAndTheOldOneAsItWas) {
    const QString target = tmp.filePath(QStringLiteral("old.yss"));
    {
        // The inner scope closes the file, so its text is on disk and no handle is open when the
        // download is asked to write to the same path.
        QFile old(target);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old project");
    }
    // The stream's object is missing: the build fails.
    store.putObject(QStringLiteral("yolv"), QStringLiteral("S-2"), structureFile(QStringLiteral("missing")));
    QByteArray log = logAndJoint();
    QBuffer logStream(&log);
    logStream.open(QIODevice::ReadOnly);
    EXPECT_FALSE(CoopDownloadProjectStructure(target, QStringLiteral("S-2"), &logStream));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("文件下载失败")});
    EXPECT_EQ(readFile(target), QByteArray("old project"));
    // Cleared so that the next comparison sees only the message of the second attempt.
    messages.clear();
    // Here the structure object itself is absent, which gives a different message from a structure
    // that loads but names a missing stream object.
    EXPECT_FALSE(CoopDownloadProjectStructure(target, QStringLiteral("absent"), &logStream));
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("下载工程结构失败")});
    // Names the format cannot hold fail the build too.
    store.putObject(QStringLiteral("yolv"), QStringLiteral("S-3"),
                    QByteArray("<struct><e bfn_code=\"a/b\" bfn_style=\"0\"/></struct>"));
    EXPECT_FALSE(CoopDownloadProjectStructure(target, QStringLiteral("S-3"), &logStream));
    EXPECT_EQ(readFile(target), QByteArray("old project"));
    // The pattern matches working files named after the target with a leading dot. Such names
    // count as hidden on Unix, so without QDir::Hidden a leftover would go unnoticed.
    EXPECT_EQ(QDir(tmp.path()).entryList(QStringList{QStringLiteral(".old.yss*")}, QDir::Files | QDir::Hidden).size(), 0);
}
