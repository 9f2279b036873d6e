/*
 * Checks the small calculations that turn what the user enters and what the face reports into the
 * numbers and names of a conversion job. Each test calls free functions on literal values and
 * shares no state with the others, so their order does not matter. The expected numbers fix the
 * rounding as well as the formula, with 72.27 points to the inch. Input that gives no usable value
 * must raise a RastrumError rather than a wrapped or zero result.
 */
#include "engine/job_steps.h"

#include <gtest/gtest.h>

#include "common/error.h"

namespace rastrum {
namespace {

// The text is cut to 8 characters first and only then stripped up to its last slash; the other
// order would give "X" for "/tmp/ab/X". Dots and spaces, even a trailing one, are kept.
TEST(BaseName, FirstEightCharactersAfterTheLastSlash) {
    const struct {
        const char* text;
        const char* baseName;
    } cases[] = {
        {"Times New Roman12", "Times Ne"},
        {"a/FONT", "FONT"},
        {"/tmp/ab/X", ""},  // the first 8 characters end in "/"
        {"", ""},
        {"cmr10", "cmr10"},
        {"my.font x", "my.font "},
        {"DejaVu Sans12", "DejaVu S"},
    };
    for (const auto& c : cases) EXPECT_EQ(BaseNameFromText(c.text), c.baseName) << c.text;
}

TEST(BaseName, NeverSplitsAMultiByteCharacter) {
    EXPECT_EQ(BaseNameFromText("Caf\xC3\xA9 Sans"), "Caf\xC3\xA9 Sa");
    // The limit counts bytes: the eighth would be the first half of the two-byte character, so the
    // whole character is dropped and 7 bytes remain.
    EXPECT_EQ(BaseNameFromText("1234567\xC3\xA9"), "1234567");
}

TEST(JobValues, WorkedValuesAt300Dpi) {
    const struct {
        std::int16_t magnification;
        std::int16_t renderHeight;
        std::int16_t magnifiedDpi;
    } cases[] = {{1000, 42, 300}, {1095, 45, 328}, {1200, 50, 360}, {2488, 103, 746}};
    // At 1000 the height is 10 x 300 / 72.27 = 41.5, rounded to 42. At 1095 the resolution is
    // 328.5, which becomes 328.
    for (const auto& c : cases) {
        EXPECT_EQ(ComputeRenderHeight(10, 300, c.magnification), c.renderHeight) << c.magnification;
        EXPECT_EQ(ComputeMagnifiedDpi(300, c.magnification), c.magnifiedDpi) << c.magnification;
    }
    EXPECT_EQ(ComputePixelsPerPoint(300), 272046);
    EXPECT_EQ(ComputeDesignSize(10), 10485760);
}

TEST(JobValues, WorkedValuesAt600Dpi12Points) {
    EXPECT_EQ(ComputeRenderHeight(12, 600, 1000), 100);
    EXPECT_EQ(ComputeMagnifiedDpi(600, 1000), 600);
    // 600 x 65536 / 72.27 = 544092.98, so the value is rounded, not cut off.
    EXPECT_EQ(ComputePixelsPerPoint(600), 544093);
    EXPECT_EQ(ComputeDesignSize(12), 12582912);
}

// Products are formed wide enough; only a value that does not fit where it is stored is an
// error, and the error says which value and where.
TEST(JobValues, OnlyValuesThatDoNotFitTheirFieldsAreErrors) {
    const struct {
        std::int16_t pointSize, resolution, magnification;
        std::int16_t renderHeight;
    } fitting[] = {
        {30, 1200, 1000, 498},  // 36000 points x dots: the product itself is beyond 16 bits
        {14, 2400, 1000, 465},
        {55, 600, 1000, 457},
        {72, 600, 1000, 598},
        {45, 720, 1000, 448},
        {72, 32767, 1000, 32645},
    };
    for (const auto& c : fitting)
        EXPECT_EQ(ComputeRenderHeight(c.pointSize, c.resolution, c.magnification), c.renderHeight) << c.pointSize << " pt at " << c.resolution;
    EXPECT_EQ(ComputePixelsPerPoint(32767), 29713825);  // 32767 x 65536 still fits in 32 bits

    const auto expectError = [](auto call, const char* text, const std::string& detail) {
        // The inner handler checks the wording and throws again, so that EXPECT_THROW still sees
        // the exception; a call that raises nothing fails there too.
        EXPECT_THROW(
            {
                try {
                    call();
                } catch (const RastrumError& error) {
                    EXPECT_STREQ(error.what(), text);
                    EXPECT_EQ(error.Detail(), detail);
                    throw;
                }
            },
            RastrumError);
    };
    expectError([] { ComputeRenderHeight(72, 32767, 1200); }, "Integer overflow",
                "the render height of 72 pt at 32767 dpi and magnification 1200 in pixels, 39173, does not fit in 16 bits");
    expectError([] { ComputeMagnifiedDpi(32767, 32767); }, "Integer overflow",
                "the resolution of 32767 dpi at magnification 32767, 1073676, does not fit in 16 bits");
    // 2048 x 2^20 is 2^31, one more than a signed 32-bit field holds, so 2047 points is the
    // largest design size.
    expectError([] { ComputeDesignSize(2048); }, "Integer overflow",
                "the design size in points x 2^20, 2048 x 1048576, does not fit in 32 bits");
    // An em this small would round to a height of 0 pixels.
    expectError([] { ComputeRenderHeight(10, 1, 1000); }, kFontTooSmall,
                "10 pt at 1 dpi and magnification 1000 give an em of 0.138 pixels");
    expectError([] { ComputeRenderHeight(10, 600, 1); }, kFontTooSmall,
                "10 pt at 600 dpi and magnification 1 give an em of 0.083 pixels");
}

TEST(JobValues, MagnificationText) {
    EXPECT_EQ(MagnificationFromText("1095"), 1095);
    // The whole text has to be a number; the leading "10" is not taken on its own.
    EXPECT_THROW(MagnificationFromText("10x"), RastrumError);
    EXPECT_THROW(MagnificationFromText(""), RastrumError);
}

TEST(JobValues, SlantIsTheArcTangentOfTheCaretSlopeForItalicFacesOnly) {
    OutlineMetrics upright;
    upright.otmItalicAngle = 0;
    upright.otmsCharSlopeRise = 1000;
    upright.otmsCharSlopeRun = 200;
    // The italic angle decides: at 0 the slope of 200 / 1000 is ignored.
    EXPECT_EQ(ComputeSlant(upright), 0.0f);

    OutlineMetrics italic = upright;
    // The angle only switches the slant on. Its size is not used: 12 degrees would be 0.209 rad,
    // not the 0.197 expected below.
    italic.otmItalicAngle = -12;
    EXPECT_EQ(ComputeSlant(italic), 0.197395563f);  // atan(0.2) = 0.19739555985 rad, as a 32-bit float
    italic.otmsCharSlopeRun = 0;
    EXPECT_EQ(ComputeSlant(italic), 0.0f);
    italic.otmsCharSlopeRise = 0;  // no rise: no slope
    italic.otmsCharSlopeRun = 100;
    EXPECT_EQ(ComputeSlant(italic), 0.0f);
}

TEST(JobValues, CodingSchemeNames) {
    // A character set without a name of its own, here 161, gives "UNSPECIFIED" rather than an
    // error.
    const struct {
        std::uint8_t charSet;
        const char* name;
    } cases[] = {{0, "ANSI"}, {1, "DEFAULT"}, {2, "SYMBOL"}, {128, "SHIFTJIS"}, {255, "OEM"}, {161, "UNSPECIFIED"}};
    for (const auto& c : cases) EXPECT_EQ(CodingSchemeName(c.charSet), c.name);
}

TEST(JobValues, ProposedFileNameIsFaceNameAndSize) {
    // The size follows without a space. BaseNameFromText later cuts this very text to "DejaVu S",
    // so the size does not reach the base name.
    EXPECT_EQ(ProposedFileNameText(SelectedFont{"DejaVu Sans", "", 12, "", 0}), "DejaVu Sans12");
}

}  // namespace
}  // namespace rastrum
