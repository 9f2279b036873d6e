#include "engine/glyph_loop.h"

#include <gtest/gtest.h>

#include "support/fake_rasterizer.h"
#include "support/fake_render_context.h"
#include "support/gf_decoder.h"
#include "support/recording_sinks.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

using testing::FakeGlyph;
using testing::FakeRenderContext;

constexpr int kRenderHeight = 40;

std::vector<std::string> Rows(int width, int height) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
        std::string row;
        for (int x = 0; x < width; ++x) row += ((x + y) % 3 == 0) ? '#' : '.';
        rows.push_back(row);
    }
    return rows;
}

// A face with an em of 1000 units and a cell of exactly 1.2 em, rendered at em 40 px.
class GlyphLoopTest : public ::testing::Test {
protected:
    GlyphLoopTest() {
        context.SetOutlineMetrics(OutlineMetrics{.otmEMSquare = 1000, .cellUnits = 1200});
        job.outlineMetrics = context.GetOutlineMetrics();
        context.SetHeight(-kRenderHeight);
    }

    // Runs both passes and completes the file; returns it parsed.
    testing::GfFile Run(bool expectGfTypeAccepts = true) {
        GfWriter writer(clock);
        writer.PrepareGfWriter();
        writer.OpenGfFile(gfPath);
        GlyphLoop loop(context, codes, metrics, writer, messages, progress);
        loop.BitmapPass(job);
        loop.SwitchToEmSquare(job);
        loop.MetricsPass(job);
        writer.WriteGfSpecials("identifier Test", "codingscheme ANSI");
        writer.WriteGfPostamble(10 << 20, 272046, 272046);
        for (int code = 0; code < 256; ++code)
            if (metrics.Converted[code]) writer.WriteGfCharLoc(static_cast<std::uint8_t>(code));
        writer.CloseGfFile();
        if (expectGfTypeAccepts) testing::ExpectGfTypeAccepts(gfPath);
        return testing::ParseGfFile(testing::ReadFile(gfPath));
    }

    FakeRenderContext context;
    JobParameters job;
    CodeMap codes;
    CharMetrics metrics;
    testing::FixedClock clock;
    testing::RecordingMessages messages;
    testing::RecordingProgress progress;
    testing::TempDir dir;
    std::string gfPath = dir.File("test.gf");
};

TEST_F(GlyphLoopTest, CharacterBoxesComeFromTheGlyphOrigin) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(10, 25), 2, 20, 12));
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    const testing::GfCharBlock& block = gf.chars[0];
    EXPECT_EQ(block.c, 'A');
    EXPECT_EQ(block.p, -1);
    EXPECT_EQ(std::tie(block.minM, block.maxM, block.minN, block.maxN), std::tuple(2, 12, -5, 20));
    const testing::DecodedGlyph decoded = testing::DecodePaintCommands(block.paint, 10, 25);
    ASSERT_EQ(decoded.error, "");
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(decoded.rows[y][x], (x + y) % 3 == 0) << x << "," << y;
    ASSERT_EQ(gf.charLocs.size(), 1u);
    EXPECT_EQ(gf.charLocs[0].dm, 12);
}

TEST_F(GlyphLoopTest, GaugeAdvancesForEveryCode) {
    Run();
    ASSERT_EQ(progress.values.size(), 256u);
    EXPECT_EQ(progress.values[0], 0);
    EXPECT_EQ(progress.values[31], 12);
    EXPECT_EQ(progress.values[95], 38);
    EXPECT_EQ(progress.values[127], 50);
    EXPECT_EQ(progress.values[255], 100);
}

TEST_F(GlyphLoopTest, BitmapsUpTo8196BytesAreConvertedLargerOnesLeftOutAndFlagged) {
    FakeGlyph largest = FakeGlyph::FromRows(Rows(32, 2049), 0, 2000, 33);  // 4 x 2049 bytes
    ASSERT_EQ(largest.byteCount, 8196);
    FakeGlyph tooLarge = largest;
    tooLarge.byteCount = 8197;
    context.SetGlyph(-kRenderHeight, 'A', largest);
    context.SetGlyph(-kRenderHeight, 'B', tooLarge);
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    EXPECT_EQ(gf.chars[0].c, 'A');
    EXPECT_TRUE(job.TooLarge);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(GlyphLoopTest, SkippedCodesStillCountAsTooLarge) {
    FakeGlyph tooLarge = FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5);
    tooLarge.byteCount = 9000;
    context.SetGlyph(-kRenderHeight, 'B', tooLarge);
    context.SetGlyph(-kRenderHeight, 'C', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    codes.Set('B', NotConverted);
    codes.Set('C', NotConverted);
    const testing::GfFile gf = Run();
    EXPECT_TRUE(gf.chars.empty());
    EXPECT_TRUE(job.TooLarge);
}

TEST_F(GlyphLoopTest, ARasterizerErrorLeavesOneCodeOutWithOneMessage) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    context.SetGlyph(-kRenderHeight, 'B', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    context.SetGlyph(-kRenderHeight, 'C', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    context.FailQuery('A');
    context.FailFetch('B');
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    EXPECT_EQ(gf.chars[0].c, 'C');
    const Message failed{"Symbol is too large", "GDI Error", MessageIcon::Stop};
    EXPECT_EQ(messages.shown, (std::vector<Message>{failed, failed}));
    EXPECT_FALSE(job.TooLarge);
}

TEST_F(GlyphLoopTest, EmptyGlyphsAndFailedQueriesAreNotConverted) {
    FakeGlyph failed;
    failed.byteCount = -1;
    context.SetGlyph(-kRenderHeight, ' ', FakeGlyph{});
    context.SetGlyph(-kRenderHeight, 'x', failed);
    context.SetGlyph(-kRenderHeight, 'y', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    EXPECT_FALSE(metrics.Converted[' ']);
    EXPECT_FALSE(metrics.Converted['x']);
    EXPECT_TRUE(metrics.Converted['y']);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(GlyphLoopTest, CodesSharingADestinationGiveTwoBlocks) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    context.SetGlyph(-kRenderHeight, 'a', FakeGlyph::FromRows(Rows(2, 2), 0, 2, 3));
    codes.Set('a', 'A');
    const testing::GfFile gf = Run(false);
    // gftype, like gftopk, finds the second character of the same code and says so.
    const std::string listing = testing::GfType(gfPath).output;
    EXPECT_NE(listing.find("duplicate locator for this character"), std::string::npos) << listing;
    ASSERT_EQ(gf.chars.size(), 2u);
    EXPECT_EQ(gf.chars[0].c, 'A');
    EXPECT_EQ(gf.chars[1].c, 'A');
    ASSERT_EQ(gf.charLocs.size(), 2u);
    EXPECT_EQ(gf.charLocs[1].c, 'A');
}

TEST_F(GlyphLoopTest, MetricsPassMeasuresAtACellOfOneEmSquare) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    context.SetGlyph(-kRenderHeight, 'g', FakeGlyph::FromRows(Rows(3, 3), 0, 1, 4));
    FakeGlyph a = FakeGlyph::Box(500, 700, 50, 700, 600);
    FakeGlyph g = FakeGlyph::Box(400, 300, 50, -100, 500);
    context.SetGlyph(+1000, 'A', a);
    context.SetGlyph(+1000, 'g', g);
    const testing::GfFile gf = Run();

    EXPECT_EQ(context.HeightsSet(), (std::vector<int>{-kRenderHeight, +1000}));
    EXPECT_EQ(metrics.Width['A'], 0.72f);  // 600 x 1.2 / 1000
    EXPECT_EQ(metrics.Height['A'], 0.84f);
    EXPECT_EQ(metrics.Depth['A'], 0.0f);
    EXPECT_EQ(metrics.Height['g'], 0.0f);  // entirely below the baseline
    EXPECT_EQ(metrics.Depth['g'], 0.48f);  // (300 + 100) x 1.2 / 1000
    EXPECT_EQ(metrics.ItalicCorrection['A'], 0.0f);
    ASSERT_EQ(gf.charLocs.size(), 2u);
    EXPECT_EQ(gf.charLocs[0].w, 0x0B851F);  // 0.72f x 2^20 = 754974.75, rounded
}

TEST_F(GlyphLoopTest, MetricsUseTheFacesOwnCellToEmRatio) {
    context.SetOutlineMetrics(OutlineMetrics{.otmEMSquare = 2048, .cellUnits = 2048});
    job.outlineMetrics = context.GetOutlineMetrics();
    job.Slant = 0.25f;
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    FakeGlyph a = FakeGlyph::Box(1000, 1024, 100, 1024, 1229);
    a.abc = AbcWidths{100, 1000, 129};
    context.SetGlyph(+2048, 'A', a);
    const testing::GfFile gf = Run();
    EXPECT_EQ(metrics.Width['A'], 0.60009765625f);  // 1229 / 2048: a cell of one em
    EXPECT_EQ(metrics.Height['A'], 0.5f);
    EXPECT_EQ(metrics.ItalicCorrection['A'], 0.125f);  // 0.5 em x slant 0.25
    EXPECT_EQ(gf.charLocs[0].w, 0x099A00);
}

}  // namespace
}  // namespace rastrum
