// The 'kern' table reader against FreeType's own kerning.
//
// The input is 256 bytes, the glyph of each code (0: none), then a 'kern' table, which goes into
// the Box test font; the pairs of codes the reader gives must be exactly those FreeType gives
// pair by pair (FT_Get_Kerning, unscaled), with the same amounts (tests/raster/kerning_differential.h).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "raster/kerning_differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    const std::string difference = rastrum::testing::KernTableDifference(AsText(data, size));
    Require(difference.empty(), difference);
    return 0;
}
