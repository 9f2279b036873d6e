#pragma once
// The PK commands (the packed font format of the TeX DVI drivers) that stand outside the
// character packets. The GF commands the PK writer reads are GF's own (gf/gf_opcodes.h).
#include <cstdint>

namespace rastrum::pk {

inline constexpr std::uint8_t pk_xxx1 = 240;  // pk_xxx1 .. pk_xxx4: a special of 1..4 length bytes
inline constexpr std::uint8_t pk_yyy = 244;
inline constexpr std::uint8_t pk_post = 245;
inline constexpr std::uint8_t pk_no_op = 246;
inline constexpr std::uint8_t pk_pre = 247;
inline constexpr std::uint8_t pk_id = 89;

}  // namespace rastrum::pk
