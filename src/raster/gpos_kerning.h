#pragma once
// Pair kerning of the GPOS 'kern' feature, read through HarfBuzz by shaping.
//
// Shaping every pair of codes on its own costs far more than the rest of a conversion, so the
// pairs are shaped in bulk:
// - Only glyphs that the feature's lookups can touch take part: left glyphs from the lookups'
//   input glyphs, right glyphs from their input and look-ahead glyphs
//   (hb_ot_layout_lookup_collect_glyphs).
// - The font maps code points of the Supplementary Private Use Area-A, U+F0000 + glyph index,
//   to glyph indexes, so a buffer carries glyphs directly; script Latin, left to right, the
//   default language system; every feature but 'kern' is turned off.
// - The kern of a pair is the left glyph's shaped advance minus its advance when nothing kerns
//   with it (its nominal advance unless the shaper zeroes it, as it does for marks).
// - Where the lookups are plain pair adjustments of the first glyph (gpos_lookups.h) and the
//   same glyphs stand on both sides, a buffer is a chain in which every glyph is the right one
//   of a pair and the left one of the next, so that one glyph reads one pair: a de Bruijn
//   sequence of order 2 over the glyphs holds every ordered pair once.
// - Otherwise a buffer holds triples [left, right, separator]. The separator is a base or
//   unclassified glyph that no 'kern' lookup touches, so no adjustment reaches across a triple,
//   and a pair adjustment that consumes its second glyph (valueFormat2 nonzero) does no harm.
//   A face without such a separator glyph has each pair shaped on its own.
#include <harfbuzz/hb.h>

#include <vector>

#include "raster/kerning.h"

namespace rastrum {

enum class GposReading {
    Fastest,  // chained where the lookups allow it
    Triples,  // always in triples (or pair by pair), to check the chained reading against
};

// Whether the face's GPOS 'kern' feature has lookups, in any script: a shaper then kerns by GPOS
// and passes the 'kern' table by.
bool GposHasKerning(hb_face_t* face);

// The pairs with a nonzero amount in font units, ascending by (first, second).
std::vector<UnitKerningPair> ReadGposKerningPairs(hb_face_t* face, const CodeGlyphs& glyphs,
                                                  GposReading reading = GposReading::Fastest);

}  // namespace rastrum
