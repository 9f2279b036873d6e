// The two readings of GPOS pair kerning against each other.
//
// The input is 256 bytes, the glyph of each code (modulo the font's 8 glyphs; 0: none), then a
// GPOS table, which goes into the Cell test font; the chained reading (GposReading::Fastest)
// must give the pairs and amounts of the reading in triples (tests/raster/kerning_differential.h).
#include <cstdint>
#include <string>

#include "fuzz_support.h"
#include "raster/kerning_differential.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    const std::string difference = rastrum::testing::GposReadingDifference(AsText(data, size));
    Require(difference.empty(), difference);
    return 0;
}
