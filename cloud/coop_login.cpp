#include "cloud/coop_login.h"

#include "cloud/budget_tcp_client.h"
#include "cloud/coop_protocol.h"
#include "platform/rtl/rtl.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>

#include <arpa/inet.h>

namespace qv::cloud {

TCoopLoginLine ParseCoopLoginLine(const QString& line) {
    TCoopLoginLine r;
    QString rest = line;
    r.AccountId = TakeCoopField(rest);
    // Without a separator the whole line is the account id and nothing follows it.
    if (!line.contains(CoopFieldSeparator))
        rest.clear();
    if (!rest.isEmpty() && rest.at(0).isDigit() && rest.at(0).unicode() < 128)
        r.Level = rest.at(0).unicode() - '0';
    const qsizetype p = rest.indexOf(CoopFieldSeparator);
    if (p >= 0)
        r.OrgId = rest.mid(p + CoopFieldSeparator.size());
    return r;
}

namespace {
QString& coreFileOverride() {
    static QString path;
    return path;
}
}  // namespace

QString CoopCoreFilePath() {
    return coreFileOverride().isEmpty() ? QCoreApplication::applicationFilePath() : coreFileOverride();
}

void SetCoopCoreFilePath(const QString& path) { coreFileOverride() = path; }

bool IsNumberText(const QString& text) {
    double value = 0;
    return qv::rtl::TryStrToFloat(text, value);
}

int CoopPortOf(const QString& portText) { return ReadCoopInt(portText, 5930); }

bool IsCoopStoreHost(const QString& host) {
    if (host.isEmpty())
        return true;
    if (host.size() > 253)
        return false;
    const QByteArray ascii = host.toLatin1();
    if (QString::fromLatin1(ascii) != host)  // not even Latin-1: no host name
        return false;
    in6_addr v6{};
    if (::inet_pton(AF_INET6, ascii.constData(), &v6) == 1)
        return true;
    // A name of dot-separated labels of letters, digits and inner hyphens (a dotted IPv4
    // address is such a name too).
    for (const QByteArray& label : ascii.split('.')) {
        if (label.isEmpty() || label.size() > 63 || label.startsWith('-') || label.endsWith('-'))
            return false;
        for (char c : label)
            if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-'))
                return false;
    }
    return true;
}

bool IsCoopStorePort(int port) { return port >= 1 && port <= 65535; }

TCoopLoginResult RunCoopLogin(TCoopConnection& c, const QString& loginName, const QString& password,
                              const TCoopLoginOptions& options) {
    TCoopLoginResult result;
    c.SendCommand(QStringLiteral("[login]"));
    c.SendLine(QString::number(CoopProtocolVersion));
    c.SendJoinedLine({loginName, password});
    if (!c.WaitReply(CoopReplyTimeout)) {
        result.Outcome = TCoopLoginOutcome::loTimedOut;
        return result;
    }
    try {
        const QString first = c.ReadWholeLine();
        if (IsNumberText(first)) {
            result.Outcome = TCoopLoginOutcome::loRefused;
            return result;
        }
        const TCoopLoginLine parsed = ParseCoopLoginLine(first);
        TCoopAccount& a = result.Account;
        a.JointUserId = parsed.AccountId;
        a.JointLevel = parsed.Level;
        a.JointOrgId = parsed.OrgId;
        a.JointUserKind = ReadCoopInt(c.ReadWholeLine(), 0);
        a.JointWorkGroupId.clear();
        a.JointWorkGroupName = parsed.AccountId;
        const bool personal = a.JointUserKind == 2;
        if (personal)
            a.JointLevel = 0;

        c.SendLine(CoopBoolText(true));  // go on with the full sign-in
        c.SendLine(QString::number(CoopDataVersion));
        if (ReadCoopBool(c.ReadWholeLine())) {
            if (!personal) {
                // Its digest, its size and its bytes; a file that cannot be read ends the
                // sign-in before anything is sent, since the server waits for exactly these.
                QFile core(CoopCoreFilePath());
                if (!core.open(QIODevice::ReadOnly)) {
                    result.Outcome = TCoopLoginOutcome::loCoreLibraryRequested;
                    return result;
                }
                if (options.OnUploadBegin)
                    options.OnUploadBegin();
                struct TEnd {
                    const std::function<void()>& End;
                    ~TEnd() {
                        if (End)
                            End();
                    }
                } end{options.OnUploadEnd};
                QCryptographicHash md5(QCryptographicHash::Md5);
                if (!md5.addData(&core) || !core.seek(0)) {
                    result.Outcome = TCoopLoginOutcome::loCoreLibraryRequested;
                    return result;
                }
                const qint64 size = core.size();
                c.SendLine(QString::fromLatin1(md5.result().toHex().toUpper()));
                c.SendLine(QString::number(size));
                if (c.client()->SendStream(&core) != size) {
                    result.Outcome = TCoopLoginOutcome::loIncomplete;
                    return result;
                }
            } else {
                result.CoreLibraryNotice = true;
            }
        }

        if (personal || options.AccountLinesForEveryKind) {
            a.JointTableIndex = ReadCoopInt(c.ReadWholeLine(), 1);
            a.JointAccountText = c.ReadWholeLine().trimmed();
            a.JointDisplayName = c.ReadWholeLine();
            a.JointStoreKind = ReadCoopInt(c.ReadWholeLine(), 0);
            const QString host = c.ReadWholeLine();
            const int port = ReadCoopInt(c.ReadWholeLine(), options.DefaultStorePort);
            if (IsCoopStoreHost(host) && IsCoopStorePort(port)) {
                a.JointStoreHost = host;
                a.JointStorePort = port;
            } else {
                result.StoreAddressRefused = true;
            }
        } else {
            a.JointStoreKind = 2;
        }
    } catch (const ECoopReplyError&) {
        result.Outcome = TCoopLoginOutcome::loIncomplete;
        return result;
    }
    result.Outcome = TCoopLoginOutcome::loSignedIn;
    return result;
}

}  // namespace qv::cloud
