#pragma once
// Which of a document's three faces a face suits: typewriter when its glyphs share one advance,
// else sans-serif or roman by the OS/2 table's PANOSE digits (Latin text with a sans serif style,
// 11 to 13) or its IBM family class (8, sans serif).
#include <string>

namespace rastrum {

enum class FaceRole { Roman, SansSerif, Typewriter };

// Raises RastrumError when face `faceIndex` of `file` cannot be opened.
FaceRole RoleOfFace(const std::string& file, int faceIndex, bool monospace);

}  // namespace rastrum
