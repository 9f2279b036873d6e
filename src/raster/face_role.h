#pragma once
// Which of a document's three faces a face suits: typewriter when it is monospaced (below), else
// sans-serif or roman by the OS/2 table's PANOSE digits (Latin text with one of PANOSE's sans
// serif styles, 11 normal, 12 obtuse, 13 perpendicular, 14 flared, 15 rounded) or its IBM family
// class (8, sans serif).
#include <string>

struct FT_FaceRec_;

namespace rastrum {

enum class FaceRole { Roman, SansSerif, Typewriter };

// A monospaced face: its 'post' table says it is of fixed pitch, or all its glyphs that advance
// at all advance by one amount.
bool IsMonospaced(FT_FaceRec_* face);

// Raises RastrumError when face `faceIndex` of `file` is no face the rasterizer opens
// (freetype_face.h).
FaceRole RoleOfFace(const std::string& file, int faceIndex, bool monospace);

}  // namespace rastrum
