#pragma once
// The GF commands (METAFONT's generic font format), named as GF's definition names them: every
// command a reader of any GF file meets. Rastrum's own writer uses only paint_0 .. paint_63, boc,
// eoc, new_row_0 .., xxx1, char_loc, char_loc0, pre, post, post_post and the filler.
#include <cstdint>

namespace rastrum::gf {

inline constexpr std::uint8_t paint_0 = 0;  // paint_0 .. paint_63: d pixels, then switch colour
inline constexpr std::uint8_t paint_63 = 63;
inline constexpr std::uint8_t paint1 = 64;  // paint1 .. paint3: 1..3 bytes of run length
inline constexpr std::uint8_t paint3 = 66;
inline constexpr std::uint8_t boc = 67;
inline constexpr std::uint8_t boc1 = 68;
inline constexpr std::uint8_t eoc = 69;
inline constexpr std::uint8_t skip0 = 70;  // skip0 .. skip3: 0..3 bytes of skipped rows
inline constexpr std::uint8_t skip3 = 73;
inline constexpr std::uint8_t new_row_0 = 74;  // new_row_0 .. new_row_164
inline constexpr std::uint8_t new_row_164 = 238;
inline constexpr std::uint8_t xxx1 = 239;  // xxx1 .. xxx4: 1..4 bytes of special length
inline constexpr std::uint8_t xxx4 = 242;
inline constexpr std::uint8_t yyy = 243;
inline constexpr std::uint8_t no_op = 244;
inline constexpr std::uint8_t char_loc = 245;
inline constexpr std::uint8_t char_loc0 = 246;
inline constexpr std::uint8_t pre = 247;
inline constexpr std::uint8_t post = 248;
inline constexpr std::uint8_t post_post = 249;
inline constexpr std::uint8_t gf_id_byte = 131;
inline constexpr std::uint8_t filler = 223;  // after post_post's id byte, 4 or more

}  // namespace rastrum::gf
