#include "engine/job_steps.h"

#include <gtest/gtest.h>

#include <cmath>

#include "common/error.h"

namespace rastrum {
namespace {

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
    EXPECT_EQ(BaseNameFromText("1234567\xC3\xA9"), "1234567");
}

TEST(JobValues, WorkedValuesAt300Dpi) {
    const struct {
        std::int16_t magnification;
        std::int16_t renderHeight;
        std::int16_t magnifiedDpi;
    } cases[] = {{1000, 42, 300}, {1095, 45, 328}, {1200, 50, 360}, {2488, 103, 746}};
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
    EXPECT_EQ(ComputePixelsPerPoint(600), 544093);
    EXPECT_EQ(ComputeDesignSize(12), 12582912);
}

TEST(JobValues, OverflowingProductsAreErrors) {
    EXPECT_THROW(ComputeRenderHeight(72, 600, 1000), RastrumError);  // 43200
    EXPECT_EQ(ComputeRenderHeight(45, 720, 1000), 448);  // 32400 fits
    EXPECT_EQ(ComputePixelsPerPoint(32767), 29713825);  // 32767 x 65536 still fits in 32 bits
    EXPECT_THROW(ComputeMagnifiedDpi(32767, 32767), RastrumError);
    try {
        ComputeRenderHeight(72, 600, 1000);
    } catch (const RastrumError& error) {
        EXPECT_STREQ(error.what(), "Integer overflow");
    }
}

TEST(JobValues, MagnificationText) {
    EXPECT_EQ(MagnificationFromText("1095"), 1095);
    EXPECT_THROW(MagnificationFromText("10x"), RastrumError);
    EXPECT_THROW(MagnificationFromText(""), RastrumError);
}

TEST(JobValues, SlantIsTheArcTangentOfTheCaretSlopeForItalicFacesOnly) {
    OutlineMetrics upright;
    upright.otmItalicAngle = 0;
    upright.otmsCharSlopeRise = 1000;
    upright.otmsCharSlopeRun = 200;
    EXPECT_EQ(ComputeSlant(upright), 0.0f);

    OutlineMetrics italic = upright;
    italic.otmItalicAngle = -12;
    EXPECT_EQ(ComputeSlant(italic), static_cast<float>(std::atan(200.0L / 1000.0L)));
    italic.otmsCharSlopeRun = 0;
    EXPECT_EQ(ComputeSlant(italic), 0.0f);
    italic.otmsCharSlopeRise = 0;  // no rise: no slope
    italic.otmsCharSlopeRun = 100;
    EXPECT_EQ(ComputeSlant(italic), 0.0f);
}

TEST(JobValues, CodingSchemeNames) {
    const struct {
        std::uint8_t charSet;
        const char* name;
    } cases[] = {{0, "ANSI"}, {1, "DEFAULT"}, {2, "SYMBOL"}, {128, "SHIFTJIS"}, {255, "OEM"}, {161, "UNSPECIFIED"}};
    for (const auto& c : cases) EXPECT_EQ(CodingSchemeName(c.charSet), c.name);
}

TEST(JobValues, ProposedFileNameIsFaceNameAndSize) {
    EXPECT_EQ(ProposedFileNameText(SelectedFont{"DejaVu Sans", "", 12, "", 0}), "DejaVu Sans12");
}

}  // namespace
}  // namespace rastrum
