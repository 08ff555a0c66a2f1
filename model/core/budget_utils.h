#pragma once
// Number and text helpers that every calculation and grid of the model uses. Numbers and
// texts convert with "." as the decimal separator whatever the machine's locale.

#include <QString>
#include <QStringList>
#include <cmath>

namespace qv::model {

class TtheStringList;

// The equality of amounts, prices and rates: |a - b| < 1e-8.
inline bool FloatEquals(double a, double b) { return std::fabs(a - b) < 1e-8; }

// x rounded half away from zero to the given decimal places; -1 returns x unchanged. A
// hair (1e-10) is added to the magnitude first, so decimal amounts that a double holds
// just below the half round up: RoundFloat(2, 2.675) is 2.68.
double RoundFloat(int decimals, double x);

bool IsFloatStr(const QString& text);

// The parts of text between occurrences of the one-character separator. A separator ends
// its part even when it is empty; a last part is added only when it is not empty. A longer
// separator never matches, so the whole text is one part.
void SplitString(const QString& text, TtheStringList& list, const QString& separator);
void SplitString(const QString& text, QStringList& list, const QString& separator);

// The characters after the first openChar up to the next closeChar; further openChars are
// skipped; a closeChar before any openChar ends with an empty result.
QString ExtractBetween(const QString& text, QChar openChar, QChar closeChar);

// Equal ignoring letter case after every blank, CR and LF is removed.
bool SameTextNoBlanks(const QString& a, const QString& b);

// Leading "0" characters removed; "0" when nothing is left.
QString TrimLeadingZeros(const QString& text);

// Every occurrence of pattern replaced, letter case ignored.
QString ReplaceAllText(const QString& text, const QString& pattern, const QString& replacement);

// A new GUID as 36 upper-case characters without braces; empty when none can be made.
QString NewGuidString();

inline QString IfThenStr(bool condition, const QString& a, const QString& b) {
    return condition ? a : b;
}

// File systems here have no short (8.3) names: the path itself.
inline QString GetShortPath(const QString& path) { return path; }

}  // namespace qv::model
