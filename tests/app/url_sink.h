#pragma once
// Receives the addresses the program hands to the desktop, so no browser starts in a test.

#include <QList>
#include <QObject>
#include <QUrl>

namespace qv::app::test {

class UrlSink : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public slots:
    void open(const QUrl& url) { urls << url; }
};

}  // namespace qv::app::test
