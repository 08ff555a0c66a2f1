#include "documents/parser/plain_number.h"

#include "platform/rtl/rtl.h"

namespace qv::documents {

namespace {
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }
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
    // The same conversion of the same characters as the parser's number step.
    if (!rtl::TryStrToFloat(QString::fromRawData(AText.constData() + from, to - from), value))
        return TPlainNumber::NotPlain;
    AValue = minus ? -value : value;
    return TPlainNumber::Number;
}

}  // namespace qv::documents
