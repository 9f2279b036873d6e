/*
 * Checks how text turns into a signed 32-bit integer. A table pairs each text with the value
 * ParseIniInteger has to return, or with an empty optional where it has to refuse. A second test
 * passes texts of both sorts to ReadIniInteger and checks that the caller's default stands in for
 * a refusal but not for a value that parses.
 */
#include "common/ini_integer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace rastrum {
namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

struct IntegerCase {
    std::string text;
    // Empty means refused, which keeps a refusal apart from a text that parses to 0.
    std::optional<std::int32_t> expected;
};

TEST(IniIntegerTest, ReadsTheIntegerRule) {
    // Decimal and hexadecimal part ways above kMax: "2147483648" is refused, while "$80000000",
    // the same number, wraps to -2147483648. The last entry passes its length because a string
    // built from the literal alone would end at the NUL and test plain "1".
    const std::vector<IntegerCase> cases = {
        // decimal, with sign and leading blanks
        {"0", 0}, {"10", 10}, {"+10", 10}, {"-10", -10}, {"-0", 0}, {"00012", 12},
        {"  12", 12}, {"\t12", 12}, {" -7", -7},
        // the limits of 32 bits
        {"2147483647", kMax}, {"-2147483648", kMin}, {"2147483648", std::nullopt},
        {"-2147483649", std::nullopt}, {"99999999999999999999", std::nullopt},
        {"000000000000000000000000000001", 1},
        // hexadecimal after "$", "0x" or "0X", digits in either case
        {"$61", 97}, {"0x61", 97}, {"0X61", 97}, {"$ff", 255}, {"$Ff", 255}, {"0xFF", 255},
        {"+$10", 16}, {"-$10", -16}, {"-$1", -1},
        // eight significant digits give the two's-complement pattern
        {"$FFFFFFFF", -1}, {"0xffffffff", -1}, {"$80000000", kMin}, {"$7FFFFFFF", kMax},
        {"$000000001", 1}, {"$0000000FFFFFFFF", -1}, {"$100000000", std::nullopt},
        // not integers
        {"", std::nullopt}, {" ", std::nullopt}, {"abc", std::nullopt}, {"12x", std::nullopt},
        {"1 ", std::nullopt}, {"1e3", std::nullopt}, {"1.0", std::nullopt}, {"+", std::nullopt},
        {"-", std::nullopt}, {"- 5", std::nullopt}, {"+-5", std::nullopt}, {"$", std::nullopt},
        {"0x", std::nullopt}, {"$g", std::nullopt}, {"$-1", std::nullopt}, {"0x-1", std::nullopt},
        {"$ 1", std::nullopt}, {"$$1", std::nullopt}, {"x61", std::nullopt},
        // "0x" stands for "$" only as the first two characters of the text
        {" 0x10", std::nullopt}, {"-0x10", std::nullopt}, {"+0x10", std::nullopt}, {"00x1", std::nullopt},
        {std::string("1\0", 2), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseIniInteger(c.text), c.expected) << "text \"" << c.text << "\"";
    }
}

TEST(IniIntegerTest, TextThatIsNoIntegerGivesTheDefault) {
    EXPECT_EQ(ReadIniInteger("abc", 42), 42);
    EXPECT_EQ(ReadIniInteger("", -5), -5);
    // Too many significant digits count as a refusal, neither clamped nor cut to 32 bits.
    EXPECT_EQ(ReadIniInteger("$100000000", 7), 7);
    EXPECT_EQ(ReadIniInteger("0x20", 7), 32);
}

}  // namespace
}  // namespace rastrum
