// Tables cut short, through each reader of the rasterizer: every one reads what the bytes hold
// and nothing past them, and each says what a cut means in its own terms: the 'kern' table's
// pairs end where its bytes end, a GPOS lookup that cannot be read is not chained, a table
// directory that reaches past the file's end is truncated.
#include <gtest/gtest.h>

#include <harfbuzz/hb.h>

#include <memory>
#include <string>
#include <vector>

#include "raster/gpos_lookups.h"
#include "raster/kerning.h"
#include "raster/sfnt_directory.h"
#include "raster_test_fonts.h"
#include "support/font_tables.h"
#include "support/temp_dir.h"

namespace rastrum {
namespace {

using testing::TableWriter;
using testing::TestFont;

// Glyph indices of the Box font (tests/fonts/README.md).
constexpr std::uint16_t kV = 2, kA = 3, kT = 5, kO = 14;

// A 'kern' table of one horizontal format 0 subtable with three pairs, whose header claims its
// whole length and pair count wherever the table is cut.
std::string ThreePairKernTable() {
    TableWriter table;
    table.U16(0).U16(1);                        // version, nTables
    table.U16(0).U16(14 + 3 * 6).U16(0x0001);   // version, length, coverage
    table.U16(3).U16(12).U16(1).U16(6);         // nPairs, searchRange, entrySelector, rangeShift
    table.U16(kA).U16(kV).U16(static_cast<std::uint16_t>(-80));
    table.U16(kT).U16(kO).U16(static_cast<std::uint16_t>(-40));
    table.U16(kV).U16(kA).U16(static_cast<std::uint16_t>(-70));
    return table.Text();
}

TEST(CutTables, KernPairsEndWhereTheTableEnds) {
    CodeGlyphs glyphs{};
    glyphs['A'] = kA;
    glyphs['O'] = kO;
    glyphs['T'] = kT;
    glyphs['V'] = kV;
    const std::string table = ThreePairKernTable();
    const UnitKerningPair av{'A', 'V', -80}, to{'T', 'O', -40}, va{'V', 'A', -70};
    const struct {
        std::size_t length;
        std::vector<UnitKerningPair> pairs;
    } cases[] = {
        {0, {}},                   // no table header
        {3, {}},                   // nTables cut
        {4 + 5, {}},               // the subtable's coverage cut
        {4 + 13, {}},              // its rangeShift cut: the subtable is passed over
        {4 + 14 + 5, {}},          // the first pair cut
        {4 + 14 + 6, {av}},        // one whole pair
        {4 + 14 + 6 * 2 + 4, {av, to}},
        {table.size(), {av, to, va}},
    };
    for (const auto& c : cases) {
        const std::string cut = table.substr(0, c.length);
        const std::span bytes(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size());
        for (const KerningSource source : {KerningSource::KernTableFirst, KerningSource::AsAShaper})
            EXPECT_EQ(ReadKernTablePairs(bytes, glyphs, source), c.pairs) << "the first " << c.length << " bytes";
    }
}

// GPOS: header (lookupList at 10); LookupList at 10: one lookup at 4; Lookup at 14: type 2,
// `flag`, one subtable at 8; PairPos at 22: format 1, coverage, valueFormat1 4, valueFormat2 0.
std::string OnePairLookupGpos(std::uint16_t flag) {
    TableWriter gpos;
    gpos.U16(1).U16(0).U16(0).U16(0).U16(10);
    gpos.U16(1).U16(4);
    gpos.U16(2).U16(flag).U16(1).U16(8);
    gpos.U16(1).U16(0).U16(4).U16(0);
    return gpos.Text();
}

PairLookupTraits TraitsOfFirstLookup(const std::string& gpos) {
    const std::string font = testing::WithTable(testing::ReadFile(TestFont("RastrumTestBox.ttf")), "GPOS", gpos);
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_blob_create(font.data(), static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr),
        hb_blob_destroy);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_create(blob.get(), 0), hb_face_destroy);
    const std::unique_ptr<hb_set_t, decltype(&hb_set_destroy)> lookups(hb_set_create(), hb_set_destroy);
    hb_set_add(lookups.get(), 0);
    return ReadPairLookupTraits(face.get(), lookups.get());
}

TEST(CutTables, AGposLookupThatCannotBeReadWholeIsNotChained) {
    constexpr std::uint16_t kIgnoreMarks = 0x0008;
    const std::string gpos = OnePairLookupGpos(kIgnoreMarks);
    const struct {
        std::size_t length;
        bool chainable, skipsNonBaseGlyphs;
    } cases[] = {
        {9, false, false},   // lookupList cut
        {11, false, false},  // lookupCount cut
        {13, false, false},  // the lookup's offset cut
        {19, false, false},  // the lookup's header cut
        {21, false, true},   // the subtable's offset cut: the lookup's flags were read
        {29, false, true},   // valueFormat2 cut
        {gpos.size(), true, true},
    };
    for (const auto& c : cases) {
        const PairLookupTraits traits = TraitsOfFirstLookup(gpos.substr(0, c.length));
        EXPECT_EQ(traits.chainable, c.chainable) << "the first " << c.length << " bytes";
        EXPECT_EQ(traits.skipsNonBaseGlyphs, c.skipsNonBaseGlyphs) << "the first " << c.length << " bytes";
    }
    EXPECT_TRUE(TraitsOfFirstLookup(OnePairLookupGpos(0)).chainable);
}

const char* ExtentName(SfntExtent extent) {
    switch (extent) {
        case SfntExtent::NotSfnt: return "not an sfnt file";
        case SfntExtent::Complete: return "complete";
        case SfntExtent::Truncated: return "truncated";
    }
    return "?";
}

TEST(CutTables, ADirectoryOrTableReachingPastTheFileIsTruncated) {
    testing::TempDir dir;
    const std::string font = testing::ReadFile(TestFont("RastrumTestBox.ttf"));
    const std::size_t tableCount = std::size_t{static_cast<std::uint8_t>(font[4])} << 8 | static_cast<std::uint8_t>(font[5]);
    const std::size_t directoryEnd = 12 + 16 * tableCount;
    const std::string collection = std::string("ttcf\0\1\0\0\0\0\0\1", 12) + std::string("\0\0\0\x10", 4);
    const struct {
        std::string bytes;
        int faceIndex;
        SfntExtent extent;
    } cases[] = {
        {font.substr(0, 3), 0, SfntExtent::NotSfnt},  // not even a tag
        {font.substr(0, 5), 0, SfntExtent::Truncated},  // numTables cut
        {font.substr(0, directoryEnd - 1), 0, SfntExtent::Truncated},  // the last record cut
        {font.substr(0, directoryEnd), 0, SfntExtent::Truncated},  // every table past the end
        {font, 0, SfntExtent::Complete},
        {"not a font at all", 0, SfntExtent::NotSfnt},
        {collection.substr(0, 10), 0, SfntExtent::Truncated},  // numFonts cut
        {collection.substr(0, 14), 0, SfntExtent::Truncated},  // the face's offset cut
        {collection, 1, SfntExtent::NotSfnt},  // no such face
        {collection, 0, SfntExtent::Truncated},  // its directory lies past the end
    };
    for (const auto& c : cases) {
        const std::string file = dir.File("cut.ttf");
        testing::WriteFile(file, c.bytes);
        EXPECT_STREQ(ExtentName(CheckSfntExtent(file, c.faceIndex)), ExtentName(c.extent))
            << c.bytes.size() << " bytes, face " << c.faceIndex;
    }
}

}  // namespace
}  // namespace rastrum
