#include "engine/pl_font_values.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <utility>
#include <string>
#include <vector>

#include "metrics/pl_number.h"
#include "support/fake_render_context.h"
#include "support/recording_sinks.h"

namespace rastrum {
namespace {

using testing::FakeGlyph;
using testing::FakeRenderContext;
using CallKind = FakeRenderContext::CallKind;

// The values of one PL file over the fake rasterizer, left at the metrics pass's height. By
// default: the Sample Face of 2048 units per em with a cell of 2458 units (F = 1.2001953125),
// break character 32 advancing 475 pixels, no kerning pairs, nothing converted.
class PlValues {
public:
    PlValues() {
        job.CodingScheme = "ANSI";
        font.faceName = "Sample Face";
        font.pointSize = 10;
        // SetEm has to come before SetBreakAdvance, which files the glyph under the em the job
        // holds at that moment. In the other order the space would sit at a height the computation
        // does not query.
        SetEm(2048, 2458);
        SetBreakAdvance(32, 475);
    }

    // Changes the em, the cell and the rasterizer's current height together, because the values
    // are measured at the current height and expressed in ems. Glyphs set earlier stay filed under
    // the old height, so a test that checks the space after changing the em calls SetBreakAdvance
    // again.
    void SetEm(std::uint16_t em, std::uint32_t cellUnits) {
        job.outlineMetrics.otmEMSquare = em;
        job.outlineMetrics.cellUnits = cellUnits;
        context.SetHeight(em);
    }
    // The advance is in pixels of the cell, not in font units: the default 475 with an em of 2048
    // and a cell of 2458 comes out as 475 x 2458 / 2048 / 2048, about 0.278 em.
    void SetBreakAdvance(std::uint8_t code, int advance) {
        job.outlineMetrics.tmBreakChar = code;
        FakeGlyph space;  // empty, as a space is, but with its advance
        space.metrics.gmCellIncX = static_cast<std::int16_t>(advance);
        context.SetGlyph(job.outlineMetrics.otmEMSquare, code, space);
    }
    // Indexes by source code, before the code table applies. Kerns and ligatures depend on the
    // Converted flag of the codes they name, so a test has to convert both sides of a pair; the
    // default measurements are there for tests that do not look at them.
    void Convert(std::uint8_t code, float width = 0.5f, float height = 0.7f, float depth = 0.0f,
                 float italicCorrection = 0.0f) {
        metrics.Converted[code] = true;
        metrics.Width[code] = width;
        metrics.Height[code] = height;
        metrics.Depth[code] = depth;
        metrics.ItalicCorrection[code] = italicCorrection;
    }
    // The inputs stay in place between calls, so a test may change one of them and compute again
    // on the same object.
    PlFont Compute() { return ComputePlFont(job, font, context, metrics, codes, messages, texLigatures); }

    JobParameters job;
    SelectedFont font;
    FakeRenderContext context;
    CharMetrics metrics;
    CodeMap codes;
    testing::RecordingMessages messages;
    bool texLigatures = false;
};

// The kerning program as the PL file shows it: "left right amount" with codes in hex.
std::vector<std::string> Shown(const std::vector<PlKernGroup>& program) {
    // The left code is repeated on each line, so group boundaries cannot be seen here, and a group
    // with ligatures but no kerns gives no line. Tests that care about groups also check the table
    // itself or use Steps.
    std::vector<std::string> lines;
    for (const PlKernGroup& group : program)
        for (const PlKern& kern : group.kerns)
            lines.push_back(FormatPlHex(group.left, 2) + " " + FormatPlHex(kern.right, 2) + " " + FormatPlReal(kern.amount, 6));
    return lines;
}

// Pins the sequence: break character, 'x', number of pairs, then the pairs, with the reported
// count of 1 as the size of the last request. No call in between changes the height, so the
// measurements belong to the size the caller selected.
TEST(PlFontValues, AsksTheRasterizerAtTheCurrentHeightInOrder) {
    PlValues pl;
    pl.context.SetKerningPairs({{65, 87, -127}});
    pl.Convert(65);
    pl.Convert(87);
    pl.Compute();
    const auto& calls = pl.context.Calls();
    ASSERT_EQ(calls.size(), 5u);  // the fixture's SetHeight, then four calls
    EXPECT_EQ(calls[1].kind, CallKind::QueryGlyph);
    EXPECT_EQ(calls[1].code, 32);
    EXPECT_EQ(calls[1].height, 2048);
    EXPECT_EQ(calls[2].kind, CallKind::QueryGlyph);
    EXPECT_EQ(calls[2].code, 'x');
    EXPECT_EQ(calls[2].height, 2048);
    EXPECT_EQ(calls[3].kind, CallKind::CountKerningPairs);
    EXPECT_EQ(calls[4].kind, CallKind::GetKerningPairs);
    EXPECT_EQ(calls[4].size, 1u);
}

TEST(PlFontValues, FillsTheHeaderFromTheFontAndTheJob) {
    PlValues pl;
    pl.font.faceName = "Twenty Five Characters Ab";
    pl.font.pointSize = 12;
    pl.job.Slant = -0.1f;
    pl.job.CodingScheme = "SYMBOL";
    pl.SetEm(1000, 1150);
    pl.SetBreakAdvance(160, 600);
    const PlHeader header = pl.Compute().header;
    EXPECT_EQ(header.family, "Twenty Five Characters Ab");  // the writer cuts it
    EXPECT_EQ(header.codingScheme, "SYMBOL");
    EXPECT_EQ(header.designSize, 12.0);
    // The job holds the slant as a float, so the expectation widens the same float. The double
    // -0.1 is a different number and would not compare equal.
    EXPECT_EQ(header.slant, static_cast<double>(-0.1f));
    EXPECT_DOUBLE_EQ(header.space, 0.69);  // 600 pixels of a cell of 1150, 1.15 em: 600 x 1.15 / 1000
    // Both derive from the space: 0.69 / 2 = 0.345 and 0.69 / 3 = 0.23.
    EXPECT_DOUBLE_EQ(header.stretch, 0.345);
    EXPECT_DOUBLE_EQ(header.shrink, 0.23);
    EXPECT_EQ(header.xHeight, 0.5);  // no 'x', no sxHeight
    // A break character of 160 shows that the code queried comes from the job's metrics and is not
    // a fixed 32. The query for 'x' is made although the fake has no such glyph.
    EXPECT_EQ(pl.context.CodesOf(CallKind::QueryGlyph), (std::vector<int>{160, 'x'}));
}

// The break character's advance is a width like any other: pixels of the cell, in ems.
TEST(PlFontValues, SpaceIsTheBreakCharactersAdvanceInEms) {
    // In the first case 559 pixels x 2384 / 2048 are about 650.7 units, and these divided by 2048
    // about 0.3177 em. In the last the cell equals the em, the factor is 1, and 512 / 2048 gives
    // 0.25 directly.
    const struct {
        std::uint16_t em;
        std::uint32_t cellUnits;
        int advance;
        double space;
    } cases[] = {
        {2048, 2384, 559, 559.0 * 2384 / 2048 / 2048},  // DejaVu Serif: 651 units of 2048 round to 559 px of the cell
        {1000, 1200, 208, 0.2496},  // a cell of 1.2 em
        {2048, 2048, 512, 0.25},  // a cell of one em
    };
    for (const auto& c : cases) {
        PlValues pl;
        pl.SetEm(c.em, c.cellUnits);
        pl.SetBreakAdvance(32, c.advance);
        const PlHeader header = pl.Compute().header;
        EXPECT_DOUBLE_EQ(header.space, c.space) << c.em << " " << c.cellUnits;
        EXPECT_DOUBLE_EQ(header.stretch, c.space / 2);
        EXPECT_DOUBLE_EQ(header.shrink, c.space / 3);
    }
}

// Three sources are tried in turn: the measured 'x', sxHeight, then 0.5. The first is in pixels of
// the cell and needs the cell factor, 459 x 1.2 / 1000 = 0.5508; the second is in font units and
// is divided by the em alone, 450 / 1000 = 0.45. An sxHeight of zero counts as absent.
TEST(PlFontValues, XHeightIsTheHeightOfTheFacesX) {
    const struct {
        const char* name;
        bool hasX;
        bool xFails;
        std::uint16_t sxHeight;
        double xHeight;
    } cases[] = {
        {"the height of 'x'", true, false, 400, static_cast<double>(459 * 1.2f / 1000)},  // 459 px of a cell of 1.2 em
        {"sxHeight without an 'x'", false, false, 450, 0.45},
        {"sxHeight when 'x' cannot be measured", true, true, 450, 0.45},
        {"half an em without either", false, false, 0, 0.5},
    };
    for (const auto& c : cases) {
        PlValues pl;
        pl.SetEm(1000, 1200);
        pl.job.outlineMetrics.sxHeight = c.sxHeight;
        if (c.hasX) pl.context.SetGlyph(1000, 'x', FakeGlyph::Box(400, 459, 20, 459, 500));
        // The glyph is registered in this case, so it is the failing query itself that has to lead
        // to the fallback.
        if (c.xFails) pl.context.FailQuery('x');
        // Compared at float precision, because the expected height of 'x' is worked out with 1.2f
        // and differs from a double result in the last digits.
        EXPECT_FLOAT_EQ(static_cast<float>(pl.Compute().header.xHeight), static_cast<float>(c.xHeight)) << c.name;
    }
}

// An amount becomes amount x (cell / em) / em, shown with six decimals. For -127 with an em of
// 1000 and a cell of 1200 this is -127 x 1.2 / 1000 = -0.1524; for 1 with 2048 and 2458 it is
// 1.2001953125 / 2048, rounded to 0.000586.
TEST(PlFontValues, ScalesKernsByTheFacesCellToEmRatio) {
    const struct {
        std::uint16_t em;
        std::uint32_t cellUnits;
        std::int16_t amount;
        const char* expected;
    } cases[] = {
        {1000, 1200, -127, "-0.152400"},  // F = 1.2
        {1000, 1200, 80, "0.096000"},
        {1000, 1200, -1, "-0.001200"},
        {2048, 2048, -1, "-0.000488"},  // F = 1
        {2048, 2384, 80, "0.045471"},  // DejaVu's cell: 80 x 1.1640625 / 2048 = 0.04547119140625
        {2048, 2458, 1, "0.000586"},
    };
    for (const auto& c : cases) {
        PlValues pl;
        pl.SetEm(c.em, c.cellUnits);
        pl.context.SetKerningPairs({{65, 87, c.amount}});
        pl.Convert(65);
        pl.Convert(87);
        EXPECT_EQ(Shown(pl.Compute().ligTable), std::vector<std::string>{std::string("41 57 ") + c.expected})
            << "em " << c.em << ", cell " << c.cellUnits << ", amount " << c.amount;
    }
}

// A pair qualifies when both codes fit the 256 characters and are converted, the right code is at
// least 32 and the amount is not zero. NoPairs stands for a face that reports no pairs; a face
// whose pairs are all rejected still gives Program, with an empty table.
TEST(PlFontValues, KeepsOnlyQualifyingPairsGroupedByLeftCode) {
    // The code 0x141 ends in the byte 0x41, the converted 65, so cutting it to eight bits before
    // the range check would let its pairs through under a wrong code. Codes 9 and 31 are converted
    // as well, which leaves the control code rule as the reason to reject them.
    const struct {
        const char* name;
        std::vector<KerningPair> pairs;
        std::vector<std::uint8_t> converted;
        PlKerning kerning;
        std::vector<std::string> expected;
    } cases[] = {
        {"no pairs", {}, {65, 87}, PlKerning::NoPairs, {}},
        {"none qualifies",
         {{65, 9, -50},  // control code on the right
          {65, 31, -50},
          {65, 66, -50},  // right character not converted (skipped or left out)
          {66, 65, -50},  // left character not converted
          {65, 87, 0},  // no amount
          {65, 0x141, -50},  // right code beyond the character set
          {0x141, 65, -50}},
         {65, 87, 9, 31},
         PlKerning::Program,
         {}},
        {"qualifying pairs in the order delivered",
         {{65, 9, -50}, {65, 87, -127}, {65, 66, -50}, {65, 84, 80}, {65, 32, -1}, {65, 86, 0}},
         {32, 65, 84, 87, 9},
         PlKerning::Program,
         {"41 57 -0.152400", "41 54 0.096000", "41 20 -0.001200"}},
        {"left codes ascending whatever the delivery",
         {{87, 65, -10}, {65, 87, -127}, {255, 65, 5}, {87, 84, 80}, {84, 65, -20}},
         {65, 84, 87, 255},
         PlKerning::Program,
         {"41 57 -0.152400", "54 41 -0.024000", "57 41 -0.012000", "57 54 0.096000", "FF 41 0.006000"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlValues pl;
        pl.SetEm(1000, 1200);
        pl.context.SetKerningPairs(c.pairs);
        for (const std::uint8_t code : c.converted) pl.Convert(code);
        const PlFont font = pl.Compute();
        EXPECT_EQ(font.kerning, c.kerning);
        EXPECT_EQ(Shown(font.ligTable), c.expected);
        // Strictly ascending, since two groups with one left code would be two labels. The pairs
        // of 87 are delivered in two separate places and have to end up in one group, still in the
        // order delivered.
        for (std::size_t i = 1; i < font.ligTable.size(); ++i) EXPECT_LT(font.ligTable[i - 1].left, font.ligTable[i].left);
    }
}

// Measurements and pairs are looked up by source code, while the result carries destination codes:
// 65 becomes 0x61 and 87 becomes 0x77 in characters, labels and right codes alike. The
// measurements are powers of two, exact as floats, so plain equality will do.
TEST(PlFontValues, LabelsCharactersAndKernsWithTheirDestinationCodes) {
    PlValues pl;
    pl.SetEm(1000, 1200);
    pl.Convert(65, 0.25f, 0.5f, 0.125f, 0.0625f);
    pl.Convert(87);
    pl.codes.Set(65, 97);
    pl.codes.Set(87, 0x77);
    pl.context.SetKerningPairs({{65, 87, -127}, {87, 65, 50}});
    const PlFont font = pl.Compute();
    EXPECT_EQ(Shown(font.ligTable), (std::vector<std::string>{"61 77 -0.152400", "77 61 0.060000"}));
    ASSERT_EQ(font.characters.size(), 2u);
    EXPECT_EQ(font.characters[0].code, 0x61);
    EXPECT_EQ(font.characters[0].width, 0.25f);
    EXPECT_EQ(font.characters[0].height, 0.5f);
    EXPECT_EQ(font.characters[0].depth, 0.125f);
    EXPECT_EQ(font.characters[0].italicCorrection, 0.0625f);
    EXPECT_EQ(font.characters[1].code, 0x77);
}

// A TFM file has one kerning program a character: left codes that a code table maps to one
// destination share one group, which pltotf would refuse as two labels of one character.
TEST(PlFontValues, LeftCodesOfOneDestinationShareOneGroup) {
    PlValues pl;
    pl.SetEm(1000, 1200);
    for (const std::uint8_t code : {65, 66, 87}) pl.Convert(code);
    pl.codes.Set(66, 65);
    pl.context.SetKerningPairs({{65, 87, -100}, {66, 87, -50}, {87, 65, 10}});
    const PlFont font = pl.Compute();
    ASSERT_EQ(font.ligTable.size(), 2u);
    // Both kerns against 57 stay in the joined group, that of source 65 first: -100 x 1.2 / 1000 =
    // -0.12, then -50 x 1.2 / 1000 = -0.06. Joining does not remove a repeated right code.
    EXPECT_EQ(Shown(font.ligTable), (std::vector<std::string>{"41 57 -0.120000", "41 57 -0.060000", "57 41 0.012000"}));
}

TEST(PlFontValues, DropsTheKerningSectionWhenThePairsDoNotFitInMemory) {
    std::vector<std::size_t> counts = {std::numeric_limits<std::size_t>::max()};  // beyond any vector
#if !defined(__SANITIZE_ADDRESS__)
    // AddressSanitizer by default ends the process on so large a request instead of letting the
    // allocation throw, so this count is tried without it.
    counts.push_back(std::size_t{1} << 58);  // a vector the allocator refuses
#endif
    for (const std::size_t count : counts) {
        SCOPED_TRACE(count);
        PlValues pl;
        pl.context.SetKerningPairs({{65, 87, -127}});
        pl.Convert(65);
        pl.Convert(87);
        pl.context.ReportKerningPairCount(count);
        const PlFont font = pl.Compute();
        EXPECT_EQ(pl.messages.shown, (std::vector<Message>{{"Rastrum: Not enough memory", "Warning", MessageIcon::Warning}}));
        // Omitted is distinct from NoPairs: the face has pairs, but they could not be read. The
        // characters do not depend on them and stay, and the empty call list below shows that the
        // failure comes before the pairs are fetched.
        EXPECT_EQ(font.kerning, PlKerning::Omitted);
        EXPECT_TRUE(font.ligTable.empty());
        EXPECT_EQ(font.characters.size(), 2u);
        EXPECT_TRUE(pl.context.CodesOf(CallKind::GetKerningPairs).empty());
    }
}

// The lig/kern program as the PL file writes it: "LABEL 2D", "LIG 2D 96", "KRN 41 -0.120000".
std::vector<std::string> Steps(const std::vector<PlKernGroup>& program) {
    // Unlike Shown, this gives a line for the label itself, so it reveals a split group, a group
    // without kerns and the order of ligatures and kerns within a label.
    std::vector<std::string> lines;
    for (const PlKernGroup& group : program) {
        lines.push_back("LABEL " + FormatPlHex(group.left, 2));
        for (const PlLigature& ligature : group.ligatures)
            lines.push_back("LIG " + FormatPlHex(ligature.right, 2) + " " + FormatPlHex(ligature.result, 2));
        for (const PlKern& kern : group.kerns)
            lines.push_back("KRN " + FormatPlHex(kern.right, 2) + " " + FormatPlReal(kern.amount, 6));
    }
    return lines;
}

// The characters of TeX's ligatures in code page 1252: ! ' , - ? ` and the results.
const std::vector<std::uint8_t> kLigatureCharacters = {0x21, 0x27, 0x2C, 0x2D, 0x3F, 0x60,
                                                        0x84, 0x93, 0x94, 0x96, 0x97, 0xA1, 0xBF};

// Sorted by left code, one ligature to a label. The em dash takes two steps: 2D 2D gives 96, then
// 96 followed by 2D gives 97, so 96 is both a result and a label.
const std::vector<std::string> kAllLigatures = {
    "LABEL 21", "LIG 60 A1", "LABEL 27", "LIG 27 94", "LABEL 2C", "LIG 2C 84", "LABEL 2D", "LIG 2D 96",
    "LABEL 3F", "LIG 60 BF", "LABEL 60", "LIG 60 93", "LABEL 96", "LIG 2D 97"};

// A ligature needs its left, right and result characters converted. Without 96 two of them go,
// because it is the result of one and the left side of the next; without 97 just the second goes.
TEST(PlFontValues, TexLigaturesJoinTheCharactersTheConversionKeeps) {
    const struct {
        const char* name;
        std::vector<std::uint8_t> leftOut;  // of kLigatureCharacters
        std::vector<std::pair<std::uint8_t, std::int16_t>> codeTable;  // source, entry
        std::vector<std::string> expected;
    } cases[] = {
        {"every character", {}, {}, kAllLigatures},
        {"no em dash: -- alone",
         {0x97},
         {},
         {"LABEL 21", "LIG 60 A1", "LABEL 27", "LIG 27 94", "LABEL 2C", "LIG 2C 84", "LABEL 2D", "LIG 2D 96", "LABEL 3F",
          "LIG 60 BF", "LABEL 60", "LIG 60 93"}},
        {"no en dash: neither -- nor ---",
         {0x96},
         {},
         {"LABEL 21", "LIG 60 A1", "LABEL 27", "LIG 27 94", "LABEL 2C", "LIG 2C 84", "LABEL 3F", "LIG 60 BF", "LABEL 60",
          "LIG 60 93"}},
        {"no grave accent: none of !` ?` ``",
         {0x60},
         {},
         {"LABEL 27", "LIG 27 94", "LABEL 2C", "LIG 2C 84", "LABEL 2D", "LIG 2D 96", "LABEL 96", "LIG 2D 97"}},
        // The ligature joins the glyphs wherever the code table puts them, as OT1 has the dashes.
        {"dashes moved",
         {},
         {{0x96, 0x7B}, {0x97, 0x7C}, {0x2D, 0xAD}},
         {"LABEL 21", "LIG 60 A1", "LABEL 27", "LIG 27 94", "LABEL 2C", "LIG 2C 84", "LABEL 3F", "LIG 60 BF", "LABEL 60",
          "LIG 60 93", "LABEL 7B", "LIG AD 7C", "LABEL AD", "LIG AD 7B"}},
        {"quotes skipped by the code table",
         {},
         {{0x93, NotConverted}, {0x94, NotConverted}},
         {"LABEL 21", "LIG 60 A1", "LABEL 2C", "LIG 2C 84", "LABEL 2D", "LIG 2D 96", "LABEL 3F", "LIG 60 BF", "LABEL 96",
          "LIG 2D 97"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlValues pl;
        pl.texLigatures = true;
        for (const std::uint8_t code : kLigatureCharacters)
            if (std::find(c.leftOut.begin(), c.leftOut.end(), code) == c.leftOut.end()) pl.Convert(code);
        // The table is applied after Convert, which sets the flag that a NotConverted entry has to
        // clear again. With the dashes moved, labels are ordered by destination: 96, now at 7B,
        // comes before 2D, now at AD.
        for (const auto& [source, entry] : c.codeTable) {
            pl.codes.Set(source, entry);
            if (entry == NotConverted) pl.metrics.Converted[source] = false;  // as the glyph loop leaves it
        }
        const PlFont font = pl.Compute();
        // No kerning pairs are set in these cases, so ligatures alone are enough to make the
        // result Program instead of NoPairs.
        EXPECT_EQ(font.kerning, PlKerning::Program);
        EXPECT_EQ(Steps(font.ligTable), c.expected);
        EXPECT_TRUE(pl.messages.shown.empty());
    }
}

// Unasked, or for a symbol face, whose codes are other characters, the program is as it was.
TEST(PlFontValues, NoLigaturesUnaskedOrForASymbolFace) {
    for (const bool symbol : {false, true}) {
        for (const bool withPair : {false, true}) {
            PlValues pl;
            // One variable drives two different reasons: with false the ligatures are not
            // requested, with true they are requested but character set 2 rules them out.
            pl.texLigatures = symbol;
            if (symbol) pl.job.outlineMetrics.tmCharSet = 2;
            for (const std::uint8_t code : kLigatureCharacters) pl.Convert(code);
            // The pair uses the codes of the en dash ligature, so a ligature slipping in would
            // show under the same label. Its amount is -10 x 1.2001953125 / 2048, about -0.00586.
            if (withPair) pl.context.SetKerningPairs({{0x2D, 0x2D, -10}});
            const PlFont font = pl.Compute();
            EXPECT_EQ(font.kerning, withPair ? PlKerning::Program : PlKerning::NoPairs) << symbol;
            const std::vector<std::string> expected =
                withPair ? std::vector<std::string>{"LABEL 2D", "KRN 2D -0.005860"} : std::vector<std::string>{};
            EXPECT_EQ(Steps(font.ligTable), expected) << symbol;
        }
    }
}

// One label a left character, its ligatures before its kerns; a face whose pairs cannot be read
// keeps its ligatures.
TEST(PlFontValues, LigaturesShareTheLabelsOfTheKerns) {
    PlValues pl;
    pl.SetEm(1000, 1200);
    pl.texLigatures = true;
    for (const std::uint8_t code : kLigatureCharacters) pl.Convert(code);
    for (const std::uint8_t code : {0x41, 0x56}) pl.Convert(code);
    // The pairs give three kinds of group: 2D and 96 have a ligature and kerns, 41 has a kern
    // alone, and the other labels have just their ligature. Label 41 has to be sorted in between
    // 3F and 60.
    pl.context.SetKerningPairs({{0x2D, 0x2D, -10}, {0x2D, 0x56, -50}, {0x41, 0x56, -100}, {0x96, 0x41, 20}});
    PlFont font = pl.Compute();
    EXPECT_EQ(Steps(font.ligTable),
              (std::vector<std::string>{"LABEL 21", "LIG 60 A1", "LABEL 27", "LIG 27 94", "LABEL 2C", "LIG 2C 84",
                                        "LABEL 2D", "LIG 2D 96", "KRN 2D -0.012000", "KRN 56 -0.060000", "LABEL 3F",
                                        "LIG 60 BF", "LABEL 41", "KRN 56 -0.120000", "LABEL 60", "LIG 60 93", "LABEL 96",
                                        "LIG 2D 97", "KRN 41 0.024000"}));

    // The same object computes again, now with a count no buffer can hold. The kerns go, yet the
    // result is Program and not Omitted, because the ligatures still fill it.
    pl.context.ReportKerningPairCount(std::numeric_limits<std::size_t>::max());
    font = pl.Compute();
    EXPECT_EQ(pl.messages.shown, (std::vector<Message>{{"Rastrum: Not enough memory", "Warning", MessageIcon::Warning}}));
    EXPECT_EQ(font.kerning, PlKerning::Program);
    EXPECT_EQ(Steps(font.ligTable), kAllLigatures);
}

// The rasterizer keeps at most 32767 pairs at one height; the user hears how many it left out.
TEST(PlFontValues, SaysHowManyPairsTheRasterizerLeftOut) {
    // The total in the message is the delivered pairs plus the dropped ones, 2 + 12000 = 12002 in
    // the last case. With nothing dropped there must be no message, and the two delivered pairs
    // are used in all three cases.
    for (const std::size_t dropped : {std::size_t{0}, std::size_t{1}, std::size_t{12000}}) {
        PlValues pl;
        pl.context.SetKerningPairs({{65, 87, -127}, {87, 65, -20}});
        pl.Convert(65);
        pl.Convert(87);
        pl.context.ReportDroppedKerningPairs(dropped);
        const PlFont font = pl.Compute();
        EXPECT_EQ(Shown(font.ligTable).size(), 2u);
        if (dropped == 0) {
            EXPECT_TRUE(pl.messages.shown.empty());
            continue;
        }
        EXPECT_EQ(pl.messages.shown,
                  (std::vector<Message>{{"The face has " + std::to_string(2 + dropped) + " kerning pairs at this size; the " +
                                             std::to_string(dropped) +
                                             " of the smallest amounts were left out (at most 32767 are kept).",
                                         "Rastrum: Warning", MessageIcon::Warning}}));
    }
}

}  // namespace
}  // namespace rastrum

namespace rastrum {
namespace {

// An encoding of the few slots the cases below use: the quotes and f-ligatures in slots below 32,
// as T1 has them, named as LY1 names its glyphs.
std::shared_ptr<const Encoding> LowSlotEncoding() {
    auto encoding = std::make_shared<Encoding>();
    encoding->name = "LowSlots";
    const std::pair<int, const char*> names[] = {{0x11, "uni201D"}, {0x1C, "uniFB01"}, {'A', "uni0041"},
                                                 {'f', "uni0066"}, {'i', "uni0069"}, {0x27, "uni2019"}};
    for (const auto& [slot, name] : names) {
        const char32_t character = static_cast<char32_t>(std::stoul(std::string(name).substr(3), nullptr, 16));
        encoding->table[static_cast<std::size_t>(slot)] = {name, {std::u32string(1, character)}};
    }
    return encoding;
}

// Under a TeX encoding: kerns into slots 0-31 stay, EXTRASPACE is a third of the word space, and a
// monospaced face has neither the f-ligatures nor the extra space; code page 1252 keeps none of it.
TEST(PlFontValues, ATexEncodingKeepsLowSlotKernsAndSpacesAfterSentences) {
    const struct {
        const char* name;
        bool texEncoding;
        bool fixedPitch;
        std::vector<std::string> kerns;
        bool fLigature;
        double extraSpace;  // in word spaces
    } cases[] = {
        {"code page 1252", false, false, {"41 27 -0.060000"}, false, 0.0},
        {"a TeX encoding", true, false, {"41 11 -0.120000", "41 27 -0.060000"}, true, 1.0 / 3},
        {"a TeX encoding, monospaced", true, true, {"41 11 -0.120000", "41 27 -0.060000"}, false, 0.0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        PlValues pl;
        pl.SetEm(1000, 1200);
        if (c.texEncoding) pl.font.encoding = LowSlotEncoding();
        pl.job.outlineMetrics.fixedPitch = c.fixedPitch;
        pl.context.SetKerningPairs({{'A', 0x11, -100}, {'A', 0x27, -50}});
        for (const int code : {0x11, 0x1C, int{'A'}, int{'f'}, int{'i'}, 0x27}) pl.Convert(static_cast<std::uint8_t>(code));
        const PlFont font = pl.Compute();
        EXPECT_EQ(Shown(font.ligTable), c.kerns);
        const auto f = std::find_if(font.ligTable.begin(), font.ligTable.end(), [](const PlKernGroup& g) { return g.left == 'f'; });
        const bool fi = f != font.ligTable.end() &&
                        std::find(f->ligatures.begin(), f->ligatures.end(), PlLigature{'i', 0x1C}) != f->ligatures.end();
        EXPECT_EQ(fi, c.fLigature);
        EXPECT_DOUBLE_EQ(font.header.extraSpace, font.header.space * c.extraSpace);
    }
}

}  // namespace
}  // namespace rastrum
