// Reshaped glyphs (GlyphShape) on DejaVu Serif, measured in the bitmaps and boxes the rasterizer
// delivers against the same face unshaped: a shear moves each row by slant x its height, an
// extension widens advances, boxes and kerns, small capitals put reduced capitals in the
// lowercase codes.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <optional>
#include <vector>

#include "raster/freetype_rasterizer.h"
#include "raster/glyph_shape.h"
#include "raster_test_fonts.h"

namespace rastrum {
namespace {

// Large enough that the tolerances of one or two pixels below stay small beside the effects
// measured.
constexpr int kEm = 200;  // pixels
const DeviceResolution k600{600, 600};

class GlyphShapeTest : public ::testing::Test {
protected:
    // Keeps the file found here, so that Open needs no lookup by family name.
    void SetUp() override {
        const std::optional<std::string> file = testing::InstalledFaceFile("DejaVu Serif");
        if (!file) GTEST_SKIP() << testing::MissingFaceReason("DejaVu Serif");
        file_ = *file;
    }

    // Opens the face with `shape`; an empty `{}` gives the unshaped reference. The rasterizer ends
    // with this call, so the context has to work on without it.
    std::unique_ptr<RenderContext> Open(const GlyphShape& shape) {
        FreeTypeRasterizer rasterizer;
        SelectedFont font{"DejaVu Serif", "", 10, file_, 0};
        std::unique_ptr<RenderContext> context = rasterizer.Open(font, k600, shape);
        // A negative height sets the em. It replaces the size from the font's 10 points, which at
        // 600 dpi would be about 83 pixels.
        context->SetHeight(-kEm);
        return context;
    }

    // The leftmost black pixel of each row, by the row's height above the baseline.
    static std::vector<std::pair<int, int>> LeftEdges(RenderContext& context, std::uint8_t code) {
        GlyphMetrics metrics;
        // The query gives the size of the buffer that the fetch needs, so it comes first.
        const std::int32_t bytes = context.QueryGlyph(code, metrics);
        std::vector<std::uint8_t> bitmap(static_cast<std::size_t>(bytes));
        context.FetchGlyph(code, bitmap);
        // Rows are padded to whole 32-bit words: a box 50 pixels wide has rows of 8 bytes.
        const std::size_t stride = 4 * ((metrics.gmBlackBoxX + 31u) / 32u);
        std::vector<std::pair<int, int>> edges;
        for (int row = 0; row < metrics.gmBlackBoxY; ++row)
            for (int x = 0; x < metrics.gmBlackBoxX; ++x)
                if (bitmap[static_cast<std::size_t>(row) * stride + static_cast<std::size_t>(x / 8)] & (0x80 >> (x % 8))) {
                    // gmptGlyphOriginY is the height of the top row, so heights fall by one a row,
                    // and x counts from the pen, not from the box. That makes edges of two
                    // different boxes comparable. A row with no black pixel gets no entry.
                    edges.push_back({metrics.gmptGlyphOriginY - row, metrics.gmptGlyphOriginX + x});
                    break;
                }
        return edges;
    }

    static GlyphMetrics Query(RenderContext& context, std::uint8_t code) {
        GlyphMetrics metrics;
        context.QueryGlyph(code, metrics);
        return metrics;
    }

    // Gives 0 when the face has no such pair, so a caller that compares two results must first
    // make sure that one of them is not 0.
    static int Kern(RenderContext& context, std::uint8_t first, std::uint8_t second) {
        std::vector<KerningPair> pairs(context.CountKerningPairs());
        context.GetKerningPairs(pairs);
        for (const KerningPair& pair : pairs)
            if (pair.wFirst == first && pair.wSecond == second) return pair.iKernAmount;
        return 0;
    }

    std::string file_;
};

// The stem of 'l': each row's left edge moves right by slant x the row's height.
TEST_F(GlyphShapeTest, SlantShearsEachRowByItsHeight) {
    constexpr double kSlant = 0.25;
    const auto plain = LeftEdges(*Open({}), 'l');
    const auto sheared = LeftEdges(*Open({kSlant, 1.0, false}), 'l');
    int compared = 0;
    // Rows are matched by height, not by index, because the two bitmaps need not start at the same
    // row.
    for (const auto& [height, x] : plain)
        for (const auto& [shearedHeight, shearedX] : sheared)
            if (shearedHeight == height) {
                // At height 100 the edge should move by 0.25 x 100 = 25 pixels. Both edges are
                // whole pixels, hence the tolerance.
                EXPECT_NEAR(shearedX - x, kSlant * height, 2.0) << "row " << height;
                ++compared;
            }
    // Without this the test would pass when no rows matched at all; more than 100 must have been
    // compared.
    EXPECT_GT(compared, kEm / 2);
}

TEST_F(GlyphShapeTest, ExtendWidensAdvancesBoxesAndKerns) {
    constexpr double kExtend = 1.5;
    std::unique_ptr<RenderContext> plain = Open({});
    std::unique_ptr<RenderContext> wide = Open({0.0, kExtend, false});
    for (const std::uint8_t code : {'H', 'o', 'W'}) {
        const GlyphMetrics narrow = Query(*plain, code), widened = Query(*wide, code);
        EXPECT_NEAR(widened.gmCellIncX, kExtend * narrow.gmCellIncX, 1.0) << code;
        EXPECT_NEAR(widened.gmBlackBoxX, kExtend * narrow.gmBlackBoxX, 2.0) << code;
        // The extension works along x only, so the height has to stay exactly the same.
        EXPECT_EQ(widened.gmBlackBoxY, narrow.gmBlackBoxY) << code;
    }
    const int kern = Kern(*plain, 'A', 'V');
    // A missing pair would read as 0 in both contexts and satisfy the comparison below.
    ASSERT_LT(kern, 0);
    EXPECT_NEAR(Kern(*wide, 'A', 'V'), kExtend * kern, 1.0);
}

// 'a' shows 'A' at the height of 'x'; capitals, digits and 'x' as such keep their glyphs.
TEST_F(GlyphShapeTest, SmallCapitalsReduceTheCapitalsIntoTheLowercaseCodes) {
    std::unique_ptr<RenderContext> plain = Open({});
    std::unique_ptr<RenderContext> caps = Open({0.0, 1.0, true});
    // The expected reduction is measured from the face itself: the top of 'x' over the top of 'H'.
    // The cast keeps the division from being done in integers, which would give 0.
    const double scale = static_cast<double>(Query(*plain, 'x').gmptGlyphOriginY) / Query(*plain, 'H').gmptGlyphOriginY;
    // The last pair is e acute and E acute in code page 1252, which shows that letters outside
    // ASCII are reduced too. Their chars may be negative, so they are cast to std::uint8_t before
    // use as codes.
    for (const auto& [lower, upper] : {std::pair{'a', 'A'}, {'v', 'V'}, {'h', 'H'}, {'\xE9', '\xC9'}}) {
        const GlyphMetrics capital = Query(*plain, static_cast<std::uint8_t>(upper));
        const GlyphMetrics small = Query(*caps, static_cast<std::uint8_t>(lower));
        EXPECT_NEAR(small.gmBlackBoxY, scale * capital.gmBlackBoxY, 2.0) << lower;
        EXPECT_NEAR(small.gmBlackBoxX, scale * capital.gmBlackBoxX, 2.0) << lower;
        EXPECT_NEAR(small.gmCellIncX, scale * capital.gmCellIncX, 1.0) << lower;
    }
    for (const std::uint8_t same : {'A', 'V', '1', '.'}) EXPECT_EQ(Query(*caps, same), Query(*plain, same)) << same;
    EXPECT_NEAR(Query(*caps, 'x').gmptGlyphOriginY, Query(*plain, 'x').gmptGlyphOriginY, 1.0);
    // Both pairs are expected at the reduced size: a kern with a small capital on either side
    // shrinks with it, even when the other letter is a full capital.
    EXPECT_NEAR(Kern(*caps, 'a', 'v'), scale * Kern(*plain, 'A', 'V'), 1.0);
    EXPECT_NEAR(Kern(*caps, 'A', 'v'), scale * Kern(*plain, 'A', 'V'), 1.0);
}

// A twin, which renders on another thread of the same conversion, has the same shape.
TEST_F(GlyphShapeTest, TwinsKeepTheShape) {
    // All three settings differ from their defaults, so a twin that lost any of them would show
    // it. Nothing calls SetHeight on the twin, so equal metrics also mean that it took over the em
    // of 200 pixels.
    std::unique_ptr<RenderContext> shaped = Open({0.25, 1.5, true});
    std::unique_ptr<RenderContext> twin = shaped->OpenTwin();
    ASSERT_TRUE(twin);
    for (const std::uint8_t code : {'a', 'l', 'H', 'x'}) {
        EXPECT_EQ(Query(*twin, code), Query(*shaped, code)) << code;
        EXPECT_EQ(LeftEdges(*twin, code), LeftEdges(*shaped, code)) << code;
    }
}

TEST(GlyphShapeValues, OutOfRangeValuesAreNamed) {
    EXPECT_EQ(GlyphShapeProblem({}), std::nullopt);
    // The limits themselves are allowed, here the lowest slant and the largest extension.
    EXPECT_EQ(GlyphShapeProblem({-2.0, 10.0, true}), std::nullopt);
    EXPECT_EQ(GlyphShapeProblem({2.5, 1.0, false}), "The slant 2.5 is out of range (-2 to 2)");
    EXPECT_EQ(GlyphShapeProblem({0.0, 0.05, false}), "The extension 0.05 is out of range (0.1 to 10)");
    // Every ordered comparison with NaN is false, so a check for "below 0.1 or above 10" would let
    // it through; the value has to be tested for being inside the range.
    EXPECT_EQ(GlyphShapeProblem({0.0, std::nan(""), false}), "The extension nan is out of range (0.1 to 10)");
    // The face's own slant is stretched by the extension, while the slant asked for is added as it
    // is: 0.2 x 1.5 + 1/6 is about 0.467.
    EXPECT_DOUBLE_EQ(ShapedSlant(0.2, {1.0 / 6, 1.5, false}), 0.2 * 1.5 + 1.0 / 6);
}

// The pairs include some that no fixed distance between codes would find, such as U+00FF with
// U+0178 and the dotless i with the plain I.
TEST(CapitalOf, LowercaseLettersOnly) {
    EXPECT_EQ(CapitalOf(U'a'), U'A');
    EXPECT_EQ(CapitalOf(U'ł'), U'Ł');
    EXPECT_EQ(CapitalOf(U'ž'), U'Ž');
    EXPECT_EQ(CapitalOf(U'œ'), U'Œ');
    EXPECT_EQ(CapitalOf(U'ÿ'), U'Ÿ');
    EXPECT_EQ(CapitalOf(U'ı'), U'I');
    EXPECT_EQ(CapitalOf(U'ß'), std::nullopt);  // no single capital
    EXPECT_EQ(CapitalOf(U'A'), std::nullopt);
    EXPECT_EQ(CapitalOf(U'1'), std::nullopt);
}

}  // namespace
}  // namespace rastrum
