/*
 * Runs each password exchange with the joint server on a connection of its own, which is a local
 * object and ends with the call. A helper connects and sends the command word, then the caller
 * sends the protocol version and one joined line of fields, and waits before it reads a reply. No
 * state passes between the two exchanges, so the change sends the old password again.
 */
#include "cloud/extras/coop_password.h"

#include "cloud/budget_tcp_client.h"
#include "cloud/coop_login.h"
#include "cloud/coop_protocol.h"
#include "cloud/coop_session.h"

namespace qv::cloud {

namespace {

// Only ESocketError turns into false; any other exception passes on to the caller.
bool start(TCoopConnection& c, const QString& word) {
    try {
        ConnectToJointHost(c);
    } catch (const ESocketError&) {
        return false;
    }
    c.SendCommand(word);
    return true;
}

}  // namespace

TPasswordStep CoopVerifyOldPassword(const QString& loginName, const QString& oldPassword) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[login]")))
        return TPasswordStep::psNoConnection;
    c.SendLine(QString::number(CoopProtocolVersion));
    c.SendJoinedLine({loginName, oldPassword});
    if (!c.WaitReply(CoopReplyTimeout))
        return TPasswordStep::psTimedOut;
    const QString first = c.ReadLine();
    if (IsNumberText(first.trimmed()))
        return TPasswordStep::psRefused;
    // The Boolean false ends the sign-in the server began.
    c.SendLine(CoopBoolText(false));
    return TPasswordStep::psOk;
}

TPasswordStep CoopChangePassword(const QString& loginName, const QString& oldPassword, const QString& newPassword,
                                 const QString& orgId) {
    TCoopConnection c;
    if (!start(c, QStringLiteral("[changepasswd]")))
        return TPasswordStep::psNoConnection;
    c.SendLine(QString::number(CoopProtocolVersion));
    c.SendJoinedLine({loginName, oldPassword, newPassword, orgId});
    if (!c.WaitReply(CoopReplyTimeout))
        return TPasswordStep::psTimedOut;
    return CoopStatusOkInt(c.ReadLine()) ? TPasswordStep::psOk : TPasswordStep::psRefused;
}

}  // namespace qv::cloud
