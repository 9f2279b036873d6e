#pragma once
// Ligature programs that never end, found as pltotf and tftopl find them (the TFM format's rule):
// f(x, y) is the character the cursor stands on once the pair x y has been worked off, x a
// character or the word boundary. A pair without a ligature (or whose first step is a kern) gives
// y; LIG and /LIG> give the result z; LIG/> and /LIG/>> give y; LIG/ and /LIG/> give f(z, y);
// /LIG gives f(x, z); /LIG/ gives f(f(x, z), y). Only the first step of a pair counts. A program
// loops when working off a pair needs that same pair again; pltotf then clears every ligature of
// the font ("Infinite ligature loop ... All ligatures will be cleared").
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "encoding/ligkern.h"

namespace rastrum {

inline constexpr int kBoundaryLeft = 256;  // the word boundary as a step's left character

struct LoopStep {
    int left = 0;  // 0..255, or kBoundaryLeft
    std::uint8_t right = 0;
    std::uint8_t result = 0;
    LigatureOp op = LigatureOp::Lig;
};

// The steps (indices into `steps`) of one loop, in the order the loop runs through them; empty
// when the program has none.
std::vector<std::size_t> FindLigatureLoop(std::span<const LoopStep> steps);

}  // namespace rastrum
