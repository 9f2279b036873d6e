#pragma once
// One GF character, from its boc to its eoc, turned into the row list gftopk packs:
//   boc c[4] p[4] min_m[4] max_m[4] min_n[4] max_n[4]      boc1 c[1] del_m[1] max_m[1] del_n[1] max_n[1]
//   then paint, skip, new_row, specials and no_op, then eoc.
// Each row of the list holds the lengths of its runs, white first (0 when the row starts black),
// alternately white and black, its trailing white left out, then kEndOfRow; after the last row,
// kEndOfChar. Runs of length 0 made by paint_0 merge with their neighbours; other runs stand as
// the commands give them.
#include <cstdint>
#include <vector>

#include "pk/gf_input.h"
#include "pk/pk_output.h"

namespace rastrum::pk {

inline constexpr std::int32_t kEndOfRow = -1;
inline constexpr std::int32_t kEndOfChar = -2;

struct GfCharacter {
    std::int32_t code = 0;
    std::int64_t minM = 0, maxM = 0, minN = 0, maxN = 0;  // the boc's box
    std::vector<std::int32_t> rows;                         // the row list
};

// The most entries the row list of one character may hold: what any real glyph needs many times
// over, so that a few bytes of skip commands cannot claim gigabytes.
inline constexpr std::size_t kMaxRowListEntries = std::size_t{1} << 25;

// The widest span max_m - min_m of a boc: gftopk counts the box's columns in 32 bits, and on a
// wider box it crashes or never ends (min_m near -2^31 with max_m at 0 or more).
inline constexpr std::int64_t kMaxBoxColumnSpan = 0x7FFFFFFE;

// Reads the character whose boc or boc1 `command` has just been read, up to and including its
// eoc; the specials inside go to `output`.
GfCharacter ReadGfCharacter(std::uint8_t command, GfInput& input, PkOutput& output);

}  // namespace rastrum::pk
