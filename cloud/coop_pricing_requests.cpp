#include "cloud/coop_pricing_requests.h"

#include "app/windows/message_boxes.h"
#include "app/grid/tree_list_rows.h"
#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"
#include "model/nodes/object_node.h"

#include <QBuffer>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace qv::cloud {

namespace {

const QString kTimedOut = QStringLiteral("连接超时");

// A priced bill with its norm items and resources: a few MiB at most.
constexpr qint64 kMaxBillBlock = qint64(32) << 20;

// Steps after the request: the status, the counted block with its MD5 line, the node loaded.
bool receiveBill(TCoopConnection& c, model::TObjectNode& bill) {
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    try {
        if (!CoopStatusOkText(c.ReadWholeLine())) return false;
        const qint64 count = ReadCoopInt(c.ReadWholeLine(), 0);
        const QString md5 = c.ReadWholeLine();
        if (count < 0 || count > kMaxBillBlock) return false;
        QByteArray block = c.ReadBlock(count);
        // The MD5 line is compared exactly: upper-case hexadecimal.
        if (CoopMD5(block) != md5) {
            app::ShowWarning(QStringLiteral("文件MD5码不一致"));
            return false;
        }
        // The node changes only by a successful load: its old form is kept to put it back.
        QByteArray saved;
        QBuffer savedStream(&saved);
        savedStream.open(QIODevice::WriteOnly);
        const bool kept = bill.SaveToStream(&savedStream, model::CurrentFileVersion);
        QBuffer stream(&block);
        stream.open(QIODevice::ReadOnly);
        bool loaded = false;
        try {
            loaded = bill.LoadfromStream(&stream);
        } catch (...) {
            loaded = false;
        }
        if (!loaded && kept) {
            savedStream.close();
            savedStream.open(QIODevice::ReadOnly);
            bill.LoadfromStream(&savedStream);
        }
        return loaded;
    } catch (const ECoopReplyError&) {
        return false;
    }
}

}  // namespace

bool CoopBatchBillGroupPrice(const QString& projectId, const QString& billJson, model::TObjectNode& bill,
                             double similarity, int libraryFlag, const QString& workGroupId) {
    const app::TUserClass* user = CoopUser();
    if (!user) return false;
    const TCoopAccount account = ReadCoopAccount(*user);
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[Batchbillgroupprice]"));
    QStringList fields{user->JointLoginName};
    if (account.JointUserKind == 1) fields << account.JointOrgId;
    else if (account.JointUserKind == 2) fields << CoopWorkGroupField(workGroupId);
    fields << projectId << billJson << QString::number(libraryFlag) << CoopFloatText(similarity);
    c.SendFieldsLineForm(fields);
    return receiveBill(c, bill);
}

bool CoopGetBillNodeFromFile(const QString& text1, const QString& text2, const QString& text3,
                             const QString& text4, model::TObjectNode& bill) {
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[getbillnodefromfile]"));
    c.SendLine(QString::number(CoopProtocolVersion));
    c.SendLine(text1);
    c.SendJoinedLine({text2, text4});
    c.SendLine(text3);
    return receiveBill(c, bill);
}

bool CoopSearchMaterials(QList<QStringList>& rows, const QString& searchText, const QString& category,
                         int topLevel) {
    rows.clear();
    const app::TUserClass* user = CoopUser();
    const TCoopAccount account = user ? ReadCoopAccount(*user) : TCoopAccount();
    TCoopConnection c;
    ConnectToJointHost(c);
    c.SendCommand(QStringLiteral("[platsearchmateria]"));
    c.SendFieldsJoined({searchText, category, QString::number(topLevel ? 1 : 0),
                        QString::number(account.JointTableIndex)});
    if (!c.WaitReply(CoopReplyTimeout)) {
        app::ShowWarning(kTimedOut);
        return false;
    }
    QString line;
    try {
        line = c.ReadWholeLine();
    } catch (const ECoopReplyError&) {
        return false;
    }
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) return false;
    const QJsonObject reply = document.object();
    if (reply.value(QStringLiteral("success")).toInt() != 1) {
        app::ShowError(reply.value(QStringLiteral("msg")).toString());
        return false;
    }
    const QJsonArray data = reply.value(QStringLiteral("data")).toArray();
    int number = 0;
    for (qsizetype i = data.size() - 1; i >= 0; --i) {
        const QJsonObject item = data.at(i).toObject();
        const auto text = [&](const char* key) { return item.value(QLatin1String(key)).toVariant().toString(); };
        QString date = text("inquirydate");
        if (!date.isEmpty()) {
            QDateTime when = QDateTime::fromString(date, Qt::ISODate);
            if (!when.isValid()) when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
            if (!when.isValid()) when = QDateTime::fromString(date, QStringLiteral("yyyy-MM-dd"));
            date = when.isValid() ? when.toString(QStringLiteral("yyyy-MM-dd")) : QString();
        }
        rows.append({QString::number(++number), text("name"), text("spec"), text("unit"), text("price"), date,
                     item.contains(QStringLiteral("projectname")) ? text("projectname") : QString(),
                     text("makein"), text("place"), text("supplier")});
    }
    return true;
}

void FillTreeListRows(app::TTreeListRows& target, const QList<QStringList>& rows) {
    target.BeginUpdate();
    target.Clear();
    for (const QStringList& row : rows) target.Add(0, row);
    target.EndUpdate();
}

}  // namespace qv::cloud
