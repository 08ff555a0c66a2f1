#pragma once
// The small text rules of the workbook import: code forms of bills and norm items, the
// multiple a unit text names, and the clean-up of cell texts before they are compared.

#include <QString>

namespace qv::exchange {

// A bill code cut to its letter prefix and nine digits; the prefix alone when the code is
// too short for nine digits behind it; the code itself without digits or when it starts with
// a digit and is shorter than nine characters.
QString NormalizeBillCode(const QString& ACode);
// The norm code without its first conversion marks ("换", "H", "h") and with the library
// letters of the trades ("土" t, "安" a, "市" s, "园" y) in Latin form.
QString NormalizeRationCode(const QString& ACode);
// The leading decimal digits of a unit ("10m3" 10); 1 without any.
int UnitNumber(const QString& AUnit);
// The text from its first non-digit on; the text itself when it holds only digits.
QString StripLeadingDigits(const QString& AText);
// The text without blanks, carriage returns and line feeds.
QString CleanText(const QString& AText);
// The text without line feeds (carriage returns stay).
QString WithoutLineFeeds(const QString& AText);
// Names of sub-total and header rows ("小计", "合计", ...), never imported.
bool IsSubtotalName(const QString& ACleanName);
// The sub-total rows of real bill lists besides those names: a clean name that ends in "小计"
// or "合计" ("分部小计", "本页合计", "分部分项合计").
bool IsSubtotalVariant(const QString& ACleanName);
// A quantity or price cell as a number's text: "1,245.60" and "1 245.6" read as 1245.6 (group
// separators between groups of three digits are dropped); other texts are returned as they
// are (trimmed). AIsNumber tells whether the result reads as a number.
QString NumberCellText(const QString& AText, bool* AIsNumber = nullptr);
// A line written under a bill that states one of its features: it begins with an enumeration
// ("1.", "2、", "(3)", "4）") or holds a colon ("名称：机柜").
bool LooksLikeFeatureLine(const QString& AText);

}  // namespace qv::exchange
