#pragma once
// The PK commands (the packed font format of the TeX DVI drivers) that stand outside the
// character packets, and the commands of the GF file the PK writer reads.
#include <cstdint>

#include "gf/gf_opcodes.h"

namespace rastrum::pk {

inline constexpr std::uint8_t pk_xxx1 = 240;  // pk_xxx1 .. pk_xxx4: a special of 1..4 length bytes
inline constexpr std::uint8_t pk_yyy = 244;
inline constexpr std::uint8_t pk_post = 245;
inline constexpr std::uint8_t pk_no_op = 246;
inline constexpr std::uint8_t pk_pre = 247;
inline constexpr std::uint8_t pk_id = 89;

// Every GF command, as a reader of any GF file meets them: those the GF writer uses are its own,
// the rest only come from other writers.
namespace gf_command {
using gf::boc;
using gf::char_loc;
using gf::char_loc0;
using gf::eoc;
using gf::filler;
using gf::gf_id_byte;
using gf::new_row_0;
using gf::paint_0;  // paint_0 .. paint_63
using gf::post;
using gf::post_post;
using gf::pre;
using gf::xxx1;     // xxx1 .. xxx4: 1..4 bytes of special length
inline constexpr std::uint8_t paint1 = 64;   // paint1 .. paint3: 1..3 bytes of run length
inline constexpr std::uint8_t paint3 = 66;
inline constexpr std::uint8_t boc1 = 68;
inline constexpr std::uint8_t skip0 = 70;    // skip0 .. skip3: 0..3 bytes of skipped rows
inline constexpr std::uint8_t skip3 = 73;
inline constexpr std::uint8_t new_row_164 = 238;  // new_row_0 .. new_row_164
inline constexpr std::uint8_t xxx4 = 242;
inline constexpr std::uint8_t yyy = 243;
inline constexpr std::uint8_t no_op = 244;
}  // namespace gf_command

}  // namespace rastrum::pk
