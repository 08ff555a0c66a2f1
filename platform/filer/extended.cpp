#include "platform/filer/extended.h"

#include <bit>
#include <cstring>

namespace qv::filer {

namespace {

constexpr uint64_t kIntegerBit = uint64_t(1) << 63;
constexpr uint64_t kDoubleFraction = (uint64_t(1) << 52) - 1;
constexpr int kExtendedBias = 16383;
constexpr int kDoubleBias = 1023;

Extended80 pack(bool negative, unsigned exponent, uint64_t mantissa) {
    Extended80 out{};
    for (int i = 0; i < 8; ++i) out[i] = uint8_t(mantissa >> (8 * i));
    const unsigned top = (negative ? 0x8000u : 0u) | (exponent & 0x7FFFu);
    out[8] = uint8_t(top);
    out[9] = uint8_t(top >> 8);
    return out;
}

double fromBits(uint64_t bits) { return std::bit_cast<double>(bits); }

// mantissa / 2^shift rounded to nearest, ties to even; shift in 1..64.
uint64_t shiftRound(uint64_t mantissa, int shift) {
    if (shift >= 64) {
        if (shift > 64) return 0;
        return mantissa > kIntegerBit ? 1 : 0;  // exactly half rounds to the even 0
    }
    const uint64_t kept = mantissa >> shift;
    const uint64_t rest = mantissa & ((uint64_t(1) << shift) - 1);
    const uint64_t half = uint64_t(1) << (shift - 1);
    if (rest > half || (rest == half && (kept & 1))) return kept + 1;
    return kept;
}

}  // namespace

Extended80 doubleToExtended(double value) {
    const auto bits = std::bit_cast<uint64_t>(value);
    const bool negative = bits >> 63;
    const unsigned exponent = unsigned(bits >> 52) & 0x7FF;
    const uint64_t fraction = bits & kDoubleFraction;

    if (exponent == 0x7FF)  // infinity (fraction 0) or NaN with its payload
        return pack(negative, 0x7FFF, kIntegerBit | (fraction << 11));
    if (exponent == 0) {
        if (fraction == 0) return pack(negative, 0, 0);
        // A denormal double is a normal extended: shift the leading 1 up to the integer bit.
        const int lead = std::countl_zero(fraction);
        return pack(negative, unsigned(kExtendedBias - kDoubleBias + 1 + 11 - lead),
                    fraction << lead);
    }
    return pack(negative, exponent - kDoubleBias + kExtendedBias,
                kIntegerBit | (fraction << 11));
}

double extendedToDouble(const uint8_t* bytes) {
    uint64_t mantissa = 0;
    for (int i = 7; i >= 0; --i) mantissa = (mantissa << 8) | bytes[i];
    const unsigned top = unsigned(bytes[8]) | (unsigned(bytes[9]) << 8);
    const uint64_t sign = uint64_t(top >> 15) << 63;
    const int exponent = int(top & 0x7FFF);

    if (exponent == 0x7FFF) {
        if (!(mantissa & kIntegerBit)) return fromBits(sign | 0x7FF8000000000000ULL);
        const uint64_t fraction = (mantissa & ~kIntegerBit) >> 11;
        if ((mantissa & ~kIntegerBit) == 0) return fromBits(sign | 0x7FF0000000000000ULL);
        // Keep the payload's upper bits; a payload living only in the low bits stays a NaN.
        return fromBits(sign | 0x7FF0000000000000ULL | (fraction ? fraction : 1ULL << 51));
    }
    if (exponent == 0) {
        // Denormal extended values are below 2^-16381: far under the smallest double.
        return fromBits(sign);
    }
    if (!(mantissa & kIntegerBit)) return fromBits(sign | 0x7FF8000000000000ULL);

    // value = mantissa * 2^(unbiased - 63)
    const int unbiased = exponent - kExtendedBias;
    if (unbiased > kDoubleBias) return fromBits(sign | 0x7FF0000000000000ULL);
    if (unbiased >= 1 - kDoubleBias) {
        // Normal: 53 of the 64 bits. A carry out of the rounding moves into the exponent
        // field by plain addition, up to infinity for the largest values.
        const uint64_t kept = shiftRound(mantissa, 11);
        return fromBits(sign | ((uint64_t(unbiased + kDoubleBias - 1) << 52) + kept));
    }
    // Denormal (or zero): count units of 2^-1074; a carry into bit 52 is the smallest normal.
    const int shift = 63 - 1074 - unbiased;
    return fromBits(sign | shiftRound(mantissa, shift));
}

double extendedToDouble(const Extended80& bytes) { return extendedToDouble(bytes.data()); }

}  // namespace qv::filer
