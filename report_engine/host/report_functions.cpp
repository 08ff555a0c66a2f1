/*
 * Turns numbers into Chinese wording and cuts text at a mark, keeping no results between calls.
 * The amount form works in two stages, first a string of digits and unit letters in which zeros
 * are thinned out, then the characters for them; the percentage form writes its characters
 * directly while counting zeros.
 */
#include "report_engine/host/report_functions.h"

#include "platform/rtl/rtl.h"

#include <cmath>

namespace qv::report {

QString CUpperCase(double value) {
    if (value == 0) return QStringLiteral("零元整");
    // Whole cents are exact in a double below 1e14, and that bound also keeps the digits within
    // the 14 unit letters.
    const double cents = std::round(value * 100);
    if (!std::isfinite(cents) || std::fabs(cents) >= 1e14) return QString();
    const QString digits = QString::number(qint64(cents));
    // Unit letters by position from the right; 12 and 13 extend the list to 佰亿 and 仟亿.
    static const char units[] = "FJYSBQWSBQXZBQ";
    const int n = int(digits.size());
    QString code;
    for (int i = 0; i < n; ++i) {
        const QChar ch = digits[i];
        const char unit = units[n - 1 - i];
        if (ch == u'0') {
            const bool prevNonZero = i == 0 || digits[i - 1] != u'0';
            // A run of zeros gives one 0, with another at a Q or J position, while W and Y are
            // written even for a zero digit. 1050 becomes 105000 cents and the code 1Q05S0Y0; the
            // next loop drops a 0 at the end or before W or Y, which leaves 1Q05SY, 壹仟零伍拾元整.
            if (prevNonZero || unit == 'Q' || unit == 'J') code += QLatin1Char('0');
            if (unit == 'W' || unit == 'Y') code += QLatin1Char(unit);
        } else {
            code += ch;
            code += QLatin1Char(unit);
        }
    }
    QString dropped;
    for (int i = 0; i < code.size(); ++i) {
        if (code[i] == u'0' && (i + 1 == code.size() || code[i + 1] == u'W' || code[i + 1] == u'Y')) continue;
        dropped += code[i];
    }
    QString out;
    for (const QChar c : dropped) {
        switch (c.unicode()) {
        case '-': out += u'负'; break;
        case '0': out += u'零'; break;
        case '1': out += u'壹'; break;
        case '2': out += u'贰'; break;
        case '3': out += u'叁'; break;
        case '4': out += u'肆'; break;
        case '5': out += u'伍'; break;
        case '6': out += u'陆'; break;
        case '7': out += u'柒'; break;
        case '8': out += u'捌'; break;
        case '9': out += u'玖'; break;
        case 'B': out += u'佰'; break;
        case 'F': out += u'分'; break;
        case 'J': out += u'角'; break;
        case 'Q': out += u'仟'; break;
        case 'S': out += u'拾'; break;
        case 'W': out += u'万'; break;
        case 'X': out += u'亿'; break;
        case 'Y': out += u'元'; break;
        case 'Z': out += u'拾'; break;
        default: out += c; break;
        }
    }
    // The minus sign took a unit letter like a digit: -5 gives 负拾伍元 at first, and removing the
    // second character leaves 负伍元.
    if (out.startsWith(u'负') && out.size() > 1) out.remove(1, 1);
    // 整 closes an amount that stops at 元 or 角; after 分 nothing follows.
    return out.endsWith(u'分') ? out : out + u'整';
}

QString Hzsj(qint64 n) {
    static const QString words[] = {QString(), "一", "二", "三", "四", "五", "六", "七", "八", "九", "十"};
    // The lowest qint64 has no positive counterpart, so negating it would overflow.
    if (n < 0) return n == std::numeric_limits<qint64>::min() ? QString() : QStringLiteral("负") + Hzsj(-n);
    if (n == 0) return QString();
    if (n <= 10) return words[n];
    if (n < 20) return QStringLiteral("十") + words[n - 10];
    // words[0] is empty, so 20 ends after 十.
    if (n < 100) return words[n / 10] + QStringLiteral("十") + words[n % 10];
    static const QString digit[] = {"零", "一", "二", "三", "四", "五", "六", "七", "八", "九"};
    QString out;
    for (const QChar c : QString::number(n)) out += digit[c.digitValue()];
    return out;
}

QString Bfb(double x) {
    const QString text = qv::rtl::FloatToStr(x);
    if (text.contains(u'E') || text.contains(u'e') || !std::isfinite(x)) return QString();
    QString out;
    QString magnitude = text;
    if (magnitude.startsWith(u'-')) {
        out += u'负';
        magnitude.remove(0, 1);
    }
    // Below 1 the integer part is "0", which the loop skips, so its 零 is written here.
    if (std::fabs(x) < 1) out += u'零';
    const int dot = int(magnitude.indexOf(u'.'));
    QString integer = dot < 0 ? magnitude : magnitude.left(dot);
    const QString fraction = dot < 0 ? QString() : magnitude.mid(dot + 1);
    if (integer.size() > 18) return QString();
    static const QString digit = QStringLiteral("零壹贰叁肆伍陆柒捌玖");
    static const QString unit = QStringLiteral("拾佰仟万拾佰仟亿");
    if (integer != u"0") {
        int pending = 0;
        const int len = int(integer.size());
        for (int i = 0; i < len; ++i) {
            const int p = len - 1 - i;
            const int d = integer[i].digitValue();
            if (d != 0) {
                if (pending > 0) out += u'零';
                out += digit[d];
                pending = 0;
                if (p > 0) out += unit[(p - 1) % 8];
            } else {
                // A zero digit can still close its group of four: 105000 gives 壹拾万零伍仟. 万 is left
                // out when the three digits before it were zeros too, so 100000000 gives 壹亿.
                if (p % 4 == 0 && p > 1 && (p > 5 || pending < 3)) out += unit[(p - 1) % 8];
                ++pending;
            }
        }
    }
    if (!fraction.isEmpty()) {
        out += u'点';
        for (const QChar c : fraction) out += digit[c.digitValue()];
    }
    return out.isEmpty() ? out : QStringLiteral("百分之") + out;
}

QString RightOf(const QString& text, const QString& mark) {
    const qsizetype at = mark.isEmpty() ? -1 : text.indexOf(mark);
    return at < 0 ? text : text.mid(at + mark.size());
}

QString LeftOf(const QString& text, const QString& mark) {
    // An empty mark would be found at position 0 and leave nothing, so it counts as not occurring.
    const qsizetype at = mark.isEmpty() ? -1 : text.indexOf(mark);
    return at < 0 ? text : text.left(at);
}

}  // namespace qv::report
