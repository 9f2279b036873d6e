#pragma once
// Kerning pairs between codes of a face's character set.
//
// The pairs come from the face's 'kern' table where FreeType finds one, read from the table's
// bytes by FreeType's own rules (below): asking FreeType pair by pair for 256 x 256 codes costs
// more than rendering the whole face. A face without one gets the pair adjustments of its GPOS
// 'kern' feature (gpos_kerning.h). Read as a shaper reads them (under a TeX encoding), GPOS wins
// wherever its 'kern' feature has lookups, and the 'kern' table counts only without them.
// Amounts are read once in font units and scaled to pixels for each height.
//
// FreeType's rules for the 'kern' table (FT_Get_Kerning):
// - at most the first 32 subtables; the walk ends at a subtable header that does not fit in the
//   table or whose length is 14 bytes or less;
// - a subtable counts when its format (coverage bits 8..15) is 0 and its coverage has the
//   horizontal bit (0) without the minimum bit (1); the other bits are not looked at;
// - its pairs end at the subtable's own end (its length, cut at the table's end), whatever its
//   nPairs says; of several entries for one pair of glyphs, the one FreeType's search finds
//   counts: the first, or, where the pairs ascend, the one its binary search lands on;
// - a pair's value is the sum over the subtables in order, where an override subtable (coverage
//   bit 3) replaces the sum so far.
// So each pair of codes gets one value, read in time linear in the table's size. HarfBuzz reads
// the table by the same rules but one: the last subtable runs to the table's end, whatever its
// length field says.
#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "raster/face_codes.h"
#include "raster/render_context.h"

struct FT_FaceRec_;

namespace rastrum {

// A kerning amount in font units between two codes, the left one first.
struct UnitKerningPair {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::int32_t amount = 0;

    bool operator==(const UnitKerningPair&) const = default;
};

enum class KerningSource {
    KernTableFirst,  // the 'kern' table by FreeType's rules where there is one, else GPOS: code page 1252's fonts
    AsAShaper,  // GPOS where its 'kern' feature has lookups, else the 'kern' table as HarfBuzz reads it
};

// The most pairs kept at one height: a TFM file's lig/kern program holds at most 32767
// instructions, so no pair beyond that many could reach the font.
inline constexpr std::size_t kMaxKerningPairs = 32767;

// The face's pairs with a nonzero amount, ascending by (first, second).
std::vector<UnitKerningPair> ReadKerningPairs(FT_FaceRec_* face, const CodeGlyphs& glyphs,
                                              KerningSource source = KerningSource::KernTableFirst);

// The pairs of the 'kern' table alone (none when FreeType finds no such table).
std::vector<UnitKerningPair> ReadKernTablePairs(FT_FaceRec_* face, const CodeGlyphs& glyphs,
                                                KerningSource source = KerningSource::KernTableFirst);

// The same from the bytes of a 'kern' table.
std::vector<UnitKerningPair> ReadKernTablePairs(std::span<const std::uint8_t> table, const CodeGlyphs& glyphs,
                                                KerningSource source = KerningSource::KernTableFirst);

struct ScaledKerningPairs {
    std::vector<KerningPair> kept;  // ascending by (first, second)
    std::size_t dropped = 0;  // nonzero pairs left out beyond the limit
};

// The pairs in whole pixels (rounded) at `pixelsPerUnit` pixels per font unit; pairs that round
// to 0 are left out. Beyond `limit` pairs, those of the smallest amounts are dropped (of equal
// amounts, those of the higher codes). An amount beyond 16 bits is an integer overflow.
ScaledKerningPairs ScaleKerningPairs(const std::vector<UnitKerningPair>& pairs, long double pixelsPerUnit,
                                     std::size_t limit = kMaxKerningPairs);

}  // namespace rastrum
