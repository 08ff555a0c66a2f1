#pragma once
// Numbers as tables show them: digit groups of three in the whole part separated by ",".
// What a formatted figure ("120,070.66") stands for, for writers that must store the
// number and not its text.

#include <QString>

namespace qv::rtl {

// The plain number text of `text` (blanks at both ends dropped): "-1,234.50" gives
// "-1234.50"; a text without "," is taken as it stands. False when `text` is no number, or
// when its commas do not stand every three digits of the whole part ("1,2", "12,34.5").
bool UngroupNumberText(const QString& text, QString* plain);
// The value of a plain or grouped number text, by the rules of TryStrToFloat.
bool TryStrToFloatGrouped(const QString& text, double& value);

}  // namespace qv::rtl
