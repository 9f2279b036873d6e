// The scripted rasterizer that the metrics and engine tests stand on.
#include "support/fake_render_context.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

namespace rastrum::testing {
namespace {

using CallKind = FakeRenderContext::CallKind;

// FromRows takes the rows, then the origin's x and y, then the advance. The widest row sets the
// width, and shorter rows, even an empty one, are filled up with blank pixels.
TEST(FakeGlyph, PacksRowsAsAGlyphBitmap) {
    const FakeGlyph glyph = FakeGlyph::FromRows({"#.......#", std::string(33, '#'), ""}, -1, 2, 40);
    EXPECT_EQ(glyph.byteCount, 24);  // 33 columns: 8 bytes a row, 3 rows
    EXPECT_EQ(glyph.metrics.gmBlackBoxX, 33);
    EXPECT_EQ(glyph.metrics.gmBlackBoxY, 3);
    EXPECT_EQ(glyph.metrics.gmptGlyphOriginX, -1);
    EXPECT_EQ(glyph.metrics.gmptGlyphOriginY, 2);
    EXPECT_EQ(glyph.metrics.gmCellIncX, 40);
    EXPECT_EQ(glyph.abc.abcA, -1);
    EXPECT_EQ(glyph.abc.abcB, 33);
    // What is left of the advance after A and B: 40 - (-1) - 33 = 8.
    EXPECT_EQ(glyph.abc.abcC, 8);
    // The leftmost pixel is the high bit of the first byte. Columns 0 and 8 of the first row thus
    // give 0x80, 0x80, and the 33rd pixel of the second row spills into a fifth byte.
    const std::vector<std::uint8_t> expected = {0x80, 0x80, 0, 0, 0, 0, 0, 0,  //
                                                0xFF, 0xFF, 0xFF, 0xFF, 0x80, 0, 0, 0,  //
                                                0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(glyph.bitmap, expected);
}

TEST(FakeRenderContext, AnswersForTheCurrentHeightAndLogsTheCalls) {
    FakeRenderContext context;
    context.SetGlyph('A', FakeGlyph::Box(10, 20, 1, 20, 12));
    // An entry with a height answers at that height only; the entry above, without one, answers at
    // the others, here -40.
    context.SetGlyph(2048, 'A', FakeGlyph::Box(1000, 1400, 50, 1400, 1200));
    context.SetOutlineMetrics({.otmEMSquare = 2048, .cellUnits = 2384});
    context.FailFetch('B');

    GlyphMetrics metrics;
    context.SetHeight(-40);
    EXPECT_EQ(context.QueryGlyph('A', metrics), 80);  // 4 bytes a row, 20 rows
    EXPECT_EQ(metrics.gmBlackBoxX, 10);
    std::array<std::uint8_t, 80> bitmap{};
    context.FetchGlyph('A', bitmap);
    // The failing fetch is logged before it throws, so 'B' appears in the list of fetches below.
    EXPECT_THROW(context.FetchGlyph('B', bitmap), RasterError);
    EXPECT_EQ(context.QueryGlyph('C', metrics), 0);  // not scripted: empty
    context.SetHeight(2048);
    EXPECT_EQ(context.GetOutlineMetrics().cellUnits, 2384u);
    context.QueryGlyph('A', metrics);
    // The entry for height 2048 wins over the general one, whose width is 10.
    EXPECT_EQ(metrics.gmBlackBoxX, 1000);
    EXPECT_EQ(context.GetCharAbcWidths('A').abcC, 150);

    EXPECT_EQ(context.HeightsSet(), (std::vector<int>{-40, 2048}));
    EXPECT_EQ(context.CodesOf(CallKind::QueryGlyph), (std::vector<int>{'A', 'C', 'A'}));
    // With a height given, only calls made while that height was set are listed, so the queries at
    // -40 drop out.
    EXPECT_EQ(context.CodesOf(CallKind::QueryGlyph, 2048), std::vector<int>{'A'});
    EXPECT_EQ(context.CodesOf(CallKind::FetchGlyph), (std::vector<int>{'A', 'B'}));
}

TEST(FakeRenderContext, DeliversTheScriptedKerningPairs) {
    FakeRenderContext context;
    const std::vector<KerningPair> pairs = {{65, 86, -20}, {65, 87, -30}};
    context.SetKerningPairs(pairs);
    ASSERT_EQ(context.CountKerningPairs(), 2u);
    std::vector<KerningPair> delivered(2);
    context.GetKerningPairs(delivered);
    EXPECT_EQ(delivered, pairs);
    // The reported count is independent of the scripted pairs, so a test can claim a million pairs
    // without building them.
    context.ReportKerningPairCount(1000000);
    EXPECT_EQ(context.CountKerningPairs(), 1000000u);
}

}  // namespace
}  // namespace rastrum::testing
