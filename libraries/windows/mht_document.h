#pragma once
// A small reader of MHT notes (a MIME multipart/related document: quoted-printable and Base64
// parts found by Content-ID or location) and the notes browser that shows them: the root HTML
// part as the page, the other parts as its only resources. Text that is no MIME document
// shows as plain text. Nothing is written to disk and nothing runs.

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QTextBrowser>

namespace qv::libraries {

struct TMhtDocument {
    bool IsMime = false;
    QString Html;                      // the root text part
    QHash<QString, QByteArray> Parts;  // by "cid:<id>" and by location
};

TMhtDocument DecodeMht(const QByteArray& text);
QByteArray DecodeQuotedPrintable(const QByteArray& text);

// How notes lines show: "{%html%}" first gives HTML without that line; else an MHT document,
// or plain text when the lines are no MIME document; nothing for an empty text.
class TNotesBrowser : public QTextBrowser {
    Q_OBJECT
public:
    explicit TNotesBrowser(QWidget* parent = nullptr);
    // mht: other text is read as an MHT document (the ration library's notes); otherwise it
    // shows as it is (the bill library's).
    void ShowNotes(const QStringList& lines, bool mht);
    QVariant loadResource(int type, const QUrl& name) override;

private:
    QHash<QString, QByteArray> FParts;
};

}  // namespace qv::libraries
