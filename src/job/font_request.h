#pragma once
// What a conversion asks the rasterizer for: the face the user chose, the output device's
// resolution, and how the glyphs are reshaped. The rasterizer (raster/render_context.h) opens a
// face from them; the front ends, the glyph tables and the TEXMF installer fill them in.
#include <cstdint>
#include <memory>
#include <string>

#include "encoding/encoding.h"

namespace rastrum {

// How a conversion reshapes the face's glyphs, outlines and metrics alike: each outline's x becomes
// extend * x + slant * y (a shear of `slant`, a widening by `extend`), and with small capitals a
// lowercase code gets its capital at the face's x-height-to-cap-height ratio (raster/glyph_shape.h).
// The default leaves the face as it is.
struct GlyphShape {
    double slant = 0.0;
    double extend = 1.0;
    bool smallCaps = false;

    bool IsPlain() const { return slant == 0.0 && extend == 1.0 && !smallCaps; }
    bool operator==(const GlyphShape&) const = default;
};

// The face the user chose.
struct SelectedFont {
    std::string faceName;  // family name; "System" means that none has been chosen
    std::string style;  // empty: the family's regular style
    int pointSize = 10;
    std::string file;  // when set, the face is this file's face `faceIndex`, found without fontconfig
    int faceIndex = 0;
    // The glyphs of the font's slots; nullptr: code page 1252, the face's own character set.
    std::shared_ptr<const Encoding> encoding = nullptr;
};

inline constexpr const char* kNoFontFaceName = "System";

struct DeviceResolution {
    std::int16_t x = 0;  // dots per inch
    std::int16_t y = 0;
};

}  // namespace rastrum
