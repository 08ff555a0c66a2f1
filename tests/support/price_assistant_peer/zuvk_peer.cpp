/*
 * Plays the other side of a message exchange using two threads: one receives frames and runs the
 * test's script on them, the other delivers replies and posted texts. Frames and delivery results
 * collect under a mutex, while two counters of posted and finished deliveries let WaitIdle tell
 * when nothing is pending.
 */
#include "tests/support/price_assistant_peer/zuvk_peer.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QThread>

namespace qv::test {

TZuvkPeer::TZuvkPeer(const QString& AName) : FReceiver(std::make_unique<QThread>()), FSender(std::make_unique<QThread>()) {
    FReceiver->start();
    FSender->start();
    FPoster = new QObject;
    FPoster->moveToThread(FSender.get());
    FEndpoint = new messages::TLocalEndpoint(AName);
    FEndpoint->SetHandler([this](const messages::TCopyData& d) { OnFrame(d); });
    FEndpoint->moveToThread(FReceiver.get());
    // Listening starts on the receiver thread, and the blocking call means FListening is settled
    // when the constructor returns.
    QMetaObject::invokeMethod(FEndpoint, [this] { FListening = FEndpoint->Listen(); }, Qt::BlockingQueuedConnection);
}

// The endpoint goes first because its handler posts through FPoster. Both are deleted on their own
// threads, which must still be running their event loops, so quitting comes last. Deliveries
// queued earlier run before FPoster is deleted.
TZuvkPeer::~TZuvkPeer() {
    QMetaObject::invokeMethod(FEndpoint, [this] { delete FEndpoint; }, Qt::BlockingQueuedConnection);
    QMetaObject::invokeMethod(FPoster, [this] { delete FPoster; }, Qt::BlockingQueuedConnection);
    FReceiver->quit();
    FSender->quit();
    FReceiver->wait();
    FSender->wait();
}

void TZuvkPeer::SetScript(TScript AScript) {
    QMutexLocker lock(&FMutex);
    FScript = std::move(AScript);
}

void TZuvkPeer::OnFrame(const messages::TCopyData& AData) {
    TEnvelope e{AData.dwData, AData.Sender, AData.Data, {}};
    const QJsonDocument doc = QJsonDocument::fromJson(AData.Data);
    if (doc.isObject())
        e.Json = doc.object();
    // Copied so the script runs without the lock and may itself call Received or SetScript.
    TScript script;
    {
        QMutexLocker lock(&FMutex);
        FReceived << e;
        script = FScript;
    }
    // Text that is not a JSON object, or is an empty one, is recorded but never reaches the
    // script.
    if (script && !e.Json.isEmpty())
        for (const QByteArray& reply : script(e.Json))
            Post(AData.Sender, reply);
}

QList<TZuvkPeer::TEnvelope> TZuvkPeer::Received() const {
    QMutexLocker lock(&FMutex);
    return FReceived;
}

QStringList TZuvkPeer::Identifiers() const {
    QStringList ids;
    for (const TEnvelope& e : Received())
        ids << e.Json.value(QStringLiteral("Identifier")).toString();
    return ids;
}

QList<QJsonObject> TZuvkPeer::MessagesOf(const QString& AIdentifier) const {
    QList<QJsonObject> out;
    for (const TEnvelope& e : Received())
        if (e.Json.value(QStringLiteral("Identifier")).toString() == AIdentifier)
            out << e.Json;
    return out;
}

// The counters stay untouched, so a delivery still under way is waited for and may add its result
// afterwards.
void TZuvkPeer::Clear() {
    QMutexLocker lock(&FMutex);
    FReceived.clear();
    FResults.clear();
}

void TZuvkPeer::Post(quint64 ATarget, const QByteArray& AText) {
    // Counted before queuing, so WaitIdle cannot mistake a delivery not yet run for an idle peer.
    ++FPosted;
    QMetaObject::invokeMethod(
        FPoster,
        [this, ATarget, AText] {
            messages::TCopyData d;
            d.dwData = quint64(AText.size());
            d.Sender = 0;
            d.Data = AText;
            const messages::TSendResult r = messages::SendCopyData(QString::number(ATarget), d, 5000);
            {
                QMutexLocker lock(&FMutex);
                FResults << r;
            }
            // Raised after the result is stored: once the counters match, PostResults holds the
            // last delivery too.
            ++FDone;
        },
        Qt::QueuedConnection);
}

bool TZuvkPeer::WaitIdle(int ATimeoutMs, const std::function<bool()>& ACondition) {
    const QDeadlineTimer deadline(ATimeoutMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (FDone.load() == FPosted.load() && (!ACondition || ACondition())) {
            // One more turn: the last delivery's handler may have queued work of its own.
            QCoreApplication::processEvents();
            if (FDone.load() == FPosted.load() && (!ACondition || ACondition()))
                return true;
        }
        // Tested after the condition, so even a timeout of 0 makes one full pass.
        if (deadline.hasExpired())
            return false;
        QThread::msleep(2);
    }
}

QList<messages::TSendResult> TZuvkPeer::PostResults() const {
    QMutexLocker lock(&FMutex);
    return FResults;
}

QByteArray TZuvkPeer::Text(const QString& AIdentifier, const QString& AProjectName,
                           const QList<QPair<QString, QJsonValue>>& AMembers) {
    QJsonObject o;
    o.insert(QStringLiteral("Identifier"), AIdentifier);
    o.insert(QStringLiteral("ProjectName"), AProjectName);
    // Inserted last, so a member named "Identifier" or "ProjectName" replaces the value set above.
    for (const auto& m : AMembers)
        o.insert(m.first, m.second);
    return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

}  // namespace qv::test
