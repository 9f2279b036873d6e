#pragma once
// Packs one GF character into a PK character packet, choosing as gftopk chooses. The packet:
//   flag byte: dyn_f in bits 7..4 (14: a bitmap), bit 3 set when the first run is black, and in
//   bits 2..0 the preamble form and the top bits of the packet length pl:
//     short    (0..3): flag pl[1] cc[1] tfm[3] dm[1]  w[1] h[1] hoff[1] voff[1]
//     extended (4..6): flag pl[2] cc[1] tfm[3] dm[2]  w[2] h[2] hoff[2] voff[2]
//     long        (7): flag pl[4] cc[4] tfm[4] dx[4] dy[4] w[4] h[4] hoff[4] voff[4]
//   where pl counts the bytes that follow cc (with the flag's bits 1..0 above it in the short forms)
//   then the raster of the w x h box around the black pixels (hoff = -left column, voff = top
//   row): with dyn_f 14 its pixels row by row, bit 7 first, rows not padded; otherwise its runs
//   across row ends, black and white in turn, each a packed number of nybbles (1..dyn_f: one
//   nybble; up to 208 - 15 dyn_f: two; beyond: zeros, then the digits), a row that repeats
//   flagged by nybble 15 (once) or 14 and a packed count.
// The short form is taken whenever the values fit, then the extended; the form of the raster is
// the smaller one (the packed one on a tie), and dyn_f the largest of those that pack smallest.
#include "pk/gf_character.h"
#include "pk/gf_postamble.h"
#include "pk/pk_output.h"

namespace rastrum::pk {

// The largest box a character may have, in pixels, and the longest run: the 32-bit numbers of
// the PK readers (and of gftopk, which hangs on a run of 2^28 - 2 pixels or more).
inline constexpr std::int64_t kMaxCharacterPixels = 0x7FFFFFFF - 7;
inline constexpr std::int64_t kMaxRunLength = (std::int64_t{1} << 28) - 3;

// Appends the packet of `character`, with the escapement and width of its locator. Consumes the
// character's row list.
void PackCharacter(GfCharacter& character, const GfLocator& locator, PkOutput& output);

}  // namespace rastrum::pk
