#pragma once
// The faces every reader of a face takes or refuses by the rasterizer's one rule: a small
// TrueType face, which it takes; a face with CFF outlines; and a TrueType file whose last table
// is cut short, which FreeType alone opens. Each refusal is given in the rasterizer's own words.
#include <optional>
#include <string>
#include <vector>

#include "support/temp_dir.h"

namespace rastrum::testing {

struct FaceAcceptance {
    std::string file;
    std::string error;  // empty: accepted
};

struct FaceAcceptanceTable {
    std::string cutFile;  // the TrueType file cut short
    std::vector<FaceAcceptance> cases;
};

// The table, with the cut file written in `dir`; nothing when no face with CFF outlines is
// installed (FaceAcceptanceMissing says why).
std::optional<FaceAcceptanceTable> FaceAcceptanceCases(const TempDir& dir);
std::string FaceAcceptanceMissing();

}  // namespace rastrum::testing
