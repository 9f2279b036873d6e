#pragma once
// The face's outline metrics as the rasterizer reports them (raster/render_context.h) and the
// conversion keeps them for the job: character set, break character, slope, italic angle, em and
// cell. The names mirror the records the conversion relies on.
#include <cstdint>

namespace rastrum {

struct OutlineMetrics {
    std::uint8_t tmCharSet = 0;  // 0 ANSI (code page 1252), 2 SYMBOL
    std::uint8_t tmBreakChar = 32;
    std::uint16_t otmsCharSlopeRise = 1;
    std::uint16_t otmsCharSlopeRun = 0;
    std::int32_t otmItalicAngle = 0;  // only tested against 0
    std::uint16_t otmEMSquare = 0;  // font units per em
    // The face's cell (usWinAscent + usWinDescent, else hhea ascender - descender) in font
    // units: cell height / em is the ratio by which a positive height sizes the face.
    std::uint32_t cellUnits = 0;
    // OS/2 sxHeight in font units; 0 where the face does not give it.
    std::uint16_t sxHeight = 0;
    // The face is monospaced (raster/face_role.h): no f-ligatures, no extra space after sentences.
    bool fixedPitch = false;
};

}  // namespace rastrum
