#include <gtest/gtest.h>

#include "raster_test_fonts.h"

namespace rastrum {
namespace {

using testing::OpenFontFile;
using testing::TestFont;

struct OutlineCase {
    std::string file;
    std::uint8_t charSet;
    std::uint16_t emSquare;
    std::uint32_t cellUnits;
    int italicSign;  // -1, 0 or +1
    std::uint16_t slopeRise;
    std::uint16_t slopeRun;
    std::uint8_t breakChar;
};

void PrintTo(const OutlineCase& c, std::ostream* out) { *out << c.file; }

class OutlineMetricsOf : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OutlineMetricsOf, Face) {
    const OutlineCase& c = GetParam();
    std::unique_ptr<RenderContext> context = OpenFontFile(c.file, 100);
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
                      // DejaVu Serif: OS/2 version 1 has no break character; win 1901 + 483.
                      OutlineCase{testing::kDejaVuSerif, 0, 2048, 2384, 0, 1, 0, 32},
                      OutlineCase{testing::kDejaVuSerifItalic, 0, 2048, 2384, -1, 100, 19, 32}));

TEST(OutlineMetrics, ItalicAngleIsInTenthsOfADegree) {
    // -12 degrees in the Slant font.
    EXPECT_EQ(OpenFontFile(TestFont("RastrumTestSlant.ttf"), 100)->GetOutlineMetrics().otmItalicAngle, -120);
}

}  // namespace
}  // namespace rastrum
