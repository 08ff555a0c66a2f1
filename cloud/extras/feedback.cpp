/*
 * Checks a feedback form, builds its JSON and uploads its attachment, without any window. The
 * functions share no state; feedbackId is the link, as it goes into fb_guid and names the stored
 * file, so a caller must pass the same id to BuildFeedbackJson and UploadAttachment.
 */
#include "cloud/extras/feedback.h"

#include "cloud/cloud_file_store.h"
#include "cloud/coop_session.h"
#include "platform/text/json_writer.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace qv::cloud {

// The first failing field wins, in the order remark, name, phone, mail; the other fields are not
// checked. Trimming serves the tests alone, as the JSON takes the text as typed.
TFeedbackCheck CheckInput(const TFeedbackInput& input) {
    if (input.Remark.trimmed().isEmpty())
        return {TFeedbackCheck::Remark, QStringLiteral("提议描述不能为空")};
    if (input.Name.trimmed().isEmpty())
        return {TFeedbackCheck::Name, QStringLiteral("姓名不能为空")};
    const QString phone = input.Phone.trimmed();
    if (phone.isEmpty())
        return {TFeedbackCheck::Phone, QString()};
    // Searched anywhere in the text, as the service's own form does.
    static const QRegularExpression phoneRe(QStringLiteral("(^(\\d{3,4}-)?\\d{7,8})$|(13[0-9]{9})"));
    // Only the landline form is anchored at both ends: 021-1234567 must be the whole text, while
    // 13 followed by nine digits may stand inside a longer one.
    if (!phoneRe.match(phone).hasMatch())
        return {TFeedbackCheck::Phone, QStringLiteral("联系电话格式不正确")};
    const QString mail = input.EMail.trimmed();
    if (mail.isEmpty())
        return {TFeedbackCheck::EMail, QStringLiteral("电子邮箱不能为空")};
    static const QRegularExpression mailRe(QStringLiteral("\\w+([-+.]\\w+)*@\\w+([-.]\\w+)*\\.\\w+([-.]\\w+)*"));
    if (!mailRe.match(mail).hasMatch())
        return {TFeedbackCheck::EMail, QStringLiteral("电子邮箱格式不正确")};
    return {};
}

QString BuildFeedbackJson(const TFeedbackInput& input, const QString& feedbackId, const QString& loginName,
                          const QString& today) {
    text::TJsonWriter w;
    w.BeginObject();
    w.Add(u"userid", loginName);
    w.BeginArray(u"data");
    w.BeginObject();
    w.Add(u"fb_guid", feedbackId);
    // The indexes count from 0 and the values sent from 1, so index 0 goes out as 1.
    w.AddNumber(u"fb_type", QString::number(input.TypeIndex + 1));
    w.AddNumber(u"fb_cptype", QString::number(input.ProductIndex + 1));
    w.Add(u"fb_content", input.Remark);
    w.Add(u"fb_name", input.AttachFile.isEmpty() ? QString() : QFileInfo(input.AttachFile).fileName());
    w.Add(u"fb_username", input.Name);
    w.Add(u"fb_phone", input.Phone);
    w.Add(u"fb_unitname", input.Company);
    w.Add(u"fb_address", input.Address);
    w.Add(u"buu_loginname", loginName);
    w.Add(u"fb_startdate", today);
    w.Add(u"fb_email", input.EMail);
    w.EndObject();
    w.EndArray();
    w.EndObject();
    return w.Text();
}

TAttachUpload UploadAttachment(const QString& path, const QString& feedbackId) {
    QFile file(path);
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly))
        return TAttachUpload::auFailed;
    // A file of exactly 2097152 bytes still passes.
    if (file.size() > FeedbackAttachLimit)
        return TAttachUpload::auTooLarge;
    // suffix() takes what follows the last dot: a.tar.gz gives the id plus .gz, and a name without
    // a dot gives the id alone.
    const QString suffix = QFileInfo(path).suffix();
    const QString key = feedbackId + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
    // The key is a store name: an extension with other characters is not sent.
    if (!IsPlainStoreKey(key))
        return TAttachUpload::auFailed;
    QString md5;
    try {
        return StoreUploadFile(key, &file, md5, 2) ? TAttachUpload::auUploaded : TAttachUpload::auFailed;
    } catch (const ECoopError&) {
        return TAttachUpload::auFailed;
    }
}

}  // namespace qv::cloud
