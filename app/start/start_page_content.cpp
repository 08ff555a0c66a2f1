/*
 * Turns raw input into plain values for the start page: recent paths into list rows, service
 * replies into news, banner link and version, a line count into a tip index. Nothing here uses
 * widgets or the network. Input that cannot be read gives an empty or partly filled result instead
 * of an error, so callers test the result itself, such as Found or a Version above 0.
 */
#include "app/start/start_page_content.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QXmlStreamReader>

namespace qv::app {

// The limit of eight counts rows kept, not paths read: files that no longer exist are skipped and
// later ones move up. The order of the input is kept.
QList<TRecentFileRow> RecentFileRows(const QStringList& recentFiles) {
    QList<TRecentFileRow> rows;
    for (const QString& path : recentFiles) {
        if (rows.size() >= 8)
            break;
        const QFileInfo info(path);
        if (!info.isFile())
            continue;
        // completeBaseName cuts only the last suffix, so "plan.v2.txt" is shown as "plan.v2".
        rows.append({info.completeBaseName().trimmed(), path});
    }
    return rows;
}

// Reads the children of the root element, whatever its name, and takes at most seven news entries.
// On broken XML the reader stops delivering elements, so entries read up to that point are
// returned.
QList<TNewsItem> ParseNewsReply(const QByteArray& reply) {
    QList<TNewsItem> out;
    QXmlStreamReader xml(reply);
    if (!xml.readNextStartElement())
        return out;
    while (out.size() < 7 && xml.readNextStartElement()) {
        if (xml.name() != QLatin1String("news")) {
            // Without the skip the next read would descend into the foreign element instead of
            // going on to its sibling.
            xml.skipCurrentElement();
            continue;
        }
        // Fields may come in any order and missing ones stay empty. The address is sent as Base64
        // of UTF-8 text and is decoded here.
        TNewsItem item;
        while (xml.readNextStartElement()) {
            // Copied before readElementText, which moves the reader on to the end tag.
            const QString name = xml.name().toString();
            const QString text = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (name == QLatin1String("news_title"))
                item.Title = text.trimmed();
            else if (name == QLatin1String("news_url"))
                item.Url = QString::fromUtf8(QByteArray::fromBase64(text.trimmed().toLatin1()));
            else if (name == QLatin1String("news_date"))
                item.Date = text.trimmed();
        }
        out.append(item);
    }
    return out;
}

TBannerLink ParseBannerPage(const QByteArray& page) {
    TBannerLink out;
    const QString html = QString::fromUtf8(page);
    static const QRegularExpression tag(QStringLiteral("<a\\b([^>]*)>"),
                                        QRegularExpression::CaseInsensitiveOption);
    // Three groups for a value in double quotes, in single quotes or without quotes; one of them
    // takes part in a match.
    static const QRegularExpression href(
        QStringLiteral("\\bhref\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s>]+))"),
        QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression close(QStringLiteral("</a\\s*>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression anyTag(QStringLiteral("<[^>]*>"));
    auto it = tag.globalMatch(html);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        const QRegularExpressionMatch h = href.match(m.captured(1));
        if (!h.hasMatch())
            continue;
        // isNull, not isEmpty: a group that took no part is null, while an empty quoted address is
        // a valid empty value and ends the search.
        QString value = h.captured(1);
        if (value.isNull())
            value = h.captured(2);
        if (value.isNull())
            value = h.captured(3);
        out.Href = value.trimmed();
        // Text and Found are set by the first anchor that has an href; Href is assigned again for
        // each further one.
        if (!out.Found) {
            const qsizetype start = m.capturedEnd();
            const QRegularExpressionMatch c = close.match(html, start);
            // Without a closing tag the length -1 takes the rest of the page. Tags nested in the
            // link text are removed afterwards, leaving the words between them.
            QString text = html.mid(start, c.hasMatch() ? c.capturedStart() - start : -1);
            text.remove(anyTag);
            out.Text = text.trimmed();
            out.Found = true;
        }
    }
    return out;
}

namespace {

// The text between the first open mark and the next close mark after it; empty if either is
// missing.
QString between(const QString& text, const QString& open, const QString& close) {
    const qsizetype a = text.indexOf(open);
    if (a < 0)
        return {};
    const qsizetype from = a + open.size();
    const qsizetype b = text.indexOf(close, from);
    return b < 0 ? QString() : text.mid(from, b - from);
}

}  // namespace

// Reads by position first: the seventh child of the root is the version, the sixth the
// announcement. If that gives no version, the two tags are searched in the raw text, which also
// works when the reply is not well-formed XML. Version 0 means none was found, and ShouldAnnounce
// rejects it.
TVersionReply ParseVersionReply(const QByteArray& reply) {
    TVersionReply out;
    QXmlStreamReader xml(reply);
    if (xml.readNextStartElement()) {
        QStringList children;
        // All children are collected first, since their position counts and not their name.
        while (xml.readNextStartElement())
            children << xml.readElementText(QXmlStreamReader::IncludeChildElements);
        if (children.size() >= 7) {
            bool ok = false;
            const int v = children.at(6).trimmed().toInt(&ok);
            if (ok)
                out.Version = v;
            out.Announcement = children.at(5);
        }
    }
    // Reached with fewer than seven children, with a seventh that is no number, or with a real 0.
    if (out.Version == 0) {
        const QString text = QString::fromUtf8(reply);
        bool ok = false;
        const int v = between(text, QStringLiteral("<appv_upgradever>"), QStringLiteral("</appv_upgradever>"))
                          .trimmed()
                          .toInt(&ok);
        if (ok) {
            out.Version = v;
            out.Announcement = between(text, QStringLiteral("<appv_content>"), QStringLiteral("</appv_content>"));
        }
    }
    return out;
}

// Returns -1 for no lines, which showTip takes as nothing to show. A single line is chosen without
// a draw, because random would otherwise be called with a bound of 0.
int TipLineIndex(int lineCount, const std::function<int(int)>& random) {
    if (lineCount <= 0)
        return -1;
    if (lineCount == 1)
        return 0;
    return random(lineCount - 1);
}

// Says yes at most once per object. With 12 installed, a reply of 12 gives false and leaves the
// flag unset; a later 15 gives true, and every call after that gives false.
bool TVersionAnnouncer::ShouldAnnounce(int installed, int found) {
    if (FAnnounced || found <= 0 || installed >= found)
        return false;
    FAnnounced = true;
    return true;
}

}  // namespace qv::app
