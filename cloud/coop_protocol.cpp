#include "cloud/coop_protocol.h"

#include "cloud/budget_tcp_client.h"
#include "platform/rtl/rtl.h"

#include <atomic>
#include <QBuffer>
#include <QCryptographicHash>

namespace qv::cloud {

const QStringList& CoopCommandWords() {
    static const QStringList words = {
        "[none]", "[login]", "[project_count]", "[project_page]", "[project_create]", "[exit]",
        "[newproject]", "[savestreamtoser]", "[savestructnodetosvr]", "[getprojectpower]",
        "[savestructroottosvr]", "[getstructnodeversion]", "[loadstructnodefromsvr]", "[version]",
        "[openbudgetfilelog]", "[billgroupprice]", "[projectfillingdata]",
        "[getcreateprojectloginname]", "[copyproject]", "[billanalysis]", "[getparainfo]",
        "[downbillprice]", "[billpriceanalysis]", "[changepasswd]", "[openproject]",
        "[getsysparams]", "[diruploadfile]", "[dirfilepagecount]", "[dirgetfile]",
        "[dirdownloadfile]", "[deletedirsharefile]", "[addfiledir]", "[deletefiledir]",
        "[Renamefiledir]", "[getworkgroupinfo]", "[getplatfromaddress]",
        "[bsc_getfeedbackaddress]", "[bsc_getFkMessageCount]", "[getprojectversion]",
        "[GetprojectVer]", "[SetprojectVer]", "[projectexist]", "[getuserprojectpower]",
        "[getprojectcomments]", "[submitchangecomment]", "[getprojectdynamicinfo]",
        "[bsc_getlogandjoint]", "[getbudgetuser]", "[getprojectmanager]", "[setprojectpower]",
        "[Batchbillgroupprice]", "[getbillnodefromfile]", "[platsearchmateria]", "[addbillprice]",
        "[getbillpricelist]", "[getbillpricever]", "[bsc_delbillprices]", "[newproject1]",
        "[savestructnodestosvr]", "[loadstructnodesfromsvr]", "[changeprojectstructtosvr]",
        "[openprojectbyparam]", "[project_countbyparam]", "[setdelprojectfile]",
        "[relateplatproject]", "[getsimilarproject]", "[getbudgetfilelog]",
        "[getplatformbyparam]", "[platform_countbyparam]", "[plataddmateria]",
        "[SaveProjectFileToSvr]",
    };
    return words;
}

bool IsCoopCommandWord(const QString& word) { return CoopCommandWords().contains(word); }

QStringList SplitCoopFields(const QString& line) {
    QStringList parts = line.split(CoopFieldSeparator);
    if (parts.size() > 1 && parts.last().isEmpty())
        parts.removeLast();
    return parts;
}

QString TakeCoopField(QString& source) {
    const qsizetype p = source.indexOf(CoopFieldSeparator);
    if (p < 0)
        return source;
    QString field = source.left(p);
    source.remove(0, p + CoopFieldSeparator.size());
    return field;
}

QString CoopBoolText(bool value) { return value ? QStringLiteral("-1") : QStringLiteral("0"); }

bool ReadCoopBool(const QString& text) {
    qint64 n = 0;
    if (qv::rtl::TryStrToInt64(text, n))
        return n != 0;
    if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0)
        return true;
    return false;
}

int ReadCoopInt(const QString& text, int fallback) { return qv::rtl::StrToIntDef(text, fallback); }

QString CoopFloatText(double value) { return qv::rtl::FloatToStr(value); }

QString CoopWorkGroupField(const QString& workGroupId) {
    return workGroupId.size() < 36 ? QString() : workGroupId;
}

QString CoopMD5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex().toUpper());
}

bool IsSafeCoopField(const QString& value) {
    return !value.contains(CoopFieldSeparator) && !value.contains(QLatin1Char('\r')) &&
           !value.contains(QLatin1Char('\n'));
}

// ---- TCoopConnection ----------------------------------------------------------------------

namespace {
// Connections alive: a request in progress (its wait runs the event loop).
std::atomic<int> gOpenConnections{0};
}  // namespace

int TCoopConnection::OpenCount() { return gOpenConnections; }

TCoopConnection::TCoopConnection() : client_(std::make_unique<TBudgetTcpClient>()) { ++gOpenConnections; }

TCoopConnection::~TCoopConnection() {
    --gOpenConnections;
    try {
        client_->Disconnect();
    } catch (...) {
    }
}

void TCoopConnection::Connect(const QString& host, int port) { Connect(host, QString::number(port)); }

void TCoopConnection::Connect(const QString& host, const QString& port) {
    client_->SetRemoteHost(host);
    client_->SetRemotePort(port);
    client_->Connect();
}

void TCoopConnection::checkField(const QString& value) const {
    if (!IsSafeCoopField(value))
        // The value stays out of the message: it may be a password.
        throw ECoopFieldError(QStringLiteral("发送的内容中不能含有分隔符“@*@”或换行。").toStdString());
}

void TCoopConnection::SendLine(const QString& line) {
    if (line.contains(QLatin1Char('\r')) || line.contains(QLatin1Char('\n')))
        throw ECoopFieldError(QStringLiteral("发送的内容中不能含有换行。").toStdString());
    if (client_->SendLine(line, CoopLineSeparator) < 0)
        throw ESocketError(wsa::ESHUTDOWN_, SocketErrorMessage(wsa::ESHUTDOWN_));
}

void TCoopConnection::SendCommand(const QString& word) {
    checkField(word);
    SendLine(word);
}

void TCoopConnection::SendFieldsLineForm(const QStringList& fields) {
    for (const QString& f : fields)
        checkField(f);
    SendLine(QString::number(CoopProtocolVersion));
    for (const QString& f : fields)
        SendLine(f);
}

void TCoopConnection::SendJoinedLine(const QStringList& fields) {
    for (const QString& f : fields)
        checkField(f);
    SendLine(fields.join(CoopFieldSeparator));
}

void TCoopConnection::SendFieldsJoined(const QStringList& fields) {
    SendJoinedLine(QStringList{QString::number(CoopProtocolVersion)} + fields);
}

bool TCoopConnection::SendBlock(const QByteArray& bytes, bool md5First) {
    if (md5First)
        SendLine(CoopMD5(bytes));
    SendLine(QString::number(bytes.size()));
    QByteArray copy = bytes;
    QBuffer buffer(&copy);
    buffer.open(QIODevice::ReadOnly);
    return client_->SendStream(&buffer) == bytes.size();
}

bool TCoopConnection::WaitReply(int timeoutMs) { return client_->WaitForData(timeoutMs); }

bool TCoopConnection::PeerEnded() {
    try {
        bool readable = false, failed = false;
        if (!client_->Select(&readable, nullptr, &failed, 0))
            return !client_->Active();
        if (failed)
            return true;
        char c;
        return readable && client_->PeekBuf(&c, 1) <= 0;
    } catch (const ESocketError&) {
        return true;
    }
}

QString TCoopConnection::ReadLine() { return client_->ReceiveLine(CoopLineSeparator); }

QString TCoopConnection::ReadWholeLine() {
    QString line = ReadLine();
    if (!client_->LastLineComplete())
        throw ECoopReplyError(QStringLiteral("服务器的回复不完整，连接已中断。").toStdString());
    return line;
}

QByteArray TCoopConnection::ReadBlock(qint64 n) {
    QByteArray result;
    if (n <= 0)
        return result;
    char buf[512];
    while (result.size() < n) {
        const int want = int(std::min<qint64>(sizeof buf, n - result.size()));
        const int got = client_->ReceiveBuf(buf, want);
        if (got <= 0)
            break;
        result.append(buf, got);
    }
    return result;
}

QByteArray TCoopConnection::ReadCountedBlock() {
    return ReadBlock(ReadCoopInt(ReadLine(), 0));
}

}  // namespace qv::cloud
