#pragma once
// Differential checks of the kerning readers on arbitrary bytes, shared by the fuzz targets and
// the tests that run again what the fuzzers found.
//
// An input is 256 bytes, the glyph of each code (0: no glyph; inputs shorter than that give the
// missing codes no glyph), followed by the bytes of one table, which is put into a test font:
// - KernTableDifference: the 'kern' table, into the Box font. The pairs the reader gives must be
//   those FreeType gives pair by pair (FT_Get_Kerning).
// - GposReadingDifference: the GPOS table, into the Cell font (whose 8 glyphs the code bytes
//   name modulo 8). The chained reading must give what the reading in triples gives.
// Each returns what differs, or an empty text when nothing does.
#include <string>
#include <string_view>

namespace rastrum::testing {

std::string KernTableDifference(std::string_view input);
std::string GposReadingDifference(std::string_view input);

}  // namespace rastrum::testing
