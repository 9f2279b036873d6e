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

// A collection may claim any number of faces, and each costs a look: a search by style looks at
// no more than this many, far more than any real collection holds.
inline constexpr int kMaxFacesSearched = 1000;

struct FaceFileSearch {
    std::optional<FaceEntry> face;  // the first face found
    int faceCount = 0;  // the faces the file holds; 0 when it is no font
    bool Capped() const { return faceCount > kMaxFacesSearched; }
};

// The first TrueType face of `file` that has the style `style` among its style names (compared
// without case), looking at its first kMaxFacesSearched faces.
FaceFileSearch FindFaceOfStyle(const std::string& file, const std::string& style);

}  // namespace rastrum
