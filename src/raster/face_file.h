#pragma once
// What fontconfig says of a font file named directly (on the command line): its family and style
// as the font chooser would show them.
#include <optional>
#include <string>

#include "raster/font_catalog.h"

namespace rastrum {

// The face `index` of `file` when it is a TrueType face; nothing for a missing file, a file that
// is no font, or a face of another format.
std::optional<FaceEntry> DescribeFaceFile(const std::string& file, int index);

}  // namespace rastrum
