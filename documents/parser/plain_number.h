#pragma once
// Quantity texts are mostly a bare figure ("12.5", "0", "-3", or "(4.25)" where a line's
// quantity stands for Q): reading them needs no tokens, no name lookup and no cached chain.
// This reader takes only texts for which the expression parser can do nothing but read the
// one figure, and yields the very double the parser would; every other text is left to it.

#include <QString>

namespace qv::documents {

enum class TPlainNumber {
    NotPlain,  // anything else: the parser decides
    Blank,     // empty or spaces only: the parser finds nothing to evaluate
    Number,    // AValue holds the figure
};

// ASCII spaces around, at most one pair of parentheses, at most one minus sign, ASCII digits
// with at most one point (not the first character of the figure), no exponent.
TPlainNumber ReadPlainNumber(const QString& AText, double& AValue);

}  // namespace qv::documents
