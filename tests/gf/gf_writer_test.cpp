/*
 * Builds GF font files from glyphs drawn as text and checks them byte by byte, through a parser
 * and through the TeX tools. A Conversion becomes a GfWriter in WriterOf, which adds the
 * characters first and their widths after, and the writer then lays out the file on disk or in
 * memory. WriteAndRead is the usual route and leaves the raw bytes in the fixture for offset
 * checks. Those offsets hold only while the fixed clock and the default glyph keep their lengths.
 * Tests whose files the tools refuse, or which need the writer itself, call Convert or WriterOf
 * directly.
 */
#include "gf/gf_writer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "common/error.h"
#include "support/gf_decoder.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"
#include "support/same_bytes.h"

namespace rastrum {

// Places an appender's count near its limit without writing two gigabytes first.
struct GfWriterTestAccess {
    // Only the count moves; the vector the appender fills is left as it is, so afterwards the
    // count and the vector's size no longer agree.
    static void SetPosition(GfAppender& appender, std::int32_t position) { appender.position_ = position; }
};

namespace {

using testing::DecodePaintCommands;
using testing::GfFile;
using testing::ParseGfFile;
using testing::ReadFile;
using testing::RowsFromText;
using testing::TempDir;

// GF stores the design size in units of 2^-20 pt, hence the shift by 20.
constexpr std::int32_t kDesignSize = 10 << 20;  // 10 pt
// A fixed-point number with 16 fraction bits: 600 / 72.27 is about 8.3022, times 65536 gives
// 544094 after rounding.
constexpr std::int32_t kPixelsPerPoint = 544094;  // 600 dpi: 600 / 72.27 * 2^16

// Gives the same date and time at each call, so that two writers built one after the other produce
// identical bytes and the length of the preamble is known in advance.
class FixedClock final : public Clock {
public:
    DateTimeText Now() const override { return now; }
    // Left open to change: tests replace the date to lengthen the preamble comment. The 47
    // characters are 28 of fixed text, 10 of date, 7 of time and a blank after each of the two, so
    // the first character block starts at 3 + 47 = 50.
    DateTimeText now{"12/18/2024", "9:49:05"};  // a preamble comment of 47 characters
};

// One character as a test describes it. The source code is the key by which the writer finds it
// again for SetWidth and Drop; the destination code is the one stored in the file. The origin is
// the left and top edge of the box, so the defaults span m from 0 to 5 and n from -3 to 0. Many
// expected offsets depend on these defaults.
struct Glyph {
    std::uint8_t source = 65;
    std::uint8_t destination = 65;
    std::int32_t originX = 0;
    std::int32_t originY = 0;
    std::vector<std::string> rows{".XXX.", "X...X", "XXXXX"};  // 10 paint bytes
    std::int32_t dm = 6;
    std::int32_t width = 0x0B859A;
};

// The glyphs come first so that a test can write {{Glyph{}}} and keep both default texts. The
// lengths of the texts count in the expected offsets: with a two-byte head each, they take 18 and
// 19 bytes of the file.
struct Conversion {
    std::vector<Glyph> glyphs;
    std::string identifier = "identifier Arial";  // 16 characters
    std::string codingScheme = "codingscheme ANSI";  // 17 characters
};

// Supplies two texts; the file carries a third special, "fontfacebyte", that no conversion here
// names.
GfSpecials SpecialsOf(const Conversion& conversion) { return {conversion.identifier, conversion.codingScheme}; }

// The same resolution horizontally and vertically, as the postamble test expects for hppp and
// vppp.
constexpr GfPostambleNumbers kPostamble{kDesignSize, kPixelsPerPoint, kPixelsPerPoint};

// The conversion's characters, in its order, as the engine hands them to the writer.
GfWriter WriterOf(const Clock& clock, const Conversion& conversion) {
    GfWriter writer(clock);
    for (const Glyph& glyph : conversion.glyphs) {
        // The first row gives the width of the whole glyph, so a glyph needs at least one row and
        // rows of equal length.
        const auto width = static_cast<std::int32_t>(glyph.rows[0].size());
        const auto height = static_cast<std::int32_t>(glyph.rows.size());
        const std::vector<std::uint8_t> bitmap = testing::PackGlyphBitmap(RowsFromText(glyph.rows));
        PaintCommands paint;
        EncodeGlyphRows({bitmap, static_cast<std::uint16_t>(width), static_cast<std::uint16_t>(height)}, paint);
        // The box is passed as left, right, bottom, top. Right is left plus the width, one past
        // the last pixel column: a glyph of 5 columns at origin -3 gives -3 and 2.
        writer.AddCharacter(glyph.source, glyph.destination,
                            {glyph.originX, glyph.originX + width, glyph.originY - height, glyph.originY}, glyph.dm,
                            std::move(paint));
    }
    // Widths go in only once the characters are there, because a width set for a source code the
    // writer does not hold has no effect.
    for (const Glyph& glyph : conversion.glyphs) writer.SetWidth(glyph.source, glyph.width);
    return writer;
}

// Writes to a path in one step, which also puts the file in place under its final name; the test
// of an uncommitted file uses an OutputFile instead.
void Convert(const Clock& clock, const std::string& path, const Conversion& conversion) {
    WriterOf(clock, conversion).Write(path, SpecialsOf(conversion), kPostamble);
}

// The range must lie inside the file: nothing here checks offset + count against its size.
std::vector<std::uint8_t> BytesAt(const std::string& file, std::size_t offset, std::size_t count) {
    return {file.begin() + static_cast<std::ptrdiff_t>(offset), file.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

// Each test gets a fresh folder and clock, so a date changed or a file left by one test does not
// reach the next.
class GfWriterTest : public ::testing::Test {
protected:
    // Writes the conversion, has gftype, gftopk and pktype read it, and parses it.
    GfFile WriteAndRead(const Conversion& conversion, const std::string& name = "font.gf") {
        // The PK file lands in the same folder under the name plus ".pk", which is why the tests
        // that list the folder expect two names after this call.
        const std::string path = folder_.File(name);
        Convert(clock_, path, conversion);
        testing::ExpectGfTypeAccepts(path);
        testing::ExpectPacksToPk(path, folder_.File(name + ".pk"));
        // Read back from disk, so that the parser and the byte checks see what was stored and not
        // what the writer meant to store.
        bytes_ = ReadFile(path);
        // The file in memory is the file written.
        const std::vector<std::uint8_t> inMemory = WriterOf(clock_, conversion).Bytes(SpecialsOf(conversion), kPostamble);
        // A second writer is built for the comparison; the two agree only because the clock stands
        // still.
        EXPECT_PRED_FORMAT2(testing::SameBytes, std::string(inMemory.begin(), inMemory.end()), bytes_);
        return ParseGfFile(bytes_);
    }

    TempDir folder_;
    FixedClock clock_;
    std::string bytes_;  // of the file last written
};

// The second value checks that a negative number goes out in two's complement: -3 becomes FF FF FF
// FD.
TEST(PutU32BigEndianTest, StoresTheMostSignificantByteFirst) {
    std::uint8_t bytes[4];
    PutU32BigEndian(0x12345678u, bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0x12, 0x34, 0x56, 0x78}));
    PutU32BigEndian(static_cast<std::uint32_t>(-3), bytes);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes, bytes + 4), (std::vector<std::uint8_t>{0xFF, 0xFF, 0xFF, 0xFD}));
}

// The offsets add up as follows: preamble 50 bytes, boc 25, paint 10, so eoc is at 85. The
// specials take 18 + 19 + 14 = 51 bytes from 86, so the postamble is at 137. It has 37 bytes,
// which puts the locator at 174; that has 11, so post_post is at 185 and its 6 bytes end at 191.
// Five fillers bring the length to 196.
TEST_F(GfWriterTest, PlacesEveryPointerAsInTheWorkedExample) {
    const GfFile file = WriteAndRead({{Glyph{}}});

    EXPECT_EQ(file.comment, "Rastrum 1.3 output produced 12/18/2024 9:49:05 ");
    ASSERT_EQ(file.chars.size(), 1u);
    EXPECT_EQ(file.chars[0].offset, 50);
    EXPECT_EQ(file.chars[0].paint.size(), 10u);
    EXPECT_EQ(file.specials, (std::vector<std::string>{"identifier Arial", "codingscheme ANSI", "fontfacebyte"}));
    EXPECT_EQ(file.post.offset, 137);
    EXPECT_EQ(file.post.p, 86);
    ASSERT_EQ(file.charLocs.size(), 1u);
    EXPECT_EQ(file.charLocs[0].p, 50);
    EXPECT_EQ(file.q, 137);
    EXPECT_EQ(file.fillerCount, 5);
    EXPECT_EQ(file.length, 196u);

    // The preamble opcode, the GF format number and the length of the comment.
    EXPECT_EQ(BytesAt(bytes_, 0, 3), (std::vector<std::uint8_t>{247, 131, 47}));
    EXPECT_EQ(BytesAt(bytes_, 85, 2), (std::vector<std::uint8_t>{69, 239}));  // eoc, then the first special
    EXPECT_EQ(BytesAt(bytes_, 174, 3), (std::vector<std::uint8_t>{246, 65, 6}));
    // The pointer back to the postamble at 137, then the format number again; a reader that starts
    // from the end of the file finds the postamble this way.
    EXPECT_EQ(BytesAt(bytes_, 185, 6), (std::vector<std::uint8_t>{249, 0, 0, 0, 137, 131}));
    EXPECT_EQ(BytesAt(bytes_, 191, 5), std::vector<std::uint8_t>(5, 223));
}

// An advance beyond one byte takes char_loc: c, dx = dm x 2^16, dy = 0, w, p (18 bytes, 7 more than
// char_loc0), and gftype and gftopk read it; one within a byte keeps char_loc0.
TEST_F(GfWriterTest, AnAdvanceBeyondAByteGoesIntoCharLoc) {
    // The cases sit on both sides of the limit: 255 is the last advance that fits in one byte, 256
    // the first that does not. With 18 bytes instead of 11 the fillers start at 198, and 4 would
    // end at 202, so 6 are needed to reach 204.
    const struct {
        std::int32_t dm;
        std::vector<std::uint8_t> locator;  // the locator's first bytes, up to dy
        std::size_t length;
    } cases[] = {
        {255, {246, 65, 255, 0x00, 0x0B, 0x85, 0x9A}, 196},
        {256, {245, 65, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 204},
        {32767, {245, 65, 0x7F, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00}, 204},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.dm);
        Glyph glyph;
        glyph.dm = c.dm;
        const GfFile file = WriteAndRead({{glyph}});
        // The locator stays at 174 in each case, since the advance changes nothing before it.
        EXPECT_EQ(BytesAt(bytes_, 174, c.locator.size()), c.locator);
        ASSERT_EQ(file.charLocs.size(), 1u);
        EXPECT_EQ(file.charLocs[0].dm, c.dm);
        EXPECT_EQ(file.charLocs[0].p, 50);
        EXPECT_EQ(file.length, c.length);
    }
}

TEST_F(GfWriterTest, WritesThePostambleFromTheJobAndTheOverallBox) {
    Conversion conversion;
    // The extremes come from different glyphs: the first has the smallest m, the second the
    // largest m and the smallest n, the third the largest n. A box taken from a single glyph would
    // fail.
    conversion.glyphs = {Glyph{.source = 40, .destination = 40, .originX = -3, .originY = 7},
                         Glyph{.source = 41, .destination = 41, .originX = 2, .originY = -1, .rows = {"XX", "X.", ".X", "XX"}},
                         Glyph{.source = 42, .destination = 42, .originX = 1, .originY = 9, .rows = {"X"}}};
    const GfFile file = WriteAndRead(conversion);

    EXPECT_EQ(file.post.ds, kDesignSize);
    EXPECT_EQ(file.post.cs, 0);
    EXPECT_EQ(file.post.hppp, kPixelsPerPoint);
    EXPECT_EQ(file.post.vppp, kPixelsPerPoint);
    EXPECT_EQ(file.post.minM, -3);
    EXPECT_EQ(file.post.maxM, 4);  // 2 + 2
    EXPECT_EQ(file.post.minN, -5);  // -1 - 4
    EXPECT_EQ(file.post.maxN, 9);
    // The writer links no block to an earlier one with the same code; -1 is GF's mark for no
    // previous character.
    for (const auto& block : file.chars) EXPECT_EQ(block.p, -1);
}

// With no glyph to give a box, the four bounds must come out as 0 and not as the starting values
// of a minimum or maximum search.
TEST_F(GfWriterTest, AConversionWithoutCharactersIsStillAGfFile) {
    const GfFile file = WriteAndRead({});

    EXPECT_TRUE(file.chars.empty());
    EXPECT_TRUE(file.charLocs.empty());
    EXPECT_EQ(file.post.p, 50);  // right after the preamble
    EXPECT_EQ(file.specials.size(), 3u);
    EXPECT_EQ(std::vector<std::int32_t>({file.post.minM, file.post.maxM, file.post.minN, file.post.maxN}),
              std::vector<std::int32_t>(4, 0));
}

// A character dropped from the list (it could not be measured) leaves no trace: no block, no
// locator, nothing of its box in the postamble.
TEST_F(GfWriterTest, ADroppedCharacterLeavesNoTrace) {
    // The first glyph lies far from the others, at m -20 to -15 and n 27 to 30, so any remainder
    // of it would show in the overall box. The other two span m 1 to 6 and 2 to 7, both with n 0
    // to 3, which gives 1, 7, 0, 3.
    const Conversion conversion{{Glyph{.source = 40, .destination = 40, .originX = -20, .originY = 30},
                                 Glyph{.source = 41, .destination = 41, .originX = 1, .originY = 3},
                                 Glyph{.source = 42, .destination = 42, .originX = 2, .originY = 3}}};
    GfWriter writer = WriterOf(clock_, conversion);
    writer.Drop(40);
    writer.Drop(40);  // again: nothing
    writer.SetWidth(40, 0x123456);  // nothing without its character
    // Replaces the width WriterOf has already set; the last one given counts.
    writer.SetWidth(42, 0x0A0000);
    const std::string path = folder_.File("dropped.gf");
    writer.Write(path, SpecialsOf(conversion), kPostamble);
    testing::ExpectGfTypeAccepts(path);
    const GfFile file = ParseGfFile(ReadFile(path));
    ASSERT_EQ(file.chars.size(), 2u);
    EXPECT_EQ(file.chars[0].c, 41);
    EXPECT_EQ(file.chars[1].c, 42);
    EXPECT_EQ(std::vector<std::int32_t>({file.post.minM, file.post.maxM, file.post.minN, file.post.maxN}),
              (std::vector<std::int32_t>{1, 7, 0, 3}));
    ASSERT_EQ(file.charLocs.size(), 2u);
    EXPECT_EQ(file.charLocs[0].p, file.chars[0].offset);
    EXPECT_EQ(file.charLocs[1].p, file.chars[1].offset);
    EXPECT_EQ(file.charLocs[1].w, 0x0A0000);
}

// With no characters the file has 50 + 51 + 37 + 6 = 144 bytes before the fillers. That is already
// a multiple of four, yet GF asks for at least 4 fillers, so 4 are added. One byte more needs 7,
// as 145 + 4 = 149 must go on to 152.
TEST_F(GfWriterTest, PadsWithFourToSevenFillersUpToAMultipleOfFour) {
    struct Case {
        const char* date;  // the preamble comment grows with it
        std::size_t bytesBeforeFiller;
        int fillers;
    };
    for (const Case& c : {Case{"12/18/2024", 144, 4}, Case{"Dec 18 2024", 145, 7}, Case{"Dec. 18 2024", 146, 6},
                          Case{"Dec. 18, 2024", 147, 5}}) {
        // A date one character longer moves the whole file by one byte, so the four dates cover
        // the four remainders modulo 4.
        clock_.now.date = c.date;
        const GfFile file = WriteAndRead({});
        EXPECT_EQ(file.length - static_cast<std::size_t>(file.fillerCount), c.bytesBeforeFiller) << c.date;
        EXPECT_EQ(file.fillerCount, c.fillers) << c.date;
    }
}

// The comment's length is stored in a single byte, so 255 is the most it can hold. The first block
// then starts at 3 + 255 = 258.
TEST_F(GfWriterTest, CutsThePreambleCommentAt255Characters) {
    clock_.now.date = std::string(300, '1');
    const GfFile file = WriteAndRead({{Glyph{}}});
    EXPECT_EQ(file.comment.size(), 255u);
    EXPECT_EQ(file.comment, GfWriter(clock_).PreambleComment());
    EXPECT_EQ(file.chars[0].offset, 258);
}

TEST_F(GfWriterTest, WritesTheCharHeaderFieldsBigEndian) {
    // Different source and destination codes show which one the header takes: 65, not 200. The box
    // has both signs: m -3 to 2, n 2 - 3 = -1 to 2.
    const GfFile file = WriteAndRead({{Glyph{.source = 200, .destination = 65, .originX = -3, .originY = 2}}});
    const std::size_t boc = static_cast<std::size_t>(file.chars[0].offset);
    // The opcode, then six four-byte numbers: code, previous pointer, min m, max m, min n, max n.
    EXPECT_EQ(BytesAt(bytes_, boc, 25), (std::vector<std::uint8_t>{67,   0,    0,    0,    0x41, 0xFF, 0xFF,
                                                                   0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFD, 0x00,
                                                                   0x00, 0x00, 0x02, 0xFF, 0xFF, 0xFF, 0xFF,
                                                                   0x00, 0x00, 0x00, 0x02}));
    ASSERT_EQ(file.charLocs.size(), 1u);
    EXPECT_EQ(file.charLocs[0].c, 65);  // the locator of source 200 carries the destination code
}

// 0x7F0C3456 loses its top byte and becomes 0x0C3456, while the second glyph's width already fits
// and stays as it is.
TEST_F(GfWriterTest, KeepsTheLow24BitsOfTheWidth) {
    Conversion conversion;
    conversion.glyphs = {Glyph{.source = 1, .destination = 1, .width = 0x7F0C3456},
                         Glyph{.source = 2, .destination = 2, .width = 0x0B859A}};
    const GfFile file = WriteAndRead(conversion);
    ASSERT_EQ(file.charLocs.size(), 2u);
    EXPECT_EQ(file.charLocs[0].w, 0x000C3456);
    EXPECT_EQ(file.charLocs[1].w, 0x000B859A);
    // The postamble takes 37 bytes, one for the opcode and nine four-byte numbers; the first
    // locator follows at once.
    const std::size_t firstLoc = static_cast<std::size_t>(file.post.offset) + 37;
    EXPECT_EQ(BytesAt(bytes_, firstLoc, 11), (std::vector<std::uint8_t>{246, 1, 6, 0, 0x0C, 0x34, 0x56, 0, 0, 0, 50}));
}

TEST_F(GfWriterTest, TwoSourceCodesWithOneDestinationGiveTwoBlocksAndTwoLocators) {
    Conversion conversion;
    conversion.glyphs = {Glyph{.source = 65, .destination = 65}, Glyph{.source = 97, .destination = 65, .rows = {"X"}}};
    // Not through WriteAndRead, whose tool checks expect a file that gftype and gftopk accept.
    const std::string path = folder_.File("crossed.gf");
    Convert(clock_, path, conversion);
    const GfFile file = ParseGfFile(ReadFile(path));

    ASSERT_EQ(file.chars.size(), 2u);
    EXPECT_EQ(file.chars[0].c, 65);
    EXPECT_EQ(file.chars[1].c, 65);
    EXPECT_EQ(file.chars[1].p, -1);
    ASSERT_EQ(file.charLocs.size(), 2u);
    EXPECT_EQ(file.charLocs[0].p, file.chars[0].offset);
    EXPECT_EQ(file.charLocs[1].p, file.chars[1].offset);
    EXPECT_EQ(file.charLocs[1].c, 65);

    // Such a file breaks GF's one-locator-per-code rule: gftype names exactly that, and gftopk refuses it.
    const testing::ToolRun gftype = testing::GfType(path);
    const std::string first = std::to_string(file.chars[0].offset), second = std::to_string(file.chars[1].offset);
    // The locators are 11 bytes apart, 37 and 48 after the start of the postamble, because both
    // advances fit in one byte.
    const std::string firstLoc = std::to_string(file.post.offset + 37), secondLoc = std::to_string(file.post.offset + 48);
    EXPECT_EQ(testing::GfTypeComplaints(gftype.output),
              (std::vector<std::string>{second + ": ! previous character pointer should be " + first + ", not -1!",
                                        firstLoc + ": ! character location should be " + second + "!",
                                        secondLoc + ": ! duplicate locator for this character!"}))
        << gftype.output;
    const testing::ToolRun gftopk = testing::GfToPk(path, folder_.File("crossed.pk"));
    EXPECT_NE(gftopk.exitCode, 0);
    EXPECT_NE((gftopk.output + gftopk.errors).find("Locator for this character already found"), std::string::npos)
        << gftopk.output << gftopk.errors;
}

TEST_F(GfWriterTest, CharactersDecodeBackToTheirBitmaps) {
    // A fixed seed, so that a failure comes back with the same glyphs on the next run.
    std::mt19937 random(7);
    Conversion conversion;
    // Codes 0, 5 and so on to 255 make 52 glyphs. Taking 255 minus the code as the destination
    // keeps the destinations distinct, as gftype and gftopk require.
    for (int code = 0; code < 256; code += 5) {
        const int width = std::uniform_int_distribution(1, 90)(random);
        const int height = std::uniform_int_distribution(1, 30)(random);
        // The values stay within what the file stores unchanged: the advance is at most 91 and the
        // width has fewer than 24 bits, so both can be compared directly after reading.
        Glyph glyph{.source = static_cast<std::uint8_t>(code),
                    .destination = static_cast<std::uint8_t>(255 - code),
                    .originX = std::uniform_int_distribution(-5, 5)(random),
                    .originY = std::uniform_int_distribution(-10, 40)(random),
                    .rows = std::vector<std::string>(static_cast<std::size_t>(height)),
                    .dm = width + 1,
                    .width = std::uniform_int_distribution(0x10000, 0x200000)(random)};
        std::bernoulli_distribution black(0.4);
        for (auto& row : glyph.rows)
            for (int x = 0; x < width; ++x) row += black(random) ? 'X' : '.';
        // A black pixel in the top left and one in the bottom right corner touch all four edges of
        // the box. This holds for a glyph of a single row or column too.
        glyph.rows.front().front() = 'X';  // keep the box tight for gftopk's bounds
        glyph.rows.back().back() = 'X';
        conversion.glyphs.push_back(glyph);
    }
    const GfFile file = WriteAndRead(conversion);

    ASSERT_EQ(file.chars.size(), conversion.glyphs.size());
    for (std::size_t i = 0; i < file.chars.size(); ++i) {
        const Glyph& glyph = conversion.glyphs[i];
        const auto& block = file.chars[i];
        EXPECT_EQ(block.c, glyph.destination);
        EXPECT_EQ(block.maxM - block.minM, static_cast<std::int32_t>(glyph.rows[0].size()));
        // The decoder is given the size from the block's own box, so a wrong box shows up as an
        // error or as different rows.
        const auto decoded = DecodePaintCommands(block.paint, block.maxM - block.minM, block.maxN - block.minN);
        EXPECT_EQ(decoded.error, "");
        EXPECT_EQ(decoded.rows, RowsFromText(glyph.rows)) << "source code " << int{glyph.source};
        EXPECT_EQ(file.charLocs[i].c, glyph.destination);
        EXPECT_EQ(file.charLocs[i].dm, glyph.dm);
        EXPECT_EQ(file.charLocs[i].w, glyph.width);
    }
}

// The gftype check that guards every test above passes only the two bound notes that Rastrum's
// layout always draws, and nothing else.
TEST_F(GfWriterTest, GfTypeComplaintsNameEveryOtherFault) {
    const std::string path = folder_.File("font.gf");
    Convert(clock_, path, {{Glyph{}}});  // boc at 50: 0 <= m <= 5, -3 <= n <= 0; post at 137
    const std::string good = ReadFile(path);
    // The unspoiled file must give an empty list, or the counts of one below would prove nothing.
    EXPECT_EQ(testing::GfTypeComplaints(testing::GfType(path).output), std::vector<std::string>{});

    // A big-endian number of four bytes put over the one at the offset, and the part of gftype's
    // message it must bring about.
    struct Corruption {
        std::size_t offset;
        std::int32_t value;
        const char* complaint;
    };
    // The offsets are a block or postamble start plus the field's place in it. In the boc, 13 is
    // max m and 17 min n; in the postamble, 1 is the pointer past the last character and 25 max m;
    // 186 is the pointer in post_post, which starts at 185.
    for (const Corruption& c : {Corruption{50 + 13, 3, "should have had max m >= 5!"},
                                Corruption{50 + 17, -1, "should have had min n <= -3!"},
                                Corruption{137 + 1, 85, "backpointer in byte 138 should be 86 not 85!"},
                                Corruption{137 + 25, 3, "max m should be >=5!"},
                                Corruption{186, 136, "postamble pointer should be 137 not 136!"}}) {
        // Starts again from the good bytes, so that each file carries one fault only.
        std::string bad = good;
        PutU32BigEndian(static_cast<std::uint32_t>(c.value), reinterpret_cast<std::uint8_t*>(&bad[c.offset]));
        const std::string badPath = folder_.File("bad.gf");
        testing::WriteFile(badPath, bad);
        const std::vector<std::string> complaints = testing::GfTypeComplaints(testing::GfType(badPath).output);
        // Exactly one: a fault must neither be filtered out nor bring others along.
        ASSERT_EQ(complaints.size(), 1u) << c.complaint;
        EXPECT_NE(complaints[0].find(c.complaint), std::string::npos) << complaints[0];
    }
}

TEST_F(GfWriterTest, ACountPastTheSignedRangeIsAnIntegerOverflow) {
    const std::int32_t max = std::numeric_limits<std::int32_t>::max();
    struct Case {
        const char* operation;
        std::int32_t bytes;  // what the operation adds to the count
        std::function<void(GfAppender&)> run;
    };
    // The functions take the appender as an argument because each runs twice, first one byte past
    // the limit and then exactly up to it.
    const std::vector<Case> cases = {
        {"Byte", 1, [](GfAppender& out) { out.Byte(67); }},
        {"Int32", 4, [](GfAppender& out) { out.Int32(-1); }},
        {"Bytes", 3, [](GfAppender& out) { out.Bytes(std::vector<std::uint8_t>{1, 74, 0}); }},
        {"ShortText", 1 + 12, [](GfAppender& out) { out.ShortText("fontfacebyte"); }},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> bytes;
        GfAppender out(bytes);
        // Leaves room for one byte fewer than the operation needs. For Int32 the count starts at
        // max - 3, and adding 4 would pass the maximum by one.
        GfWriterTestAccess::SetPosition(out, max - c.bytes + 1);
        try {
            c.run(out);
            ADD_FAILURE() << c.operation << " did not raise";
        } catch (const RastrumError& error) {
            EXPECT_EQ(error.Kind(), ErrorKind::IntegerOverflow) << c.operation;
            EXPECT_STREQ(error.what(), "Integer overflow") << c.operation;
        }
        // ShortText starts at max - 12. Its length byte takes the count to max - 11, and the 12
        // characters no longer fit, so that one byte may remain in the vector.
        EXPECT_TRUE(bytes.empty() || c.bytes == 13) << c.operation;  // nothing of the append (a text's length byte fits)
        // Clears that leftover byte, so that the size checked below counts the second run alone.
        bytes.clear();
        GfWriterTestAccess::SetPosition(out, max - c.bytes);
        c.run(out);  // the rest fits exactly
        EXPECT_EQ(out.Position(), max) << c.operation;
        EXPECT_EQ(bytes.size(), static_cast<std::size_t>(c.bytes)) << c.operation;
    }
}

TEST_F(GfWriterTest, AFileThatCannotBeCreatedRaisesAndLeavesNothing) {
    // The folder "missing" does not exist, so the file cannot be opened there, and the writer must
    // not create the folder either.
    EXPECT_THROW(Convert(clock_, folder_.File("missing/font.gf"), {{Glyph{}}}), RastrumError);
    EXPECT_EQ(testing::FileNamesIn(folder_.Path()), std::vector<std::string>{});
    // A normal write in the same folder then works and leaves just the font and its PK file, with
    // no temporary file beside them.
    WriteAndRead({{Glyph{}}});
    EXPECT_EQ(testing::FileNamesIn(folder_.Path()), (std::vector<std::string>{"font.gf", "font.gf.pk"}));
}

// A file written but never committed (an error after it, in the PL file) keeps the previous file
// of that name and leaves no temporary file.
TEST_F(GfWriterTest, AFileNotCommittedLeavesThePreviousFileIntact) {
    const std::string path = folder_.File("font.gf");
    // Contents that are no GF file, so that any replacement, even a partial one, is noticed.
    testing::WriteFile(path, "previous");
    {
        // The inner block matters: the file object must be destroyed, and its temporary file
        // removed with it, before the folder is looked at again.
        OutputFile file(path);
        WriterOf(clock_, {{Glyph{}}}).Write(file, GfSpecials{"identifier Arial", "codingscheme ANSI"}, kPostamble);
        // Finishing the file does not put it in place: the target and the temporary file are both
        // still there.
        file.Finish();
        EXPECT_EQ(testing::FileNamesIn(folder_.Path()).size(), 2u) << "the temporary file is written beside the target";
    }
    EXPECT_EQ(ReadFile(path), "previous");
    EXPECT_EQ(testing::FileNamesIn(folder_.Path()), std::vector<std::string>{"font.gf"});
    // The same name can be written and committed afterwards; the abandoned attempt does not stand
    // in the way.
    WriteAndRead({{Glyph{}}});
    EXPECT_EQ(testing::FileNamesIn(folder_.Path()), (std::vector<std::string>{"font.gf", "font.gf.pk"}));
}

// Run with the real clock, whose text is not known beforehand, so only the fixed 28 characters, a
// minimum length and the closing blank are checked.
TEST(GfWriterClockTest, StampsThePreambleWithTheSystemDateAndTime) {
    SystemClock clock;
    const GfWriter writer(clock);
    const std::string& comment = writer.PreambleComment();
    EXPECT_EQ(comment.rfind("Rastrum 1.3 output produced ", 0), 0u) << comment;
    EXPECT_GT(comment.size(), 32u) << comment;  // a date and a time, each followed by a blank
    EXPECT_EQ(comment.back(), ' ');
}

}  // namespace
}  // namespace rastrum
