#include "exchange/excel/excel_text.h"

#include <QStringList>

namespace qv::exchange {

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
