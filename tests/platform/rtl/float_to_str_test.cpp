#include "platform/rtl/rtl.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <random>


namespace {

// FloatToStrG at 15 digits always takes the exact decimal expansion; FloatToStr takes the
// shortest digits where they are enough. Both must write the same text.
void ExpectSameAsLibrary(double AValue) {
    ASSERT_EQ(qv::rtl::FloatToStr(AValue), qv::rtl::FloatToStrG(AValue, 15))
        << "bits " << std::hex << std::bit_cast<uint64_t>(AValue);
}

}  // namespace

// The text is a contract (stored values, fee values, values put into formulas): the short
// route must give the exact route's text for every double, short forms and long ones alike.
TEST(FloatToStrShortDigits, WriteTheExactText) {
    const double inf = std::numeric_limits<double>::infinity();
    const double cases[] = {
        0, -0.0, 1, -1, 0.1, 0.3, 0.1 + 0.2, 2.675, 146.41, 1878.34, 3756.68, 1.0 / 3,
        2.0 / 3, -2.0 / 3, 100, 1e14, 1e15, 1e16, 999999999999999, 999999999999999.4,
        123456789012345.6, 0.00001, 0.000001, 0.0000012345, -0.00009999, 1e-300, 5e-324,
        std::numeric_limits<double>::max(), std::numeric_limits<double>::min(), 1e300, -1e21,
        0.5, 0.05, 0.15, 1.005, 9.995, 99999999999999.95, 0.999999999999999, 0.9999999999999999,
        inf, -inf, std::numeric_limits<double>::quiet_NaN()};
    for (double v : cases)
        ExpectSameAsLibrary(v);
}

TEST(FloatToStrShortDigits, AgreeOnRoundedAndArbitraryValues) {
    std::mt19937_64 random(20261217);
    std::uniform_real_distribution<double> unit(0, 1);
    std::uniform_int_distribution<int> magnitude(-8, 17), decimals(0, 8);
    for (int i = 0; i < 20000; ++i) {
        // Costing values: a magnitude, a few decimals, a sign; then sums and products of them.
        const double scale = std::pow(10.0, magnitude(random));
        const double p = std::pow(10.0, decimals(random));
        double v = std::round(unit(random) * scale * p) / p;
        if (i % 3 == 0)
            v = -v;
        ExpectSameAsLibrary(v);
        ExpectSameAsLibrary(v * 1.13);
        ExpectSameAsLibrary(v + 0.1);
        // Any bit pattern at all.
        ExpectSameAsLibrary(std::bit_cast<double>(random()));
    }
}
