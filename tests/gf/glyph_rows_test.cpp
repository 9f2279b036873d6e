/*
 * Checks the coding of glyph bitmaps as paint commands from both ends: fixed examples pin the
 * exact bytes, and an independent decoder turns commands back into pixels. Test pixels are packed
 * into bytes, wrapped in a view with width and height, and encoded into a caller-owned command
 * buffer. Numbers 0 to 63 paint runs of alternating colour and 74 ends a row. The first row starts
 * in white and later rows start in black, so a row that begins in the other colour needs a leading
 * 0. Other tests cover buffer reuse and growth, and refusal of bitmaps that are too short.
 */
#include "gf/glyph_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/error.h"
#include "support/gf_decoder.h"

namespace rastrum {
namespace {

using testing::DecodePaintCommands;
using testing::PackGlyphBitmap;
using testing::PixelRows;
using testing::RowsFromText;

// Takes the width from the first row, so all rows must be equally long. Both sizes are narrowed to
// 16 bits, and an empty picture gives width 0 instead of reading a missing front row.
GlyphBitmapView ViewOf(const std::vector<std::uint8_t>& bytes, const PixelRows& rows) {
    return {bytes, static_cast<std::uint16_t>(rows.empty() ? 0 : rows.front().size()),
            static_cast<std::uint16_t>(rows.size())};
}

// Packs the rows, then encodes them into a fresh buffer. With fillBitsSet the packer is asked to
// set the bits that belong to no pixel, which must not show up in the commands.
PaintCommands Encode(const PixelRows& rows, bool fillBitsSet = false) {
    const std::vector<std::uint8_t> bytes = PackGlyphBitmap(rows, fillBitsSet);
    PaintCommands commands;
    EncodeGlyphRows(ViewOf(bytes, rows), commands);
    return commands;
}

std::string Row(const std::string& pattern, int times) {
    std::string row;
    for (int i = 0; i < times; ++i) row += pattern;
    return row;
}

struct EncodingCase {
    const char* name;
    std::vector<std::string> rows;
    PaintCommands expected;
};

class EncodingExampleTest : public ::testing::TestWithParam<EncodingCase> {};

// Encodes the same picture with both kinds of fill bits, then decodes the expected commands
// themselves, so a mistyped example fails even if the encoder happens to agree with it.
TEST_P(EncodingExampleTest, GivesTheExpectedPaintCommands) {
    const PixelRows rows = RowsFromText(GetParam().rows);
    EXPECT_EQ(Encode(rows), GetParam().expected);
    EXPECT_EQ(Encode(rows, /*fillBitsSet=*/true), GetParam().expected) << "fill bits changed the output";
    EXPECT_EQ(DecodePaintCommands(GetParam().expected, static_cast<int>(rows[0].size()), static_cast<int>(rows.size())).rows,
              rows);
}

// A run of 63 or more is split into 63, an empty run of the other colour, and the remainder, which
// is written even when it is 0. So 130 black pixels give 63, 0, 63, 0, 4, and exactly 63 give 63,
// 0, 0. In EmptyMiddleRow the second row is white but would start in black, hence 0, 4, 74, while
// the third is black and needs only 4, 74.
INSTANTIATE_TEST_SUITE_P(
    Examples, EncodingExampleTest,
    ::testing::Values(
        EncodingCase{"ThreeRowsOfFive", {".XXX.", "X...X", "XXXXX"}, {1, 3, 1, 74, 1, 3, 1, 74, 5, 74}},
        EncodingCase{"EmptyMiddleRow", {"X..X", "....", "XXXX"}, {0, 1, 2, 1, 74, 0, 4, 74, 4, 74}},
        EncodingCase{"BlackRunOf70", {Row("X", 70)}, {0, 63, 0, 7, 74}},
        EncodingCase{"BlackRunOfExactly63EndsWithEmptyRun", {Row("X", 63)}, {0, 63, 0, 0, 74}},
        EncodingCase{"RowsOf63",
                     {Row(".", 63), Row("X", 63), Row(".", 63)},
                     {63, 0, 0, 74, 63, 0, 0, 74, 0, 63, 0, 0, 74}},
        EncodingCase{"OneColumn", {"X", "."}, {0, 1, 74, 0, 1, 74}},
        EncodingCase{"BlackRunOf130InsideARow", {"." + Row("X", 130) + "."}, {1, 63, 0, 63, 0, 4, 1, 74}},
        EncodingCase{"BlackRunOf130AtTheRowEnd", {Row("X", 130)}, {0, 63, 0, 63, 0, 4, 74}},
        EncodingCase{"WhiteRunOf64", {Row(".", 64) + "X"}, {63, 0, 1, 1, 74}},
        EncodingCase{"OnePixelBlack", {"X"}, {0, 1, 74}},
        EncodingCase{"OnePixelWhite", {"."}, {1, 74}},
        EncodingCase{"LaterRowsStartWhiteOrBlack", {"X.", ".X", "X."}, {0, 1, 1, 74, 0, 1, 1, 74, 1, 1, 74}},
        EncodingCase{"WidthBeyondOneWord", {Row(".", 33) + "XX"}, {33, 2, 74}}),
    [](const auto& example) { return std::string(example.param.name); });

TEST(GlyphPixelTest, ReadsTheBitOfRowStrideTimesYPlusXDiv8) {
    // Stride 8 (from 16 bytes over 2 rows), though 3 pixels would fit in 4 bytes.
    const std::vector<std::uint8_t> bytes = {0b10100000, 0, 0, 0, 0, 0, 0, 0, 0b01000000, 0, 0, 0, 0, 0, 0, 0};
    // The view carries no stride, so it has to follow from the byte count: 16 / 2 = 8, which puts
    // the second row at byte 8. A stride computed from the width would read zeros there.
    const GlyphBitmapView bitmap{bytes, 3, 2};
    EXPECT_EQ(GlyphPixel(bitmap, 0, 0), 1);
    EXPECT_EQ(GlyphPixel(bitmap, 1, 0), 0);
    EXPECT_EQ(GlyphPixel(bitmap, 2, 0), 1);
    EXPECT_EQ(GlyphPixel(bitmap, 0, 1), 0);
    EXPECT_EQ(GlyphPixel(bitmap, 1, 1), 1);
    PaintCommands commands;
    EncodeGlyphRows(bitmap, commands);
    EXPECT_EQ(commands, (PaintCommands{0, 1, 1, 1, 74, 0, 1, 1, 1, 74}));
}

TEST(EncodeGlyphRowsTest, ReplacesThePreviousContentWithoutGrowingTheBuffer) {
    PaintCommands commands;
    commands.reserve(kPaintCommandsCapacity);
    // An unchanged data pointer at the end shows that neither call reallocated the reserved
    // buffer.
    const std::uint8_t* storage = commands.data();
    const PixelRows big = RowsFromText({Row("X.", 16), Row(".X", 16)});
    const std::vector<std::uint8_t> bigBytes = PackGlyphBitmap(big);
    EncodeGlyphRows(ViewOf(bigBytes, big), commands);
    const PixelRows small = RowsFromText({"X"});
    const std::vector<std::uint8_t> smallBytes = PackGlyphBitmap(small);
    EncodeGlyphRows(ViewOf(smallBytes, small), commands);
    EXPECT_EQ(commands, (PaintCommands{0, 1, 74}));
    EXPECT_EQ(commands.data(), storage);
}

TEST(EncodeGlyphRowsTest, WorstCaseOfTheLargestBitmapFitsTheReservedCapacity) {
    // 8196 bytes of 32-pixel rows (the largest accepted bitmap) in alternating pixels, every row
    // starting in the colour that needs a leading paint_0.
    std::vector<std::uint8_t> bytes(8196, 0x55);
    // 0xAA makes the first row start black, whereas 0x55 makes the later rows start white; each is
    // the opposite of the colour the row would begin in.
    std::fill_n(bytes.begin(), 4, 0xAA);
    const GlyphBitmapView bitmap{bytes, 32, 2049};
    PaintCommands commands;
    commands.reserve(kPaintCommandsCapacity);
    const std::uint8_t* storage = commands.data();
    EncodeGlyphRows(bitmap, commands);
    // Each row costs one leading 0, 32 runs of one pixel and one 74, which is 34 commands, or
    // 69666 in all.
    EXPECT_EQ(commands.size(), 2049u * 34u);
    EXPECT_EQ(commands.data(), storage);
    const auto decoded = DecodePaintCommands(commands, 32, 2049);
    ASSERT_EQ(decoded.error, "");
    EXPECT_TRUE(decoded.rows[0][0]);
    EXPECT_FALSE(decoded.rows[2048][0]);
    EXPECT_TRUE(decoded.rows[2048][31]);
}

// Four bytes a row hold only 32 pixels, so reading pixel 32 and beyond would leave the row, and in
// the last row the buffer.
TEST(EncodeGlyphRowsTest, RefusesABitmapTooShortForItsWidth) {
    const std::vector<std::uint8_t> bytes(8, 0xFF);  // stride 4 for 2 rows, but 40 pixels wide
    PaintCommands commands;
    EXPECT_THROW(EncodeGlyphRows(GlyphBitmapView{bytes, 40, 2}, commands), RastrumError);
}

TEST(EncodeGlyphRowsTest, RandomBitmapsDecodeBackToTheirPixels) {
    std::mt19937 random(20240611);
    PaintCommands commands;
    for (int trial = 0; trial < 400; ++trial) {
        const int width = std::uniform_int_distribution(1, 200)(random);
        const int height = std::uniform_int_distribution(1, 40)(random);
        // Long runs as well as noise: each pixel keeps the previous colour with a chosen odds.
        const double keep = std::uniform_real_distribution(0.0, 0.995)(random);
        std::bernoulli_distribution keepColour(keep);
        PixelRows rows(static_cast<std::size_t>(height), std::vector<bool>(static_cast<std::size_t>(width)));
        // The colour carries over from the end of one row to the start of the next, so rows begin
        // in both colours. A keep near 0 gives almost alternating pixels, and one near 0.995 gives
        // runs of about 200 that need splitting.
        bool colour = false;
        for (auto& row : rows)
            for (std::size_t x = 0; x < row.size(); ++x) row[x] = colour = keepColour(random) ? colour : !colour;
        const std::vector<std::uint8_t> bytes = PackGlyphBitmap(rows, trial % 2 == 1);
        EncodeGlyphRows(ViewOf(bytes, rows), commands);

        const auto decoded = DecodePaintCommands(commands, width, height);
        ASSERT_EQ(decoded.error, "") << "trial " << trial;
        ASSERT_EQ(decoded.rows, rows) << "trial " << trial;
        // Runs stop at 63, so the value 74 can only be a row end, and counting it counts the rows.
        ASSERT_EQ(std::count(commands.begin(), commands.end(), 74), height);
        ASSERT_EQ(commands.back(), 74);
        // The longest row has a leading 0, a run for every pixel and the closing 74, hence width +
        // 2.
        ASSERT_LE(commands.size(), static_cast<std::size_t>(height) * (width + 2));
    }
}

TEST(DecodePaintCommandsTest, ReportsMalformedCommands) {
    struct Case {
        PaintCommands commands;
        const char* error;
    };
    // All cases are decoded as 3 pixels by 2 rows. The sequence 1, 1, 2 adds up to 4 and overruns
    // the row, and after two closed rows either a run or another 74 is one row too many.
    const std::vector<Case> cases = {
        {{4, 74}, "run past the row's end"},
        {{1, 1, 2, 74}, "run past the row's end"},
        {{3, 74, 3, 74, 3}, "too many rows"},
        {{3, 74, 3, 74, 74}, "too many rows"},
        {{1, 64, 74}, "not a paint_0..63 or new_row_0: 64"},
        {{1, 75}, "not a paint_0..63 or new_row_0: 75"},
    };
    for (const Case& c : cases) EXPECT_EQ(DecodePaintCommands(c.commands, 3, 2).error, c.error);
    EXPECT_EQ(DecodePaintCommands(PaintCommands{3, 74, 0, 3, 74}, 3, 2).error, "");
}

// A glyph beyond the first buffer (10 pt at 2400 dpi has many): the buffer grows with the coding.
TEST(EncodeGlyphRowsTest, ABitmapBeyondTheReservedCapacityGrowsTheBuffer) {
    const int width = 2000, height = 1500;
    PixelRows rows(height, std::vector<bool>(width));
    // Twenty rows of alternating pixels cost about 2000 commands each, and the 50-pixel
    // checkerboard below adds 41 or 42 a row. That makes 101461 commands, enough to pass the
    // reserved capacity.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) rows[y][x] = y < 20 ? (x + y) % 2 == 0 : (x / 50 + y / 50) % 2 == 0;
    const std::vector<std::uint8_t> bytes = PackGlyphBitmap(rows, false);
    ASSERT_GT(bytes.size(), 8196u * 40);
    PaintCommands commands;
    EncodeGlyphRows(ViewOf(bytes, rows), commands);
    const auto decoded = DecodePaintCommands(commands, width, height);
    ASSERT_EQ(decoded.error, "");
    EXPECT_EQ(decoded.rows, rows);
    EXPECT_GT(commands.size(), kPaintCommandsCapacity);
}

}  // namespace
}  // namespace rastrum
