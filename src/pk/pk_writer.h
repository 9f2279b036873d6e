#pragma once
// Writes the PK file that gftopk makes from a GF file, byte for byte. Layout, front to back
// (numbers big-endian, signed in two's complement):
//   pk_pre 247, pk_id 89, k, the GF preamble's comment without its leading blanks (k bytes),
//   ds[4], cs[4], hppp[4], vppp[4]                              from the GF postamble
//   per GF character, in file order: its packet (pk/pk_character.h), each GF special before,
//   between or inside the characters where it stood (pk_xxx1..4 240..243, pk_yyy 244)
//   pk_post 245, pk_no_op 246 up to a multiple of 4 bytes
// A character's escapement and width come from its locator in the GF postamble.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rastrum {

// The PK file of the GF file `gf`; a malformed GF file is a RastrumError "Bad GF file: ...".
std::vector<std::uint8_t> PackGfFile(std::span<const std::uint8_t> gf);

// Reads the GF file at `gfPath` and writes its PK file at `pkPath` through a temporary file that
// replaces `pkPath` only when complete.
void WritePkFile(const std::string& gfPath, const std::string& pkPath);

}  // namespace rastrum
