#include <gtest/gtest.h>

#include "raster_test_fonts.h"

namespace rastrum {
namespace {

using testing::OpenFontFile;
using testing::TestFont;

struct OutlineCase {
    testing::FaceFile face;
    std::uint8_t charSet;
    std::uint16_t emSquare;
    std::uint32_t cellUnits;
    int italicSign;  // -1, 0 or +1
    std::uint16_t slopeRise;
    std::uint16_t slopeRun;
    std::uint8_t breakChar;
};

void PrintTo(const OutlineCase& c, std::ostream* out) { *out << c.face.path; }

class OutlineMetricsOf : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineMetricsOf, Face) {
    const OutlineCase& c = GetParam();
    RASTRUM_SKIP_WITHOUT_FACE(c.face);
    std::unique_ptr<RenderContext> context = OpenFontFile(c.face.path, 100);
    for (int height : {-100, 2048}) {
        context->SetHeight(height);  // the metrics do not depend on the height
        const OutlineMetrics metrics = context->GetOutlineMetrics();
        EXPECT_EQ(metrics.tmCharSet, c.charSet);
        EXPECT_EQ(metrics.otmEMSquare, c.emSquare);
        EXPECT_EQ(metrics.cellUnits, c.cellUnits);
        EXPECT_EQ((metrics.otmItalicAngle > 0) - (metrics.otmItalicAngle < 0), c.italicSign);
        EXPECT_EQ(metrics.otmsCharSlopeRise, c.slopeRise);
        EXPECT_EQ(metrics.otmsCharSlopeRun, c.slopeRun);
        EXPECT_EQ(metrics.tmBreakChar, c.breakChar);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faces, OutlineMetricsOf,
    ::testing::Values(OutlineCase{TestFont("RastrumTestBox.ttf"), 0, 1000, 1200, 0, 1, 0, 32},
                      OutlineCase{TestFont("RastrumTestCell.ttf"), 0, 2048, 2048, 0, 1, 0, 32},
                      OutlineCase{TestFont("RastrumTestSlant.ttf"), 0, 1000, 1200, -1, 1000, 213, 32},
                      OutlineCase{TestFont("RastrumTestUpright.ttf"), 0, 1000, 1200, 0, 1000, 200, 32},
                      OutlineCase{TestFont("RastrumTestSymbol.ttf"), 2, 1000, 1200, 0, 1, 0, 32},
                      OutlineCase{TestFont("RastrumTestHinted.ttf"), 0, 1000, 1200, 0, 1, 0, 32},
                      // No win metrics: the cell is hhea's 900 + 300 (typo's would be 1000).
                      OutlineCase{TestFont("RastrumTestOdd.ttf"), 0, 1000, 1200, -1, 1, 0, 0xA0},
                      // DejaVu Serif: OS/2 version 1 has no break character; win 1901 + 483.
                      OutlineCase{testing::kDejaVuSerif, 0, 2048, 2384, 0, 1, 0, 32},
                      OutlineCase{testing::kDejaVuSerifItalic, 0, 2048, 2384, -1, 100, 19, 32}));

TEST(OutlineMetrics, ItalicAngleIsInTenthsOfADegree) {
    // -12 degrees in the Slant font.
    EXPECT_EQ(OpenFontFile(TestFont("RastrumTestSlant.ttf"), 100)->GetOutlineMetrics().otmItalicAngle, -120);
    // -0.03125 degrees in the Odd font, less than a twentieth: still sloped, by the least step.
    EXPECT_EQ(OpenFontFile(TestFont("RastrumTestOdd.ttf"), 100)->GetOutlineMetrics().otmItalicAngle, -1);
}

TEST(OutlineMetrics, TheBreakCharacterIsTheFacesOwn) {
    // The Odd font breaks words at U+00A0 (code 0xA0, 400 units), not at its space (250 units).
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestOdd.ttf"), 100);
    const std::uint8_t breakChar = context->GetOutlineMetrics().tmBreakChar;
    EXPECT_EQ(breakChar, 0xA0);
    GlyphMetrics metrics;
    EXPECT_EQ(context->QueryGlyph(breakChar, metrics), 0);
    EXPECT_EQ(metrics.gmCellIncX, 40);
}

TEST(OutlineMetrics, ACellHeightWithoutWinMetricsIsMeasuredOnHhea) {
    // A cell of 120 px over hhea's 1.2 em is an em of 100 px, where 'A' is 50 x 70 at (5, 70).
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestOdd.ttf"), 10);
    context->SetHeight(120);
    GlyphMetrics metrics;
    EXPECT_EQ(context->QueryGlyph('A', metrics), 560);
    EXPECT_EQ(metrics.gmBlackBoxX, 50);
    EXPECT_EQ(metrics.gmBlackBoxY, 70);
    EXPECT_EQ(metrics.gmCellIncX, 60);
}

}  // namespace
}  // namespace rastrum
