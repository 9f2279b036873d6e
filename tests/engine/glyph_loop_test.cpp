#include "engine/glyph_loop.h"

#include <gtest/gtest.h>

#include <bitset>

#include <algorithm>
#include <set>

#include "raster/freetype_rasterizer.h"
#include "support/fake_rasterizer.h"
#include "support/fake_render_context.h"
#include "support/gf_decoder.h"
#include "support/listing.h"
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

// Runs both passes of the loop on `context` on `threads` threads into the GF file `gfPath` and
// returns it parsed, with the codes left out for their size in `tooLarge`; gftype is asked to
// accept it when `expectGfTypeAccepts`.
testing::GfFile RunIntoGfFile(RenderContext& context, JobParameters& job, const CodeMap& codes, CharMetrics& metrics,
                              MessageSink& messages, ProgressSink& progress, const std::string& gfPath,
                              bool expectGfTypeAccepts = true, std::vector<int>* tooLarge = nullptr, int threads = 1,
                              std::bitset<256> blank = {}) {
    const testing::FixedClock clock;
    GfWriter writer(clock);
    GlyphLoop loop(context, codes, metrics, messages, progress, threads, blank);
    loop.BitmapPass(writer);
    loop.SwitchToEmSquare(job);
    loop.MetricsPass(job, writer);
    if (tooLarge != nullptr) *tooLarge = loop.TooLargeCodes();
    writer.Write(gfPath, {"identifier Test", "codingscheme ANSI"}, {10 << 20, 272046, 272046});
    if (expectGfTypeAccepts) testing::ExpectGfTypeAccepts(gfPath);
    return testing::ParseGfFile(testing::ReadFile(gfPath));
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
        return RunIntoGfFile(context, job, codes, metrics, messages, progress, gfPath, expectGfTypeAccepts, &leftOutForSize);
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
    std::vector<int> leftOutForSize;  // of the last Run
};

TEST_F(GlyphLoopTest, CharacterBoxesComeFromTheGlyphOrigin) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(10, 25), 2, 20, 12));
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    const testing::GfCharBlock& block = gf.chars[0];
    EXPECT_EQ(block.c, 'A');
    EXPECT_EQ(block.p, -1);
    // Rows 19 (the top row, whose upper edge is 20 pixels above the baseline) down to -5; the
    // registers end one past them.
    EXPECT_EQ(std::tie(block.minM, block.maxM, block.minN, block.maxN), std::tuple(2, 12, -6, 19));
    const testing::DecodedGlyph decoded = testing::DecodePaintCommands(block.paint, 10, 25);
    ASSERT_EQ(decoded.error, "");
    for (int y = 0; y < 25; ++y)
        for (int x = 0; x < 10; ++x) EXPECT_EQ(decoded.rows[y][x], (x + y) % 3 == 0) << x << "," << y;
    ASSERT_EQ(gf.charLocs.size(), 1u);
    EXPECT_EQ(gf.charLocs[0].dm, 12);
}

// A glyph whose outline rests on the baseline has its lowest row at n = 0, as in METAFONT's fonts,
// and gftopk gives it a PK y-offset one less than its rows above the baseline.
TEST_F(GlyphLoopTest, GlyphsRestOnTheBaseline) {
    const struct {
        std::uint8_t code;
        int top, rows;
        int minN, maxN, pkYOffset;
    } cases[] = {
        {'H', 6, 6, -1, 5, 5},  // resting on the baseline: rows 5 .. 0
        {'g', 3, 5, -3, 2, 2},  // two rows below it: rows 2 .. -2
        {'^', 6, 2, 3, 5, 5},  // floating above it: rows 5 .. 4
    };
    for (const auto& c : cases) context.SetGlyph(-kRenderHeight, c.code, FakeGlyph::FromRows(std::vector<std::string>(c.rows, "##"), 0, c.top, 3));
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), std::size(cases));
    const std::string pk = testing::ExpectPacksToPk(gfPath, dir.File("test.pk"));
    for (const auto& c : cases) {
        const auto block = std::find_if(gf.chars.begin(), gf.chars.end(), [&](const testing::GfCharBlock& b) { return b.c == c.code; });
        ASSERT_NE(block, gf.chars.end());
        EXPECT_EQ(std::tie(block->minN, block->maxN), std::tie(c.minN, c.maxN)) << c.code;
        const std::string packet = pk.substr(pk.find("Character = " + std::to_string(c.code) + " "));
        EXPECT_EQ(testing::NumbersAfter(packet.substr(0, packet.find("Flag byte", 1)), "Y-offset = "), std::set<int>{c.pkYOffset}) << c.code;
    }
}

// The locator holds the advance: in char_loc0's one byte up to 255 pixels, in char_loc's dx
// (pixels x 2^16, dy 0) beyond; a negative advance counts as 0. gftype reads the advances back,
// and gftopk carries them into the PK file, where pktype reads them.
TEST_F(GlyphLoopTest, AdvancesBeyondAByteGoIntoALongLocator) {
    const struct {
        std::uint8_t code;
        int advance, dm;
        bool wide;
    } cases[] = {{'a', -5, 0, false}, {'b', 0, 0, false}, {'c', 255, 255, false},
                 {'d', 256, 256, true}, {'e', 300, 300, true}, {'f', 4000, 4000, true}};
    for (const auto& c : cases) context.SetGlyph(-kRenderHeight, c.code, FakeGlyph::FromRows({"#"}, 0, 1, c.advance));
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.charLocs.size(), std::size(cases));
    const std::string gftype = testing::ExpectGfTypeAccepts(gfPath);
    const std::string pktype = testing::ExpectPacksToPk(gfPath, dir.File("test.pk"));
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const auto& c = cases[i];
        EXPECT_EQ(gf.charLocs[i].dm, c.dm) << c.advance;
        EXPECT_EQ(gf.charLocs[i].wide, c.wide) << c.advance;
        EXPECT_EQ(gf.charLocs[i].dy, 0) << c.advance;
        const std::string dx = std::to_string(c.dm * 65536);
        EXPECT_NE(gftype.find("Character " + std::to_string(c.code) + ": dx " + dx + " (" + std::to_string(c.dm) + ")"),
                  std::string::npos)
            << "gftype reads another advance of " << c.code;
        const std::string packet = pktype.substr(pktype.find("Character = " + std::to_string(c.code) + " "));
        EXPECT_EQ(testing::NumbersAfter(packet.substr(0, packet.find("Flag byte", 1)), "dx = "), std::set<int>{c.dm * 65536})
            << "pktype reads another advance of " << c.code;
    }
}

// A blank code (the compound-word mark) is a character without black pixels and of width 0,
// whatever the rasterizer draws for it, on one thread or several; gftype and gftopk read it.
TEST_F(GlyphLoopTest, ABlankCodeIsAnEmptyCharacterOfWidthZeroWhateverTheFaceDraws) {
    const FakeGlyph bar = FakeGlyph::FromRows(Rows(2, 30), 1, 28, 4);
    for (const int code : {0x17, int{'A'}}) {
        context.SetGlyph(-kRenderHeight, static_cast<std::uint8_t>(code), bar);
        context.SetGlyph(1000, static_cast<std::uint8_t>(code), FakeGlyph::FromRows(Rows(50, 700), 10, 690, 100));
    }
    std::bitset<256> blank;
    blank[0x17] = true;
    for (const int threads : {1, 3}) {
        SCOPED_TRACE(threads);
        const testing::GfFile gf = RunIntoGfFile(context, job, codes, metrics, messages, progress, gfPath, true, nullptr,
                                                 threads, blank);
        testing::ExpectPacksToPk(gfPath, dir.File("blank.pk"));
        ASSERT_EQ(gf.chars.size(), 2u);
        EXPECT_EQ(gf.chars[0].c, 0x17);
        EXPECT_TRUE(gf.chars[0].paint.empty());
        EXPECT_EQ(gf.charLocs[0].dm, 0);
        EXPECT_EQ(gf.charLocs[0].w, 0);
        EXPECT_FALSE(gf.chars[1].paint.empty());
        EXPECT_TRUE(metrics.Converted[0x17]);
        EXPECT_EQ(metrics.Width[0x17], 0.0f);
        EXPECT_EQ(metrics.Height[0x17], 0.0f);
        EXPECT_GT(metrics.Width['A'], 0.0f);
    }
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

// The Box test font's 'Z' advances 300 pixels at an em of 100 (its box is 10 x 10).
TEST(GlyphLoopOnAFace, TheBoxFontsWideZKeepsItsWholeAdvance) {
    FreeTypeRasterizer rasterizer;
    const std::unique_ptr<RenderContext> opened =
        rasterizer.Open(SelectedFont{"Box", "", 12, std::string(RASTRUM_TEST_FONTS) + "/RastrumTestBox.ttf", 0}, {600, 600});
    RenderContext& context = *opened;
    context.SetHeight(-100);
    JobParameters job;
    job.outlineMetrics = context.GetOutlineMetrics();
    CodeMap codes;
    CharMetrics metrics;
    testing::RecordingMessages messages;
    testing::RecordingProgress progress;
    testing::TempDir dir;
    const testing::GfFile gf = RunIntoGfFile(context, job, codes, metrics, messages, progress, dir.File("box.gf"));
    const auto dmOf = [&](int code) {
        for (const testing::GfCharLoc& loc : gf.charLocs)
            if (loc.c == code) return int{loc.dm};
        return -1;
    };
    EXPECT_EQ(dmOf('Z'), 300);
    EXPECT_EQ(dmOf('A'), 60);
    EXPECT_EQ(dmOf('`'), 0);  // the grave accent advances 0
}

TEST_F(GlyphLoopTest, BitmapsUpToTheBoundAreConvertedLargerOnesLeftOutAndFlagged) {
    FakeGlyph large = FakeGlyph::FromRows(Rows(320, 240), 0, 230, 330);  // 40 x 240 bytes, over the first buffer
    ASSERT_GT(static_cast<std::size_t>(large.byteCount), kGlyphBitmapCapacity);
    FakeGlyph tooLarge = FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5);
    tooLarge.byteCount = static_cast<std::int32_t>(kGlyphBitmapBound + 1);
    context.SetGlyph(-kRenderHeight, 'A', large);
    context.SetGlyph(-kRenderHeight, 'B', tooLarge);
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    EXPECT_EQ(gf.chars[0].c, 'A');
    const testing::DecodedGlyph decoded = testing::DecodePaintCommands(gf.chars[0].paint, 320, 240);
    ASSERT_EQ(decoded.error, "");
    for (int y = 0; y < 240; y += 7)
        for (int x = 0; x < 320; ++x) ASSERT_EQ(decoded.rows[y][x], (x + y) % 3 == 0) << x << "," << y;
    EXPECT_EQ(context.CodesOf(FakeRenderContext::CallKind::FetchGlyph), std::vector<int>{'A'});
    EXPECT_EQ(leftOutForSize, std::vector<int>{'B'});
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(GlyphLoopTest, SkippedCodesStillCountAsTooLarge) {
    FakeGlyph tooLarge = FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5);
    tooLarge.byteCount = static_cast<std::int32_t>(kGlyphBitmapBound + 1);
    context.SetGlyph(-kRenderHeight, 'B', tooLarge);
    context.SetGlyph(-kRenderHeight, 'C', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    codes.Set('B', NotConverted);
    codes.Set('C', NotConverted);
    const testing::GfFile gf = Run();
    EXPECT_TRUE(gf.chars.empty());
    EXPECT_EQ(leftOutForSize, std::vector<int>{'B'});
}

// The first glyph the rasterizer fails on is shown with its cause; the later ones are counted
// and named in one message at the end of the pass.
TEST_F(GlyphLoopTest, TheFirstRasterizerErrorIsShownAndTheLaterOnesSummed) {
    const struct {
        std::vector<std::uint8_t> failing;
        std::vector<Message> shown;
    } cases[] = {
        {{'A'},
         {{"Symbol is too large", "GDI Error", MessageIcon::Stop, "code 65: scripted failure of the size query of code 65",
           ErrorKind::GlyphFailure}}},
        {{'A', 'B'},
         {{"Symbol is too large", "GDI Error", MessageIcon::Stop, "code 65: scripted failure of the size query of code 65",
           ErrorKind::GlyphFailure},
          {"1 more character could not be rendered: code 66", "GDI Error", MessageIcon::Warning, "",
           ErrorKind::GlyphFailure}}},
        {{'A', 'B', 'E', 'D'},
         {{"Symbol is too large", "GDI Error", MessageIcon::Stop, "code 65: scripted failure of the size query of code 65",
           ErrorKind::GlyphFailure},
          {"3 more characters could not be rendered: codes 66, 68, 69", "GDI Error", MessageIcon::Warning, "",
           ErrorKind::GlyphFailure}}},
    };
    for (const auto& c : cases) {
        FakeRenderContext fresh;
        fresh.SetOutlineMetrics(context.GetOutlineMetrics());
        fresh.SetHeight(-kRenderHeight);
        for (const std::uint8_t code : {'A', 'B', 'C', 'D', 'E'})
            fresh.SetGlyph(-kRenderHeight, code, FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
        for (const std::uint8_t code : c.failing) {
            if (code == 'B')
                fresh.FailFetch(code);
            else
                fresh.FailQuery(code);
        }
        testing::RecordingMessages shown;
        CharMetrics measured;
        std::vector<int> leftOut;
        const testing::GfFile gf = RunIntoGfFile(fresh, job, codes, measured, shown, progress, gfPath, true, &leftOut);
        ASSERT_EQ(gf.chars.size(), 5 - c.failing.size());
        EXPECT_TRUE(std::none_of(gf.chars.begin(), gf.chars.end(), [&](const testing::GfCharBlock& block) {
            return std::find(c.failing.begin(), c.failing.end(), block.c) != c.failing.end();
        }));
        EXPECT_EQ(shown.shown, c.shown) << c.failing.size();
        EXPECT_TRUE(leftOut.empty());
    }
}

// A pass in which every glyph tried failed has nothing to write: it ends the conversion, with
// the first failure as the cause.
TEST_F(GlyphLoopTest, APassInWhichEveryGlyphFailedIsAnError) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    context.SetGlyph(-kRenderHeight, 'B', FakeGlyph::FromRows(Rows(4, 4), 0, 4, 5));
    context.FailQuery('A');
    context.FailFetch('B');
    const testing::FixedClock fixed;
    GfWriter writer(fixed);
    GlyphLoop loop(context, codes, metrics, messages, progress);
    try {
        loop.BitmapPass(writer);
        ADD_FAILURE() << "the pass did not raise";
    } catch (const RastrumError& error) {
        EXPECT_EQ(error.Kind(), ErrorKind::NothingRendered);
        EXPECT_STREQ(error.what(), "No character of the face could be rendered");
        EXPECT_EQ(error.Detail(), "code 65: scripted failure of the size query of code 65");
    }
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_TRUE(writer.Characters().empty());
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
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    FakeGlyph a = FakeGlyph::Box(1000, 1024, 100, 1024, 1229);
    a.abc = AbcWidths{100, 1000, 129};
    context.SetGlyph(+2048, 'A', a);
    const testing::GfFile gf = Run();
    EXPECT_EQ(metrics.Width['A'], 0.60009765625f);  // 1229 / 2048: a cell of one em
    EXPECT_EQ(metrics.Height['A'], 0.5f);
    EXPECT_EQ(gf.charLocs[0].w, 0x099A00);
}

// The italic correction is what of the glyph stands out past its advance (-C of the ABC widths),
// upright or slanted: the slant plays no part.
TEST_F(GlyphLoopTest, ItalicCorrectionIsTheOverhangPastTheAdvance) {
    const struct {
        std::uint8_t code;
        AbcWidths abc;
        float italicCorrection;
    } cases[] = {
        {'f', {74, 807, -123}, 0.1476f},  // overhangs by 123 px of a cell of 1.2 em: 123 x 1.2 / 1000
        {'l', {59, 535, 61}, 0.0f},  // ends before its advance
        {'i', {50, 500, 0}, 0.0f},  // ends at it
    };
    for (const float slant : {0.0f, 0.2f}) {
        job.Slant = slant;
        for (const auto& c : cases) {
            context.SetGlyph(-kRenderHeight, c.code, FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
            FakeGlyph box = FakeGlyph::Box(c.abc.abcB, 700, c.abc.abcA, 700, c.abc.abcA + c.abc.abcB + c.abc.abcC);
            box.abc = c.abc;
            context.SetGlyph(+1000, c.code, box);
        }
        Run();
        for (const auto& c : cases) EXPECT_FLOAT_EQ(metrics.ItalicCorrection[c.code], c.italicCorrection) << c.code << " slant " << slant;
    }
}

// A glyph the metrics pass cannot measure is dropped from the list and left out like a glyph too
// large for its bitmap; the file is written once, without it.
TEST_F(GlyphLoopTest, AGlyphThatCannotBeMeasuredIsLeftOut) {
    context.SetGlyph(-kRenderHeight, 'A', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    context.SetGlyph(-kRenderHeight, 'B', FakeGlyph::FromRows(Rows(3, 3), 0, 3, 4));
    context.FailQuery(+1000, 'B');
    const testing::GfFile gf = Run();
    ASSERT_EQ(gf.chars.size(), 1u);
    EXPECT_EQ(gf.chars[0].c, 'A');
    ASSERT_EQ(gf.charLocs.size(), 1u);
    EXPECT_EQ(gf.charLocs[0].p, gf.chars[0].offset);
    EXPECT_TRUE(metrics.Converted['A']);
    EXPECT_FALSE(metrics.Converted['B']);
    EXPECT_EQ(leftOutForSize, std::vector<int>{'B'});
    EXPECT_TRUE(messages.shown.empty());
    const std::vector<int> queried = context.CodesOf(FakeRenderContext::CallKind::QueryGlyph, -kRenderHeight);
    EXPECT_EQ(std::count(queried.begin(), queried.end(), 'B'), 1);  // rendered once
}

}  // namespace
}  // namespace rastrum
