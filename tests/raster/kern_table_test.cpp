// The 'kern' table reader on tables made byte by byte, each put into the Box font: the pairs the
// rasterizer reports must be those the case names and those FreeType itself gives pair by pair
// (FT_Get_Kerning), and hostile tables must cost no more than their size.
#include <gtest/gtest.h>

#include <ft2build.h>
#include FT_FREETYPE_H

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "encoding/code_page.h"
#include "raster/kerning.h"
#include "raster_test_fonts.h"
#include "support/font_tables.h"
#include "support/run_tool.h"
#include "support/temp_dir.h"
#include "support/tex_tools.h"

namespace rastrum {
namespace {

using testing::TableWriter;
using testing::TestFont;

// Glyph indices of the Box font (tests/fonts/README.md).
constexpr std::uint16_t kV = 2, kA = 3, kW = 4, kT = 5, kO = 14, kEuro = 17;

struct Entry {
    std::uint16_t left, right;
    std::int16_t value;
};

constexpr std::uint16_t kHorizontal = 0x0001, kMinimum = 0x0002, kCrossStream = 0x0004, kOverride = 0x0008;

// A format 0 subtable; `claimed` and `length` stand in for the true pair count and length.
std::string Subtable(std::uint16_t coverage, const std::vector<Entry>& entries, std::optional<std::uint16_t> claimed = {},
                     std::optional<std::uint16_t> length = {}, std::uint16_t version = 0) {
    TableWriter subtable;
    subtable.U16(version).U16(length.value_or(static_cast<std::uint16_t>(14 + 6 * entries.size()))).U16(coverage);
    subtable.U16(claimed.value_or(static_cast<std::uint16_t>(entries.size()))).U16(0).U16(0).U16(0);
    for (const Entry& entry : entries) subtable.U16(entry.left).U16(entry.right).U16(static_cast<std::uint16_t>(entry.value));
    return subtable.Text();
}

std::string KernTable(const std::vector<std::string>& subtables, std::optional<std::uint16_t> count = {}) {
    TableWriter table;
    table.U16(0).U16(count.value_or(static_cast<std::uint16_t>(subtables.size())));
    for (const std::string& subtable : subtables) table.Bytes(subtable);
    return table.Text();
}

std::string Repeated(const std::string& text, std::size_t times) {
    std::string all;
    all.reserve(text.size() * times);
    for (std::size_t i = 0; i < times; ++i) all += text;
    return all;
}

KerningPair Pair(int first, int second, int amount) {
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second), static_cast<std::int16_t>(amount)};
}

// The Box font with `kern` (and, when given, `cmap`) as a file of `dir`.
std::string BoxFontWith(const testing::TempDir& dir, const std::string& kern, const std::string& cmap = {}) {
    std::string font = testing::ReadFile(TestFont("RastrumTestBox.ttf"));
    if (!cmap.empty()) font = testing::WithTable(font, "cmap", cmap);
    font = testing::WithTable(font, "kern", kern);
    const std::string file = dir.File("kerned.ttf");
    testing::WriteFile(file, font);
    return file;
}

std::vector<KerningPair> PairsOf(RenderContext& context) {
    std::vector<KerningPair> pairs(context.CountKerningPairs());
    context.GetKerningPairs(pairs);
    return pairs;
}

// What FreeType gives for every pair of codes of the face, in font units, ascending.
std::vector<KerningPair> FreeTypePairs(const std::string& file) {
    FT_Library library = nullptr;
    EXPECT_EQ(FT_Init_FreeType(&library), 0);
    const std::unique_ptr<FT_LibraryRec_, decltype(&FT_Done_FreeType)> libraryOwner(library, FT_Done_FreeType);
    FT_Face face = nullptr;
    EXPECT_EQ(FT_New_Face(library, file.c_str(), 0, &face), 0);
    const std::unique_ptr<FT_FaceRec_, decltype(&FT_Done_Face)> faceOwner(face, FT_Done_Face);
    EXPECT_EQ(FT_Select_Charmap(face, FT_ENCODING_UNICODE), 0);
    std::vector<FT_UInt> glyphs(256, 0);
    for (int code = 0; code < 256; ++code)
        if (const auto character = DecodeCp1252(static_cast<std::uint8_t>(code))) glyphs[code] = FT_Get_Char_Index(face, *character);
    std::vector<KerningPair> pairs;
    for (int left = 0; left < 256; ++left) {
        for (int right = 0; right < 256; ++right) {
            if (glyphs[left] == 0 || glyphs[right] == 0) continue;
            FT_Vector kern{};
            EXPECT_EQ(FT_Get_Kerning(face, glyphs[left], glyphs[right], FT_KERNING_UNSCALED, &kern), 0);
            if (kern.x != 0) pairs.push_back(Pair(left, right, static_cast<int>(kern.x)));
        }
    }
    return pairs;
}

struct KernTableCase {
    const char* what;
    std::string table;
    std::vector<KerningPair> pairs;  // in font units, which are pixels at an em of 1000
};

void PrintTo(const KernTableCase& c, std::ostream* out) { *out << c.what; }

class KernTableOf : public ::testing::TestWithParam<KernTableCase> {};

TEST_P(KernTableOf, GivesWhatFreeTypeGives) {
    const KernTableCase& c = GetParam();
    testing::TempDir dir;
    const std::string file = BoxFontWith(dir, c.table);
    std::unique_ptr<RenderContext> context = testing::OpenFontFile(file, 1000);
    EXPECT_EQ(PairsOf(*context), c.pairs);
    EXPECT_EQ(FreeTypePairs(file), c.pairs);
    EXPECT_EQ(context->CountDroppedKerningPairs(), 0u);
}

const std::vector<Entry> kAvTo = {{kA, kV, -80}, {kT, kO, -40}};

INSTANTIATE_TEST_SUITE_P(
    Tables, KernTableOf,
    ::testing::Values(
        KernTableCase{"one horizontal subtable, ascending by codes", KernTable({Subtable(kHorizontal, {{kT, kO, -40}, {kA, kV, -80}})}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        KernTableCase{"horizontal subtables add up",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(kHorizontal, {{kA, kV, -20}})}),
                      {Pair('A', 'V', -100), Pair('T', 'o', -40)}},
        KernTableCase{"a vertical subtable adds nothing",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(0, {{kA, kV, -20}, {kA, kW, -60}})}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        KernTableCase{"a subtable of minimum values adds nothing",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(kHorizontal | kMinimum, {{kA, kV, -20}})}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        KernTableCase{"a subtable of format 2 adds nothing",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(0x0200 | kHorizontal, {{kA, kV, -20}})}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        // FreeType looks only at the horizontal and minimum bits.
        KernTableCase{"a cross-stream horizontal subtable adds like any other",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(kHorizontal | kCrossStream, {{kA, kV, -20}})}),
                      {Pair('A', 'V', -100), Pair('T', 'o', -40)}},
        KernTableCase{"an override replaces the sum so far, later subtables add to it",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(kHorizontal, {{kA, kV, -20}}),
                                 Subtable(kHorizontal | kOverride, {{kA, kV, -10}}), Subtable(kHorizontal, {{kA, kV, -5}})}),
                      {Pair('A', 'V', -15), Pair('T', 'o', -40)}},
        KernTableCase{"an override of 0 removes the pair",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(kHorizontal | kOverride, {{kT, kO, 0}})}),
                      {Pair('A', 'V', -80)}},
        KernTableCase{"of two entries for one pair among pairs out of order the first counts",
                      KernTable({Subtable(kHorizontal, {{kA, kV, -80}, {kT, kO, -40}, {kA, kV, -30}})}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        // FreeType searches ascending pairs by halves: of 3 entries it looks at the middle one first.
        KernTableCase{"of two entries for one pair among ascending pairs the one a binary search finds counts",
                      KernTable({Subtable(kHorizontal, {{kA, kV, -80}, {kA, kV, -30}, {kT, kO, -40}})}),
                      {Pair('A', 'V', -30), Pair('T', 'o', -40)}},
        KernTableCase{"a subtable that claims fewer pairs than it holds is read as far as it claims",
                      KernTable({Subtable(kHorizontal, kAvTo, 1)}), {Pair('A', 'V', -80)}},
        KernTableCase{"a table that claims more pairs than it holds is read as far as it goes",
                      KernTable({Subtable(kHorizontal, kAvTo, 400)}), {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        // Read past its length, the subtable would take the next header as the pair A Euro +1.
        KernTableCase{"a subtable's pairs end at its own length",
                      KernTable({Subtable(kHorizontal, {{kA, kV, -80}}, 2), Subtable(kHorizontal, {}, {}, kEuro, kA)}),
                      {Pair('A', 'V', -80)}},
        KernTableCase{"a length beyond the table is cut at the table's end",
                      KernTable({Subtable(kHorizontal, kAvTo, 3, 1000)}), {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        KernTableCase{"a subtable of 14 bytes or less ends the walk",
                      KernTable({Subtable(kHorizontal, kAvTo), Subtable(kHorizontal, {}), Subtable(kHorizontal, {{kA, kV, -20}})}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        KernTableCase{"only the first 32 subtables count",
                      KernTable({Repeated(Subtable(kHorizontal, {{kA, kV, -1}}), 40)}, 40), {Pair('A', 'V', -32)}},
        KernTableCase{"more subtables claimed than there are", KernTable({Subtable(kHorizontal, kAvTo)}, 9),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}},
        KernTableCase{"a version other than 0 is read alike", KernTable({Subtable(kHorizontal, kAvTo, {}, {}, 7)}),
                      {Pair('A', 'V', -80), Pair('T', 'o', -40)}}));

// Hostile tables: what once took seconds and gigabytes is read in time and memory of the
// table's size.

// 65535 subtables of 20 bytes (1.3 MB), each claiming 65535 pairs of A V -1.
std::string ManySubtablesFace(const testing::TempDir& dir) {
    return BoxFontWith(dir, KernTable({Repeated(Subtable(kHorizontal, {{kA, kV, -1}}, 65535), 65535)}, 65535));
}

// 65535 entries A A -50 in one subtable of the longest length (10920 entries fit in it); every
// code with a character in code page 1252 (251 of them) leads to A.
std::string OnePairRepeatedFace(const testing::TempDir& dir) {
    const std::vector<Entry> same(65535, Entry{kA, kA, -50});
    return BoxFontWith(dir, KernTable({Subtable(kHorizontal, same, 65535, 65535)}), testing::CmapOfOneGlyph(kA));
}

TEST(HostileKernTable, ManySubtablesClaimingTheWholeTableAreReadAsFreeTypeReadsThem) {
    testing::TempDir dir;
    const std::string file = ManySubtablesFace(dir);
    std::unique_ptr<RenderContext> context = testing::OpenFontFile(file, 1000);
    EXPECT_EQ(PairsOf(*context), (std::vector<KerningPair>{Pair('A', 'V', -32)}));
    EXPECT_EQ(FreeTypePairs(file), PairsOf(*context));
}

TEST(HostileKernTable, OnePairRepeatedWithEveryCodeOnOneGlyphGivesEachPairOfCodesOnceAndIsCapped) {
    testing::TempDir dir;
    const std::string file = OnePairRepeatedFace(dir);
    std::vector<KerningPair> all;
    for (int left = 0; left < 256; ++left)
        for (int right = 0; right < 256; ++right)
            if (DecodeCp1252(static_cast<std::uint8_t>(left)) && DecodeCp1252(static_cast<std::uint8_t>(right)))
                all.push_back(Pair(left, right, -50));
    ASSERT_EQ(all.size(), 251u * 251u);
    EXPECT_EQ(FreeTypePairs(file), all);

    std::unique_ptr<RenderContext> context = testing::OpenFontFile(file, 1000);
    EXPECT_EQ(context->CountDroppedKerningPairs(), all.size() - kMaxKerningPairs);
    all.resize(kMaxKerningPairs);  // all of one amount: those of the lowest codes stay
    EXPECT_EQ(PairsOf(*context), all);
}

// The whole conversion of both faces through the command line: it finishes, leaves the GF and PL
// files alone, and the TeX tools read them.
TEST(HostileKernTable, FacesConvertThroughTheCommandLine) {
    testing::TempDir dir;
    for (const std::string& font : {ManySubtablesFace(dir), OnePairRepeatedFace(dir)}) {
        SCOPED_TRACE(font);
        const std::filesystem::path output = dir.Path() / "out";
        std::filesystem::remove_all(output);
        std::filesystem::create_directory(output);
        const testing::ToolRun run = testing::RunTool(RASTRUM_CLI, {"convert", font, "--name", "hostile"}, output.string());
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(testing::FileNamesIn(output), (std::vector<std::string>{"hostile.gf", "hostile.pl"}));
        testing::ExpectGfTypeAccepts((output / "hostile.gf").string());
        testing::ExpectCompilesToTfm((output / "hostile.pl").string(), dir.File("hostile.tfm"));
    }
}

// --- Dropping pairs beyond the limit ---------------------------------------------------------

TEST(ScaleKerningPairs, DropsTheSmallestAmountsBeyondTheLimitAndKeepsTheOrder) {
    const std::vector<UnitKerningPair> units = {{1, 2, -30}, {1, 3, 5}, {2, 1, 40}, {2, 2, -5}, {3, 1, -60}, {4, 4, 1}};
    // At 0.1 px per unit: -3, 0 (5 x 0.1 = 0.5, a tie, rounds to 0: not a pair), 4, 0, -6, 0.
    ScaledKerningPairs scaled = ScaleKerningPairs(units, 0.1L, 2);
    EXPECT_EQ(scaled.kept, (std::vector<KerningPair>{Pair(2, 1, 4), Pair(3, 1, -6)}));
    EXPECT_EQ(scaled.dropped, 1u);

    scaled = ScaleKerningPairs(units, 1.0L, 4);
    EXPECT_EQ(scaled.kept, (std::vector<KerningPair>{Pair(1, 2, -30), Pair(1, 3, 5), Pair(2, 1, 40), Pair(3, 1, -60)}));
    EXPECT_EQ(scaled.dropped, 2u);  // -5 and 1; of the two 5s the lower codes' stays
    EXPECT_EQ(ScaleKerningPairs(units, 1.0L, 6).dropped, 0u);
}

}  // namespace
}  // namespace rastrum
