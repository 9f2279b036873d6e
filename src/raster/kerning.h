#pragma once
// Kerning pairs between codes of a face's character set.
//
// The pairs come from the face's 'kern' table where FreeType finds one (its horizontal format 0
// subtables, summed as FreeType sums them), read from the table itself: asking FreeType pair by
// pair for 256 x 256 codes costs more than rendering the whole face. A face without one gets the pair adjustments of its GPOS 'kern' feature
// (gpos_kerning.h). Amounts are read once in font units and scaled to pixels for each height.
#include <array>
#include <cstdint>
#include <vector>

#include "raster/render_context.h"

struct FT_FaceRec_;

namespace rastrum {

// The glyph index of each code of the character set; 0 where the code has no glyph.
using CodeGlyphs = std::array<std::uint32_t, 256>;

// A kerning amount in font units between two codes, the left one first.
struct UnitKerningPair {
    std::uint8_t first = 0;
    std::uint8_t second = 0;
    std::int32_t amount = 0;

    bool operator==(const UnitKerningPair&) const = default;
};

// The face's pairs with a nonzero amount, ascending by (first, second).
std::vector<UnitKerningPair> ReadKerningPairs(FT_FaceRec_* face, const CodeGlyphs& glyphs);

// The pairs of the 'kern' table alone (none when FreeType finds no such table).
std::vector<UnitKerningPair> ReadKernTablePairs(FT_FaceRec_* face, const CodeGlyphs& glyphs);

// The pairs in whole pixels (rounded) at `pixelsPerUnit` pixels per font unit, in the same order;
// pairs that round to 0 are left out. An amount beyond 16 bits is an integer overflow.
std::vector<KerningPair> ScaleKerningPairs(const std::vector<UnitKerningPair>& pairs, long double pixelsPerUnit);

}  // namespace rastrum
