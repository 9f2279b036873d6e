/*
 * Checks the accepted range of resolutions and magnifications at both ends, 1 and 32767, and one
 * step beyond each, with the exact message for every refusal. A second test raises errors through
 * the checked arithmetic and rounding helpers and reads back the kind each error carries.
 */
#include "common/limits.h"

#include <gtest/gtest.h>

#include "common/checked_math.h"
#include "common/error.h"
#include "common/rounding.h"

namespace rastrum {
namespace {

TEST(LimitsTest, EachCheckRefusesWhatLiesOutsideItsRangeWithItsMessage) {
    const struct {
        long long value;
        std::optional<std::string> resolution, magnification;
    } cases[] = {
        {1, std::nullopt, std::nullopt},
        {32767, std::nullopt, std::nullopt},
        {0, "The resolution 0 dpi is out of range (1 to 32767)", "The magnification 0 is out of range (1 to 32767)"},
        {32768, "The resolution 32768 dpi is out of range (1 to 32767)",
         "The magnification 32768 is out of range (1 to 32767)"},
        {-5, "The resolution -5 dpi is out of range (1 to 32767)", "The magnification -5 is out of range (1 to 32767)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ResolutionProblem(c.value), c.resolution) << c.value;
        EXPECT_EQ(MagnificationProblem(c.value), c.magnification) << c.value;
        // Ties the yes-or-no check to the message: a value is a resolution exactly when no problem
        // is reported.
        EXPECT_EQ(IsResolution(c.value), !c.resolution) << c.value;
    }
    EXPECT_EQ(RangeText(kMinResolution, kMaxResolution), "1..32767");
}

TEST(ErrorKindTest, OverflowsCarryTheirKindAndOtherErrorsAreGeneral) {
    // Also gives General when nothing is thrown, so a helper that let an overflow pass would fail
    // the IntegerOverflow comparisons below.
    const auto kindOf = [](auto&& run) {
        try {
            run();
        } catch (const RastrumError& error) {
            return error.Kind();
        }
        return ErrorKind::General;
    };
    // 300 * 300 is 90000, beyond the 32767 that 16 bits hold.
    EXPECT_EQ(kindOf([] { CheckedMul<std::int16_t>(300, 300); }), ErrorKind::IntegerOverflow);
    EXPECT_EQ(kindOf([] { CheckedAdd<std::int32_t>(2147483647, 1); }), ErrorKind::IntegerOverflow);
    EXPECT_EQ(kindOf([] { RoundTo<std::int16_t>(40000.0L); }), ErrorKind::IntegerOverflow);
    EXPECT_EQ(RastrumError("Integer overflow").Kind(), ErrorKind::General);  // the text alone says nothing
}

}  // namespace
}  // namespace rastrum
