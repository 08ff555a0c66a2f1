/*
 * Turns the texts of a 2007 project into the values the import stores: rates cut out of fee
 * expressions, keys chosen by words in a fee name, and cleaned codes, names and quantities. The
 * functions keep no state between calls and report unusable input through their result, such as
 * "0", an empty string or the unchanged text, without an error. The two rate parsers differ here:
 * ParseRate answers "0" where ParseRateExpression answers an empty string.
 */
#include "exchange/edition2007/budget2007_rules.h"

#include "model/content/obj_view.h"
#include "model/core/budget_utils.h"
#include "platform/rtl/rtl.h"
#include "platform/text/codepage.h"

namespace qv::exchange {

QString NumberText(double AValue) { return rtl::FloatToStr(AValue); }

QString ParseRate(const QString& AExpression) {
    const QString e = rtl::Trim(AExpression);
    const qsizetype p = e.indexOf(u'%');
    if (p < 0)
        return QStringLiteral("0");
    QString rate = QStringLiteral("0");
    static const QString kEnds = QStringLiteral("%(*+-/^");
    bool found = false;
    // Walks left from the "%" to the nearest operator, so "([人工费]+[机械费])*15%" yields "15" and the
    // brackets of the base do not matter.
    for (qsizetype i = p - 1; i >= 0; --i)
        if (kEnds.contains(e.at(i))) {
            rate = e.mid(i + 1, p - i - 1);
            found = true;
            break;
        }
    // A bare "15%" has no operator before it and stays "0"; a factor behind it is not looked at.
    if (!found)
        return rate;
    // A factor after the rate: "([人工费])*15%*0.8)" is 15 % of 80 % of the base.
    if (e.size() - p - 1 >= 2) {
        const QString rest = e.mid(p + 1);
        const qsizetype star = rest.indexOf(u'*');
        if (star >= 0) {
            const qsizetype close = rest.indexOf(u')', star + 1);
            // Without a ")" after the "*" the factor text is empty and counts as 1. For
            // "*15%*0.8)" the rest is "*0.8)", the factor 0.8 and the result "12".
            const QString factorText = close > star ? rest.mid(star + 1, close - star - 1) : QString();
            const double factor = rtl::StrToFloatDef(rtl::Trim(factorText), 1);
            return NumberText(rtl::StrToFloatDef(rtl::Trim(rate), 0) * factor);
        }
    }
    // Without a factor the text goes back as written, inner blanks included, and is not checked to
    // be a number.
    return rate;
}

QString ParseRateExpression(const QString& AExpression) {
    static const QString kRound = QStringLiteral("roundto(");
    QString e = rtl::Trim(AExpression.toLower());
    if (e.startsWith(kRound))
        e = e.mid(7);  // "roundto" goes, its "(" stays
    // An opening "roundto(" has lost its word above, so this finds a nested or later one.
    const qsizetype r = e.indexOf(kRound);
    if (r < 0) {
        // The first "*" and the first "%" after it bound the number: "[a]*1.5%" gives "1.5", while
        // "[a]*[b]*1.5%" leaves "[b]*1.5", which is no number, and gives an empty result.
        const qsizetype star = e.indexOf(u'*');
        const qsizetype percent = star >= 0 ? e.indexOf(u'%', star + 1) : -1;
        if (percent < 0)
            return {};
        const QString number = e.mid(star + 1, percent - star - 1);
        double value = 0;
        if (rtl::TryStrToFloat(rtl::Trim(number), value) && value != 0)
            return rtl::Trim(number);
        return {};
    }
    // In "[a]*roundto(2.5*0.8,2)%" the term is "2.5*0.8" and the decimals are "2", so the result
    // is "2".
    const QString after = e.mid(r + kRound.size());
    const qsizetype comma = after.indexOf(u',');
    if (comma < 0)
        return {};
    const QString term = rtl::Trim(after.left(comma));
    const QString tail = after.mid(comma + 1);
    const qsizetype close = tail.indexOf(u')');
    const QString decimalsText = rtl::Trim(close >= 0 ? tail.left(close) : tail);
    const qsizetype star = term.indexOf(u'*');
    // A term without a product is returned unrounded and unchecked: "roundto(3.456,2)" after other
    // text gives "3.456".
    if (star < 0)
        return term;
    // A factor that is not a plain number counts as 0; the product is then 0 and the result empty.
    double value = rtl::StrToFloatDef(rtl::Trim(term.left(star)), 0) * rtl::StrToFloatDef(rtl::Trim(term.mid(star + 1)), 0);
    if (close >= 0) {
        qint32 decimals = 2;
        if (!rtl::TryStrToInt(decimalsText, decimals))
            decimals = 2;
        value = model::RoundFloat(decimals, value);
    }
    const QString text = NumberText(value);
    return text == QStringLiteral("0") ? QString() : text;
}

QString MeasureCodeOf(const QString& AName, const TFee2007Keys& AKeys) {
    auto has = [&AName](const char* AWord) { return AName.contains(QString::fromUtf8(AWord)); };
    // The first match wins, so the combined names must be tested before "文明施工", which both of them
    // contain; moved below it they would get the WMSG key.
    if (has("安全防护、文明施工") || has("安全文明施工"))
        return AKeys.AQWM;
    if (has("夜间施工"))
        return AKeys.YJSG;
    if (has("缩短工期"))
        return AKeys.SDGQ;
    if (has("二次搬运"))
        return AKeys.ECBY;
    if (has("设备保护"))
        return AKeys.YWCGC;
    if (has("检验试验") || has("试验检验"))
        return AKeys.JYSYF;
    if (has("环境保护"))
        return AKeys.HJBH;
    if (has("文明施工"))
        return AKeys.WMSG;
    if (has("安全施工"))
        return AKeys.AQSG;
    if (has("临时设施"))
        return AKeys.LSSS;
    return {};
}

QString SpecialtyCodeOf(int ASpecialty) {
    switch (ASpecialty) {
    case 2: return QStringLiteral("zs");
    case 3: return QStringLiteral("s");
    case 6: return QStringLiteral("y");
    case 8: return QStringLiteral("a");
    default: return QStringLiteral("t");
    }
}

QString StripExchangeMark(const QString& ACode) {
    // Counted in code-page bytes: "换" is two of them and must begin in the last three. Only
    // a code that ends in it loses two bytes: "1-换1" would otherwise keep half a character.
    const QByteArray bytes = text::toCp936(ACode);
    const QByteArray mark = text::toCp936(model::ExchangeMarkText);
    const qsizetype at = bytes.indexOf(mark);
    // "1-25换" is six bytes with the mark at 4, and becomes "1-25". "1换" is three bytes and stays
    // whole.
    if (bytes.size() > 3 && at >= 0 && at >= bytes.size() - 3 && bytes.endsWith(mark))
        return text::fromCp936(bytes.left(bytes.size() - 2));
    return ACode;
}

bool IsChapter18Code(const QString& ACode) {
    if (!ACode.startsWith(QStringLiteral("18-")))
        return false;
    qint32 n = 37;
    // "18-36" is accepted and "18-37" is not. A rest that is no integer, as in "18-5换", falls back
    // to 37 and is refused.
    if (!rtl::TryStrToInt(ACode.mid(3), n))
        n = 37;
    return n < 37;
}

QString CompactExpression(const QString& AText) {
    QString out = AText;
    out.remove(u' ');
    // The pairs must go before the single carriage returns, or their line feeds would be left
    // behind. A line feed standing alone stays in the text.
    out.remove(QStringLiteral("\r\n"));
    out.remove(u'\r');
    return out;
}

TNameSpec SplitNameSpec(const QString& AName) {
    const QString t = rtl::Trim(AName);
    const qsizetype blank = t.indexOf(u' ');
    if (blank < 0)
        return {AName, {}};
    // The name cannot be empty here, since the trimmed text does not begin with a blank. Further
    // blanks go to the specification: two blanks between the parts leave one in front of it.
    return {t.left(blank), t.mid(blank + 1)};
}

}  // namespace qv::exchange
