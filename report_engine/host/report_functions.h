#pragma once
// The formatting functions of report layouts and data scripts: amounts in capital figures,
// Chinese numerals, percentages in words and text cutting. Plain functions, GUI-free.

#include <QString>

namespace qv::report {

// Amount in capital figures: 1234.5 gives "壹仟贰佰叁拾肆元伍角整", 0 "零元整". Amounts of
// up to 14 positions (below 1 000 000 000 000) get their 佰亿 and 仟亿; larger amounts have
// no capital form and give an empty text.
QString CUpperCase(double value);
// Chinese numeral: 0 "", 15 "十五", 20 "二十". Negative numbers are "负" and the numeral of
// their magnitude; numbers from 100 on are written digit by digit ("一零五").
QString Hzsj(qint64 value);
// Percentage in words: 12.5 gives "百分之壹拾贰点伍"; a value in exponent form gives "".
QString Bfb(double value);
// The text after (RC) or before (LC) the first occurrence of the mark; the whole text when
// the mark does not occur.
QString RightOf(const QString& text, const QString& mark);
QString LeftOf(const QString& text, const QString& mark);

}  // namespace qv::report
