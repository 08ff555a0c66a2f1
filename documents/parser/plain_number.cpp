#include "documents/parser/plain_number.h"

#include "platform/rtl/rtl.h"

namespace qv::documents {

namespace {
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Digits with at most one point, read as m / 10^k when m is below 2^53 and k at most 22: both
// are exact doubles, so the one rounding of the division gives the correctly rounded value
// of the decimal, which is what the parser's conversion yields. False for anything larger.
bool ExactQuotient(const char16_t* AFrom, const char16_t* ATo, double& AValue) {
    static const double powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                    1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                    1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    constexpr quint64 limit = quint64(1) << 53;
    quint64 m = 0;
    int fraction = -1;  // digits after the point, once there is one
    for (const char16_t* p = AFrom; p != ATo; ++p) {
        if (*p == u'.') {
            fraction = 0;
            continue;
        }
        m = m * 10 + quint64(*p - u'0');
        if (m > limit)
            return false;
        if (fraction >= 0 && ++fraction > 22)
            return false;
    }
    AValue = double(m) / powers[fraction < 0 ? 0 : fraction];
    return true;
}
}  // namespace

TPlainNumber ReadPlainNumber(const QString& AText, double& AValue) {
    // constData, not utf16: the latter copies raw data to end it with a zero.
    const char16_t* s = reinterpret_cast<const char16_t*>(AText.constData());
    const qsizetype n = AText.size();
    qsizetype i = 0;
    auto blanks = [&] {
        while (i < n && s[i] == u' ')
            ++i;
    };
    blanks();
    if (i == n)
        return TPlainNumber::Blank;
    const bool paren = s[i] == u'(';
    if (paren) {
        ++i;
        blanks();
    }
    const bool minus = i < n && s[i] == u'-';
    if (minus) {
        ++i;
        blanks();
    }
    // The figure: digits first (a leading point is written out by the parser's tokens), then
    // at most one point with its digits. A letter (an exponent or a name) goes to the parser.
    const qsizetype from = i;
    while (i < n && IsDigit(s[i]))
        ++i;
    if (i == from)
        return TPlainNumber::NotPlain;
    if (i < n && s[i] == u'.') {
        ++i;
        while (i < n && IsDigit(s[i]))
            ++i;
    }
    const qsizetype to = i;
    blanks();
    if (paren) {
        if (i == n || s[i] != u')')
            return TPlainNumber::NotPlain;
        ++i;
        blanks();
    }
    if (i != n)
        return TPlainNumber::NotPlain;
    double value = 0;
    if (!ExactQuotient(s + from, s + to, value) &&
        // The same conversion of the same characters as the parser's number step.
        !rtl::TryStrToFloat(QString::fromRawData(AText.constData() + from, to - from), value))
        return TPlainNumber::NotPlain;
    AValue = minus ? -value : value;
    return TPlainNumber::Number;
}

}  // namespace qv::documents
