/*
 * Reads a MIME document into one HTML page plus a table of byte parts, and shows notes from it in
 * a text browser. DecodeMht splits the text with splitPart, undoes each part's transfer encoding,
 * picks the root HTML and files the other parts under the names the page uses for them. ShowNotes
 * keeps those parts in FParts, and loadResource answers the page's requests from there. Text that
 * DecodeMht does not mark as IsMime falls through to plain text.
 */
#include "libraries/windows/mht_document.h"

#include <QImage>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

namespace qv::libraries {

namespace {

struct TPart {
    QHash<QString, QString> Headers;  // lower-case names
    QByteArray Body;
};

// Headers (with folded lines) up to the first blank line; the rest is the body.
TPart splitPart(const QByteArray& text) {
    TPart part;
    int pos = 0;
    QString last;
    while (pos < text.size()) {
        int end = text.indexOf('\n', pos);
        if (end < 0)
            end = text.size();
        QByteArray line = text.mid(pos, end - pos);
        if (line.endsWith('\r'))
            line.chop(1);
        // When the last line has no line feed, end is the size and pos becomes size + 1, so the
        // body test below compares with < instead of taking mid blindly.
        pos = end + 1;
        if (line.isEmpty())
            break;
        if ((line.startsWith(' ') || line.startsWith('\t')) && !last.isEmpty()) {
            // A folded line joins the header named in last with one space: "multipart/related;"
            // followed by a tab and boundary="x" becomes multipart/related; boundary="x", which
            // parameter can then search.
            part.Headers[last] += QLatin1Char(' ') + QString::fromLatin1(line.trimmed());
            continue;
        }
        const int colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        last = QString::fromLatin1(line.left(colon)).trimmed().toLower();
        part.Headers[last] = QString::fromLatin1(line.mid(colon + 1)).trimmed();
    }
    part.Body = pos < text.size() ? text.mid(pos) : QByteArray();
    return part;
}

QString parameter(const QString& header, const QString& name) {
    // The name must stand at the start or after a semicolon. Group 2 is the text inside quotes and
    // group 1 the whole value, so charset="gb2312" and charset=gb2312 both give gb2312.
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\"([^\"]*)\"|[^;\\s]+)").arg(name),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(header);
    if (!m.hasMatch())
        return {};
    return m.captured(2).isNull() ? m.captured(1) : m.captured(2);
}

QByteArray decodeBody(const TPart& part) {
    const QString encoding = part.Headers.value(QStringLiteral("content-transfer-encoding")).toLower();
    if (encoding == QStringLiteral("base64"))
        return QByteArray::fromBase64(part.Body);
    if (encoding == QStringLiteral("quoted-printable"))
        return DecodeQuotedPrintable(part.Body);
    // Any other encoding, or none, leaves the bytes as they are.
    return part.Body;
}

// Encoded parts carry the bytes of their charset; unencoded ones came in as text already.
QString decodeText(const QByteArray& bytes, const QString& charset, const TPart& part) {
    const QString encoding = part.Headers.value(QStringLiteral("content-transfer-encoding")).toLower();
    const bool encoded = encoding == QStringLiteral("base64") || encoding == QStringLiteral("quoted-printable");
    // ShowNotes hands over UTF-8 bytes, so an unencoded part is read as UTF-8 whatever charset it
    // names; an unknown charset name also falls back to UTF-8.
    QStringDecoder decoder(charset.isEmpty() || !encoded ? "UTF-8" : charset.toLatin1().constData());
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(bytes);
}

}  // namespace

QByteArray DecodeQuotedPrintable(const QByteArray& text) {
    QByteArray out;
    out.reserve(text.size());
    auto hex = [](char c) {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        return -1;
    };
    for (int i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '=') {
            out += c;
            continue;
        }
        // A soft line break joins lines.
        if (i + 1 < text.size() && (text[i + 1] == '\n' || text[i + 1] == '\r')) {
            // Skips one character for a lone CR or LF and two for CR LF; the loop's own ++i then
            // steps past the last of them.
            i += (text[i + 1] == '\r' && i + 2 < text.size() && text[i + 2] == '\n') ? 2 : 1;
            continue;
        }
        if (i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
            // For =3D this is 3 * 16 + 13 = 61, the character "=".
            out += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
            i += 2;
            continue;
        }
        // An equals sign without two hex digits after it stays in the output as an ordinary
        // character.
        out += c;
    }
    return out;
}

// A lone text/html document becomes the page without parts. For a multipart type without a
// boundary, and for any other type, IsMime stays false, which tells ShowNotes to use plain text.
TMhtDocument DecodeMht(const QByteArray& text) {
    TMhtDocument doc;
    const TPart top = splitPart(text);
    const QString type = top.Headers.value(QStringLiteral("content-type"));
    if (!type.startsWith(QStringLiteral("multipart/"), Qt::CaseInsensitive)) {
        if (type.startsWith(QStringLiteral("text/html"), Qt::CaseInsensitive)) {
            doc.IsMime = true;
            doc.Html = decodeText(decodeBody(top), parameter(type, QStringLiteral("charset")), top);
        }
        return doc;
    }
    const QByteArray boundary = "--" + parameter(type, QStringLiteral("boundary")).toLatin1();
    // Two characters are just the leading dashes, so no boundary was given.
    if (boundary.size() <= 2)
        return doc;
    doc.IsMime = true;
    const QString start = parameter(type, QStringLiteral("start"));
    QList<QByteArray> chunks;
    int pos = top.Body.indexOf(boundary);
    while (pos >= 0) {
        pos += boundary.size();
        // Two dashes right after a boundary mark the end of the document; what follows is ignored.
        if (top.Body.mid(pos, 2) == "--")
            break;
        const int next = top.Body.indexOf(boundary, pos);
        chunks << top.Body.mid(pos, next < 0 ? -1 : next - pos);
        pos = next;
    }
    for (const QByteArray& chunk : chunks) {
        QByteArray trimmed = chunk;
        // The line break that ends the boundary line would look like a blank line to splitPart and
        // end the headers before the first one.
        while (trimmed.startsWith('\r') || trimmed.startsWith('\n'))
            trimmed.remove(0, 1);
        const TPart part = splitPart(trimmed);
        const QString partType = part.Headers.value(QStringLiteral("content-type"));
        const QByteArray body = decodeBody(part);
        QString id = part.Headers.value(QStringLiteral("content-id"));
        id.remove(u'<').remove(u'>');
        const QString location = part.Headers.value(QStringLiteral("content-location"));
        // Without a start parameter the first HTML part that gives text is the root; with one, the
        // Content-ID must match it, with or without angle brackets.
        const bool isRoot = start.isEmpty() ? (doc.Html.isEmpty() && partType.startsWith(QStringLiteral("text/html"), Qt::CaseInsensitive))
                                            : QString(u'<' + id + u'>') == start || id == start;
        if (isRoot) {
            doc.Html = decodeText(body, parameter(partType, QStringLiteral("charset")), part);
            continue;
        }
        // One part can be filed twice, by id and by location, because a page may refer to it
        // either way.
        if (!id.isEmpty())
            doc.Parts.insert(QStringLiteral("cid:") + id, body);
        if (!location.isEmpty())
            doc.Parts.insert(location, body);
    }
    return doc;
}

TNotesBrowser::TNotesBrowser(QWidget* parent) : QTextBrowser(parent) {
    setOpenLinks(false);  // the notes are a page to read, never a way elsewhere
}

void TNotesBrowser::ShowNotes(const QStringList& lines, bool mht) {
    FParts.clear();
    if (!lines.isEmpty() && lines.first() == QStringLiteral("{%html%}")) {
        setHtml(lines.mid(1).join(u'\n'));
        return;
    }
    const QString text = lines.join(u'\n');
    if (text.trimmed().isEmpty()) {
        clear();
        return;
    }
    if (mht) {
        const TMhtDocument doc = DecodeMht(text.toUtf8());
        if (doc.IsMime) {
            // Set before setHtml, because the document asks loadResource for its images as it
            // loads and lays out the page.
            FParts = doc.Parts;
            setHtml(doc.Html);
            return;
        }
    }
    setPlainText(text);
}

QVariant TNotesBrowser::loadResource(int type, const QUrl& name) {
    // Only the document's own parts; nothing from disk or the network.
    const QString key = name.toString();
    const auto it = FParts.constFind(key);
    // Keys match exactly as written in the page; an unknown name gives an empty QVariant.
    if (it == FParts.constEnd())
        return {};
    if (type == QTextDocument::ImageResource) {
        QImage image;
        image.loadFromData(*it);
        return image;
    }
    return *it;
}

}  // namespace qv::libraries
