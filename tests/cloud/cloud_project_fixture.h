/*
 * Wires a cloud test so that uploads and downloads run entirely against in-process doubles. SetUp
 * points the system settings at the object store and the server, signs a user in, and gives the
 * project service hooks that read and write the same store the client uses. Tests then either push
 * a real project through the upload walk or build project values and list rows by hand. Derived
 * fixtures must run this SetUp before they sign in again or upload.
 */
#pragma once
// A signed-in cloud test against the in-memory cloud-project service and the object store
// double: projects uploaded through the real walk, node records as the service hands them out.

#include "cloud/coop_account.h"
#include "cloud/projects/coop_project_list.h"
#include "cloud/projects/coop_upload_walk.h"
#include "cloud_fixture.h"
#include "documents/files/project_file.h"
#include "documents/files/version.h"
#include "model/structure/joint_class.h"
#include "tests/support/coop_server/cloud_project_service.h"
#include "tests/support/fixture_project/fixture_project.h"
#include "tests/support/object_store/object_test_store.h"

#include <QBuffer>

namespace qv::cloud::test {

using qv::testing::CloudProject;

class CloudProjectTest : public CloudTest {
protected:
    void SetUp() override {
        CloudTest::SetUp();
        test_support::RegisterClassesOnce();
        system->FOssEndpoint = store.endpoint();
        // The same pair the store member is constructed with; change both together.
        system->FOssAccessKeyId = QStringLiteral("K");
        system->FOssAccessKeySecret = QStringLiteral("S");
        system->FJointHost = server.host();
        system->FJointPort = server.port();
        QDir().mkpath(system->GetTempDir());
        signIn(0);
        service.FetchObject = [this](const QString& key) { return store.object(QStringLiteral("yolv"), key); };
        service.PutObject = [this](const QString& key, const QByteArray& b) { store.putObject(QStringLiteral("yolv"), key, b); };
        // Builds the node record from the service's own project and element, so its key, version
        // and user agree with what was uploaded.
        service.RecordFor = [](const CloudProject& p, const qv::testing::UploadedElement& e) {
            model::TJointClass j;
            j.NodeGUID = e.id;
            j.ProjectKey = p.id;
            j.ServerVersion = p.version;
            j.SubmitUser = p.login;
            j.SetPowers(model::jpEdit);
            QByteArray bytes;
            QBuffer b(&bytes);
            b.open(QIODevice::WriteOnly);
            j.SaveToStream(&b);
            return bytes;
        };
        server.setDefaultHandler(service.handler());
    }
    // Can be called again mid-test to switch the user kind: the account is read, changed and
    // written back, so fields not set here keep their values.
    void signIn(int kind) {
        user().JointLoginName = QStringLiteral("zhang");
        TCoopAccount a = ReadCoopAccount(user());
        a.JointUserId = QStringLiteral("ID-1");
        a.JointStoreKind = 2;
        a.JointUserKind = kind;
        WriteCoopAccount(user(), a);
    }
    // Uploads a small project through the real walk; the service's copy.
    CloudProject upload(const QString& name) {
        const QString path = tmp.filePath(name + QStringLiteral(".yss"));
        documents::TProjectFile file;
        test_support::BuildSmallProject(file);
        // EXPECT rather than ASSERT, since GoogleTest's fatal assertions need a function returning
        // void.
        EXPECT_TRUE(file.Savetofile(path));
        QString stamped;
        EXPECT_TRUE(RunCoopUpload(nullptr, path, name, QString(), QString(), stamped));
        // Drops messages from the upload so that a test sees just those of its own steps.
        messages.clear();
        const QList<CloudProject> all = service.projects();
        return all.isEmpty() ? CloudProject{} : all.last();
    }
    static CloudProject listedProject(int i) {
        CloudProject p;
        // Pads to two digits: 3 gives "P-03", 100 gives "P-100".
        p.id = QStringLiteral("P-%1").arg(i, 2, 10, QLatin1Char('0'));
        p.login = QStringLiteral("zhang");
        p.name = QStringLiteral("工程%1").arg(i);
        // Equals the JointUserId that signIn writes, so the signed-in user is the manager.
        p.manager = QStringLiteral("ID-1");
        p.complete = true;
        return p;
    }
    static TJoinProject rowOf(const CloudProject& p) {
        TJoinProject r;
        r.ProjectId = p.id;
        r.Name = p.name;
        r.Manager = p.manager;
        r.ModifyVersion = QString::number(p.version);
        return r;
    }
    static int cloudVersionOf(const QString& path) {
        documents::TVersion v;
        // -1 means the file could not be loaded.
        return v.LoadfromStroageFile(path) ? v.CloudVersion : -1;
    }

    qv::testing::CloudProjectService service;
    qv::testing::ObjectTestStore store{QStringLiteral("K"), QStringLiteral("S")};
};


}  // namespace qv::cloud::test
