// Glyph boxes, bitmaps and ABC widths of the FreeType rasterizer, on the test fonts whose boxes
// tests/fonts/README.md gives, and on DejaVu Serif.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_ADVANCES_H

#include <array>
#include <cmath>
#include <optional>
#include <ostream>
#include <vector>

#include "encoding/code_page.h"
#include "raster/freetype_rasterizer.h"
#include "raster_test_fonts.h"

namespace rastrum {
namespace {

using testing::OpenFontFile;
using testing::TestFont;

// Takes plain ints so that the case tables can be written without casts. gmCellIncY is not set and
// keeps its default value.
GlyphMetrics Box(int width, int height, int left, int top, int advance) {
    GlyphMetrics metrics;
    metrics.gmBlackBoxX = static_cast<std::uint16_t>(width);
    metrics.gmBlackBoxY = static_cast<std::uint16_t>(height);
    metrics.gmptGlyphOriginX = static_cast<std::int16_t>(left);
    metrics.gmptGlyphOriginY = static_cast<std::int16_t>(top);
    metrics.gmCellIncX = static_cast<std::int16_t>(advance);
    return metrics;
}

// The 100 given on opening is just a starting size; SetHeight replaces it before the context is
// returned.
std::unique_ptr<RenderContext> OpenAtHeight(const std::string& file, int height, DeviceResolution resolution) {
    std::unique_ptr<RenderContext> context = OpenFontFile(file, 100, resolution);
    context->SetHeight(height);
    return context;
}

// One glyph at one size with the answer expected. byteCount follows from the box: each row is
// rounded up to whole 32-bit words, so a 50 x 70 box takes 8 x 70 = 560 bytes.
struct BoxCase {
    const char* what;
    std::string font;
    // A negative height is the em in pixels, a positive one the height of the cell. The Box font's
    // cell is 1.2 em, so -100 and 120 both give it an em of 100 at 600 x 600 dpi.
    int height;  // as passed to SetHeight
    DeviceResolution resolution;
    std::uint8_t code;
    std::int32_t byteCount;
    GlyphMetrics metrics;
};

void PrintTo(const BoxCase& c, std::ostream* out) { *out << c.what; }

// The instantiation below adds its own prefix to this suite's name, so the plain tests called
// GlyphBox further down run in a separate suite without parameters.
class GlyphBox : public ::testing::TestWithParam<BoxCase> {};

TEST_P(GlyphBox, SizeQueryGivesTheExactBox) {
    const BoxCase& c = GetParam();
    std::unique_ptr<RenderContext> context = OpenAtHeight(TestFont(c.font), c.height, c.resolution);
    // The fields start at 9 so that one the query leaves unwritten shows up. This matters most for
    // codes without a glyph, whose answer must be written as zeros. Box does not cover gmCellIncY,
    // hence the line after it.
    GlyphMetrics metrics = Box(9, 9, 9, 9, 9);
    metrics.gmCellIncY = 9;
    EXPECT_EQ(context->QueryGlyph(c.code, metrics), c.byteCount);
    EXPECT_EQ(metrics, c.metrics);
}

const DeviceResolution k600{600, 600};
// Unequal resolutions show which axis a height governs. At -100 the em is 100 px high but 200 px
// wide, so Box A grows from 50 x 70 to 100 x 70; a positive cell height gives a square em instead.
const DeviceResolution k360x180{360, 180};

// The sizes can be checked by hand. M is 600 px wide, 19 words or 76 bytes a row, times 1000 rows
// is 76000. X takes 20 bytes by 410 rows, 8200; Y is 65 px wide, one pixel over two words, so 12
// bytes by 683 rows, 8196. Empty answers come in two kinds: a space returns 0 bytes but keeps its
// advance, while a code with no glyph returns 0 bytes and an advance of 0.
INSTANTIATE_TEST_SUITE_P(
    TestFonts, GlyphBox,
    ::testing::Values(
        BoxCase{"Box A at em 100", "RastrumTestBox.ttf", -100, k600, 'A', 560, Box(50, 70, 5, 70, 60)},
        BoxCase{"Box B has depth", "RastrumTestBox.ttf", -100, k600, 'B', 320, Box(30, 80, 10, 60, 50)},
        BoxCase{"Box V starts left of the pen", "RastrumTestBox.ttf", -100, k600, 'V', 840, Box(70, 70, -10, 70, 50)},
        BoxCase{"Box T floats", "RastrumTestBox.ttf", -100, k600, 'T', 360, Box(50, 45, 5, 75, 60)},
        BoxCase{"Box M is far over 8196 bytes", "RastrumTestBox.ttf", -100, k600, 'M', 76000, Box(600, 1000, 0, 800, 600)},
        BoxCase{"Box X is just over 8196 bytes", "RastrumTestBox.ttf", -100, k600, 'X', 8200, Box(150, 410, 0, 410, 150)},
        BoxCase{"Box Y is exactly 8196 bytes", "RastrumTestBox.ttf", -100, k600, 'Y', 8196, Box(65, 683, 0, 683, 65)},
        BoxCase{"Box Z advances 300 px", "RastrumTestBox.ttf", -100, k600, 'Z', 40, Box(10, 10, 0, 10, 300)},
        BoxCase{"Box grave has advance 0", "RastrumTestBox.ttf", -100, k600, '`', 80, Box(20, 20, -30, 80, 0)},
        BoxCase{"Box tab, a control code", "RastrumTestBox.ttf", -100, k600, 0x09, 40, Box(10, 10, 10, 10, 30)},
        BoxCase{"Box 0x80 is the euro", "RastrumTestBox.ttf", -100, k600, 0x80, 520, Box(50, 65, 5, 65, 60)},
        BoxCase{"Box 0xE9 is e acute", "RastrumTestBox.ttf", -100, k600, 0xE9, 640, Box(40, 80, 5, 80, 50)},
        BoxCase{"Box space is empty with an advance", "RastrumTestBox.ttf", -100, k600, ' ', 0, Box(0, 0, 0, 0, 25)},
        BoxCase{"Box 0x81 is undefined in code page 1252", "RastrumTestBox.ttf", -100, k600, 0x81, 0, Box(0, 0, 0, 0, 0)},
        BoxCase{"Box Q has no glyph, not the .notdef box", "RastrumTestBox.ttf", -100, k600, 'Q', 0, Box(0, 0, 0, 0, 0)},
        BoxCase{"Box code 0 has no glyph", "RastrumTestBox.ttf", -100, k600, 0, 0, Box(0, 0, 0, 0, 0)},
        BoxCase{"Box A at cell 120 (em 100)", "RastrumTestBox.ttf", 120, k600, 'A', 560, Box(50, 70, 5, 70, 60)},
        BoxCase{"Box A at cell 1200 (em 1000)", "RastrumTestBox.ttf", 1200, k600, 'A', 44800, Box(500, 700, 50, 700, 600)},
        BoxCase{"Box A at 360 x 180 dpi", "RastrumTestBox.ttf", -100, k360x180, 'A', 1120, Box(100, 70, 10, 70, 120)},
        BoxCase{"Box V at 360 x 180 dpi", "RastrumTestBox.ttf", -100, k360x180, 'V', 1400, Box(140, 70, -20, 70, 100)},
        BoxCase{"Box A at 360 x 180 dpi, cell 120: a square em", "RastrumTestBox.ttf", 120, k360x180, 'A', 560, Box(50, 70, 5, 70, 60)},
        BoxCase{"Cell A at cell 2048 (em 2048)", "RastrumTestCell.ttf", 2048, k600, 'A', 183424, Box(1024, 1433, 0, 1433, 1024)},
        BoxCase{"Cell H at cell 2048", "RastrumTestCell.ttf", 2048, k600, 'H', 187648, Box(1000, 1466, 100, 1466, 1229)},
        BoxCase{"Cell underscore below the baseline", "RastrumTestCell.ttf", 2048, k600, '_', 38400, Box(1024, 300, 0, -100, 1024)},
        BoxCase{"Cell T at cell 1024 (em 1024)", "RastrumTestCell.ttf", 1024, k600, 'T', 50688, Box(576, 704, 0, 704, 576)},
        BoxCase{"Cell V at em 1024", "RastrumTestCell.ttf", -1024, k600, 'V', 45056, Box(512, 704, 64, 704, 640)},
        BoxCase{"Tiny A at em 50", "RastrumTestTiny.ttf", -50, k600, 'A', 140, Box(20, 35, 5, 35, 30)},
        BoxCase{"Tiny B at em 50", "RastrumTestTiny.ttf", -50, k600, 'B', 280, Box(39, 35, 0, 35, 40)},
        BoxCase{"Tiny I at em 100", "RastrumTestTiny.ttf", -100, k600, 'I', 280, Box(4, 70, 10, 70, 24)},
        BoxCase{"Tiny has no space glyph", "RastrumTestTiny.ttf", -50, k600, ' ', 0, Box(0, 0, 0, 0, 0)},
        BoxCase{"Symbol 0x41 is U+F041", "RastrumTestSymbol.ttf", -100, k600, 0x41, 560, Box(50, 70, 5, 70, 60)},
        BoxCase{"Symbol 0xE0 is U+F0E0", "RastrumTestSymbol.ttf", -100, k600, 0xE0, 960, Box(80, 80, 0, 80, 80)},
        BoxCase{"Symbol space is U+F020", "RastrumTestSymbol.ttf", -100, k600, 0x20, 0, Box(0, 0, 0, 0, 25)},
        BoxCase{"Symbol 0x43 has no glyph", "RastrumTestSymbol.ttf", -100, k600, 0x43, 0, Box(0, 0, 0, 0, 0)}));

// Goes to a small size and back on one context: an answer remembered for a code must not outlive a
// change of height, in either direction.
TEST(GlyphBox, FollowsTheHeight) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    GlyphMetrics metrics;
    EXPECT_EQ(context->QueryGlyph('A', metrics), 560);
    context->SetHeight(-20);
    // The box is 10 px wide, which fits one 4-byte word a row, and 14 rows high.
    EXPECT_EQ(context->QueryGlyph('A', metrics), 4 * 14);
    EXPECT_EQ(metrics, Box(10, 14, 1, 14, 12));
    context->SetHeight(-100);
    EXPECT_EQ(context->QueryGlyph('A', metrics), 560);
    EXPECT_EQ(metrics, Box(50, 70, 5, 70, 60));
}

// No SetHeight here: the size comes from the font's point size and the resolution, 12 x 600 / 72 =
// 100 px.
TEST(GlyphBox, StartsAtThePointSizeOfTheFont) {
    FreeTypeRasterizer rasterizer;
    SelectedFont font;
    font.file = TestFont("RastrumTestBox.ttf");
    font.pointSize = 12;  // 12 pt at 600 dpi: an em of 100 px
    std::unique_ptr<RenderContext> context = rasterizer.Open(font, {600, 600});
    GlyphMetrics metrics;
    EXPECT_EQ(context->QueryGlyph('A', metrics), 560);
    EXPECT_EQ(metrics, Box(50, 70, 5, 70, 60));
}

// Zero is neither an em nor a cell height, so it is refused with an exception and not taken as
// some default size.
TEST(GlyphBox, ZeroHeightIsAnError) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    EXPECT_THROW(context->SetHeight(0), RasterError);
}

// --- Bitmaps ---------------------------------------------------------------------------------

class Bitmap {
public:
    // Queries first, because the byte count sizes the buffer, then fetches into a span of exactly
    // that many bytes. The sentinel bytes behind the span stay outside what the context is given,
    // so a change to them means it wrote too far. An empty glyph is not fetched at all.
    Bitmap(RenderContext& context, std::uint8_t code) {
        byteCount_ = context.QueryGlyph(code, metrics_);
        bytes_.assign(static_cast<std::size_t>(byteCount_) + kSentinelBytes, kSentinel);
        if (byteCount_ > 0) context.FetchGlyph(code, std::span(bytes_).first(static_cast<std::size_t>(byteCount_)));
    }

    const GlyphMetrics& Metrics() const { return metrics_; }
    std::int32_t ByteCount() const { return byteCount_; }
    // Bytes a row, rounded up to whole 32-bit words: widths of 1 to 32 give 4, 33 gives 8, and an
    // empty box gives 0.
    std::size_t Stride() const { return 4 * ((metrics_.gmBlackBoxX + 31u) / 32u); }

    // The leftmost pixel is the highest bit of its byte: x = 10 tests 0x80 >> 2 = 0x20 in byte 1.
    // x may go past the box into the row's padding, up to Stride() * 8 - 1, which PaddingIsClear
    // relies on; nothing checks the range.
    bool Black(std::size_t x, std::size_t y) const { return bytes_[y * Stride() + x / 8] & (0x80 >> (x % 8)); }

    // Counts inside the box alone, so stray padding bits do not disturb the total.
    std::size_t BlackCount() const {
        std::size_t count = 0;
        for (std::size_t y = 0; y < metrics_.gmBlackBoxY; ++y)
            for (std::size_t x = 0; x < metrics_.gmBlackBoxX; ++x) count += Black(x, y);
        return count;
    }

    // Every bit right of the box in each row's padding is 0.
    bool PaddingIsClear() const {
        // For a box 50 px wide the row has 64 bits, and bits 50 to 63 are looked at.
        for (std::size_t y = 0; y < metrics_.gmBlackBoxY; ++y)
            for (std::size_t x = metrics_.gmBlackBoxX; x < Stride() * 8; ++x)
                if (Black(x, y)) return false;
        return true;
    }

    bool NothingWrittenPastTheBitmap() const {
        // Starts at the first byte after the bitmap; for an empty glyph that is the start of the
        // buffer.
        for (std::size_t i = static_cast<std::size_t>(byteCount_); i < bytes_.size(); ++i)
            if (bytes_[i] != kSentinel) return false;
        return true;
    }

    // Draws a row as text, so that a failed comparison shows the two rows as pictures.
    std::string Row(std::size_t y) const {
        std::string row;
        for (std::size_t x = 0; x < metrics_.gmBlackBoxX; ++x) row += Black(x, y) ? '#' : '.';
        return row;
    }

private:
    static constexpr std::size_t kSentinelBytes = 16;
    // A mix of set and clear bits, so that both blank and solid bytes spilled past the end would
    // change it.
    static constexpr std::uint8_t kSentinel = 0xA5;
    GlyphMetrics metrics_;
    std::int32_t byteCount_ = 0;
    std::vector<std::uint8_t> bytes_;
};

TEST(GlyphBitmap, FillsTheBoxOfARectangle) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    const Bitmap a(*context, 'A');
    // 50 pixels need two 32-bit words, so 14 bits of padding follow each row.
    EXPECT_EQ(a.Stride(), 8u);
    EXPECT_EQ(a.BlackCount(), 50u * 70u);
    EXPECT_TRUE(a.PaddingIsClear());
    EXPECT_TRUE(a.NothingWrittenPastTheBitmap());
}

// The glyph is a frame 10 px thick round a hole 40 px wide and 50 px high. Rows 0 to 9 and 60 to
// 69 are solid and the rest have the hole, so a fill that ignored the inner contour would fail in
// the middle rows.
TEST(GlyphBitmap, KeepsTheCounterOfO) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    const Bitmap o(*context, 'O');
    ASSERT_EQ(o.Metrics(), Box(60, 70, 5, 70, 70));
    const std::string solid(60, '#');
    const std::string framed = std::string(10, '#') + std::string(40, '.') + std::string(10, '#');
    for (std::size_t y = 0; y < 70; ++y) EXPECT_EQ(o.Row(y), y < 10 || y >= 60 ? solid : framed) << "row " << y;
    EXPECT_TRUE(o.PaddingIsClear());
}

// Alternating pixels make the bit order visible. Each full byte must be 0xAA, black first; with
// the bits the other way round it would be 0x55 and the row would begin with a gap.
TEST(GlyphBitmap, PutsTheLeftmostPixelInBit7) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestTiny.ttf"), 50);
    const Bitmap bars(*context, 'B');  // 20 one-pixel bars with one-pixel gaps, 39 px wide
    ASSERT_EQ(bars.Metrics(), Box(39, 35, 0, 35, 40));
    std::string expected;
    for (int x = 0; x < 39; ++x) expected += x % 2 == 0 ? '#' : '.';
    for (std::size_t y = 0; y < 35; ++y) EXPECT_EQ(bars.Row(y), expected) << "row " << y;
    EXPECT_TRUE(bars.PaddingIsClear());
    EXPECT_TRUE(bars.NothingWrittenPastTheBitmap());
}

// Tries one byte too few, then the exact size. After the refusal the first byte is still the
// filler, so the size is checked before anything is written there; after the success the byte just
// past the 560 is still untouched.
TEST(GlyphBitmap, RefusesABufferSmallerThanTheBitmap) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    GlyphMetrics metrics;
    ASSERT_EQ(context->QueryGlyph('A', metrics), 560);
    std::vector<std::uint8_t> buffer(600, 0xA5);
    EXPECT_THROW(context->FetchGlyph('A', std::span(buffer).first(559)), RasterError);
    EXPECT_EQ(buffer[0], 0xA5);
    EXPECT_NO_THROW(context->FetchGlyph('A', std::span(buffer).first(560)));
    EXPECT_EQ(buffer[560], 0xA5);
}

// One context is queried before its fetch, the other is fetched from first. The reference supplies
// the buffer size, which the second context has not yet been asked for; its later answers must
// then match in both metrics and pixels.
TEST(GlyphBitmap, FetchWithoutAQueryGivesTheSameBitmap) {
    RASTRUM_SKIP_WITHOUT_FACE(testing::kDejaVuSerif);
    std::unique_ptr<RenderContext> queried = OpenFontFile(testing::kDejaVuSerif.file, 83);
    std::unique_ptr<RenderContext> fetchedOnly = OpenFontFile(testing::kDejaVuSerif.file, 83);
    const Bitmap reference(*queried, 'g');
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(reference.ByteCount()));
    fetchedOnly->FetchGlyph('g', bytes);
    const Bitmap again(*fetchedOnly, 'g');  // the cached glyph, queried after its fetch
    EXPECT_EQ(again.Metrics(), reference.Metrics());
    for (std::size_t y = 0; y < reference.Metrics().gmBlackBoxY; ++y) EXPECT_EQ(again.Row(y), reference.Row(y));
}

// Every code of a face, at the bitmap pass's and the metrics pass's sizes: the fetch delivers
// the box of the size query (the context refuses a rendered bitmap of another size), the box is
// not blank, the row padding is clear and nothing is written past the bitmap; a second context
// that was never asked for a bitmap answers the size query alike.
struct FaceSize {
    // A face with a height as SetHeight takes it: the negative ones are ems, while 2048 and 1000
    // in the list below are cell heights.
    testing::FaceFile face;
    int height;
};

void PrintTo(const FaceSize& f, std::ostream* out) { *out << f.face.path << " at " << f.height; }

class EveryCode : public ::testing::TestWithParam<FaceSize> {};

TEST_P(EveryCode, FetchDeliversTheQueriedBox) {
    const FaceSize& face = GetParam();
    RASTRUM_SKIP_WITHOUT_FACE(face.face);
    std::unique_ptr<RenderContext> context = OpenAtHeight(face.face.path, face.height, k600);
    // Never asked for a bitmap, so its answers come from the size query alone and cannot have been
    // corrected by a rendering.
    std::unique_ptr<RenderContext> queryOnly = OpenAtHeight(face.face.path, face.height, k600);
    // Guards against an empty pass: if each code came back with 0 bytes, the loop would skip all
    // its bitmap checks and still succeed.
    int nonEmpty = 0;
    // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never reach 256.
    for (int code = 0; code < 256; ++code) {
        SCOPED_TRACE("code " + std::to_string(code));
        const Bitmap bitmap(*context, static_cast<std::uint8_t>(code));
        GlyphMetrics alone;
        EXPECT_EQ(queryOnly->QueryGlyph(static_cast<std::uint8_t>(code), alone), bitmap.ByteCount());
        EXPECT_EQ(alone, bitmap.Metrics());
        // An empty box has no pixels to count, and a space is rightly blank.
        if (bitmap.ByteCount() == 0) continue;
        ++nonEmpty;
        EXPECT_GT(bitmap.BlackCount(), 0u);
        EXPECT_TRUE(bitmap.PaddingIsClear());
        EXPECT_TRUE(bitmap.NothingWrittenPastTheBitmap());
    }
    EXPECT_GT(nonEmpty, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Faces, EveryCode,
    ::testing::Values(FaceSize{testing::kDejaVuSerif, -10}, FaceSize{testing::kDejaVuSerif, -33},
                      FaceSize{testing::kDejaVuSerif, -83}, FaceSize{testing::kDejaVuSerif, -150},
                      FaceSize{testing::kDejaVuSerif, 2048}, FaceSize{testing::kDejaVuSerifItalic, -83},
                      FaceSize{TestFont("RastrumTestBox.ttf"), -33}, FaceSize{TestFont("RastrumTestBox.ttf"), 1000},
                      FaceSize{TestFont("RastrumTestCell.ttf"), -83}, FaceSize{TestFont("RastrumTestSymbol.ttf"), -33},
                      FaceSize{TestFont("RastrumTestTiny.ttf"), -50}));

// --- ABC widths ------------------------------------------------------------------------------

AbcWidths Abc(int a, int b, int c) {
    // The casts are needed because braces do not allow an int variable to be narrowed. A and C are
    // signed, as a glyph may reach past the pen or the advance on either side; B is a width.
    return {static_cast<std::int16_t>(a), static_cast<std::uint16_t>(b), static_cast<std::int16_t>(c)};
}

TEST(AbcWidths, AreBearingBoxAndRest) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    struct Case {
        std::uint8_t code;
        AbcWidths widths;
    };
    // A is the left bearing, B the box width and C what is left of the advance. V: 50 - (-10) - 70
    // = -10; the grave accent: 0 - (-30) - 20 = 10; Z: 300 - 0 - 10 = 290.
    const Case cases[] = {
        {'A', Abc(5, 50, 5)},   {'V', Abc(-10, 70, -10)}, {'`', Abc(-30, 20, 10)},
        {'Z', Abc(0, 10, 290)}, {' ', Abc(0, 0, 25)},     {0x81, Abc(0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(context->GetCharAbcWidths(c.code), c.widths) << "code " << int{c.code};
    // A cell of 1200 is an em of 1000, ten times the first size, so the widths must follow the
    // height and grow tenfold.
    context->SetHeight(1200);
    EXPECT_EQ(context->GetCharAbcWidths('V'), Abc(-100, 700, -100));
}

// The advance of every code against the face's own advance width (hmtx, in font units, read
// through FreeType unscaled), scaled to the em and rounded. The sizes have no advance on a tie
// and no instructions that move an advance (DejaVu Serif's do at small sizes, by a pixel).
std::array<int, 256> HmtxAdvances(const std::string& file) {
    // Codes that are undefined in code page 1252 or have no glyph keep the 0 set here, which is
    // also the advance the rasterizer is expected to give them.
    std::array<int, 256> advances{};
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    // The calls run in order and stop at the first failure, so a face that did not open stays null
    // and the loop below is skipped. A failure is recorded without leaving the function, so the
    // clean-up still runs.
    if (FT_Init_FreeType(&library) != 0 || FT_New_Face(library, file.c_str(), 0, &face) != 0 ||
        FT_Select_Charmap(face, FT_ENCODING_UNICODE) != 0)
        ADD_FAILURE() << "FreeType does not open " << file;
    for (int code = 0; face != nullptr && code < 256; ++code) {
        const std::optional<char32_t> character = DecodeCp1252(static_cast<std::uint8_t>(code));
        // Index 0 is FreeType's answer for a missing glyph; its advance would be that of the
        // .notdef box, so it is left out.
        const FT_UInt glyph = character ? FT_Get_Char_Index(face, *character) : 0;
        FT_Fixed units = 0;
        // FT_LOAD_NO_SCALE gives the advance in whole font units and not in 16.16 pixels, so the
        // cast to int loses no fraction.
        if (glyph != 0 && FT_Get_Advance(face, glyph, FT_LOAD_NO_SCALE, &units) == 0) advances[code] = static_cast<int>(units);
    }
    // The face goes before its library, because FT_Done_FreeType also destroys the faces still
    // open in it.
    if (face != nullptr) FT_Done_Face(face);
    if (library != nullptr) FT_Done_FreeType(library);
    return advances;
}

struct AdvanceCase {
    testing::FaceFile face;
    int height;
    // Kept unrounded: a cell of 1000 px in the Box font is an em of 1000 / 1.2 = 833.33 px, and
    // rounding that first could shift wide advances by a pixel.
    long double emPixels;  // the horizontal em at that height
};

void PrintTo(const AdvanceCase& c, std::ostream* out) { *out << c.face.path << " at " << c.height; }

class AdvanceOfEveryCode : public ::testing::TestWithParam<AdvanceCase> {};

TEST_P(AdvanceOfEveryCode, IsTheFacesOwnWidthScaledToTheEm) {
    const AdvanceCase& c = GetParam();
    RASTRUM_SKIP_WITHOUT_FACE(c.face);
    std::unique_ptr<RenderContext> context = OpenAtHeight(c.face.path, c.height, k600);
    const std::array<int, 256> units = HmtxAdvances(c.face.path);
    const long double unitsPerEm = context->GetOutlineMetrics().otmEMSquare;
    for (int code = 0; code < 256; ++code) {
        GlyphMetrics metrics;
        context->QueryGlyph(static_cast<std::uint8_t>(code), metrics);
        // Box A advances 0.6 em, so at an em of 52 it is 31.2 px and rounds to 31. lrint takes the
        // current rounding mode, by default nearest with ties to even.
        EXPECT_EQ(metrics.gmCellIncX, std::lrint(units[code] * c.emPixels / unitsPerEm)) << "code " << code;
        const AbcWidths widths = context->GetCharAbcWidths(static_cast<std::uint8_t>(code));
        // C must absorb the rounding, so that the three widths add up to the very advance the size
        // query reports.
        EXPECT_EQ(widths.abcA + widths.abcB + widths.abcC, metrics.gmCellIncX) << "code " << code;
    }
}

// The DejaVu case turns its cell height into an em by the face's own proportions: 2048 x 2048 /
// 2384 is about 1759.36 px.
INSTANTIATE_TEST_SUITE_P(
    Faces, AdvanceOfEveryCode,
    ::testing::Values(AdvanceCase{TestFont("RastrumTestBox.ttf"), -52, 52},
                      AdvanceCase{TestFont("RastrumTestBox.ttf"), 1000, 1000.0L / 1.2L},
                      AdvanceCase{testing::kDejaVuSerif, 2048, 2048.0L * 2048 / 2384}));

}  // namespace
}  // namespace rastrum

namespace rastrum {
namespace {

// --- Hinting and rounding --------------------------------------------------------------------

// The Hinted font's 'I' (100..500 x 0..500) has instructions that raise its top edge by one
// pixel: hinted, it is a pixel taller than the outline scaled alone would be.
TEST(Hinting, AppliesTheGlyphsInstructionsAtASmallSize) {
    // At an em of 10 px the outline spans x from 1 to 5 and its top lies at 5. The instructions
    // lift that to 6, giving six rows of one 4-byte word. Counting 24 black pixels shows that the
    // bitmap is hinted too, and not just the box.
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestHinted.ttf"), 10);
    GlyphMetrics metrics;
    EXPECT_EQ(context->QueryGlyph('I', metrics), 4 * 6);
    EXPECT_EQ(metrics, Box(4, 6, 1, 6, 5));  // unhinted: 4 x 5 at (1, 5)
    const Bitmap bitmap(*context, 'I');
    EXPECT_EQ(bitmap.BlackCount(), 4u * 6u);
}

// The Odd font's 'n' advances 603 units: at an em of 1500 px (a cell of 1800 px over its cell of
// 1.2 em), 904.5 px, which is 57888 in 26.6 and rounds to the even 904.
TEST(Rounding, AnAdvanceOnATieGoesToTheEvenPixel) {
    // Away-from-zero rounding would give 905 here, so this tie tells the two rules apart.
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestOdd.ttf"), 100);
    context->SetHeight(1800);
    GlyphMetrics metrics;
    context->QueryGlyph('n', metrics);
    EXPECT_EQ(metrics.gmCellIncX, 904);
    // C is taken from the rounded advance: 904 less the left bearing of 75 and the box of 750
    // leaves 79.
    EXPECT_EQ(context->GetCharAbcWidths('n').abcC, 904 - 75 - 750);
}

}  // namespace
}  // namespace rastrum
