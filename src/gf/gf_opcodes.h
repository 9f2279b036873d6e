#pragma once
// The GF commands Rastrum writes (METAFONT's generic font format). No other opcode ever stands
// in its output.
#include <cstdint>

namespace rastrum::gf {

inline constexpr std::uint8_t paint_0 = 0;  // paint_0 .. paint_63: d pixels, then switch colour
inline constexpr std::uint8_t paint_63 = 63;
inline constexpr std::uint8_t boc = 67;
inline constexpr std::uint8_t eoc = 69;
inline constexpr std::uint8_t new_row_0 = 74;
inline constexpr std::uint8_t filler = 223;
inline constexpr std::uint8_t xxx1 = 239;
inline constexpr std::uint8_t char_loc = 245;
inline constexpr std::uint8_t char_loc0 = 246;
inline constexpr std::uint8_t pre = 247;
inline constexpr std::uint8_t post = 248;
inline constexpr std::uint8_t post_post = 249;
inline constexpr std::uint8_t gf_id_byte = 131;

}  // namespace rastrum::gf
