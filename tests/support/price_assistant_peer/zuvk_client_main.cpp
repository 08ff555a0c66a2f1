// "ZuvkClient.exe": the peer double as a program of its own, for the start road and the
// process probe. It writes its arguments and every received text, one line each, into the
// file named by QV_ZUVK_PEER_LOG, and ends on a text whose identifier is "Quit" or after a
// minute.

#include "tests/support/price_assistant_peer/zuvk_peer.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonDocument>
#include <QTimer>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QString logName = qEnvironmentVariable("QV_ZUVK_PEER_LOG");
    auto log = [&logName](const QByteArray& line) {
        QFile f(logName);
        if (!logName.isEmpty() && f.open(QIODevice::Append))
            f.write(line + '\n');
    };
    log("ARGS " + QCoreApplication::arguments().mid(1).join(u' ').toUtf8());
    qv::test::TZuvkPeer peer;
    if (!peer.Listening())
        return 2;
    peer.SetScript([&](const QJsonObject& m) {
        QMetaObject::invokeMethod(&app, [&log, m] {
            log(QJsonDocument(m).toJson(QJsonDocument::Compact));
            if (m.value(QStringLiteral("Identifier")).toString() == u"Quit")
                QCoreApplication::quit();
        });
        return QList<QByteArray>{};
    });
    QTimer::singleShot(60000, &app, &QCoreApplication::quit);
    return app.exec();
}
