#pragma once
// Rounding and number texts as the calculation rounds: half away from zero on the decimal
// value a figure stands for, not on its binary form. 512.775 is stored as 512.77499999...,
// which FormatFloat shows as 512.77 while the calculation rounds it to 512.78; every figure
// that is shown or printed beside calculated ones goes through here, so that a printed
// quantity times a printed price gives the printed total.

#include <QString>

namespace qv::rtl {

// Half away from zero at decimals places (0..18), a value within 1e-10 below a half counting
// as the half: RoundHalfUp(2, 512.775) is 512.78, RoundHalfUp(2, 1.005) is 1.01,
// RoundHalfUp(3, 1.2345) is 1.235; decimals -1 (no rounding) gives the value back.
double RoundHalfUp(int decimals, double value);
// 10 to the exponent: exact table values from 1e-18 to 1e18, std::pow beyond.
double PowerOfTen(int exponent);
// FormatFloat of the value first rounded by RoundHalfUp at the pattern's decimal places
// ("0.00" and "#,##0.##" 2, "0" 0): FormatFloatHalfUp("0.00", 512.775) is "512.78".
// Scientific patterns are FormatFloat's own.
QString FormatFloatHalfUp(const QString& format, double value);
// Fixed decimals, rounded by RoundHalfUp: FloatToStrHalfUp(96066.675, 2) is "96066.68".
QString FloatToStrHalfUp(double value, int decimals);
// The decimal places a FormatFloat pattern shows for a value of that sign (-1, 0, 1): the
// placeholders after the point of the section used; -1 for a scientific pattern.
int FormatDecimalPlaces(const QString& format, int sign);

}  // namespace qv::rtl
