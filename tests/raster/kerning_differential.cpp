/*
 * Checks the kerning readers on arbitrary bytes. The first 256 bytes of an input choose a glyph
 * for each character code; the rest becomes a table put into a test font. For a 'kern' table the
 * pairs read are compared with what FreeType answers glyph pair by glyph pair; for a GPOS table
 * two ways of reading the same face are compared with each other. Either check returns an empty
 * string when it finds no difference, otherwise a description of the first one.
 */
#include "kerning_differential.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <harfbuzz/hb.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <memory>
#include <unordered_map>
#include <vector>

#include "raster/gpos_kerning.h"
#include "raster/kerning.h"
#include "support/font_tables.h"

namespace rastrum::testing {
namespace {

constexpr std::size_t kCodes = 256;

std::string TestFontBytes(const std::string& name) {
    std::ifstream in(std::string(RASTRUM_TEST_FONTS) + "/" + name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Codes past the end of a short input stay on glyph 0. The remainder keeps each index below
// glyphCount, which must not be 0: byte 200 in a font of 17 glyphs gives glyph 13.
CodeGlyphs GlyphsOf(std::string_view input, std::uint32_t glyphCount) {
    CodeGlyphs glyphs{};
    for (std::size_t code = 0; code < std::min(kCodes, input.size()); ++code)
        glyphs[code] = static_cast<std::uint8_t>(input[code]) % glyphCount;
    return glyphs;
}

// The view points into the input, which must outlive it; 256 bytes or fewer leave an empty table.
std::string_view TableOf(std::string_view input) { return input.size() > kCodes ? input.substr(kCodes) : std::string_view{}; }

// Reads big-endian; the caller makes sure that at + 1 is inside. Without the casts to unsigned
// bytes, a byte such as 0x80 would be negative where char is signed and spoil the high bits.
std::uint16_t U16(std::string_view bytes, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<std::uint8_t>(bytes[at]) << 8 | static_cast<std::uint8_t>(bytes[at + 1]));
}

std::string Describe(const char* what, int first, int second, long ours, long theirs) {
    return std::string(what) + ": codes " + std::to_string(first) + ", " + std::to_string(second) + ": " +
           std::to_string(ours) + " against " + std::to_string(theirs);
}

// Owns library and face together. A failure of either step leaves face null, so callers need to
// test only that.
struct FreeTypeFace {
    explicit FreeTypeFace(const std::string& bytes) : data(bytes) {
        if (FT_Init_FreeType(&library) != 0) return;
        if (FT_New_Memory_Face(library, reinterpret_cast<const FT_Byte*>(data.data()), static_cast<FT_Long>(data.size()), 0,
                               &face) != 0)
            face = nullptr;
    }
    // The face goes first: closing the library frees its faces too, and the face pointer would
    // then dangle.
    ~FreeTypeFace() {
        if (face != nullptr) FT_Done_Face(face);
        if (library != nullptr) FT_Done_FreeType(library);
    }
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    std::string data;  // FreeType reads the face from here while it lives
    FT_Library library = nullptr;
    FT_Face face = nullptr;
};

}  // namespace

std::string KernTableDifference(std::string_view input) {
    static const std::string box = TestFontBytes("RastrumTestBox.ttf");
    const std::string_view table = TableOf(input);
    const FreeTypeFace font(WithTable(box, "kern", table));
    if (font.face == nullptr) return {};  // FreeType refuses the font: no reader reads it
    // With 256 glyphs the remainder changes nothing, so each byte is itself the glyph index, and
    // each index fits `mapped` below.
    const CodeGlyphs glyphs = GlyphsOf(input, 256);
    const std::vector<UnitKerningPair> ours = ReadKernTablePairs(font.face, glyphs);

    // FreeType's value for every pair of glyphs an entry could name: any two words at any offset.
    std::array<bool, 256> mapped{};
    for (std::uint32_t glyph : glyphs) mapped[glyph] = glyph != 0;
    std::unordered_map<std::uint32_t, long> theirs;
    // Steps by single bytes because subtable lengths can put entries at odd offsets. Adding 4 on
    // the left, not subtracting it from the size, keeps tables under 4 bytes from wrapping around.
    for (std::size_t at = 0; at + 4 <= table.size(); ++at) {
        const std::uint16_t left = U16(table, at), right = U16(table, at + 2);
        if (left >= 256 || right >= 256 || !mapped[left] || !mapped[right]) continue;
        // Left glyph in the high half, right in the low: glyphs 3 and 2 give 0x00030002. The
        // lookup below must pack them alike.
        const std::uint32_t key = std::uint32_t{left} << 16 | right;
        if (theirs.contains(key)) continue;
        FT_Vector kern{};
        if (FT_Get_Kerning(font.face, left, right, FT_KERNING_UNSCALED, &kern) != 0) return "FT_Get_Kerning failed";
        theirs[key] = kern.x;
    }

    std::vector<UnitKerningPair> expected;
    // Spreads glyph pairs over codes, ascending by first and then second code, the order the
    // reader's result has to match. Codes that share a glyph each get their own pair, and amounts
    // of 0 are left out.
    for (std::size_t first = 0; first < kCodes; ++first) {
        for (std::size_t second = 0; second < kCodes; ++second) {
            if (glyphs[first] == 0 || glyphs[second] == 0) continue;
            const auto found = theirs.find(glyphs[first] << 16 | glyphs[second]);
            if (found != theirs.end() && found->second != 0)
                expected.push_back({static_cast<std::uint8_t>(first), static_cast<std::uint8_t>(second),
                                    static_cast<std::int32_t>(found->second)});
        }
    }
    // Runs to the longer size, so surplus pairs at the end of either list count as differences.
    for (std::size_t i = 0; i < std::max(ours.size(), expected.size()); ++i) {
        if (i < ours.size() && i < expected.size() && ours[i] == expected[i]) continue;
        const UnitKerningPair& pair = i < ours.size() ? ours[i] : expected[i];
        // Amounts are looked up by codes, not by index, since one missing pair shifts those after
        // it; 0 stands for a pair not in the list.
        const auto inOurs = std::find_if(ours.begin(), ours.end(), [&](const UnitKerningPair& p) {
            return p.first == pair.first && p.second == pair.second;
        });
        const auto inTheirs = std::find_if(expected.begin(), expected.end(), [&](const UnitKerningPair& p) {
            return p.first == pair.first && p.second == pair.second;
        });
        return Describe("the kern reader differs from FreeType", pair.first, pair.second,
                        inOurs == ours.end() ? 0 : inOurs->amount, inTheirs == expected.end() ? 0 : inTheirs->amount);
    }
    return {};
}

std::string GposReadingDifference(std::string_view input) {
    static const std::string cell = TestFontBytes("RastrumTestCell.ttf");
    const std::string font = WithTable(cell, "GPOS", TableOf(input));
    // In this mode HarfBuzz refers to the font's bytes without copying them, so `font` is declared
    // first and destroyed last.
    const std::unique_ptr<hb_blob_t, decltype(&hb_blob_destroy)> blob(
        hb_blob_create(font.data(), static_cast<unsigned>(font.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr),
        hb_blob_destroy);
    const std::unique_ptr<hb_face_t, decltype(&hb_face_destroy)> face(hb_face_create(blob.get(), 0), hb_face_destroy);
    const CodeGlyphs glyphs = GlyphsOf(input, hb_face_get_glyph_count(face.get()));
    const std::vector<UnitKerningPair> chained = ReadGposKerningPairs(face.get(), glyphs, GposReading::Fastest);
    const std::vector<UnitKerningPair> triples = ReadGposKerningPairs(face.get(), glyphs, GposReading::Triples);
    for (std::size_t i = 0; i < std::max(chained.size(), triples.size()); ++i) {
        if (i < chained.size() && i < triples.size() && chained[i] == triples[i]) continue;
        const UnitKerningPair& pair = i < chained.size() ? chained[i] : triples[i];
        return Describe("the chained GPOS reading differs from the one in triples", pair.first, pair.second,
                        i < chained.size() ? chained[i].amount : 0, i < triples.size() ? triples[i].amount : 0);
    }
    return {};
}

}  // namespace rastrum::testing
