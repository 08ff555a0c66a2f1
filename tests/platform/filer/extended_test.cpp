/*
 * Checks the conversions between double and the 10-byte extended format in both directions.
 * Expected values are held as hex text or as raw 64-bit patterns, and results are compared as
 * bits, so that -0 differs from 0 and NaN payloads count. Hand-written tables cover the edges
 * first, then random values test the round trip. On x86 the processor's own long double serves as
 * a second source of expected results.
 */
#include "platform/filer/extended.h"

#include <gtest/gtest.h>

#include <QByteArray>

#include <bit>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace qv::filer;

namespace {

// The array starts zeroed and at most 10 bytes are copied, so a hex string that is too short
// leaves zeros in the sign and exponent bytes and one that is too long is cut.
Extended80 ext(const char* hex) {
    const QByteArray bytes = QByteArray::fromHex(hex);
    Extended80 out{};
    std::memcpy(out.data(), bytes.constData(), std::min<size_t>(bytes.size(), 10));
    return out;
}

QByteArray hexOf(const Extended80& e) {
    return QByteArray(reinterpret_cast<const char*>(e.data()), 10).toHex();
}

double fromBits(uint64_t bits) { return std::bit_cast<double>(bits); }
uint64_t bitsOf(double d) { return std::bit_cast<uint64_t>(d); }

}  // namespace

// Patterns written from the x87 definition: 64-bit mantissa with explicit integer bit
// (little-endian), then sign and 15-bit exponent with bias 16383.
TEST(Extended, ExactBothWays) {
    // Widening is exact, so each row must hold in both directions. For 0.1 the 53-bit significand
    // 0x1999999999999A moves up 11 bits to 0xCCCCCCCCCCCCD000, and the exponent -4 becomes 16383 -
    // 4 = 0x3FFB, stored as fb3f. Double denormals become normal here: 2^-1074 gets exponent 16383
    // - 1074 = 0x3BCD.
    struct Case {
        const char* name;
        uint64_t doubleBits;
        const char* bytes;
    } cases[] = {
        {"0", 0x0000000000000000ULL, "00000000000000000000"},
        {"-0", 0x8000000000000000ULL, "00000000000000000080"},
        {"1", bitsOf(1.0), "0000000000000080ff3f"},
        {"-1", bitsOf(-1.0), "0000000000000080ffbf"},
        {"1.5", bitsOf(1.5), "00000000000000c0ff3f"},
        {"-2.25", bitsOf(-2.25), "000000000000009000c0"},
        {"0.1", bitsOf(0.1), "00d0ccccccccccccfb3f"},
        {"DBL_MAX", bitsOf(DBL_MAX), "00f8fffffffffffffe43"},
        {"DBL_MIN", bitsOf(DBL_MIN), "0000000000000080013c"},
        {"smallest denormal", 0x0000000000000001ULL, "0000000000000080cd3b"},
        {"largest denormal", 0x000FFFFFFFFFFFFFULL, "00f0ffffffffffff003c"},
        {"-smallest denormal", 0x8000000000000001ULL, "0000000000000080cdbb"},
        {"+inf", 0x7FF0000000000000ULL, "0000000000000080ff7f"},
        {"-inf", 0xFFF0000000000000ULL, "0000000000000080ffff"},
        {"quiet NaN", 0x7FF8000000000000ULL, "00000000000000c0ff7f"},
        {"negative quiet NaN", 0xFFF8000000000000ULL, "00000000000000c0ffff"},
        {"NaN with payload", 0x7FF0000000000001ULL, "0008000000000080ff7f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Extended80 expected = ext(c.bytes);
        EXPECT_EQ(hexOf(doubleToExtended(fromBits(c.doubleBits))), hexOf(expected));
        EXPECT_EQ(bitsOf(extendedToDouble(expected)), c.doubleBits);
    }
}

// Narrowing drops 11 mantissa bits for a normal result, so half a unit is 0x400 in the low bits. 1
// + 2^-53 ends in 0x400, a tie that falls to the even 1.0, while 1 + 3 * 2^-53 ends in 0xC00 and
// rises to 2 units. DBL_MAX plus half a unit carries all the way into infinity.
TEST(Extended, ReadingRoundsToNearestDouble) {
    constexpr uint64_t kNaN = 0x7FF8000000000000ULL;
    struct Case {
        const char* name;
        const char* bytes;
        uint64_t doubleBits;
    } cases[] = {
        // Decimal values rounded exactly to 64 bits, then to the nearest double.
        {"1e4000", "618c55fe2383bad1e673", 0x7FF0000000000000ULL},
        {"-1e4000", "618c55fe2383bad1e6f3", 0xFFF0000000000000ULL},
        {"1e309", "733fd6353b8301b20144", 0x7FF0000000000000ULL},
        {"1e-4932 (extended denormal)", "f05793f2c84712260000", 0},
        {"-4e-4932", "c15f4dca231f49980180", 0x8000000000000000ULL},
        {"smallest normal extended", "00000000000000800100", 0},
        {"1/3", "abaaaaaaaaaaaaaafd3f", 0x3FD5555555555555ULL},
        {"1e300", "2dddac0340e421bfe343", 0x7E37E43C8800759CULL},
        {"1e-310", "a37e5831875b4493f93b", 0x000012688B70E62BULL},
        {"1e-320", "d138824797b800fdd73b", 0x00000000000007E8ULL},
        // Ties go to the even neighbour.
        {"just below DBL_MAX + half ulp", "fffbfffffffffffffe43", bitsOf(DBL_MAX)},
        {"DBL_MAX + half ulp", "00fcfffffffffffffe43", 0x7FF0000000000000ULL},
        {"2^-1075 exactly", "0000000000000080cc3b", 0},
        {"just above 2^-1075", "0100000000000080cc3b", 1},
        {"1.5 * 2^-1074", "00000000000000c0cd3b", 2},
        {"2.5 * 2^-1074", "00000000000000a0ce3b", 2},
        {"largest denormal + half unit", "00f8ffffffffffff003c", 0x0010000000000000ULL},
        {"1 + 2^-53 exactly", "0004000000000080ff3f", bitsOf(1.0)},
        {"1 + 3 * 2^-53", "000c000000000080ff3f", 0x3FF0000000000002ULL},
        // Encodings the x87 refuses load as NaN; pseudo-denormals by their (tiny) value.
        {"unnormal", "0000000000000040ff3f", kNaN},
        {"pseudo-infinity", "0000000000000000ff7f", kNaN},
        {"pseudo-denormal", "00000000000000800000", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double value = extendedToDouble(ext(c.bytes));
        // kNaN only marks the rows that expect a NaN. Sign and payload are left open, since these
        // encodings carry no double NaN to preserve.
        if (c.doubleBits == kNaN) {
            EXPECT_TRUE(std::isnan(value));
        } else {
            EXPECT_EQ(bitsOf(value), c.doubleBits);
        }
    }
}

TEST(Extended, EveryDoubleSurvivesTheRoundTrip) {
    std::mt19937_64 random(20240601);
    for (int i = 0; i < 200000; ++i) {
        const uint64_t bits = random();
        // Comparing bits instead of values lets NaNs take part, signalling ones included, because
        // a NaN never equals itself as a double.
        EXPECT_EQ(bitsOf(extendedToDouble(doubleToExtended(fromBits(bits)))), bits)
            << std::hex << bits;
        if (HasFailure()) break;
    }
}

#if defined(__x86_64__) || defined(__i386__)
// Where the machine has the x87 format, the hardware conversions are an independent reference.
TEST(Extended, AgreesWithTheX87) {
    std::mt19937_64 random(7);
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
        const double d = fromBits(random());
        const long double wide = d;
        Extended80 hw{};
        // A long double occupies 12 or 16 bytes here, but only the first 10 carry the value. The
        // rest is padding and must stay out of the comparison.
        std::memcpy(hw.data(), &wide, 10);
        if (std::isnan(d)) continue;  // the x87 quiets signalling NaNs
        EXPECT_EQ(hexOf(doubleToExtended(d)), hexOf(hw)) << std::hex << bitsOf(d);
    }
    for (int i = 0; i < 200000 && !HasFailure(); ++i) {
        Extended80 e{};
        // The top mantissa bit is random too, so about half of these patterns lack the integer bit
        // and exercise the refused encodings.
        const uint64_t mantissa = random();
        const uint64_t pick = random();
        // Mostly exponents around the double range, where the rounding is interesting.
        unsigned exponent = (pick & 7) == 0 ? unsigned(pick >> 3) & 0x7FFF
                                            : 15300 + unsigned((pick >> 3) % 2130);
        // Bits 3 and up of pick chose the exponent, and bit 63 becomes the sign. The usual range
        // 15300 to 17429 reaches just past both ends of double, whose smallest denormal sits at
        // 15309 and whose largest value sits at 17406.
        exponent |= unsigned(pick >> 63) << 15;
        for (int b = 0; b < 8; ++b) e[b] = uint8_t(mantissa >> (8 * b));
        e[8] = uint8_t(exponent);
        e[9] = uint8_t(exponent >> 8);
        long double wide = 0;
        std::memcpy(&wide, e.data(), 10);
        const double hw = double(wide);
        const double ours = extendedToDouble(e);
        // Only NaN-ness is compared, because the hardware may choose another sign or payload than
        // the software conversion.
        if (std::isnan(hw)) {
            EXPECT_TRUE(std::isnan(ours)) << hexOf(e).constData();
        } else {
            EXPECT_EQ(bitsOf(ours), bitsOf(hw)) << hexOf(e).constData();
        }
    }
}
#endif
