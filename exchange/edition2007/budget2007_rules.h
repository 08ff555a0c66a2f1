#pragma once
// The text rules of the 2007-edition import: the rates inside fee expressions, the measure
// keys of fee names, the specialty codes and the code and name forms of imported lines.
// GUI-free and without the reader, so that each rule is tried on its own.

#include <QString>

namespace qv::exchange {

// The column keys of the new project's dynamic fee data under which each kind of imported
// rate is stored, as the wizard's parameter page holds them.
struct TFee2007Keys {
    QString GLF = QStringLiteral("t1");
    QString LR = QStringLiteral("t2");
    QString FXF = QStringLiteral("t3");
    QString GF = QStringLiteral("t4");
    QString GF1 = QStringLiteral("t5");
    QString GF2 = QStringLiteral("t6");
    QString GF3 = QStringLiteral("t7");
    QString SJ = QStringLiteral("t8");
    QString JXZS = QStringLiteral("t9");
    QString HJBH = QStringLiteral("t10");
    QString WMSG = QStringLiteral("t11");
    QString AQSG = QStringLiteral("t12");
    QString LSSS = QStringLiteral("t13");
    QString AQWM = QStringLiteral("t14");
    QString YJSG = QStringLiteral("t15");
    QString SDGQ = QStringLiteral("t16");
    QString ECBY = QStringLiteral("t17");
    QString YWCGC = QStringLiteral("t18");
    QString JYSYF = QStringLiteral("t19");
};

// The rate of a composition expression: the number between the nearest operator left of the
// first "%" and the "%", times the factor between the "*" after the "%" and the first ")";
// "0" without a "%" or without such an operator.
QString ParseRate(const QString& AExpression);

// The rate of an organisational measure's fee expression: the number between "*" and "%",
// or the rounded product inside a "roundto(" that does not open the expression; empty when
// there is none.
QString ParseRateExpression(const QString& AExpression);

// The key of a measure fee by the words of its name; empty when no word matches.
QString MeasureCodeOf(const QString& AName, const TFee2007Keys& AKeys);

// The template bid code of a 2007 specialty number: 1 "t", 2 "zs", 3 "s", 6 "y", 8 "a",
// any other "t".
QString SpecialtyCodeOf(int ASpecialty);

// A ration code without a trailing conversion mark "换" (counted in code-page bytes, as the
// 2007 edition stores its codes).
QString StripExchangeMark(const QString& ACode);

// A chapter-18 explanation code ("18-n" with n below 37; no number counts as 37) whose
// ration is taken from the library as it is.
bool IsChapter18Code(const QString& ACode);

// A quantity expression without its blanks, carriage-return-line-feed pairs and carriage
// returns.
QString CompactExpression(const QString& AText);

// Name and 规格 of "名称": split at the first blank of the trimmed name; without a
// blank the untrimmed name and an empty 规格.
struct TNameSpec {
    QString Name;
    QString Spec;
};
TNameSpec SplitNameSpec(const QString& AName);

// Numbers written into texts: the shortest general decimal form.
QString NumberText(double AValue);

}  // namespace qv::exchange
