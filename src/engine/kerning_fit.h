#pragma once
// The lig/kern program cut to what a TFM file holds.
//
// A TFM file is at most 32767 words long (its length lf is a 15-bit number): 6 words of lengths,
// the header (18 words with a family and a coding scheme), one char_info word per code from the
// smallest to the largest, the width, height, depth and italic correction tables (at most 256,
// 16, 16 and 64 words), the lig/kern steps, one word per distinct kern amount, the extensible
// recipes (none here) and the font parameters (7). pltotf adds a step for each label it cannot
// address directly, and keeps at most 32509 steps (max_lig_steps 32510) and 5000 distinct kern
// amounts (max_kerns). Counting the tables at their largest, the steps with one per label, and
// the amounts as they are written (six decimals), a program within these limits compiles.
#include <cstddef>
#include <vector>

#include "job/pl_font.h"

namespace rastrum {

inline constexpr std::size_t kTfmWordsForKerning = 32767 - (6 + 18 + 256 + 256 + 16 + 16 + 64 + 7);
inline constexpr std::size_t kTfmLigKernSteps = 32509;
inline constexpr std::size_t kTfmKernAmounts = 5000;

// Keeps every ligature and, beside them, the kerns of the largest amounts (by magnitude; of equal
// ones those first in the program) that fit, in their order, and drops the groups left empty.
// Ligature steps and their labels count like those of kerns, and so do `boundarySteps`, the steps
// and label of the word boundary's own program, which stay too. Returns how many kerns stay.
std::size_t FitKerningProgramToTfm(std::vector<PlKernGroup>& program, std::size_t boundarySteps = 0);

}  // namespace rastrum
