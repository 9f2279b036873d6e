// GF files of the commands and values Rastrum's own GF writer never writes, packed by our PK
// writer and by gftopk: the same bytes. Each case names what it brings in.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "support/gf_builder.h"
#include "pk/pk_comparison.h"
#include "pk/pk_writer.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

using testing::GfBuilder;

// Row y starts black at column y % 2, so a pixel is black when x + y is even: for 3 by 3, "X.X",
// ".X.", "X.X". No run is longer than 1 within a row and no row equals the one above it, which
// makes run counts costly and lets a bitmap win.
std::vector<std::string> Checkerboard(int width, int height) {
    std::vector<std::string> rows(static_cast<std::size_t>(height), std::string(static_cast<std::size_t>(width), '.'));
    for (int y = 0; y < height; ++y)
        for (int x = (y % 2); x < width; x += 2) rows[static_cast<std::size_t>(y)][static_cast<std::size_t>(x)] = 'X';
    return rows;
}

// A ring with a stem: rows that repeat, runs of every length up to the width.
std::vector<std::string> Ring(int size) {
    std::vector<std::string> rows;
    for (int y = 0; y < size; ++y) {
        std::string row;
        for (int x = 0; x < size; ++x) {
            // Doubling the coordinates keeps the centre at whole numbers for odd sizes too. The
            // ring is then black where the distance lies between size / sqrt(2) and size in these
            // doubled units.
            const int dx = 2 * x - size, dy = 2 * y - size;
            const int r2 = dx * dx + dy * dy;
            // The stem is black in every row, so no row is blank. For size 20 it covers columns 15
            // to 17.
            const bool stem = x >= size * 3 / 4 && x < size * 3 / 4 + size / 10 + 1;
            // The condition as a whole, ring or stem, chooses the character, since ?: binds more
            // loosely than ||. For an odd size column 0 stays white, so the box is then wider than
            // the ink.
            row += (r2 >= size * size / 2 && r2 <= size * size) || stem ? 'X' : '.';
        }
        rows.push_back(row);
    }
    return rows;
}

// One GF file to pack. The bytes are built when the test calls `make`, not when the table is set
// up.
struct GfCase {
    std::string name;
    std::function<std::vector<std::uint8_t>()> make;
};

const std::vector<GfCase> kCases = {
    {"TheWidestBoxGftopkCounts",  // 2^31 - 1 columns; the offset 2^31 - 1 in the long form
     [] {
         GfBuilder gf;
         // The columns run from -(2^31 - 1) to -1. The two raw bytes are paint_0 and paint_2: no
         // white, then two black pixels at the left edge.
         gf.Boc(1, -0x7FFFFFFF, -1, 0, 3).Raw({0, 2}).Eoc().CharLoc0(1, 4, 0x40000);
         return gf.Finish();
     }},
    {"Boc1SkipsAndEmptyRowsAroundTheBox",
     [] {
         GfBuilder gf;
         // Two blank rows stand above the ink and three between its parts, so blank rows are met
         // both outside and inside the inked area.
         gf.Boc1(65, 2, 12, 0, 12).Picture({"", "", "..XXXX", "..X..X", "", "", "", "..X..X", "..XXXX"}).Eoc();
         gf.Boc1(66, 0, 3, 0, 3).Skip(2).Paint(1).Paint(2).Eoc();
         gf.CharLoc0(65, 12, 0x100000).CharLoc0(66, 4, 0x40000);
         return gf.Finish();
     }},
    {"PaintArgumentsOfOneToThreeBytes",
     [] {
         GfBuilder gf;
         // The second argument widens the paint argument beyond what the number needs: 70000 % 290
         // is 110, written in three bytes. NewRow(3) leaves three white pixels and goes on in
         // black.
         gf.Boc(7, 0, 300, 0, 3).Paint(5, 1).Paint(200, 2).NewRow(3).Paint(70000 % 290, 3).Paint(1, 2);
         // 63 is the longest run with a paint opcode of its own, so 64 is the first that needs an
         // argument byte.
         gf.NewRow(0).Paint(64).Paint(3).Paint(2, 1).Paint(90).Eoc();
         gf.CharLoc0(7, 40, 0x123456);
         return gf.Finish();
     }},
    {"RunsOfNoLengthMergeOrStand",
     [] {
         GfBuilder gf;
         // paint_0 merges its neighbours; paint1 0 stands as a run of its own in the row list
         gf.Boc(9, 0, 9, 0, 3).Paint(2).Paint(0).Paint(1).Paint(3).NewRow(2).Paint(0, 1).Paint(0, 1).Paint(4);
         // Both rows show the same pixels as the one before them, two white and four black, but
         // that one also holds runs of length 0. A row compared by its runs thus differs from one
         // compared by its pixels.
         gf.NewRow(2).Paint(4).NewRow(2).Paint(4).Eoc();
         gf.CharLoc0(9, 10, 0x90000);
         return gf.Finish();
     }},
    {"RepeatedRowsAndAllBlackRows",
     [] {
         std::vector<std::string> rows;
         for (int i = 0; i < 3; ++i) rows.push_back("XXXXXXXXXXXX");
         // PK runs carry on over the ends of rows: the three full rows and the first two pixels
         // here make one black run of 3 * 12 + 2 = 38.
         for (int i = 0; i < 2; ++i) rows.push_back("XX........XX");
         rows.push_back("..XX..XX....");
         for (int i = 0; i < 40; ++i) rows.push_back("XXX......XXX");
         for (int i = 0; i < 300; ++i) rows.push_back("....XXXX....");
         GfBuilder gf;
         // The groups add up to 3 + 2 + 1 + 40 + 300 = 346 rows, so max_n is 345.
         gf.Boc(1, 0, 11, 0, static_cast<std::int32_t>(rows.size()) - 1).Picture(rows).Eoc();
         gf.CharLoc0(1, 13, 0x200000);
         return gf.Finish();
     }},
    {"LongRunsAndLargePackedNumbers",
     [] {
         GfBuilder gf;
         // The white run between the last two inked rows crosses a row end: 2999 pixels after the
         // single X and 1500 before the XX, 4499 in all.
         gf.Boc(2, 0, 2999, 0, 4).Picture({std::string(2999, '.') + "X", "X", std::string(1500, '.') + "XX"}).Eoc();
         // A skip leaves the colour white, so the Paint(40) after it adds no ink. The inked part
         // stays five rows high in a box of 4001.
         gf.Boc(3, 0, 40, 0, 4000).Picture({"X", "", "", "", "X"}).Skip(3990).Paint(40).Eoc();
         gf.CharLoc0(2, 255, 0x800000).CharLoc0(3, 41, 0x10000);
         return gf.Finish();
     }},
    {"BitmapsAndEveryRingSize",
     [] {
         GfBuilder gf;
         gf.Boc(4, 0, 7, 0, 7).Picture(Checkerboard(8, 8)).Eoc();
         gf.Boc(5, -1, 1, -1, 1).Picture(Checkerboard(3, 3)).Eoc();
         for (int size = 2; size < 60; ++size)
             gf.Boc(size + 10, 0, size - 1, 0, size - 1).Picture(Ring(size)).Eoc();
         gf.CharLoc0(4, 9, 0x30000).CharLoc0(5, 4, 0x30000);
         for (int size = 2; size < 60; ++size) gf.CharLoc0(static_cast<std::uint8_t>(size + 10), static_cast<std::uint8_t>(size), size << 14);
         return gf.Finish();
     }},
    {"ExtendedShortForm",
     [] {
         GfBuilder gf;
         // Each character of this case breaks a different one-byte limit of the short form: here
         // the 300 columns, next the offset of 200 and the escapement of 300 pixels, last the 300
         // rows.
         gf.Boc(20, 0, 299, 0, 1).Picture({std::string(300, 'X'), "X" + std::string(298, '.') + "X"}).Eoc();
         gf.Boc(21, -200, -190, 0, 0).Picture({"XXXXXXXXXX"}).Eoc();
         gf.Boc(22, 0, 3, 0, 299).Picture(Checkerboard(4, 300)).Eoc();
         gf.CharLoc0(20, 255, 0x300000).CharLoc(21, 300 << 16, 0, 5).CharLoc0(22, 4, 0x2000);
         return gf.Finish();
     }},
    {"LongForm",
     [] {
         GfBuilder gf;
         const std::vector<std::string> box = {"XXX", "X.X", "XXX"};
         gf.Boc(30, 0, 2, 0, 2).Picture(box).Eoc();       // dx not whole pixels
         gf.Boc(31, 0, 2, 0, 2).Picture(box).Eoc();       // dy not 0
         gf.Boc(288, 0, 2, 0, 2).Picture(box).Eoc();      // a code beyond 255, located as 32
         gf.Boc(-3, 0, 2, 0, 2).Picture(box).Eoc();       // a negative code, located as 253
         gf.Boc(34, 0, 2, 0, 2).Picture(box).Eoc();       // a width of 2^24 or more
         gf.Boc(35, 0, 2, 0, 2).Picture(box).Eoc();       // a negative width
         // This offset and the 50000 of the next character lie beyond 32767, the most that the
         // extended form's signed two bytes hold.
         gf.Boc(36, -40000, -39998, 0, 2).Picture(box).Eoc();  // far from the origin
         gf.Boc(37, 0, 2, 50000, 50002).Picture(box).Eoc();
         gf.CharLoc(30, 0x58000, 0, 0x40000).CharLoc(31, 3 << 16, -7 << 16, 0x40000).CharLoc0(32, 3, 0x40000);
         gf.CharLoc0(253, 3, 0x40000).CharLoc0(34, 3, 0x1000000).CharLoc0(35, 3, -5).CharLoc0(36, 3, 1).CharLoc0(37, 3, 1);
         return gf.Finish();
     }},
    {"RasterSizesAtTheLimitsOfEachForm",
     [] {
         // bitmaps of 1015 and 1016 bytes (the short form's last and one beyond), 196594 and
         // 196595 (the extended form's)
         GfBuilder gf;
         // A bitmap takes one bit a pixel with no padding at row ends: 133 * 61 = 8113 bits fill
         // 1015 bytes, 131 * 62 = 8122 bits need 1016.
         const std::vector<std::pair<int, int>> sizes = {{133, 61}, {131, 62}, {1398, 1125}, {1474, 1067}};
         for (std::size_t i = 0; i < sizes.size(); ++i) {
             const auto [width, height] = sizes[i];
             gf.Boc(static_cast<std::int32_t>(i), 0, width - 1, 0, height - 1).Picture(Checkerboard(width, height)).Eoc();
             gf.CharLoc0(static_cast<std::uint8_t>(i), 100, 0x100000);
         }
         return gf.Finish();
     }},
    {"SpecialsBeforeInsideAndBetweenCharacters",
     [] {
         GfBuilder gf("   three blanks before the comment");
         gf.Special("before the first").Yyy(-123456).NoOp();
         // The commands between the paints must leave colour and column alone: both rows come out
         // as one white and one black pixel.
         gf.Boc(40, 0, 1, 0, 1).Special("inside", 2).Paint(1).Yyy(7).Paint(1).NoOp().NewRow(1).Paint(1).Eoc();
         gf.Special("between", 3).Special("four", 4).Special("");
         gf.Boc(41, 0, 0, 0, 0).Paint(0).Paint(1).Eoc();  // starts black
         gf.Special("after the last");
         gf.CharLoc0(40, 2, 0x20000).CharLoc0(41, 1, 0x10000);
         return gf.Finish();
     }},
    {"CommentOfBlanksOnly",
     [] {
         GfBuilder gf("     ");
         gf.Boc(50, 0, 0, 0, 0).Paint(0).Paint(1).Eoc().CharLoc0(50, 1, 0x10000);
         return gf.Finish();
     }},
    {"EmptyComment",
     [] {
         GfBuilder gf("");
         gf.Boc(51, 0, 0, 0, 0).Paint(0).Paint(1).Eoc().CharLoc0(51, 1, 0x10000);
         return gf.Finish();
     }},
    {"EmptyCharactersTwiceAndLocatorsWithoutRaster",
     [] {
         GfBuilder gf;
         gf.Boc(60, 0, 5, 0, 5).Eoc();                       // no paint at all
         gf.Boc(61, 0, 5, 0, 5).Paint(6).NewRow(6).Eoc();    // white only
         gf.Boc(60, 0, 1, 0, 0).Paint(0).Paint(2).Eoc();     // the same code again
         // One locator serves both characters of code 60, while 62 has a locator but no character.
         gf.CharLoc0(60, 2, 0x20000).CharLoc0(61, 6, 0x60000).CharLoc0(62, 1, 0x10000);
         return gf.Finish();
     }},
    {"RowsPastTheBocBox",
     [] {
         GfBuilder gf;
         // every row starts further right than the box is wide; and rows run past max_m
         gf.Boc(70, 0, 3, 0, 2).Picture({"......XX", ".......XXXXXXXX", "........X"}).Eoc();
         // Eleven black pixels from column 10 end at column 20, eight past max_m.
         gf.Boc(71, 10, 12, 0, 1).Picture({"XXXXXXXXXXX", ".X"}).Eoc();
         gf.CharLoc0(70, 16, 0x100000).CharLoc0(71, 12, 0x100000);
         return gf.Finish();
     }},
    {"NoCharacterAtAll",
     [] {
         GfBuilder gf;
         gf.Special("only a special");
         return gf.Finish();
     }},
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of GfCase.
// Without it a failure would print the raw bytes of the struct.
void PrintTo(const GfCase& c, std::ostream* out) { *out << c.name; }

class PkGfCommands : public ::testing::TestWithParam<GfCase> {};

TEST_P(PkGfCommands, SameBytesAsGftopk) {
    testing::TempDir dir;
    testing::ExpectPacksAsGftopk(GetParam().make(), dir.Path().string());
}

// The case name becomes part of the test name, so it must be unique and hold just letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, PkGfCommands, ::testing::ValuesIn(kCases), [](const auto& param) { return param.param.name; });

// The format lets specials stand among the locators too; gftopk means to drop them (its PK file
// is written after the postamble is read) but crashes on them. Ours drops them: the PK file is
// gftopk's of the same GF file without them.
TEST(PkPostambleSpecials, DroppedAsIfNotThere) {
    auto make = [](bool withSpecials) {
        GfBuilder gf;
        gf.Boc(65, 0, 1, 0, 1).Picture({"X.", "XX"}).Eoc();
        if (withSpecials) gf.PostambleSpecial("before the locator");
        gf.CharLoc0(65, 2, 0x20000);
        if (withSpecials) gf.PostambleSpecial("after it");
        return gf.Finish();
    };
    testing::TempDir dir;
    const std::vector<std::uint8_t> plain = make(false);
    testing::ExpectPacksAsGftopk(plain, dir.Path().string());
    // The comparison above leaves gftopk's result in the folder under this name, so it has to run
    // first.
    const std::string gftopkOfPlain = testing::ReadFile(dir.File("gftopk.pk"));

    const std::vector<std::uint8_t> withSpecials = make(true);
    const std::vector<std::uint8_t> ours = PackGfFile(withSpecials);
    EXPECT_EQ(std::string(ours.begin(), ours.end()), gftopkOfPlain);
    testing::WriteFile(dir.File("specials.gf"), std::string(withSpecials.begin(), withSpecials.end()));
    // This pins gftopk's failure, the reason why the expected bytes come from the plain file. A
    // gftopk that accepts such a file would make this line fail.
    EXPECT_NE(testing::GfToPk(dir.File("specials.gf"), dir.File("specials.pk")).exitCode, 0);
}

// Random pictures of many sizes and densities, from speckles to solid blocks, with rows that
// repeat: every dyn_f, packed and bitmap, run lengths and repeat counts of every size class.
std::vector<std::string> RandomPicture(std::mt19937& random) {
    // The order of the draws is part of what a seed means: a draw added or moved changes the
    // pictures that follow. The distributions may also give other values with another standard
    // library.
    const int width = std::uniform_int_distribution<int>(1, 120)(random);
    const int height = std::uniform_int_distribution<int>(1, 120)(random);
    const double density = std::uniform_real_distribution<double>(0.0, 1.0)(random);
    const int runScale = std::uniform_int_distribution<int>(1, 40)(random);
    std::vector<std::string> rows;
    std::string row;
    for (int y = 0; y < height; ++y) {
        // About half the rows repeat the one above. The first row is always drawn, as `row` is
        // still empty.
        if (row.empty() || std::bernoulli_distribution(0.5)(random)) {
            row.clear();
            bool black = std::bernoulli_distribution(density)(random);
            while (static_cast<int>(row.size()) < width) {
                const int run = std::uniform_int_distribution<int>(1, runScale)(random);
                // The last run is cut to fit: at width 10 with 8 pixels set, a run of 5 adds 2.
                // Neighbouring runs may get the same colour and merge, so runs can exceed
                // `runScale`.
                row.append(static_cast<std::size_t>(std::min(run, width - static_cast<int>(row.size()))), black ? 'X' : '.');
                black = std::bernoulli_distribution(density)(random);
            }
        }
        rows.push_back(row);
    }
    return rows;
}

TEST(PkRandomPictures, SameBytesAsGftopk) {
    for (unsigned seed = 1; seed <= 12; ++seed) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        // A fresh generator for each seed lets a failing seed be replayed without the ones before
        // it.
        std::mt19937 random(seed);
        GfBuilder gf;
        for (int code = 0; code < 20; ++code) {
            const std::vector<std::string> rows = RandomPicture(random);
            const int minM = std::uniform_int_distribution<int>(-50, 50)(random);
            const int maxN = std::uniform_int_distribution<int>(-50, 150)(random);
            const auto width = static_cast<std::int32_t>(rows[0].size());
            // Both bounds of the box are inclusive, hence the 1: 12 rows with max_n 10 reach down
            // to min_n -1.
            gf.Boc(code, minM, minM + width - 1, maxN - static_cast<std::int32_t>(rows.size()) + 1, maxN).Picture(rows).Eoc();
            // The width is at most 120, so width + 1 fits the byte.
            gf.CharLoc0(static_cast<std::uint8_t>(code), static_cast<std::uint8_t>(width + 1), (width + 1) << 14);
        }
        testing::TempDir dir;
        testing::ExpectPacksAsGftopk(gf.Finish(), dir.Path().string());
    }
}

}  // namespace
}  // namespace rastrum
