#include "cloud/cloud_web_api.h"

#include "app/system/client_system.h"
#include "app/system/user_class.h"
#include "cloud/coop_account.h"
#include "platform/inet/http_request.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace qv::cloud {

namespace {

constexpr int kWebTimeoutSeconds = 10;

QString md5Hex(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

bool postToService(const QString& host, const QString& path, const QStringList& fields, QString& response) {
    if (!IsValidWebHost(host)) return false;
    long status = 0;
    QString reply;
    if (!HttpPostForm(QStringLiteral("http://") + host + path, fields, reply, kWebTimeoutSeconds, &status))
        return false;
    if (status >= 400) return false;
    response = reply;
    return true;
}

}  // namespace

QString JoinPostFields(const QStringList& lines) {
    if (lines.isEmpty()) return QString();
    if (lines.size() < 2) return lines.first().trimmed();
    QString text;
    for (const QString& line : lines) text += line + QLatin1Char('&');
    // Trimmed of blanks and control characters at both ends.
    qsizetype from = 0, to = text.size();
    while (from < to && text.at(from).unicode() <= 0x20) ++from;
    while (to > from && text.at(to - 1).unicode() <= 0x20) --to;
    return text.mid(from, to - from);
}

QString FormField(const QString& name, const QString& value, bool utf8) {
    const QByteArray bytes = utf8 ? value.toUtf8() : text::toCp936(value);
    return name + QLatin1Char('=') + QString::fromLatin1(bytes.toPercentEncoding());
}

bool HttpPostForm(const QString& url, const QStringList& fields, QString& response, int timeoutSeconds,
                  long* status) {
    inet::THttpRequest request;
    request.method = "POST";
    request.url = url;
    request.body = JoinPostFields(fields).toLatin1();
    request.headers = {"Content-Type: application/x-www-form-urlencoded"};
    request.timeoutSeconds = timeoutSeconds;
    request.maxRedirects = 0;
    // Replies are JSON records of the service: a few MiB at most.
    request.maxReplyBytes = qint64(4) << 20;
    QByteArray reply;
    const inet::THttpResult result = inet::HttpRequest(request, &reply);
    if (!result.completed) return false;
    if (status) *status = result.status;
    response = QString::fromUtf8(reply);
    return true;
}

bool IsValidWebHost(const QString& host) {
    static const QRegularExpression form(QStringLiteral(
        "^(\\[[0-9A-Fa-f:.]+\\]|[A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(:[0-9]{1,5})?$"));
    if (!form.match(host).hasMatch()) return false;
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    if (colon > 0 && !host.endsWith(QLatin1Char(']'))) {
        const int port = host.mid(colon + 1).toInt();
        if (port < 1 || port > 65535) return false;
    }
    return true;
}

QString CloudWebHost() {
    const app::TClientSystem* system = CoopSystem();
    return system ? system->FCloudWebHost : QString();
}

QString CloudLikeBillHost() {
    const app::TClientSystem* system = CoopSystem();
    if (!system) return QString();
    const QString folder = system->GetEnterpriseQuotaDir();
    QFile file(folder + QStringLiteral("/yunplataddress.txt"));
    if (!folder.isEmpty() && file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.read(4096);
        if (!bytes.isEmpty()) {
            // The first line as it stands (an empty first line gives an empty host).
            QString line = text::fromCp936(bytes);
            const qsizetype end = line.indexOf(QLatin1Char('\n'));
            if (end >= 0) line.truncate(end);
            if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
            return line;
        }
    }
    return system->FCloudWebHost;
}

QString CloudRequestToken(const QDate& day, bool feedbackForm) {
    const app::TClientSystem* system = CoopSystem();
    const QString word = system ? system->FCloudTokenWord : QString();
    const double serial = rtl::EncodeDate(day.year(), day.month(), day.day());
    const QString date = feedbackForm ? rtl::DateToStr(serial) : day.toString(QStringLiteral("yyyy-MM-dd"));
    const QString digest = md5Hex(text::toCp936(word + date));
    return feedbackForm ? digest.toUpper() : digest;
}

bool CloudGetLikeBills(const QString&, const QString& billJson, const QString& workGroupId, QString& response,
                       double similarity, int libraryFlag) {
    const QJsonObject bill = QJsonDocument::fromJson(billJson.toUtf8()).object();
    const int budgetBasis = bill.contains(QStringLiteral("budgetbasis"))
                                ? bill.value(QStringLiteral("budgetbasis")).toInt() : 2;
    const int count = bill.contains(QStringLiteral("count")) ? bill.value(QStringLiteral("count")).toInt() : 10;
    const int useFussy = bill.contains(QStringLiteral("usefussy")) ? bill.value(QStringLiteral("usefussy")).toInt() : 0;
    const app::TUserClass* user = CoopUser();
    const QStringList fields{
        FormField(QStringLiteral("userid"), user ? user->JointLoginName : QString()),
        FormField(QStringLiteral("groupid"), workGroupId.size() < 36 ? QString() : workGroupId),
        FormField(QStringLiteral("budgetbasis"), QString::number(budgetBasis)),
        FormField(QStringLiteral("billcode"), bill.value(QStringLiteral("billcode")).toString()),
        FormField(QStringLiteral("indcontent"), bill.value(QStringLiteral("indcontent")).toString(), true),
        FormField(QStringLiteral("count"), QString::number(count)),
        FormField(QStringLiteral("token"), CloudRequestToken(QDate::currentDate(), false)),
        FormField(QStringLiteral("lib"), QString::number(libraryFlag)),
        FormField(QStringLiteral("similar"), rtl::FloatToStr(similarity)),
        FormField(QStringLiteral("usefussy"), QString::number(useFussy)),
    };
    return postToService(CloudLikeBillHost(), QStringLiteral("/nrvyolv_web/api/intelcost/getlikebill.action"),
                         fields, response);
}

bool CloudGetBillLimits(const QStringList& codes, QHash<QString, TNrvyunBillPriceLimit>& result) {
    const QString joined = codes.join(QLatin1Char(','));
    if (joined.isEmpty()) return false;
    QString reply;
    if (!postToService(CloudWebHost(), QStringLiteral("/nrvyolv_web/api/intelcost/getbilllimit.action"),
                       {FormField(QStringLiteral("monthnum"), QStringLiteral("6")),
                        FormField(QStringLiteral("billcodes"), joined)},
                       reply))
        return false;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(reply.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject() ||
        !document.object().value(QStringLiteral("data")).isArray())
        return false;
    QHash<QString, TNrvyunBillPriceLimit> read;
    for (const QJsonValue& value : document.object().value(QStringLiteral("data")).toArray()) {
        const QJsonObject item = value.toObject();
        const QJsonValue max = item.value(QStringLiteral("bllt_maxvalue"));
        const QJsonValue min = item.value(QStringLiteral("bllt_minvalue"));
        if (!value.isObject() || !max.isDouble() || !min.isDouble()) return false;
        TNrvyunBillPriceLimit limit;
        limit.Code = item.value(QStringLiteral("bllt_code")).toString();
        limit.Unit = item.value(QStringLiteral("bllt_unit")).toString();
        limit.Max = max.toDouble();
        limit.Min = min.toDouble();
        read.insert(limit.Code + limit.Unit, limit);
    }
    result.insert(read);
    return true;
}

bool CloudPostFeedback(const QString& feedbackJson, QString& response) {
    return postToService(CloudWebHost(), QStringLiteral("/api.do?addfeedback"),
                         {FormField(QStringLiteral("feedbackinfo"), feedbackJson),
                          FormField(QStringLiteral("token"), CloudRequestToken(QDate::currentDate(), true))},
                         response);
}

QString UrlEncodeReserved(const QString& text) {
    static const char* const pairs[][2] = {
        {"%", "%25"}, {"!", "%21"}, {"*", "%2A"}, {"\"", "%22"}, {"'", "%27"}, {"(", "%28"}, {")", "%29"},
        {";", "%3B"}, {":", "%3A"}, {"@", "%40"}, {"&", "%26"}, {"=", "%3D"}, {"+", "%2B"}, {"$", "%24"},
        {",", "%2C"}, {"/", "%2F"}, {"?", "%3F"}, {"#", "%23"}, {"[", "%5B"}, {"]", "%5D"},
    };
    QString out = text;
    for (const auto& p : pairs) out.replace(QLatin1String(p[0]), QLatin1String(p[1]));
    return out;
}

}  // namespace qv::cloud
