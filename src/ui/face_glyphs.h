#pragma once
// The glyph of each code of a face, looked up as the rasterizer looks it up: a face with a
// Microsoft Symbol character map (platform 3, encoding 0) maps code c to U+F000 + c in that map;
// any other face decodes the code as Windows code page 1252 and looks it up in its Unicode map.
// With the face's cell (usWinAscent + usWinDescent, else hhea ascender - descender), which a
// height in cell pixels is sized by.
#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace rastrum::ui {

struct FaceGlyphs {
    std::array<std::uint32_t, 256> glyphOfCode{};  // 0: the code has no glyph
    int unitsPerEm = 0;
    int cellUnits = 0;  // ascent + descent in font units
    int ascentUnits = 0;
};

// Nothing when the file cannot be read as a scalable face.
std::optional<FaceGlyphs> ReadFaceGlyphs(const std::string& file, int faceIndex);

}  // namespace rastrum::ui
