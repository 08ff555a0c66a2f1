/*
 * Holds stateless text rules: codes are cut to a comparable form, units are split into multiple
 * and name, and number cells lose their group separators. The two sub-total tests compare
 * characters exactly, so their argument has to pass through CleanText first; "小 计" with its blank
 * would not be found.
 */
#include "exchange/excel/excel_text.h"

#include <QRegularExpression>
#include <QStringList>

namespace qv::exchange {

// The cut is counted from the first ASCII digit at p: "AB010101001001" has p = 2 and keeps 11
// characters, "AB010101001", while "B12" is too short and gives "B".
QString NormalizeBillCode(const QString& ACode) {
    qsizetype p = -1;
    for (qsizetype i = 0; i < ACode.size(); ++i)
        if (ACode[i].isDigit() && ACode[i].unicode() < 128) {
            p = i;
            break;
        }
    if (p < 0)
        return ACode;
    if (ACode.size() >= p + 9)
        return ACode.left(p + 9);
    if (p > 0)
        return ACode.left(p);
    return ACode;
}

// Each mark is removed once, at its first place, but the trade letters are replaced throughout:
// "土1-1换" becomes "t1-1".
QString NormalizeRationCode(const QString& ACode) {
    QString s = ACode;
    for (const QString& mark : {QStringLiteral("换"), QStringLiteral("H"), QStringLiteral("h")}) {
        const qsizetype at = s.indexOf(mark);
        if (at >= 0)
            s.remove(at, mark.size());
    }
    s.replace(QStringLiteral("土"), QStringLiteral("t"));
    s.replace(QStringLiteral("安"), QStringLiteral("a"));
    s.replace(QStringLiteral("市"), QStringLiteral("s"));
    s.replace(QStringLiteral("园"), QStringLiteral("y"));
    return s;
}

int UnitNumber(const QString& AUnit) {
    qsizetype n = 0;
    while (n < AUnit.size() && AUnit[n] >= u'0' && AUnit[n] <= u'9')
        ++n;
    if (n == 0)
        return 1;
    // A digit run too long for an int fails to convert and counts as 1, like a unit without
    // digits.
    bool ok = false;
    const int v = AUnit.left(n).toInt(&ok);
    return ok ? v : 1;
}

QString StripLeadingDigits(const QString& AText) {
    for (qsizetype i = 0; i < AText.size(); ++i)
        if (!(AText[i] >= u'0' && AText[i] <= u'9'))
            return AText.mid(i);
    return AText;
}

QString CleanText(const QString& AText) {
    QString s = AText;
    s.remove(u' ');
    s.remove(u'\r');
    s.remove(u'\n');
    return s;
}

// Looks at the end only, so "小计" alone matches too, while "合计金额" does not.
bool IsSubtotalVariant(const QString& ACleanName) {
    return ACleanName.endsWith(QStringLiteral("小计")) || ACleanName.endsWith(QStringLiteral("合计"));
}

QString NumberCellText(const QString& AText, bool* AIsNumber) {
    const QString t = AText.trimmed();
    auto isNumber = [](const QString& s) {
        bool ok = false;
        s.toDouble(&ok);
        return ok && !s.isEmpty();
    };
    if (isNumber(t)) {
        if (AIsNumber)
            *AIsNumber = true;
        return t;
    }
    // Group separators: comma, full-width comma, blank, no-break and thin spaces, between
    // groups of three digits of the whole part.
    static const QRegularExpression grouped(
        QStringLiteral(R"(^([+-]?)(\d{1,3}(?:[,\x{FF0C} \x{00A0}\x{2009}\x{202F}]\d{3})+)(\.\d+)?$)"));
    const QRegularExpressionMatch m = grouped.match(t);
    if (m.hasMatch()) {
        QString whole = m.captured(2);
        // "-1,245.60" is captured as "-", "1,245" and ".60" and comes out as "-1245.60"; "12,34"
        // does not match and stays as it is.
        whole.remove(QRegularExpression(QStringLiteral(R"([^\d])")));
        const QString number = m.captured(1) + whole + m.captured(3);
        if (AIsNumber)
            *AIsNumber = true;
        return number;
    }
    if (AIsNumber)
        *AIsNumber = false;
    return t;
}

bool LooksLikeFeatureLine(const QString& AText) {
    // The lookahead keeps "1.5" from passing as item 1 of an enumeration.
    static const QRegularExpression enumerated(
        QStringLiteral(R"(^\s*(?:[(\x{FF08}]\s*\d{1,2}\s*[)\x{FF09}]|\d{1,2}\s*[.\x{3001}\x{FF0E})\x{FF09}](?!\d)))"));
    return enumerated.match(AText).hasMatch() || AText.contains(u':') || AText.contains(u'\uFF1A');
}

QString WithoutLineFeeds(const QString& AText) {
    QString s = AText;
    s.remove(u'\n');
    return s;
}

bool IsSubtotalName(const QString& ACleanName) {
    static const QStringList names = {QStringLiteral("小计"), QStringLiteral("合计"), QStringLiteral("本页小计"),
                                      QStringLiteral("项目名称"), QStringLiteral("名称")};
    return names.contains(ACleanName);
}

}  // namespace qv::exchange
