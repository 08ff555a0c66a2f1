// The platform project picker, the version log of a cloud project with the download of a
// logged version, relating a listed project to a platform project, and the new cloud project
// made from a local file, against real servers on 127.0.0.1.
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/projects/coop_history.h"
#include "cloud/projects/coop_new_file_dlg.h"
#include "cloud/projects/coop_new_project.h"
#include "cloud/projects/coop_open_his_file_dlg.h"
#include "cloud/projects/coop_platform_dlg.h"
#include "cloud/projects/coop_platform_list.h"
#include "cloud/projects/coop_project_list.h"
#include "cloud_project_fixture.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QCheckBox>
#include <QCryptographicHash>
#include <QLabel>
#include <QLineEdit>
#include <QFileInfo>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

QStringList platformRow(int i, const QString& guid) {
    return {guid, QStringLiteral("GC-%1").arg(i), QStringLiteral("  平台工程%1 ").arg(i), QStringLiteral(" 在建 "),
            QStringLiteral(" 2026-01-%1 ").arg(i, 2, 10, QLatin1Char('0'))};
}

class CoopPlatformTest : public CloudProjectTest {
protected:
    // A scripted server of its own for the exchanges the project service does not play.
    void useScripted() { system->FJointPort = scripted.port(); }
    void scriptCount(const char* reply) {
        scripted.addConnection({CoopStep::expect("[platform_countbyparam]"), CoopStep::expect("36"),
                                CoopStep::expect("zhang"), CoopStep::expect("ORG-9"), CoopStep::send({reply})});
    }
    void scriptPage(int page, const QList<QStringList>& rows) {
        QStringList lines{QStringLiteral("#%1").arg(rows.size())};
        for (const QStringList& r : rows)
            lines += r;
        scripted.addConnection({CoopStep::expect("[getplatformbyparam]"), CoopStep::expect("36"),
                                CoopStep::expect(QStringLiteral("zhang@*@ORG-9@*@%1").arg(page)), CoopStep::send(lines)});
    }
    void setOrg() {
        TCoopAccount a = ReadCoopAccount(user());
        a.JointOrgId = QStringLiteral("ORG-9");
        WriteCoopAccount(user(), a);
    }
    CoopTestServer scripted;
};

TEST_F(CoopPlatformTest, PagesOfPlatformProjectsAndTheChoice) {
    setOrg();
    useScripted();
    scriptCount("#3");
    scriptPage(1, {platformRow(1, QStringLiteral("G-1")), platformRow(2, QString())});
    scriptPage(2, {platformRow(21, QStringLiteral("G-21"))});
    TCoopPlatformDlg d;
    d.Start();
    EXPECT_EQ(d.List.PageCount, 3);
    ASSERT_EQ(d.lstProject->topLevelItemCount(), 2);
    EXPECT_EQ(d.lstProject->topLevelItem(0)->text(3), QStringLiteral("平台工程1"));  // trimmed
    EXPECT_EQ(d.lstProject->topLevelItem(0)->text(5), QStringLiteral("在建"));
    EXPECT_FALSE(d.btnfirstPage->isEnabled());
    EXPECT_TRUE(d.btnEndPage->isEnabled());
    d.btnnexPage->click();
    ASSERT_EQ(d.lstProject->topLevelItemCount(), 1);
    EXPECT_EQ(d.lstProject->topLevelItem(0)->text(1), QStringLiteral("21"));
    EXPECT_TRUE(d.btnfirstPage->isEnabled());
    d.btnConfirm->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.ResultGuid, QStringLiteral("G-21"));
    EXPECT_EQ(d.ResultName, QStringLiteral("平台工程21"));
    EXPECT_TRUE(scripted.waitFinished());
    EXPECT_TRUE(scripted.failures().isEmpty()) << scripted.failures().join('\n').toStdString();

    // A row without a GUID confirms with empty results; a count without "#" is an error.
    scriptCount("#1");
    scriptPage(1, {platformRow(2, QString())});
    TCoopPlatformDlg e;
    e.Start();
    e.ResultGuid = QStringLiteral("stale");
    e.act_ConfirmExecute();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_TRUE(e.ResultGuid.isEmpty());
    scriptCount("7");
    TCoopPlatformList list;
    EXPECT_FALSE(list.FetchPageCount());
    EXPECT_EQ(messageTexts().last(), QStringLiteral("取出数据出错"));
}

TEST_F(CoopPlatformTest, RelatingAListedProjectAsksThePickerAndTheServer) {
    setOrg();
    useScripted();
    TJoinProject mine;
    mine.ProjectId = QStringLiteral("P-7");
    mine.Name = QStringLiteral("办公楼");
    mine.Manager = QStringLiteral("ID-1");
    TJoinProject theirs = mine;
    theirs.Manager = QStringLiteral("ID-2");
    EXPECT_TRUE(RelateRefusal(mine, QStringLiteral("ID-1"), true).isEmpty());
    EXPECT_EQ(RelateRefusal(theirs, QStringLiteral("ID-1"), false),
              QStringLiteral("选中的Tesmor云工程【办公楼】是用户【ID-2】创建，您不能取消关联平台工程"));

    scripted.addConnection({CoopStep::expect("[relateplatproject]"), CoopStep::expect("36"),
                            CoopStep::expect("zhang@*@ORG-9@*@P-7@*@G-21@*@1"), CoopStep::send({"0"})});
    scripted.addConnection({CoopStep::expect("[relateplatproject]"), CoopStep::expect("36"),
                            CoopStep::expect("zhang@*@ORG-9@*@P-7@*@G-21@*@0"), CoopStep::send({"3"})});
    TCoopProjectList list;
    EXPECT_TRUE(list.RelatePlatform(QStringLiteral("P-7"), QStringLiteral("G-21"), true));
    EXPECT_FALSE(list.RelatePlatform(QStringLiteral("P-7"), QStringLiteral("G-21"), false));
    EXPECT_EQ(messageTexts().last(), QStringLiteral("取消关联平台工程失败！"));
    EXPECT_TRUE(scripted.waitFinished());
    EXPECT_TRUE(scripted.failures().isEmpty()) << scripted.failures().join('\n').toStdString();
}

// ---- history ------------------------------------------------------------------------------

QByteArray historyXml(const QString& projectVersion) {
    return QStringLiteral("<log><v bfl_guid=\"L1\" bfl_user=\"张三\" bfl_date=\"2026-12-01\" bfl_version=\"5\" "
                          "bfl_note=\"初稿\" bfl_projectversion=\"%1\"/><v bfl_guid=\"L2\" bfl_user=\"李四\" "
                          "bfl_version=\"x\"/><v bfl_guid=\"L3\"/></log>")
        .arg(projectVersion)
        .toUtf8();
}

TEST_F(CoopPlatformTest, HistoryListsTheLogAndDownloadsAVersionAsANewFile) {
    const QList<THisProject> parsed = ParseCoopHistory(historyXml(QStringLiteral("139")));
    ASSERT_EQ(parsed.size(), 3);
    EXPECT_EQ(parsed[0].Note, QStringLiteral("初稿"));
    EXPECT_EQ(parsed[1].User, QStringLiteral("李四"));
    EXPECT_TRUE(parsed[2].Date.isEmpty());
    EXPECT_TRUE(ParseCoopHistory("<!DOCTYPE x [<!ENTITY e \"1\">]><log><v bfl_guid=\"&e;\"/></log>").isEmpty());

    const qv::testing::CloudProject p = upload(QStringLiteral("宿舍楼"));
    ASSERT_FALSE(p.id.isEmpty());
    service.setHistory(p.id, historyXml(QStringLiteral("139")));
    TCoopOpenHisFileDlg d(p.id, p.name);
    d.FetchHistory();
    ASSERT_EQ(d.lstLog->topLevelItemCount(), 3);
    EXPECT_EQ(d.lstLog->topLevelItem(2)->text(0), QStringLiteral("3"));
    EXPECT_EQ(d.lstLog->topLevelItem(0)->text(4), QStringLiteral("初稿"));
    d.lstLog->setCurrentItem(d.lstLog->topLevelItem(0));
    d.btn1->click();
    ASSERT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(d.ResultVersion, 5);
    EXPECT_EQ(QFileInfo(d.ResultFile).fileName(), QStringLiteral("版本5"));
    documents::TProjectFile opened;
    EXPECT_TRUE(opened.Loadfromfile(d.ResultFile));

    // The same version again is a second file; a logged version that is no number counts as 1.
    QString second;
    int version = 0;
    ASSERT_EQ(OpenHistoryVersion(p.id, d.Log[0], &second, &version), THistoryOpen::Downloaded);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("版本5(1)"));
    EXPECT_EQ(QFileInfo(second).absolutePath(), QFileInfo(d.ResultFile).absolutePath());

    // No data version does nothing; 140 is refused before any request.
    THisProject none = d.Log[1];
    EXPECT_EQ(OpenHistoryVersion(p.id, none, &second, &version), THistoryOpen::Nothing);
    none.ProjectVersion = QStringLiteral("140");
    messages.clear();
    EXPECT_EQ(OpenHistoryVersion(p.id, none, &second, &version), THistoryOpen::TooNew);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("不能打开高版本的文件，请升级你的软件")});
}

// ---- new cloud project ----------------------------------------------------------------------

class CoopNewProjectTest : public CoopPlatformTest {
protected:
    QString saveProject(const QString& name, int version = 139) {
        const QString path = tmp.filePath(name + QStringLiteral(".yss"));
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        EXPECT_TRUE(file.Savetofile(path));
        if (version != 139) {
            // An older program's file: only its version record tells.
            documents::TVersion v;
            EXPECT_TRUE(v.LoadfromStroageFile(path));
            v.readfilever = version;
            EXPECT_TRUE(v.SavetoStroageFile(path));
        }
        return path;
    }
    static QString md5(const QByteArray& b) {
        return QString::fromLatin1(QCryptographicHash::hash(b, QCryptographicHash::Md5).toHex().toUpper());
    }
    // The create exchange, then the download of the server's copy (with the MD5 it announces).
    void scriptCreate(const QString& source, const QString& name, const QByteArray& copy, const QString& announced) {
        const QByteArray bytes = readFile(source);
        scripted.addConnection({CoopStep::expect("[newproject1]"), CoopStep::expect("36"), CoopStep::expect("zhang"),
                                CoopStep::expectAny(), CoopStep::expect(name), CoopStep::expect("139"),
                                CoopStep::expect(QString::number(bytes.size())), CoopStep::expectBytes(bytes.size()),
                                CoopStep::expect("ORG-9"), CoopStep::expect(""), CoopStep::expect(md5(bytes)),
                                CoopStep::expect("备注 第二行"), CoopStep::send({"0", "NEW-1"})});
        scripted.addConnection({CoopStep::expect("[openproject]"), CoopStep::expect("36"),
                                CoopStep::expect("NEW-1@*@zhang"), CoopStep::expect("-1"),
                                CoopStep::send({"0", QString::number(copy.size())}), CoopStep::sendRaw(copy),
                                CoopStep::send({announced})});
    }
};

TEST_F(CoopNewProjectTest, RefusalsOfTheSourceFile) {
    EXPECT_EQ(NewCloudProjectRefusal(tmp.filePath(QStringLiteral("无.yss"))), QStringLiteral("选择系统项目文件不存在！"));
    EXPECT_TRUE(NewCloudProjectRefusal(saveProject(QStringLiteral("新"))).isEmpty());
    EXPECT_TRUE(NewCloudProjectRefusal(saveProject(QStringLiteral("旧"), 104)).startsWith(QStringLiteral("你的工程文件版本太低")));
    const QString cloud = saveProject(QStringLiteral("云"));
    documents::TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(cloud));
    v.IsCloudProject = true;
    ASSERT_TRUE(v.SavetoStroageFile(cloud));
    EXPECT_EQ(NewCloudProjectRefusal(cloud), QStringLiteral("工程文件已是Tesmor云工程了，不能再次创建。"));
}

TEST_F(CoopNewProjectTest, TheFileGoesUpWholeAndTheServersCopyBecomesTheLocalCloudProject) {
    setOrg();
    useScripted();
    const QString source = saveProject(QStringLiteral("A.预算"));
    const QByteArray copy = readFile(source);
    scriptCreate(source, QStringLiteral("A"), copy, md5(copy).toLower());
    QString file = source;
    TCoopNewFileDlg d(file);
    EXPECT_EQ(d.lblFileName->text(), QStringLiteral("A.预算"));
    EXPECT_FALSE(d.chkPTProject->isVisibleTo(&d));  // kind 0: no platform controls
    d.edt2->setText(QStringLiteral("备注\n第二行"));
    d.btnnew->click();
    ASSERT_EQ(d.result(), QDialog::Accepted) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(scripted.waitFinished());
    EXPECT_TRUE(scripted.failures().isEmpty()) << scripted.failures().join('\n').toStdString();
    const QString expected = QDir(QDir(system->GetTempDir()).filePath(QStringLiteral("A.预算"))).filePath(QStringLiteral("A.预算1"));
    EXPECT_EQ(d.ResultFile, expected);
    documents::TVersion v;
    ASSERT_TRUE(v.LoadfromStroageFile(d.ResultFile));
    EXPECT_TRUE(v.IsCloudProject);

    // A second project of that name gets "(1)"; a copy whose MD5 differs is refused and no file
    // is left, the dialog stays open.
    scriptCreate(source, QStringLiteral("A"), copy, md5(copy));
    EXPECT_EQ(QFileInfo(CreateCloudProject({source, QStringLiteral("备注\n第二行"), {}, {}})).fileName(),
              QStringLiteral("A.预算1(1)"));
    scriptCreate(source, QStringLiteral("A"), copy, md5("other"));
    messages.clear();
    TCoopNewFileDlg e(file);
    e.edt2->setText(QStringLiteral("备注\n第二行"));
    e.btnnew->click();
    EXPECT_NE(e.result(), QDialog::Accepted);
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("数据MD5校验出错")});
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(expected).absolutePath() + QStringLiteral("/A.预算1(2)")));
    EXPECT_EQ(e.NewProjectId, QStringLiteral("NEW-1"));

    // Pressed again, the dialog downloads the project it made; no second project is made.
    scripted.addConnection({CoopStep::expect("[openproject]"), CoopStep::expect("36"), CoopStep::expect("NEW-1@*@zhang"),
                            CoopStep::expect("-1"), CoopStep::send({"0", QString::number(copy.size())}),
                            CoopStep::sendRaw(copy), CoopStep::send({md5(copy)})});
    e.btnnew->click();
    EXPECT_EQ(e.result(), QDialog::Accepted);
    EXPECT_EQ(QFileInfo(e.ResultFile).fileName(), QStringLiteral("A.预算1(2)"));
    EXPECT_TRUE(scripted.waitFinished());
    EXPECT_TRUE(scripted.failures().isEmpty()) << scripted.failures().join('\n').toStdString();
}

TEST_F(CoopNewProjectTest, KindOneRelatesAPlatformProjectFirst) {
    signIn(1);
    setOrg();
    useScripted();
    QString file = saveProject(QStringLiteral("B"));
    TCoopNewFileDlg d(file);
    EXPECT_TRUE(d.chkPTProject->isVisibleTo(&d));
    EXPECT_FALSE(d.lblFileName->isVisibleTo(&d));
    d.chkPTProject->setChecked(true);
    d.act_OpenProjectExecute();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请选择关联平台工程"));
    d.act_NewProjectExecute();
    EXPECT_EQ(messageTexts().last(), QStringLiteral("请选择关联平台项目"));

    // The picker names the platform project, which then names the new project.
    scriptCount("#1");
    scriptPage(1, {platformRow(3, QStringLiteral("G-3"))});
    app::SetDialogAnswerer([](QDialog* AD) {
        if (auto* p = qobject_cast<TCoopPlatformDlg*>(AD)) {
            p->act_ConfirmExecute();
            return p->result();
        }
        return int(QDialog::Rejected);
    });
    d.act_PTProjectExecute();
    EXPECT_EQ(d.PlatformId, QStringLiteral("G-3"));
    EXPECT_EQ(d.edtPTProjectName->text(), QStringLiteral("平台工程3"));
    EXPECT_TRUE(scripted.waitFinished());
}


// The three dialogs for a look under a real display (QV_SHOW_DIALOG set).
TEST_F(CoopNewProjectTest, ShownForALook) {
    if (qEnvironmentVariableIsEmpty("QV_SHOW_DIALOG"))
        GTEST_SKIP() << "only on request";
    signIn(1);
    setOrg();
    useScripted();
    scriptCount("#3");
    scriptPage(1, {platformRow(1, QStringLiteral("G-1")), platformRow(2, QStringLiteral("G-2"))});
    TCoopPlatformDlg p;
    p.Start();
    p.show();
    QTest::qWait(2500);
    p.hide();
    system->FJointPort = server.port();
    const qv::testing::CloudProject up = upload(QStringLiteral("宿舍楼"));
    service.setHistory(up.id, historyXml(QStringLiteral("139")));
    TCoopOpenHisFileDlg h(up.id, up.name);
    h.FetchHistory();
    h.show();
    QTest::qWait(2500);
    h.hide();
    TCoopNewFileDlg n(saveProject(QStringLiteral("住宅楼")));
    n.edt2->setText(QStringLiteral("首次上传"));
    n.show();
    QTest::qWait(2500);
}

}  // namespace
