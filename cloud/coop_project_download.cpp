// A whole cloud project downloaded into a new compound file from its structure description.

#include "app/windows/message_boxes.h"
#include "app/windows/progress_form.h"
#include "app/system/settings_xml.h"
#include "app/system/user_class.h"
#include "cloud/cloud_file_store.h"
#include "cloud/coop_account.h"
#include "cloud/coop_file_build.h"
#include "cloud/coop_project_requests.h"
#include "cloud/coop_protocol.h"
#include "model/structure/joint_class.h"
#include "platform/storage/compound_file.h"
#include "platform/text/codepage.h"

#include <QBuffer>
#include <QRegularExpression>

#include <stdexcept>

namespace qv::cloud {

namespace {

// A structure description nests storages of one project: deeper or larger trees are no
// description of ours.
constexpr int kMaxDepth = 64;
constexpr int kMaxElements = 200000;

class TStructureBuild {
public:
    TStructureBuild(const app::TXmlElement& log, const QString& loginName, const QString& spaceId)
        : fLog(log), fLoginName(loginName), fSpaceId(spaceId) {
        fCreatorLogin = log.Attr(QStringLiteral("createLoginname"));
        fCreatorName = log.Attr(QStringLiteral("createusername"));
        fProjectId = log.Attr(QStringLiteral("buf_guid"));
    }

    bool Build(cfb::Storage* storage, const app::TXmlElement& element, int depth) {
        if (depth > kMaxDepth) return false;
        for (int i = 0; i < element.ChildCount(); ++i) {
            const app::TXmlElement& child = *element.Child(i);
            if (++fVisited > kMaxElements) return false;
            app::UpdateProgress(fVisited);
            const QString name = child.Attr(QStringLiteral("bfn_code"));
            const int style = ReadCoopInt(child.Attr(QStringLiteral("bfn_style")), -1);
            if (style != 0 && style != 1) continue;
            // Names from the server become element names only when the format allows them.
            if (!cfb::IsValidElementName(name)) return false;
            if (style == 0) {
                if (!BuildStorage(storage, child, name, depth)) return false;
            } else {
                const QString key = child.Attr(QStringLiteral("filename"));
                QByteArray bytes;
                QBuffer buffer(&bytes);
                buffer.open(QIODevice::WriteOnly);
                if (!IsPlainStoreKey(key) || !StoreDownloadFile(key, &buffer, 0)) return false;
                if (!storage->writeStream(name, bytes)) return false;
            }
        }
        return true;
    }

private:
    static bool bearsRecord(const QString& name) {
        static const QRegularExpression unit(QStringLiteral("^u[0-9]+$"));
        return name == QLatin1String("root") || unit.match(name).hasMatch();
    }

    const app::TXmlElement* logNode(const QString& nodeId) const {
        for (int i = 0; i < fLog.ChildCount(); ++i) {
            const app::TXmlElement* e = fLog.Child(i);
            if (e->Name() == QLatin1String("node") && e->Attr(QStringLiteral("bfn_nodeguid")) == nodeId) return e;
        }
        return nullptr;
    }

    static void readUser(const app::TXmlElement& e, model::TJointUser& user) {
        user.User = e.Attr(QStringLiteral("bfn_user"));
        user.UserName = e.Attr(QStringLiteral("buu_username"));
        user.Success = ReadCoopBool(e.Attr(QStringLiteral("bfp_success"), QStringLiteral("0")));
        user.SuccessDate = e.Attr(QStringLiteral("bfp_successdate"));
    }

    bool BuildStorage(cfb::Storage* parent, const app::TXmlElement& element, const QString& name, int depth) {
        if (!bearsRecord(name)) {
            cfb::Storage* sub = parent->createStorage(name);
            return sub && Build(sub, element, depth + 1);
        }
        const QString nodeId = element.Attr(QStringLiteral("bfn_nodeguid"));
        const app::TXmlElement* entry = logNode(nodeId);
        // A node without an entry in the log is left out with everything below it.
        if (!entry) return true;
        cfb::Storage* sub = parent->createStorage(name);
        if (!sub) return false;
        model::TJointClass record;
        // The creator fills the first user record; the node's editor replaces it below.
        record.Editor.User = fCreatorLogin;
        record.Editor.UserName = fCreatorName;
        record.NodeGUID = nodeId;
        record.ServerVersion = ReadCoopInt(element.Attr(QStringLiteral("bfn_version")), 0);
        record.SubmitUser = fLoginName;
        record.ProjectKey = fProjectId;
        record.JointText = fSpaceId;
        bool canRead = false;
        for (int i = 0; i < entry->ChildCount(); ++i) {
            const app::TXmlElement* e = entry->Child(i);
            if (e->Name() == QLatin1String("editor")) {
                readUser(*e, record.Editor);
            } else if (e->Name() == QLatin1String("viewor")) {
                readUser(*e, *record.AddUser());
                if (e->Attr(QStringLiteral("bfn_user")).compare(fLoginName, Qt::CaseInsensitive) == 0)
                    canRead = true;
            }
        }
        int powers = canRead ? model::jpRead : 0;
        if (record.Editor.User.compare(fLoginName, Qt::CaseInsensitive) == 0)
            powers = model::jpEdit;
        else if (fCreatorLogin == fLoginName && !canRead)
            powers = model::jpRead;
        record.SetPowers(powers);
        QByteArray bytes;
        QBuffer stream(&bytes);
        stream.open(QIODevice::WriteOnly);
        if (!record.SaveToStream(&stream) || !sub->writeStream(QStringLiteral("j"), bytes)) return false;
        return Build(sub, element, depth + 1);
    }

    const app::TXmlElement& fLog;
    QString fLoginName, fSpaceId, fCreatorLogin, fCreatorName, fProjectId;
    int fVisited = 0;
};

}  // namespace

bool CoopDownloadProjectStructure(const QString& targetPath, const QString& structKey, QIODevice* logAndJoint) {
    if (targetPath.trimmed().isEmpty() || structKey.trimmed().isEmpty() || !logAndJoint) return false;
    const app::TUserClass* user = CoopUser();
    if (!user) return false;
    const TCoopAccount account = ReadCoopAccount(*user);
    try {
        bool created = false;
        bool told = false;
        // Built at a temporary name beside the target; the target is replaced only when complete.
        const bool ok = BuildCompoundFileBeside(targetPath, [&](cfb::Storage* rootStorage) {
            QByteArray structure;
            QBuffer structureStream(&structure);
            structureStream.open(QIODevice::WriteOnly);
            if (!IsPlainStoreKey(structKey) || !StoreDownloadFile(structKey, &structureStream, 0)) {
                app::ShowError(QStringLiteral("下载工程结构失败"));
                told = true;
                return false;
            }
            const QString spaceId = account.JointWorkGroupId.isEmpty() ? user->JointLoginName : account.JointWorkGroupId;
            logAndJoint->seek(0);
            const std::unique_ptr<app::TXmlElement> root = app::ParseXml(text::fromCp936(structure));
            const std::unique_ptr<app::TXmlElement> log = app::ParseXml(text::fromCp936(logAndJoint->readAll()));
            if (!root || !log) {
                app::ShowError(QStringLiteral("文件下载失败"));
                told = true;
                return false;
            }
            app::ShowWaitForm(QStringLiteral("正在下载文件"), ReadCoopInt(root->Attr(QStringLiteral("rowcount")), 0));
            TStructureBuild build(*log, user->JointLoginName, spaceId);
            const bool built = build.Build(rootStorage, *root, 0);
            app::HideWaitForm();
            return built;
        }, &created);
        if (!created)
            app::ShowInfo(QStringLiteral("创建文件失败"));
        else if (!ok && !told)
            app::ShowError(QStringLiteral("文件下载失败"));
        return ok;
    } catch (const std::exception& e) {
        app::HideWaitForm();
        app::ShowError(QString::fromUtf8(e.what()));
        return false;
    }
}

}  // namespace qv::cloud
