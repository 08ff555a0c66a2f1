// Uploading a project file as a new cloud project: the exchange against the in-memory cloud
// project service, the streams in the object store double, and the stamped local file.
#include "cloud/coop_account.h"
#include "cloud/projects/coop_cloud_project_info_dlg.h"
#include "cloud/projects/coop_project_info_text.h"
#include "cloud/projects/coop_upload_walk.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "documents/records/file_rule.h"
#include "model/content/obj_view.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "tests/support/coop_server/cloud_project_service.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/object_store/object_test_store.h"

#include <QCryptographicHash>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;
using qv::testing::CloudProject;
using qv::testing::CloudProjectService;
using qv::testing::ObjectTestStore;

namespace {

// Parent id carried by the elements at the top level of an uploaded tree.
const QString kZeroId = QStringLiteral("00000000-0000-0000-0000-000000000000");

// Runs uploads of a real project file against an in-memory service and object store. A test writes
// the file with saveProject first, may change its version record with setFileVersion, then calls
// run; all three work on the same path.
class CoopUploadTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        test_support::RegisterClassesOnce();
        system->FOssEndpoint = store.endpoint();
        system->FOssAccessKeyId = QStringLiteral("K");
        system->FOssAccessKeySecret = QStringLiteral("S");
        system->SetAppTitle(QStringLiteral("计价软件"));
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        user().JointLoginName = QStringLiteral("zhang");
        // The account is read whole, changed in three fields and written back, so its other values
        // stay as they were.
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointStoreKind = 2;
        a.JointUserKind = 2;
        WriteCoopAccount(user(), a);
        // The tests here script no connections of their own, so this handler answers each exchange
        // and the service keeps what was sent.
        server.setDefaultHandler(service.handler());
        // The second dot matters: a name taken from this file must end at the first dot, giving
        // "工程" and not "工程.甲".
        path = tmp.filePath(QStringLiteral("工程.甲.yss"));
    }

    // The whole project with two units of three children each, saved to path.
    void saveProject(int units = 2, int children = 3) {
        documents::TProjectFile file;
        model::TStructRoot* root = file.StructRoot();
        // Deleting index 0 until the count is zero leaves the root alone, so the tree holds just
        // what the arguments ask for: 2 units of 3 children make 1 + 2 + 6 = 9 nodes.
        while (root->NodeCount() > 0)
            root->DeleteNode(0);
        for (int u = 0; u < units; ++u) {
            model::TStructNode* unit = root->AddStructNode(model::saUnit);
            unit->View->Name = QStringLiteral("单位%1").arg(u + 1);
            for (int c = 0; c < children; ++c)
                unit->AddStructNode(model::saPro)->View->Name = QStringLiteral("专业%1-%2").arg(u + 1).arg(c + 1);
        }
        ASSERT_TRUE(file.Savetofile(path));
    }
    // Needs the file saved before. The record is loaded, changed in two fields and written back,
    // so the rest of it survives.
    void setFileVersion(int version, bool cloud) {
        documents::TVersion v;
        ASSERT_TRUE(v.LoadfromStroageFile(path));
        v.readfilever = version;
        v.IsCloudProject = cloud;
        ASSERT_TRUE(v.SavetoStroageFile(path));
    }
    // The loaded project gives up its file before the upload works on the same path, and a file
    // that fails to load is passed as a null project. The default remark mixes CRLF with a lone
    // LF, so both kinds of line break are tried.
    bool run(QString& stamped, const QString& name = QStringLiteral("云工程"),
             const QString& remark = QStringLiteral("第一行\r\n第二行\n第三行")) {
        documents::TProjectFile loaded;
        const bool haveProject = loaded.Loadfromfile(path);
        loaded.ReleaseFile();
        // The gauge notes each maximum announced and counts the steps; both add up over several
        // runs within one test.
        TUploadProgress gauge{[this](int m) { maxima << m; }, [this] { ++steps; }};
        return RunCoopUpload(haveProject ? &loaded : nullptr, path, name, remark, QStringLiteral("1*2*0"), stamped,
                             gauge);
    }
    static QString md5(const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex()).toUpper();
    }
    // The storage path of an uploaded element, from the parent ids.
    static QString pathOf(const CloudProject& p, const QString& id) {
        // The map points into p.elements, so p must stay unchanged while the path is built.
        QHash<QString, const qv::testing::UploadedElement*> byId;
        for (const auto& e : p.elements)
            byId.insert(e.id, &e);
        QStringList parts;
        // Climbs from the element to its parents, prepending each name. The walk ends at an id the
        // map does not hold, such as the zero id above the top level. An unknown starting id gives
        // an empty path.
        for (const auto* e = byId.value(id); e; e = byId.value(e->parentId))
            parts.prepend(e->name);
        return parts.join('/');
    }

    CloudProjectService service;
    ObjectTestStore store{QStringLiteral("K"), QStringLiteral("S")};
    QString path;
    QList<int> maxima;
    int steps = 0;
};

}  // namespace

// The first value tells the styles apart (1, 0, 2 in the order of the cases), the second and fifth
// are 2, 1, 2, and the other eight stay 0.
TEST(CoopProjectInfoText, ElevenValuesFromTheFileRule) {
    test_support::RegisterClassesOnce();
    struct Case {
        documents::TBudgetCalcRuleStyle style;
        const char* textOption;
        int tender;
        const char* expected;
    };
    const Case cases[] = {
        {documents::bcrs_GLDJ, "", 3, "1*2*0*0*2*0*0*0*0*0*0"},
        {documents::bcrs_ZHDJ, "3", 1, "0*1*0*0*1*0*0*0*0*0*0"},
        {documents::bcrs_FeiGB, "2", 2, "2*2*0*0*2*0*0*0*0*0*0"},
    };
    for (const Case& c : cases) {
        documents::TProjectFile file;
        file.FileRule->BudgetCalcRuleStyle = c.style;
        file.FileRule->BudgetDataBaseIndstr = QString::fromUtf8(c.textOption);
        file.FileRule->TenderType = c.tender;
        EXPECT_EQ(BuildProjectInfo(file), QString::fromUtf8(c.expected)) << c.expected;
    }
}

// Checks the upload from both ends: first what the service and the store received, then the local
// file read again from disk, whose nodes must carry the ids the service knows.
TEST_F(CoopUploadTest, EveryElementGoesOnceAndEachNodeTakesItsOwnStoragesId) {
    saveProject();
    QString stamped;
    ASSERT_TRUE(run(stamped)) << messageTexts().join('\n').toStdString();
    // The stamp goes into the uploaded file itself, so the path handed back is the one passed in.
    EXPECT_EQ(stamped, path);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("上传完成")});

    const QList<CloudProject> projects = service.projects();
    ASSERT_EQ(projects.size(), 1);
    const CloudProject& p = projects[0];
    EXPECT_TRUE(p.complete);
    EXPECT_EQ(p.login, QStringLiteral("zhang"));
    EXPECT_EQ(p.space, QStringLiteral("zhang"));  // no work group: the login name
    EXPECT_EQ(p.software, QStringLiteral("计价软件"));
    EXPECT_EQ(p.name, QStringLiteral("云工程"));
    // The exchange is made of lines, so a break inside the remark would split it; the three parts
    // arrive joined with nothing between them.
    EXPECT_EQ(p.remark, QStringLiteral("第一行第二行第三行"));
    EXPECT_EQ(p.attributes, QStringLiteral("1*2*0"));
    EXPECT_EQ(p.dataVersion, 139);
    EXPECT_EQ(p.id.size(), 36);
    // 22 + 6 x 2 units + 7 x 6 children.
    ASSERT_FALSE(maxima.isEmpty());
    EXPECT_EQ(maxima.first(), 76);

    // Streams lie in the store under their keys, whole; the root level's "j" is not sent.
    int streams = 0;
    for (const auto& e : p.elements) {
        if (e.storage)
            continue;
        ++streams;
        // Only a "j" directly under the top level is barred; streams of that name deeper in the
        // tree may be sent.
        EXPECT_FALSE(e.parentId == kZeroId && e.name == QLatin1String("j"));
        ASSERT_TRUE(store.hasObject(QStringLiteral("yolv"), e.key)) << e.name.toStdString();
        // Hashing the stored bytes again ties three things together: the key, the digest announced
        // to the server and the content in the store.
        EXPECT_EQ(md5(store.object(QStringLiteral("yolv"), e.key)), e.md5);
        EXPECT_EQ(store.object(QStringLiteral("yolv"), e.key).size(), e.size);
    }
    EXPECT_GT(streams, 9);

    documents::TProjectFile file;
    ASSERT_TRUE(file.Loadfromfile(path));
    EXPECT_TRUE(file.Version->IsCloudProject);
    std::vector<model::TStructNode*> nodes{file.StructRoot()};
    for (int u = 0; u < 2; ++u) {
        nodes.push_back(file.StructRoot()->GetStructNodes(u));
        for (int c = 0; c < 3; ++c)
            nodes.push_back(nodes.back() == nullptr ? nullptr : file.StructRoot()->GetStructNodes(u)->GetStructNodes(c));
    }
    // The root, 2 units and 2 x 3 children.
    ASSERT_EQ(nodes.size(), 9u);
    QSet<QString> ids;
    for (model::TStructNode* node : nodes) {
        const model::TJointClass* j = node->GetJointClass();
        ASSERT_NE(j, nullptr) << node->View->Name.toStdString();
        // The parent ids on the server must lead to the same storage path the node has in the
        // local file. A node stamped with a neighbour's id would fail here even though that id
        // exists.
        EXPECT_EQ(pathOf(p, j->NodeGUID), StructNodeStoragePath(node));
        EXPECT_EQ(j->ProjectKey, p.id);
        EXPECT_EQ(j->ServerVersion, 1);
        EXPECT_EQ(j->SubmitUser, QStringLiteral("zhang"));
        EXPECT_EQ(j->JointText, QStringLiteral("zhang"));
        EXPECT_EQ(j->Powers, int(model::jpEdit));
        EXPECT_TRUE(j->Editor.User.isEmpty());
        ids.insert(j->NodeGUID);
    }
    // Nine different ids for nine nodes: none shares its storage with another.
    EXPECT_EQ(ids.size(), 9);
    EXPECT_EQ(pathOf(p, file.StructRoot()->GetJointClass()->NodeGUID), QStringLiteral("root"));
}

TEST_F(CoopUploadTest, RefusalsBeforeTheExchange) {
    struct Case {
        int version;
        bool cloud;
        const char* message;
    };
    const Case cases[] = {
        {104, false,
         "你的工程文件版本太低，不能创建Tesmor云工程文件，请升级你的软件。\r\n"
         "注意：软件升级后先打开并保存工程文件再创建Tesmor云工程。"},
        {139, true, "工程文件已是Tesmor云程了，不能再次创建。"},
    };
    for (const Case& c : cases) {
        // The file is written anew for each case, because the case before left its own version and
        // cloud flag in it.
        saveProject(1, 1);
        setFileVersion(c.version, c.cloud);
        messages.clear();
        // Filled beforehand, so finding it empty proves that a refused upload clears it.
        QString stamped = QStringLiteral("x");
        EXPECT_FALSE(run(stamped));
        EXPECT_TRUE(stamped.isEmpty());
        EXPECT_EQ(messageTexts(), QStringList{QString::fromUtf8(c.message)});
    }
    // Neither refusal got as far as sending a command.
    EXPECT_TRUE(service.commands().isEmpty());
    QString stamped;
    EXPECT_FALSE(RunCoopUpload(nullptr, tmp.filePath(QStringLiteral("无.yss")), {}, {}, {}, stamped));
    // Only the last message is compared, since the list still holds the one from the last case.
    EXPECT_EQ(messageTexts().last(), QStringLiteral("选择系统项目文件不存在！"));
}

// Together with the refusal of 104 above, this pins the limit: 105 is the lowest version accepted.
TEST_F(CoopUploadTest, Version105IsSentAndAnEmptyNameFallsBackToTheFileName) {
    saveProject(1, 0);
    setFileVersion(105, false);
    QString stamped;
    ASSERT_TRUE(run(stamped, QString()));
    ASSERT_EQ(service.projects().size(), 1);
    EXPECT_EQ(service.projects()[0].dataVersion, 105);
    EXPECT_EQ(service.projects()[0].name, QStringLiteral("工程"));
}

// The rows stop the upload at successive points: the count, the rights, the final reply and the
// object store. Whatever the reason, the general request to upload again comes last, after the
// specific message if there is one.
TEST_F(CoopUploadTest, ServerRefusalsAndAFailedStoreLeaveAPlainFile) {
    struct Case {
        const char* count;
        const char* rights;
        const char* finalReply;
        bool storeDown;
        QStringList messages;
    };
    const QString again = QStringLiteral("上传Tesmor云文件失败, 请重新上传");
    const Case cases[] = {
        {"0", "-1", "0", false, {QStringLiteral("上传工程数量已达到上限"), again}},
        {"-1", "0", "0", false, {QStringLiteral("Tesmor云平台工作群没有设置您可以新建工程上传权限"), again}},
        {"-1", "-1", "3", false, {QStringLiteral("上传Tesmor云文件失败"), again}},
        {"-1", "-1", "0", true, {again}},
    };
    for (const Case& c : cases) {
        saveProject(1, 1);
        service.setUploadAnswers(QString::fromUtf8(c.count), QString::fromUtf8(c.rights));
        service.setUploadFinalReply(QString::fromUtf8(c.finalReply));
        // Set on each turn, so the row with the dead store cannot affect another. Nothing listens
        // on the unused port, so the transfer cannot connect.
        system->FOssEndpoint = c.storeDown ? QStringLiteral("localhost:%1").arg(CoopTestServer::unusedPort())
                                           : store.endpoint();
        messages.clear();
        QString stamped;
        EXPECT_FALSE(run(stamped));
        EXPECT_EQ(messageTexts(), c.messages);
        // The flag is read from the file on disk, where a failed upload must not have left a
        // stamp.
        documents::TVersion v;
        ASSERT_TRUE(v.LoadfromStroageFile(path));
        EXPECT_FALSE(v.IsCloudProject);
    }
    // The server has to finish its connections before the service's records are read.
    EXPECT_TRUE(server.waitFinished());
    // A refused count sends nothing more; a stream the store did not take ends the walk
    // before the final "0", so the server keeps no project.
    const QList<CloudProject> projects = service.projects();
    // The first two rows are refused before a project is recorded. The third sends its elements
    // and gets "3" as the final reply, the fourth loses the store, which makes two projects, both
    // incomplete.
    ASSERT_EQ(projects.size(), 2);
    EXPECT_FALSE(projects[0].complete);
    EXPECT_FALSE(projects[1].complete);
    EXPECT_GT(projects[0].elements.size(), 0);
}

// Three blanks pass as a name while the empty text is refused, so the name is not trimmed before
// the check.
TEST_F(CoopUploadTest, TheInformationDialogChecksTheNameUntrimmedAndCancelChangesNothing) {
    CoopWorkGroups() = {{QStringLiteral("0123456789abcdef0123456789abcdef0123"), QStringLiteral("造价一组"), 1}};
    documents::TProjectFile file;
    struct Case {
        const char* name;
        bool ok;
        QStringList messages;
    };
    const Case cases[] = {{"", false, {QStringLiteral("工程名称不能为空")}}, {"   ", true, {}}, {"楼", true, {}}};
    for (const Case& c : cases) {
        messages.clear();
        // Plays the user while the dialog is being shown: it fills in the fields, presses OK and
        // returns how the dialog ended. A dialog of another class is turned down.
        app::SetDialogAnswerer([&](QDialog* dialog) {
            auto* dlg = qobject_cast<TCoopCloudProjectInfoDlg*>(dialog);
            if (!dlg)
                return int(QDialog::Rejected);
            EXPECT_EQ(dlg->cbbspace->count(), 2);  // "个人云" and the group
            dlg->cbbspace->setCurrentIndex(1);
            dlg->edtPrjName->setText(QString::fromUtf8(c.name));
            dlg->mmoRemark->setPlainText(QStringLiteral("两行\n备注"));
            dlg->btnOK->click();
            // With a refused name the click does not accept the dialog, and this then counts as a
            // cancel.
            return dlg->result() == QDialog::Accepted ? int(QDialog::Accepted) : int(QDialog::Rejected);
        });
        // Each argument starts with its own text, so a cancelled dialog that wrote to one of them
        // would show.
        QString name = QStringLiteral("原名"), info = QStringLiteral("原信息"), remark = QStringLiteral("原备注");
        EXPECT_EQ(ShowCoopCloudProjectInfoDlg(name, info, remark, file), c.ok) << c.name;
        EXPECT_EQ(messageTexts(), c.messages);
        if (c.ok) {
            EXPECT_EQ(name, QString::fromUtf8(c.name));
            EXPECT_EQ(remark, QStringLiteral("两行\n备注"));
            EXPECT_EQ(info, BuildProjectInfo(file));
        } else {
            EXPECT_EQ(name, QStringLiteral("原名"));
            EXPECT_EQ(info, QStringLiteral("原信息"));
            EXPECT_EQ(remark, QStringLiteral("原备注"));
        }
        // The chosen place is the user's current work group.
        EXPECT_EQ(ReadCoopAccount(user()).JointWorkGroupId, QStringLiteral("0123456789abcdef0123456789abcdef0123"));
    }
}
