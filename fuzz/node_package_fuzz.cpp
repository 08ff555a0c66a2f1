// Node packages that the collaboration server hands out: the download read from a real
// connection on 127.0.0.1, the record and the tree into a temporary compound file (objects of
// the store never reached: the run has no file store), and a package file merged into a small project, as the whole project's
// package or as the first unit's. The first byte chooses. A merge is all or nothing: a
// refused package leaves the project as it was.

#include "cloud/coop_node_package.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "documents/files/base_file.h"
#include "documents/files/project_file.h"
#include "fuzz/cloud_support.h"
#include "fuzz/reply_server.h"
#include "model/storage/attach_file_list.h"
#include "model/structure/joint_class.h"
#include "model/structure/struct_node.h"
#include "model/structure/struct_root.h"
#include "platform/storage/compound_file.h"
#include "tests/support/fixture_project/fixture_project.h"

#include <QBuffer>
#include <QFile>

#include <cstdlib>

using namespace qv;

namespace {

// What a merge may change, as texts: every line's code, the areas, page counts and
// attachments.
QStringList Fingerprint(documents::TProjectFile& AProject)
{
    model::TStructRoot* root = AProject.StructRoot();
    QStringList out = test_support::LineCodes(root);
    out << QString::number(root->BuildArea) << QString::number(AProject.AttachFileList->GetCount());
    for (int i = 0; i < root->GetStructCount(); ++i) {
        model::TStructNode* unit = root->GetStructNodes(i);
        out << QString::number(unit->BuildArea) << QString::number(unit->GetSheetCount());
        if (model::TJointClass* joint = unit->GetJointClass()) out << QString::number(joint->ServerVersion);
    }
    return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > (1 << 20)) return 0;
    static qv::fuzz::TReplyServer server;
    app::TClientSystem& system = qv::fuzz::CloudSystem();
    documents::RegisterDocumentClasses();
    system.FJointHost = QStringLiteral("127.0.0.1");
    system.FJointPort = server.Port();
    const QByteArray body = qv::fuzz::Bytes(data + 1, size - 1);
    static const QString path = qv::fuzz::ScratchPath(QStringLiteral("package.pkg"));
    if (data[0] % 3 == 0) {
        // The download of a node's package: the server's version, the record and its MD5,
        // then the tree.
        server.SetReply(body);
        model::TStructNode node;
        model::TJointClass* joint = node.CreateJointClass();
        joint->ProjectKey = QStringLiteral("P-1");
        joint->NodeGUID = QStringLiteral("N-1");
        joint->ServerVersion = 2;
        QString status, fileName;
        QByteArray record;
        bool ok = false;
        try {
            cloud::TCoopConnection connection;
            connection.Connect(QStringLiteral("127.0.0.1"), server.Port());
            ok = cloud::DownloadNodePackage(&node, connection, status, fileName, record);
        } catch (const std::exception&) {
            // A connection cut short, or an object with no store to fetch it from.
        }
        if (!ok && (!fileName.isEmpty() || !record.isEmpty())) std::abort();
        if (ok) {
            // The record kept for the merge reads, and the package file is there.
            model::TJointClass received;
            QBuffer buffer(&record);
            buffer.open(QIODevice::ReadOnly);
            if (!received.LoadFromStream(&buffer) || !QFile::exists(fileName)) std::abort();
            QFile::remove(fileName);
        }
        if (joint->ServerVersion != 2) std::abort();  // the node keeps its own record
        return 0;
    }
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        f.write(body);
    }
    documents::TProjectFile project;
    test_support::BuildSmallProject(project);
    model::TStructNode* unit = project.StructRoot()->GetStructNodes(0);
    model::TJointClass* joint = unit->CreateJointClass();
    joint->ProjectKey = QStringLiteral("P-1");
    joint->NodeGUID = QStringLiteral("N-U1");
    joint->ServerVersion = 1;
    // The server's answer to the question of the project's data version.
    server.SetReply("0\r\n" + QByteArray::number(project.FormatVersion()) + "\r\n");
    const QStringList before = Fingerprint(project);
    QString message;
    bool merged = false;
    try {
        merged = data[0] % 3 == 1 ? cloud::ApplyRootPackage(project.StructRoot(), path, message)
                                  : cloud::ApplyNodePackage(unit, path, message);
    } catch (const std::exception&) {
        std::abort();  // a merge answers with its message, never with an exception
    }
    if (!merged && (message.isEmpty() || Fingerprint(project) != before)) std::abort();
    QFile::remove(path);
    return 0;
}
