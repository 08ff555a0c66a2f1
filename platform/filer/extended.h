#pragma once
// The 80-bit extended float of record streams (sign, 15-bit exponent, 64-bit mantissa with
// an explicit integer bit), converted to and from double by portable code: no reliance on
// the layout of long double.

#include <array>
#include <cstdint>

namespace qv::filer {

using Extended80 = std::array<uint8_t, 10>;  // little-endian, as stored

// Exact for every double (denormals included); NaN stays NaN, infinities stay infinite.
Extended80 doubleToExtended(double value);

// Rounds to nearest double (ties to even); values beyond the double range become +-infinity,
// values below half the smallest denormal become +-0. Denormals and pseudo-denormals
// (exponent 0) are read by their value; encodings the x87 refuses (exponent set, integer
// bit clear: unnormals, pseudo-infinities, pseudo-NaNs) read as NaN, as the x87 loads them.
double extendedToDouble(const Extended80& bytes);
double extendedToDouble(const uint8_t* bytes);

}  // namespace qv::filer
