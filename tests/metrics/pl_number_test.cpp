/*
 * Checks how numbers are turned into the text of a property list: reals with a fixed number of
 * decimals, and hexadecimal codes. Both functions are pure conversions, so the tests are tables of
 * values and expected strings, with the edge cases of rounding, sign, size and non-numbers.
 */
#include "metrics/pl_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "common/error.h"

namespace rastrum {
namespace {

struct RealCase {
    // Held as long double, so a double literal keeps its own binary error when it is widened:
    // 0.0000005 and 0.0000005L are different inputs that must give the same text.
    long double value;
    int decimals;
    std::string expected;
};

TEST(FormatPlReal, RoundsToTenSignificantDigitsThenToTheDecimals) {
    const std::vector<RealCase> cases = {
        {0.0L, 6, "0.000000"},
        {-0.0L, 6, "0.000000"},
        {1.0L, 6, "1.000000"},
        {0.5L, 6, "0.500000"},
        {0.1, 6, "0.100000"},
        // A decimal tie stored in binary lies a little below or above it; ten digits restore it.
        {0.0000005, 6, "0.000001"},
        {0.0000005L, 6, "0.000001"},
        {-0.0000005, 6, "-0.000001"},
        {0.0000015, 6, "0.000002"},
        {0.00000049999999, 6, "0.000000"},
        {-0.0000004, 6, "0.000000"},
        {0.2319335937, 6, "0.231934"},
        {475.0L / 2048, 6, "0.231934"},
        {475.0L / 4096, 6, "0.115967"},
        {475.0L / 6144, 6, "0.077311"},
        {static_cast<double>(0.7998046875f), 6, "0.799805"},
        {static_cast<double>(0.840234375f), 6, "0.840234"},
        {-1 * 1.2L / 2048, 6, "-0.000586"},
        {80 * 1.2L / 2048, 6, "0.046875"},
        {-127 * 1.2L / 2048, 6, "-0.074414"},
        {-2048.5L, 6, "-2048.500000"},
        {12345678.123456, 6, "12345678.120000"},
        {9999999999.5L, 6, "10000000000.000000"},
        {1180591620717411303424.0L, 6, "1180591621000000000000.000000"},  // 2^70
        {1e-30L, 6, "0.000000"},
        {1e-17L, 6, "0.000000"},  // around the edges of the fixed-width arithmetic
        {12345678901.5L, 6, "12345678900.000000"},
        {99999999995.0L, 6, "100000000000.000000"},
        {-99999999994.0L, 6, "-99999999990.000000"},
        {1e11L, 6, "100000000000.000000"},
        {std::numeric_limits<long double>::denorm_min(), 6, "0.000000"},
        {-std::numeric_limits<long double>::denorm_min(), 6, "0.000000"},
        {10, 1, "10.0"},
        {12, 1, "12.0"},
        {10.25L, 1, "10.3"},
        {-10.25L, 1, "-10.3"},
        {0.04L, 1, "0.0"},
        {-0.04L, 1, "0.0"},
        {0.05L, 1, "0.1"},
        {7.5L, 0, "8"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatPlReal(c.value, c.decimals), c.expected) << "value " << static_cast<double>(c.value) << ", decimals " << c.decimals;
}

TEST(FormatPlReal, WritesHugeValuesWithoutExponent) {
    const std::string text = FormatPlReal(std::numeric_limits<long double>::max(), 6);  // 1.18973149535723176502e4932
    EXPECT_EQ(text.substr(0, 10), "1189731495");
    // The largest value has 4933 digits before the point: ten significant ones, then zeros. The
    // first character after them that is not a zero is therefore the point, at index 4933.
    EXPECT_EQ(text.find_first_not_of('0', 10), 4933u);
    EXPECT_EQ(text.substr(4933), ".000000");
}

TEST(FormatPlReal, RefusesValuesThatAreNotNumbers) {
    EXPECT_THROW(FormatPlReal(std::numeric_limits<long double>::infinity(), 6), RastrumError);
    EXPECT_THROW(FormatPlReal(-std::numeric_limits<long double>::infinity(), 6), RastrumError);
    EXPECT_THROW(FormatPlReal(std::numeric_limits<long double>::quiet_NaN(), 6), RastrumError);
}

TEST(FormatPlHex, WritesUpperCaseDigitsPaddedWithZeros) {
    EXPECT_EQ(FormatPlHex(234, 2), "EA");
    EXPECT_EQ(FormatPlHex(10, 2), "0A");
    EXPECT_EQ(FormatPlHex(0, 2), "00");
    EXPECT_EQ(FormatPlHex(255, 2), "FF");
    EXPECT_EQ(FormatPlHex(0, 8), "00000000");
    // The width is a minimum: a value that needs more digits is written in full, not cut.
    EXPECT_EQ(FormatPlHex(0x1ABC, 2), "1ABC");
}

}  // namespace
}  // namespace rastrum
