#pragma once
// GF specials, which gftopk carries into the PK file where they stand before, between or inside
// the characters (never those of the postamble):
//   xxx1..xxx4 k[1..4] x[k]  ->  pk_xxx1..pk_xxx4 k x        yyy y[4]  ->  pk_yyy y
// and no_op, which is dropped.
#include <cstdint>
#include <span>

#include "pk/gf_input.h"
#include "gf/gf_opcodes.h"
#include "pk/pk_opcodes.h"
#include "pk/pk_output.h"

namespace rastrum::pk {

inline bool IsGfSpecial(std::uint8_t command) { return command >= gf::xxx1 && command <= gf::no_op; }

// Reads the text of the xxx1..xxx4 special that `command` (just read) opens.
std::span<const std::uint8_t> ReadGfSpecialText(std::uint8_t command, GfInput& input);

// Reads the special or no_op that `command` (just read) opens; copies it to `output` unless null.
void CopyGfSpecial(std::uint8_t command, GfInput& input, PkOutput* output);

}  // namespace rastrum::pk
