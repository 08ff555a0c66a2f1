// The submit of a cloud project against the in-memory cloud-project service: node packages
// that travel through the file store and merge back into another copy, the root's layout,
// the rows that are not sent, another user's submit, and the structure submit.
#include "cloud/coop_node_package.h"
#include "cloud/coop_project_requests.h"
#include "cloud/projects/coop_submit_dlg.h"
#include "cloud/projects/coop_submit_to_server.h"
#include "cloud_project_fixture.h"
#include "model/content/obj_view.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"

#include <QComboBox>
#include <QPushButton>
#include <QTreeWidget>

using namespace qv;
using namespace qv::cloud;
using namespace qv::cloud::test;

namespace {

class CoopSubmitTest : public CloudProjectTest {
protected:
    // A project uploaded by zhang; path is the stamped local file.
    QString uploaded(const QString& name) {
        const QString path = tmp.filePath(name + QStringLiteral(".yss"));
        {
            documents::TProjectFile file;
            test_support::BuildSmallProject(file);
            EXPECT_TRUE(file.Savetofile(path));
        }
        QString stamped;
        EXPECT_TRUE(RunCoopUpload(nullptr, path, name, {}, {}, stamped));
        messages.clear();
        return path;
    }
    // The package a submitted node left in the store, put together as a compound file.
    QString packageOf(const qv::testing::SubmittedNode& node) {
        const QString path = tmp.filePath(QStringLiteral("package-%1.cfb").arg(++fPackages));
        auto file = cfb::CompoundFile::create(path);
        for (const qv::testing::SubmittedElement& e : node.elements) {
            cfb::Storage* target = file->root();
            if (!e.storage.isEmpty())
                target = file->root()->openOrCreateStorage(e.storage);
            target->writeStream(e.name, store.object(QStringLiteral("yolv"), e.key));
        }
        EXPECT_TRUE(file->commit());
        return path;
    }
    int fPackages = 0;
};

QStringList namesOf(const qv::testing::SubmittedNode& node) {
    QStringList out;
    for (const auto& e : node.elements)
        out << e.kind + QLatin1Char('/') + e.attach + QLatin1Char('/') + e.name;
    return out;
}

}  // namespace

TEST_F(CoopSubmitTest, AChangedUnitTravelsAsItsPackageAndMergesIntoAnotherCopy) {
    const QString path = uploaded(QStringLiteral("提交"));
    const CloudProject p = service.projects().last();
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    model::TStructNode* unit = project.StructRoot()->GetStructNodes(0);
    unit->View->Name = QStringLiteral("提交改名");
    unit->GetJointClass()->Changed = true;
    const QString unitId = unit->GetJointClass()->NodeGUID;

    TCoopProjectSubmit submit(&project, path);
    submit.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    submit.FillTree();
    ASSERT_EQ(submit.Rows.size(), 3);
    EXPECT_TRUE(submit.Editable);
    EXPECT_FALSE(submit.Rows[0].Checked);
    EXPECT_TRUE(submit.Rows[1].Checked);
    EXPECT_FALSE(submit.Rows[2].Checked);
    // A checked unit without changes is not sent and keeps the dialog open.
    submit.Rows[2].Checked = true;
    const bool unit2Loaded = project.StructRoot()->GetStructNodes(1)->SheetsLoaded;
    submit.Note = QStringLiteral("第一行\r\n第二行");
    submit.Run();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    EXPECT_EQ(submit.Rows[1].Key, QStringLiteral("ok"));
    if (!unit2Loaded) {
        EXPECT_EQ(submit.Rows[2].Key, QStringLiteral("stop"));
        EXPECT_EQ(submit.Rows[2].Status, QStringLiteral("无变化不需要上传"));
        EXPECT_FALSE(submit.Closes);
    }
    EXPECT_FALSE(unit->GetJointClass()->Changed);

    const CloudProject after = *service.find(p.id);
    ASSERT_GE(after.submits.size(), 1);
    const qv::testing::SubmittedNode& sent = after.submits.first();
    EXPECT_EQ(sent.nodeId, unitId);
    EXPECT_EQ(sent.editor, QStringLiteral("zhang"));
    EXPECT_EQ(sent.note, QStringLiteral("第一行第二行"));
    const QStringList names = namesOf(sent);
    for (const char* n : {"1/0/self", "1/0/s1", "1/0/c", "1/0/f", "1/0/m"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n << " in " << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("1/0/j")));
    // The server's version answer becomes the node's.
    EXPECT_EQ(unit->GetJointClass()->ServerVersion, after.version);

    documents::TProjectFile copy;
    const QString copyPath = tmp.filePath(QStringLiteral("副本.yss"));
    ASSERT_TRUE(QFile::copy(path, copyPath));
    ASSERT_TRUE(copy.Loadfromfile(copyPath));
    QString message;
    ASSERT_TRUE(ApplyNodePackage(copy.StructRoot()->GetStructNodes(0), packageOf(sent), message))
        << message.toStdString();
    EXPECT_EQ(copy.StructRoot()->GetStructNodes(0)->View->Name, QStringLiteral("提交改名"));
}

TEST_F(CoopSubmitTest, TheRootGoesFirstLaidOutLikeAProjectFile) {
    const QString path = uploaded(QStringLiteral("根"));
    const CloudProject p = service.projects().last();
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    project.StructRoot()->View->Name = QStringLiteral("新根名");
    project.StructRoot()->GetJointClass()->Changed = true;
    project.StructRoot()->GetStructNodes(1)->GetJointClass()->Changed = true;
    project.AttachFileList->Changed = false;
    TCoopProjectSubmit submit(&project, path);
    submit.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    submit.FillTree();
    submit.Run();
    EXPECT_TRUE(submit.Closes);
    const CloudProject after = *service.find(p.id);
    ASSERT_EQ(after.submits.size(), 2);
    EXPECT_EQ(after.submits[0].nodeId, project.StructRoot()->GetJointClass()->NodeGUID);
    const QStringList names = namesOf(after.submits[0]);
    for (const char* n : {"0/0/a", "0/0/b", "0/0/h", "0/0/m", "0/0/o", "0/0/r", "0/0/x", "0/0/ch", "0/0/fee",
                          "1/0/self", "1/0/c"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(n))) << n << " in " << names.join(' ').toStdString();
    // The attachments travel only after their list changed.
    for (const QString& n : names)
        EXPECT_FALSE(n.startsWith(QStringLiteral("1/-1/"))) << n.toStdString();
}

TEST_F(CoopSubmitTest, AnotherUsersSubmitEndsTheRunWithItsMessage) {
    const QString path = uploaded(QStringLiteral("忙"));
    const CloudProject p = service.projects().last();
    service.setSubmitBeginReply(QStringLiteral("13"));
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    project.StructRoot()->GetStructNodes(0)->GetJointClass()->Changed = true;
    TCoopProjectSubmit submit(&project, path);
    submit.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    submit.FillTree();
    submit.Run();
    EXPECT_TRUE(messageTexts().contains(QStringLiteral("有用户在提交Tesmor云内容，请稍后提交...")));
    EXPECT_TRUE(service.find(p.id)->submits.isEmpty());
    EXPECT_TRUE(project.StructRoot()->GetStructNodes(0)->GetJointClass()->Changed);
    EXPECT_FALSE(submit.Closes);
}

TEST_F(CoopSubmitTest, NothingCheckedIsTold) {
    const QString path = uploaded(QStringLiteral("空"));
    const CloudProject p = service.projects().last();
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    TCoopProjectSubmit submit(&project, path);
    submit.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    submit.FillTree();
    submit.Run();
    EXPECT_EQ(messageTexts(), QStringList{QStringLiteral("请选择要提交的内容")});
}

TEST_F(CoopSubmitTest, ANewUnitMakesAStructureSubmitWithoutRecordsAndGivesItOne) {
    const QString path = uploaded(QStringLiteral("结构"));
    const CloudProject p = service.projects().last();
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    model::TStructNode* added = project.StructRoot()->AddStructNode(model::saUnit);
    ASSERT_TRUE(added);
    added->View->Name = QStringLiteral("新单位");
    TCoopProjectSubmit submit(&project, path);
    submit.RightsText = CoopGetUserProjectPower(p.id, QStringLiteral("zhang"));
    submit.FillTree();
    ASSERT_EQ(submit.Rows.size(), 4);
    EXPECT_EQ(submit.Rows[3].Rights, QStringLiteral("新增节点"));
    EXPECT_TRUE(project.CloudStructureChanged);
    submit.Run();
    EXPECT_TRUE(messages.empty()) << messageTexts().join('\n').toStdString();
    EXPECT_TRUE(submit.Accepted);
    EXPECT_FALSE(project.CloudStructureChanged);
    ASSERT_EQ(service.find(p.id)->structureSubmits, 1);

    const QStringList lines = service.structureLines().last();
    const QStringList header = lines.first().split(QStringLiteral("@*@"));
    EXPECT_EQ(header, (QStringList{QStringLiteral("36"), QStringLiteral("zhang"),
                                   project.StructRoot()->GetJointClass()->JointText, p.id,
                                   QStringLiteral("3")}));  // rows counted from 0
    const model::TJointClass* nj = added->GetJointClass();
    ASSERT_TRUE(nj);
    EXPECT_EQ(nj->ServerVersion, 1);
    EXPECT_EQ(nj->ProjectKey, p.id);
    EXPECT_EQ(nj->SubmitUser, QStringLiteral("zhang"));
    int newStreams = 0;
    bool unitLine = false;
    for (const QString& line : lines.mid(1)) {
        const QStringList f = line.split(QStringLiteral("@*@"));
        EXPECT_NE(f.value(4), QStringLiteral("j"));
        if (f.value(1) == QLatin1String("0") && f.value(2) == nj->NodeGUID) {
            unitLine = true;
            EXPECT_EQ(f.value(4), QStringLiteral("u3"));
            EXPECT_EQ(f.value(7), QStringLiteral("0"));
        }
        if (f.value(1) == QLatin1String("1") && f.value(3) == nj->NodeGUID) {
            ++newStreams;
            EXPECT_EQ(f.value(6), QStringLiteral("1"));
        }
    }
    EXPECT_TRUE(unitLine);
    EXPECT_GT(newStreams, 0);
    // The known nodes keep their ids and count one version on.
    EXPECT_EQ(project.StructRoot()->GetJointClass()->ServerVersion, 2);
}

TEST_F(CoopSubmitTest, TheDialogShowsTheRowsAndSubmitsTheCheckedOnes) {
    const QString path = uploaded(QStringLiteral("窗口"));
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    project.StructRoot()->GetStructNodes(0)->GetJointClass()->Changed = true;
    app::SetDialogAnswerer([](QDialog* dlg) {
        auto* d = qobject_cast<TCoopSubmitfromSrvDlg*>(dlg);
        if (!d)
            return int(QDialog::Rejected);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("提交到Tesmor云服务器"));
        EXPECT_TRUE(d->btnSubmit->isEnabled());
        QTreeWidgetItem* unit = d->lstStruct->topLevelItem(0)->child(0);
        EXPECT_EQ(unit->checkState(0), Qt::Checked);
        d->btnSubmit->click();
        return d->result();
    });
    EXPECT_FALSE(ShowCoopSubmitfromSrvDlg(&project, path));
    EXPECT_EQ(service.projects().last().submits.size(), 1);
    EXPECT_FALSE(project.StructRoot()->GetStructNodes(0)->GetJointClass()->Changed);
}

TEST_F(CoopSubmitTest, TheAssignmentDropDownOffersTheOtherUsersAndSendsTheChosenOne) {
    const QString path = uploaded(QStringLiteral("指派"));
    documents::TProjectFile project;
    ASSERT_TRUE(project.Loadfromfile(path));
    model::TStructNode* unit = project.StructRoot()->GetStructNodes(0);
    unit->GetJointClass()->Changed = true;
    QStringList offered;
    app::SetDialogAnswerer([&](QDialog* dlg) {
        auto* d = qobject_cast<TCoopSubmitfromSrvDlg*>(dlg);
        if (!d)
            return int(QDialog::Rejected);
        EXPECT_EQ(d->lstStruct->headerItem()->text(5), QStringLiteral("编制指派"));
        QTreeWidgetItem* row = d->lstStruct->topLevelItem(0)->child(0);
        auto* assign = qobject_cast<QComboBox*>(d->lstStruct->itemWidget(row, 5));
        if (!assign)
            return int(QDialog::Rejected);
        for (int i = 0; i < assign->count(); ++i)
            offered << assign->itemText(i);
        assign->setCurrentIndex(assign->findText(QStringLiteral("李四")));
        d->btnSubmit->click();
        return d->result();
    });
    ShowCoopSubmitfromSrvDlg(&project, path);
    // The signed-in user is not offered; the choice goes out as the user's login name.
    EXPECT_EQ(offered, (QStringList{QString(), QStringLiteral("李四")}));
    const QList<qv::testing::SubmittedNode> submits = service.projects().last().submits;
    ASSERT_EQ(submits.size(), 1);
    EXPECT_EQ(submits.first().nodeId, unit->GetJointClass()->NodeGUID);
    EXPECT_EQ(submits.first().assignee, QStringLiteral("li"));
    EXPECT_EQ(unit->GetJointClass()->Editor.User, QStringLiteral("li"));
}
