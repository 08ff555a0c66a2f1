#pragma once
// A stand-in for the outside price assistant: an endpoint named "ZuvkClient" on a thread of
// its own (so that the program's blocking sends are answered as another process would), which
// records every envelope and answers from a script. Replies and posts go out from a second
// thread after the received frame was acknowledged, so neither side waits on the other.

#include "platform/messages/local_channel.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>

class QThread;

namespace qv::test {

class TZuvkPeer {
public:
    // The texts to send back to the sender of a message; empty for none.
    using TScript = std::function<QList<QByteArray>(const QJsonObject& AMessage)>;

    explicit TZuvkPeer(const QString& AName = QStringLiteral("ZuvkClient"));
    ~TZuvkPeer();
    TZuvkPeer(const TZuvkPeer&) = delete;
    TZuvkPeer& operator=(const TZuvkPeer&) = delete;

    bool Listening() const { return FListening; }
    void SetScript(TScript AScript);

    struct TEnvelope {
        quint64 dwData = 0;
        quint64 Sender = 0;
        QByteArray Text;
        QJsonObject Json;  // empty when the text is no object
    };
    QList<TEnvelope> Received() const;
    QStringList Identifiers() const;
    // The envelopes with that identifier (letter case kept as sent).
    QList<QJsonObject> MessagesOf(const QString& AIdentifier) const;
    void Clear();

    // Sends a text to an endpoint id from the peer's sending thread; returns at once.
    void Post(quint64 ATarget, const QByteArray& AText);
    // Lets the calling thread's events run until every post so far was delivered (or failed)
    // and the condition holds; false after the time-out.
    bool WaitIdle(int ATimeoutMs = 5000, const std::function<bool()>& ACondition = {});
    // What each post gave, in order.
    QList<messages::TSendResult> PostResults() const;

    // A JSON text of identifier, project name and extra members in the given order.
    static QByteArray Text(const QString& AIdentifier, const QString& AProjectName,
                           const QList<QPair<QString, QJsonValue>>& AMembers = {});

private:
    void OnFrame(const messages::TCopyData& AData);

    std::unique_ptr<QThread> FReceiver;
    std::unique_ptr<QThread> FSender;
    messages::TLocalEndpoint* FEndpoint = nullptr;
    QObject* FPoster = nullptr;
    bool FListening = false;
    mutable QMutex FMutex;
    TScript FScript;
    QList<TEnvelope> FReceived;
    QList<messages::TSendResult> FResults;
    std::atomic<int> FPosted{0};
    std::atomic<int> FDone{0};
};

}  // namespace qv::test
