/*
 * Pads, splits and replaces text with forward scans over copies, so the caller's strings stay as
 * they were. The scans step past each match by its own length. Whole-word replacement also parks
 * rejected matches behind a marker and hands the last pass to the plain replacement. No state is
 * shared between calls.
 */
#include "exchange/edition2003/reader/utility_lib.h"

namespace qv::edition2003 {

// Text already at or over the length comes back whole, as nothing is cut: "7" padded to 3 with "0"
// gives "007", "1234" stays "1234".
QString PadLeftText(const QString& text, int length, QChar fill) {
    QString s = text;
    while (s.size() < length) s.prepend(fill);
    return s;
}

QString PadRightText(const QString& text, int length, QChar fill) {
    QString s = text;
    while (s.size() < length) s.append(fill);
    return s;
}

void SplitText(const QString& text, const QString& separator, QStringList& list) {
    // An empty separator matches at every position with length 0, so the loop below would never
    // advance.
    if (separator.isEmpty()) {
        list.append(text);
        return;
    }
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(separator, pos);
        if (at < 0) {
            // The tail is added even when empty: "a,,b," gives "a", "", "b", "", and an empty text
            // gives one empty piece.
            list.append(text.mid(pos));
            return;
        }
        list.append(text.mid(pos, at - pos));
        pos = at + separator.size();
    }
}

QString ReplaceAllOccurrences(const QString& text, const QString& search,
                              const QString& replacement, bool caseSensitive) {
    if (search.isEmpty()) return text;
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QString out;
    qsizetype pos = 0;
    for (;;) {
        const qsizetype at = text.indexOf(search, pos, cs);
        if (at < 0) break;
        out += text.mid(pos, at - pos);
        out += replacement;
        pos = at + search.size();
    }
    out += text.mid(pos);
    return out;
}

QString ReplaceFirstOccurrence(const QString& text, const QString& search,
                               const QString& replacement) {
    if (search.isEmpty()) return text;
    const qsizetype at = text.indexOf(search, 0, Qt::CaseInsensitive);
    if (at < 0) return text;
    return text.left(at) + replacement + text.mid(at + search.size());
}

namespace {
bool isWordChar(QChar c) {
    const ushort u = c.unicode();
    return (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           u == '[' || u == ']' || u >= 127;
}
}  // namespace

QString ReplaceWholeWords(const QString& text, const QString& word, const QString& replacement) {
    if (word.isEmpty()) return text;
    static const QString marker = QString(QChar(0xFF)) + QStringLiteral("<<0123456789>>") + QChar(0xFF);
    QString result;
    QString rest = text;
    for (;;) {
        const qsizetype at = rest.indexOf(word, 0, Qt::CaseInsensitive);
        if (at < 0) {
            result += rest;
            break;
        }
        const qsizetype end = at + word.size();
        const bool beforeOk = at == 0 || !isWordChar(rest[at - 1]);
        const bool afterOk = end >= rest.size() || !isWordChar(rest[end]);
        if (beforeOk && afterOk) {
            result += rest.left(at);
            result += replacement;
            rest = rest.mid(end);
        } else {
            // The search restarts at 0, so a rejected match must be hidden first. For "cat" in
            // "concat cat" the match at 3 follows "n" and becomes the marker, then the second one
            // is replaced.
            rest = rest.left(at) + marker + rest.mid(end);
        }
    }
    return ReplaceAllOccurrences(result, marker, word, true);
}

}  // namespace qv::edition2003
