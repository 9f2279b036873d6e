/*
 * Checks kerning at two levels: the pixel amounts a render context reports at a given height and
 * resolution, and the GPOS pairs read straight from a face in font units. The first group opens a
 * font, sets the height and compares the listed pairs with expected tables. The second maps code
 * page 1252 codes to glyphs, reads all pairs in bulk and compares them with a shaper that is given
 * one pair at a time. Both levels identify a pair by its two codes, not by its glyphs.
 */
#include <gtest/gtest.h>
#include <harfbuzz/hb.h>

#include <map>
#include <utility>
#include <vector>

#include "encoding/code_page.h"
#include "raster/gpos_kerning.h"
#include "pair_shaper.h"
#include "raster_test_fonts.h"

namespace rastrum {
namespace {

using testing::HbFace;
using testing::OpenFontFile;
using testing::PairShaper;
using testing::TestFont;

// Takes plain ints so that character literals, codes such as 0x80 and negative amounts can be
// written alike; the casts keep the braces from rejecting a narrowing.
KerningPair Pair(int first, int second, int amount) {
    return {static_cast<std::uint16_t>(first), static_cast<std::uint16_t>(second), static_cast<std::int16_t>(amount)};
}

// The count sizes the buffer that the second call fills, so the height must not change between the
// two calls: the Box font has 11 pairs at em 100 but 3 at em 10.
std::vector<KerningPair> PairsOf(RenderContext& context) {
    std::vector<KerningPair> pairs(context.CountKerningPairs());
    context.GetKerningPairs(pairs);
    return pairs;
}

// Holds for an empty list too, so a caller that needs pairs must check for them separately.
bool AscendingAndNonzero(const std::vector<KerningPair>& pairs) {
    for (std::size_t i = 0; i < pairs.size(); ++i) {
        if (pairs[i].iKernAmount == 0) return false;
        // Pairs compare by first code, then by second, and equality fails as well, so a repeated
        // pair is caught: A V followed by A T is out of order, and A V twice is a duplicate.
        if (i > 0 && std::pair(pairs[i - 1].wFirst, pairs[i - 1].wSecond) >= std::pair(pairs[i].wFirst, pairs[i].wSecond))
            return false;
    }
    return true;
}

struct KerningCase {
    const char* what;
    std::string font;
    // Negative is the em height, positive the cell height: for the Box font a cell of 1200 gives
    // an em of 1000, so -1000 and 1200 yield the same amounts.
    int height;
    DeviceResolution resolution;
    std::vector<KerningPair> pairs;
};

void PrintTo(const KerningCase& c, std::ostream* out) { *out << c.what; }

class KerningPairsOf : public ::testing::TestWithParam<KerningCase> {};

TEST_P(KerningPairsOf, Face) {
    const KerningCase& c = GetParam();
    std::unique_ptr<RenderContext> context = OpenFontFile(c.font, 100, c.resolution);
    context->SetHeight(c.height);
    EXPECT_EQ(PairsOf(*context), c.pairs);
}

// The Box font's 'kern' table in units: tab A -10, A tab -20, A B +30, A M -40, A T -50, A V -80,
// A W -60, A Euro -30, T o -40, V A -80, eacute T -20, and A + a glyph without a code -70.
const std::vector<KerningPair> kBoxPairsInUnits = {
    Pair(0x09, 'A', -10), Pair('A', 0x09, -20), Pair('A', 'B', 30),  Pair('A', 'M', -40),
    Pair('A', 'T', -50),  Pair('A', 'V', -80),  Pair('A', 'W', -60), Pair('A', 0x80, -30),
    Pair('T', 'o', -40),  Pair('V', 'A', -80),  Pair(0xE9, 'T', -20),
};

// Integer division cuts toward zero and zero amounts are not dropped, so this serves only ratios
// that come out even. At 1/10 the Box font's -80 becomes -8, but at 1/100 it would become 0 where
// the context reports -1. The cases that round therefore spell out their pairs.
std::vector<KerningPair> Scaled(const std::vector<KerningPair>& pairs, int numerator, int denominator) {
    std::vector<KerningPair> scaled;
    for (const KerningPair& pair : pairs) scaled.push_back(Pair(pair.wFirst, pair.wSecond, pair.iKernAmount * numerator / denominator));
    return scaled;
}

// With 1000 units to the em, an em of 100 px makes the factor 1/10. At 360 x 180 dpi the
// horizontal em doubles to 200, hence 1/5.
INSTANTIATE_TEST_SUITE_P(
    TestFonts, KerningPairsOf,
    ::testing::Values(
        KerningCase{"kern table at em 100", TestFont("RastrumTestBox.ttf"), -100, {600, 600}, Scaled(kBoxPairsInUnits, 1, 10)},
        KerningCase{"kern table at cell 1200 (em 1000)", TestFont("RastrumTestBox.ttf"), 1200, {600, 600}, kBoxPairsInUnits},
        KerningCase{"kern table at 360 x 180 dpi: horizontal em 200", TestFont("RastrumTestBox.ttf"), -100, {360, 180},
                    Scaled(kBoxPairsInUnits, 1, 5)},
        // At em 10: -0.8 and -0.6 round to -1, the rest to 0 and go. A T's -50 units are not
        // a tie here: FreeType's scale of 10 px / 1000 units is 41943 / 65536 of 1/64 px per
        // unit, a little under 0.01, so -50 units are -0.49999 px, nearer to 0.
        KerningCase{"kern table at em 10", TestFont("RastrumTestBox.ttf"), -10, {600, 600},
                    {Pair('A', 'V', -1), Pair('A', 'W', -1), Pair('V', 'A', -1)}},
        // At em 125 the scale is exactly 1/8 px per unit: A W's -60 units are -7.5 px and round
        // to -8, A tab's and eacute T's -20 units are -2.5 px and round to -2 (ties to even).
        KerningCase{"kern table at em 125, ties to even", TestFont("RastrumTestBox.ttf"), -125, {600, 600},
                    {Pair(0x09, 'A', -1), Pair('A', 0x09, -2), Pair('A', 'B', 4), Pair('A', 'M', -5), Pair('A', 'T', -6),
                     Pair('A', 'V', -10), Pair('A', 'W', -8), Pair('A', 0x80, -4), Pair('T', 'o', -5), Pair('V', 'A', -10),
                     Pair(0xE9, 'T', -2)}},
        // Five subtables: A V -80, +20 (cross-stream), a vertical one adds nothing, an override
        // -10, then -5; T o -40.
        KerningCase{"kern table of several subtables at em 1000", TestFont("RastrumTestOdd.ttf"), -1000, {600, 600},
                    {Pair('A', 'V', -15), Pair('T', 'o', -40)}},
        KerningCase{"GPOS at em 2048", TestFont("RastrumTestCell.ttf"), -2048, {600, 600},
                    {Pair('A', 'T', -80), Pair('A', 'V', -150), Pair('T', 'o', -100), Pair('V', 'A', -150)}},
        KerningCase{"GPOS at cell 1024", TestFont("RastrumTestCell.ttf"), 1024, {600, 600},
                    {Pair('A', 'T', -40), Pair('A', 'V', -75), Pair('T', 'o', -50), Pair('V', 'A', -75)}},
        KerningCase{"no kerning", TestFont("RastrumTestSlant.ttf"), -100, {600, 600}, {}},
        KerningCase{"no kerning in a symbol font", TestFont("RastrumTestSymbol.ttf"), -100, {600, 600}, {}}));

// One context is read at three heights. The last reading needs all 11 pairs back after em 10 left
// 3, so amounts must come from the font's units each time, not from the previous rounded list.
TEST(KerningPairs, FollowTheHeight) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    EXPECT_EQ(context->CountKerningPairs(), 11u);
    context->SetHeight(-10);
    EXPECT_EQ(context->CountKerningPairs(), 3u);
    context->SetHeight(-200);
    EXPECT_EQ(PairsOf(*context), Scaled(kBoxPairsInUnits, 1, 5));
}

TEST(KerningPairs, FillOnlyTheGivenBuffer) {
    std::unique_ptr<RenderContext> context = OpenFontFile(TestFont("RastrumTestBox.ttf"), 100);
    // 13 slots for 11 pairs, prefilled with a pair the font does not have, so that a write past
    // the span or past the last pair shows.
    std::vector<KerningPair> pairs(13, Pair(1, 2, 3));
    context->GetKerningPairs(std::span(pairs).first(2));
    EXPECT_EQ(pairs[0], Pair(0x09, 'A', -1));
    EXPECT_EQ(pairs[1], Pair('A', 0x09, -2));
    EXPECT_EQ(pairs[2], Pair(1, 2, 3));
    context->GetKerningPairs(pairs);
    EXPECT_EQ(pairs[10], Pair(0xE9, 'T', -2));
    EXPECT_EQ(pairs[11], Pair(1, 2, 3));
}

TEST(KerningPairs, OfDejaVuSerif) {
    RASTRUM_SKIP_WITHOUT_FACE(testing::kDejaVuSerif);
    std::unique_ptr<RenderContext> context = OpenFontFile(testing::kDejaVuSerif.file, 2048);
    const std::vector<KerningPair> pairs = PairsOf(*context);
    EXPECT_TRUE(AscendingAndNonzero(pairs));
    std::map<std::pair<int, int>, int> amounts;
    for (const KerningPair& pair : pairs) amounts[{pair.wFirst, pair.wSecond}] = pair.iKernAmount;
    // Read at an em of unitsPerEm, the amounts are the font's own units.
    EXPECT_EQ(amounts[std::pair('A', 'V')], -102);
    EXPECT_EQ(amounts[std::pair('V', 'A')], -139);
    EXPECT_EQ(amounts[std::pair('T', 'o')], -159);
    // Indexing a map would insert a 0 for a missing pair and hide the difference, so absence is
    // tested with count.
    EXPECT_EQ(amounts.count(std::pair('o', 'o')), 0u);

    context->SetHeight(-83);  // -102 x 83 / 2048 = -4.13, -139: -5.63, -159: -6.44
    // Without this, a pair that dropped out at the new height would still show its old amount.
    amounts.clear();
    for (const KerningPair& pair : PairsOf(*context)) amounts[{pair.wFirst, pair.wSecond}] = pair.iKernAmount;
    EXPECT_EQ(amounts[std::pair('A', 'V')], -4);
    EXPECT_EQ(amounts[std::pair('V', 'A')], -6);
    EXPECT_EQ(amounts[std::pair('T', 'o')], -6);

    context->SetHeight(-10);  // most amounts round to 0 and are left out
    const std::vector<KerningPair> tiny = PairsOf(*context);
    EXPECT_TRUE(AscendingAndNonzero(tiny));
    EXPECT_LT(tiny.size(), pairs.size());
}

// --- GPOS through HarfBuzz, checked against shaping each pair alone ---------------------------

CodeGlyphs Cp1252Glyphs(hb_font_t* font) {
    // Starts with every code at 0, which means no glyph. A code keeps it when the code page has no
    // character there or the font has no glyph for the character.
    CodeGlyphs glyphs{};
    for (int code = 0; code < 256; ++code) {
        const std::optional<char32_t> character = DecodeCp1252(static_cast<std::uint8_t>(code));
        hb_codepoint_t glyph = 0;
        if (character && hb_font_get_nominal_glyph(font, *character, &glyph)) glyphs[code] = glyph;
    }
    return glyphs;
}

// Compares the bulk reading with one shaping per pair, both keyed by codes and both limited to
// codes from 32 up. Pairs with control codes have their own test below.
void ExpectSameAsShapingEachPair(const std::string& file, GposReading reading) {
    HbFace face(file);
    const CodeGlyphs glyphs = Cp1252Glyphs(face.font);
    std::map<std::pair<int, int>, int> bulk;
    for (const UnitKerningPair& pair : ReadGposKerningPairs(face.face, glyphs, reading))
        if (pair.first >= 32 && pair.second >= 32) bulk[{pair.first, pair.second}] = pair.amount;

    PairShaper shaper(face.font);
    std::map<std::pair<int, int>, int> alone;
    for (int first = 32; first < 256; ++first) {
        // Also guards the dereferences below: a glyph is nonzero only where the code decoded to a
        // character.
        if (glyphs[first] == 0) continue;
        for (int second = 32; second < 256; ++second) {
            if (glyphs[second] == 0) continue;
            const int kern = shaper.Kern(*DecodeCp1252(static_cast<std::uint8_t>(first)),
                                         *DecodeCp1252(static_cast<std::uint8_t>(second)));
            // The bulk side lists only pairs that kern, so a zero stored here would make the maps
            // differ.
            if (kern != 0) alone[{first, second}] = kern;
        }
    }
    // Two empty maps would compare equal, so the shaper must have found some kerning for the
    // comparison to mean anything.
    EXPECT_FALSE(alone.empty());
    EXPECT_EQ(bulk, alone);
}

struct GposFace {
    testing::FaceFile face;
    GposReading reading;
};

void PrintTo(const GposFace& face, std::ostream* out) {
    *out << face.face.path << (face.reading == GposReading::Triples ? " in triples" : " chained");
}

class GposKerningOf : public ::testing::TestWithParam<GposFace> {};

TEST_P(GposKerningOf, MatchesShapingEachPairAlone) {
    RASTRUM_SKIP_WITHOUT_FACE(GetParam().face);
    ExpectSameAsShapingEachPair(GetParam().face.path, GetParam().reading);
}

// Each face runs under both readings, which ties the two to the same shaped result and so to each
// other.
INSTANTIATE_TEST_SUITE_P(Faces, GposKerningOf,
                         ::testing::Values(GposFace{testing::kDejaVuSerif, GposReading::Fastest},
                                           GposFace{testing::kDejaVuSerif, GposReading::Triples},
                                           GposFace{testing::kDejaVuSerifItalic, GposReading::Fastest},
                                           GposFace{testing::kDejaVuSerifItalic, GposReading::Triples},
                                           GposFace{TestFont("RastrumTestCell.ttf"), GposReading::Fastest},
                                           GposFace{TestFont("RastrumTestCell.ttf"), GposReading::Triples},
                                           GposFace{TestFont("RastrumTestPair.ttf"), GposReading::Fastest},
                                           GposFace{TestFont("RastrumTestPair.ttf"), GposReading::Triples}));

TEST(GposKerning, APairThatAlsoMovesItsSecondGlyphHidesNoOtherPair) {
    // The same pairs as the Cell face, but A V also adjusts V: shaping "AVA" in one run would
    // skip V as the first glyph of V A.
    HbFace cell(TestFont("RastrumTestCell.ttf"));
    HbFace pair(TestFont("RastrumTestPair.ttf"));
    const std::vector<UnitKerningPair> expected = ReadGposKerningPairs(cell.face, Cp1252Glyphs(cell.font));
    ASSERT_EQ(expected.size(), 4u);
    EXPECT_EQ(ReadGposKerningPairs(pair.face, Cp1252Glyphs(pair.font)), expected);
}

// The GPOS reader must not fall back on the 'kern' table: this same font gives 11 pairs through a
// render context.
TEST(GposKerning, IsEmptyWithoutAKernFeature) {
    HbFace face(TestFont("RastrumTestBox.ttf"));  // a 'kern' table, no GPOS
    EXPECT_TRUE(ReadGposKerningPairs(face.face, Cp1252Glyphs(face.font)).empty());
}

TEST(GposKerning, KeepsPairsOfControlCodesAndSortsByCode) {
    HbFace face(TestFont("RastrumTestCell.ttf"));
    CodeGlyphs glyphs = Cp1252Glyphs(face.font);
    // Each pair with V must now appear once per code: A V and V A double, turning the face's 4
    // pairs into 6. The new code sorts first on either side, so 0x05 A leads the list and A 0x05
    // comes before A T.
    glyphs[0x05] = glyphs['V'];  // a second code for V, below every other code
    const std::vector<UnitKerningPair> expected = {
        {0x05, 'A', -150}, {'A', 0x05, -150}, {'A', 'T', -80}, {'A', 'V', -150}, {'T', 'o', -100}, {'V', 'A', -150}};
    EXPECT_EQ(ReadGposKerningPairs(face.face, glyphs), expected);
    EXPECT_EQ(ReadGposKerningPairs(face.face, glyphs, GposReading::Triples), expected);
}

}  // namespace
}  // namespace rastrum
