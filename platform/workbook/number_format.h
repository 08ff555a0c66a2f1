#pragma once
// Number-format codes of workbooks: the built-in codes by number, whether a code shows a date,
// and the text a code gives a value (the "displayed text" of a cell).

#include <QString>

namespace qv::workbook {

// The code of a built-in number format (0 "General", 2 "0.00", 14 "mm-dd-yy", ...); empty when
// the number has no built-in code.
QString BuiltinNumberFormat(int id);

// True when the code shows its value as a date or time (y, m, d, h, s outside quotes, escapes
// and brackets; elapsed-time brackets [h] [m] [s] count too).
bool IsDateFormat(const QString& code);

// The text the code gives a number: sections (positive; negative; zero; text), percent,
// literals, escapes, colour and condition brackets dropped, dates for date codes. `dateValue`
// is the value as a TDateTime day number (already moved from the workbook's date system).
QString FormatNumberForDisplay(const QString& code, double value);
QString FormatDateForDisplay(const QString& code, double dateValue);

// A TDateTime day number from a workbook serial in the 1900 system (with its phantom
// 1900-02-29, serial 60) or the 1904 system.
double SerialToDateTime(double serial, bool date1904);

// "yyyy-mm-dd", or "yyyy-mm-dd hh:nn:ss" when the value has a time of day.
QString DateTimeValueText(double dateValue);

}  // namespace qv::workbook
