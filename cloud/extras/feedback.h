#pragma once
// The feedback of "反馈建议" without its window: the input check, the JSON the web service
// reads by key order, and the attachment's upload to the file store.

#include <QString>

namespace qv::cloud {

struct TFeedbackInput {
    int TypeIndex = 0;     // "产品建议" ... "表扬投诉"
    int ProductIndex = 0;  // "计价" ... "其它"
    QString Remark;
    QString Name;
    QString Phone;
    QString EMail;
    QString Company;
    QString Address;
    QString AttachFile;
};

// The control that failed the check and its message; Field None when the input passes.
struct TFeedbackCheck {
    enum TField { None, Remark, Name, Phone, EMail } Field = None;
    QString Message;  // empty for an empty phone (the focus alone tells)
};
TFeedbackCheck CheckInput(const TFeedbackInput& input);

// {"userid": login, "data": [{"fb_guid", "fb_type", ..., "fb_email"}]} in that key order.
QString BuildFeedbackJson(const TFeedbackInput& input, const QString& feedbackId, const QString& loginName,
                          const QString& today);

inline constexpr qint64 FeedbackAttachLimit = 2097152;

enum class TAttachUpload { auUploaded, auTooLarge, auFailed };
// Stores the attachment under the feedback id and the file's extension (bucket kind 2).
TAttachUpload UploadAttachment(const QString& path, const QString& feedbackId);

}  // namespace qv::cloud
