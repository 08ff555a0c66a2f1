// Text comparison, trimming, replacing and GUID texts.

#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

#include <QUuid>

#include <cstring>

namespace qv::rtl {

namespace {

// Only a to z move, down by 32 ('a' 97 becomes 'A' 65); accented and full-width letters come back
// unchanged.
char16_t upperAscii(char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; }

bool isAscii(const QString& s) {
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

// Reduces a difference to -1, 0 or 1, so that a wide qsizetype cannot lose its sign when narrowed
// to int.
int sign(qsizetype v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); }

int compareUnits(const QString& a, const QString& b) {
    return sign(QStringView(a).compare(QStringView(b), Qt::CaseSensitive));
}

// Texts order as their code page 936 bytes do (Chinese text by its GB order, as the stored
// lists were sorted); letter case is folded on ASCII letters only, never on the trail byte of
// a double-byte character.
int compareCodePage(const QString& a, const QString& b) {
    const QByteArray x = text::toCp936(a);
    const QByteArray y = text::toCp936(b);
    // memcmp compares bytes as unsigned, so the lead byte of a double-byte character sorts after
    // ASCII. Only the common length is compared; the size test below then puts "AB" before "ABC".
    const int byBytes = sign(qsizetype(std::memcmp(x.constData(), y.constData(),
                                                   size_t(std::min(x.size(), y.size())))));
    if (byBytes != 0) return byBytes;
    if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
    // Without this step two different characters that both became '?' would compare as 0, and 0
    // would no longer mean the same text.
    return compareUnits(a, b);  // characters outside the code page all became '?'
}

QString upperAsciiText(const QString& s) {
    QString out = s;
    for (QChar& c : out) c = QChar(upperAscii(c.unicode()));
    return out;
}

}  // namespace

bool SameText(const QString& a, const QString& b) {
    // Folding maps one unit to one unit, so texts of different lengths cannot match.
    if (a.size() != b.size()) return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (upperAscii(a.at(i).unicode()) != upperAscii(b.at(i).unicode())) return false;
    return true;
}

int CompareText(const QString& a, const QString& b) {
    // Folding to upper case decides where the signs between 'Z' and 'a' go: "a_" sorts after "AB"
    // because '_' is 95 and 'B' is 66. Folding to lower case would reverse that pair.
    const QString x = upperAsciiText(a);
    const QString y = upperAsciiText(b);
    // ASCII characters have the same values in code page 936, so comparing units gives the same
    // order without converting either text.
    if (isAscii(x) && isAscii(y)) return compareUnits(x, y);
    return compareCodePage(x, y);
}

int CompareStr(const QString& a, const QString& b) {
    if (isAscii(a) && isAscii(b)) return compareUnits(a, b);
    return compareCodePage(a, b);
}

QString Trim(const QString& text) {
    qsizetype begin = 0;
    // The begin < end tests stop both loops on a text of blanks only, which gives an empty result.
    qsizetype end = text.size();
    while (begin < end && text.at(begin).unicode() <= ' ') ++begin;
    while (end > begin && text.at(end - 1).unicode() <= ' ') --end;
    return text.mid(begin, end - begin);
}

QString TrimLeft(const QString& text) {
    qsizetype begin = 0;
    while (begin < text.size() && text.at(begin).unicode() <= ' ') ++begin;
    return text.mid(begin);
}

QString TrimRight(const QString& text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1).unicode() <= ' ') --end;
    return text.left(end);
}

QString QuotedStr(const QString& text, QChar quote) {
    QString out;
    out.reserve(text.size() + 2);
    out += quote;
    for (QChar c : text) {
        out += c;
        // A quote inside the text is doubled: it's becomes 'it''s'.
        if (c == quote) out += quote;
    }
    out += quote;
    return out;
}

QString StringReplace(const QString& text, const QString& pattern, const QString& replacement,
                      bool replaceAll, bool ignoreCase) {
    // An empty pattern is found at every position without moving from forward, so the loop below
    // would not end.
    if (pattern.isEmpty()) return text;
    const Qt::CaseSensitivity cs = ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QString out;
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(pattern, from, cs);
        if (at < 0) break;
        out += QStringView(text).mid(from, at - from);
        out += replacement;
        // The search goes on behind the match in the source text, so inserted text is not searched
        // again: "aaa" with "a" replaced by "aa" gives six letters.
        from = at + pattern.size();
        if (!replaceAll) break;
    }
    out += QStringView(text).mid(from);
    return out;
}

QString NewGuidText() { return QUuid::createUuid().toString(QUuid::WithBraces).toUpper(); }

QString NewGuidString() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

bool IsGuidText(const QString& text) {
    static const int groups[] = {8, 4, 4, 4, 12};
    // 38 is 32 digits, 4 dashes and 2 braces; checking it first keeps every index below within the
    // text.
    if (text.size() != 38 || text.front() != QLatin1Char('{') || text.back() != QLatin1Char('}'))
        return false;
    qsizetype i = 1;
    for (int g = 0; g < 5; ++g) {
        if (g > 0 && text.at(i++) != QLatin1Char('-')) return false;
        for (int k = 0; k < groups[g]; ++k, ++i) {
            const char16_t c = text.at(i).unicode();
            const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
            if (!hex) return false;
        }
    }
    // The scan starts at 1 and passes 32 digits and 4 dashes, so it ends at 37, the closing brace.
    return i == 37;
}

}  // namespace qv::rtl
