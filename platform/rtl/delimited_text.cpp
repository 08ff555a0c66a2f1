#include "platform/rtl/delimited_text.h"

namespace qv::rtl {

QStringList SplitDelimitedText(const QString& AText, QChar ADelimiter) {
    QStringList out;
    // The text ends at a NUL character, as the runtime library's read of a character string
    // does; the character is no blank, and the read would stand on it for ever.
    const qsizetype nul = AText.indexOf(QChar(u'\0'));
    const qsizetype n = nul < 0 ? AText.size() : nul;
    qsizetype p = 0;
    auto blank = [&](qsizetype i) { return i < n && AText[i].unicode() >= 1 && AText[i].unicode() <= u' '; };
    while (blank(p))
        ++p;
    while (p < n) {
        QString s;
        if (AText[p] == u'"') {
            ++p;
            while (p < n) {
                if (AText[p] == u'"') {
                    if (p + 1 < n && AText[p + 1] == u'"') {
                        s += u'"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += AText[p++];
            }
        } else {
            const qsizetype start = p;
            while (p < n && AText[p].unicode() > u' ' && AText[p] != ADelimiter)
                ++p;
            s = AText.mid(start, p - start);
        }
        out << s;
        while (blank(p))
            ++p;
        if (p < n && AText[p] == ADelimiter) {
            if (p + 1 >= n)
                out << QString();
            do
                ++p;
            while (blank(p));
        }
    }
    return out;
}

}  // namespace qv::rtl
