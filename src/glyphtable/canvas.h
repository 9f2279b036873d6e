#pragma once
// The drawing surface of the glyph tables: the few operations the screen table and the printed
// table draw with. The desktop program implements it once on a QPainter, for the screen picture
// and the printed page alike; tests record the calls and check the geometry exactly.
// Coordinates are pixels from the top-left corner, x to the right, y downwards.
#include <cstdint>
#include <string>

namespace rastrum {

struct Rgb {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;

    bool operator==(const Rgb&) const = default;
};

inline constexpr Rgb kBlack{0, 0, 0};
inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kGrey{128, 128, 128};
inline constexpr Rgb kNavy{0, 0, 128};

struct CanvasFont {
    std::string family;  // drawn in this face itself: no other face stands in for a missing glyph
    std::string style;  // the family's style as fontconfig names it; empty: regular
    int cellHeight = 0;  // ascent + descent, internal leading included, in pixels
    Rgb color = kBlack;

    bool operator==(const CanvasFont&) const = default;
};

class Canvas {
public:
    virtual ~Canvas() = default;

    virtual void Fill(int left, int top, int width, int height, Rgb color) = 0;
    virtual void SetFont(const CanvasFont& font) = 0;
    virtual void SetPen(Rgb color) = 0;
    // `text` with its top-left corner at (x, y), on an opaque white background.
    virtual void DrawText(int x, int y, const std::string& text) = 0;
    // The glyph of `code`, one byte of the current face's own character set, looked up as the
    // rasterizer looks it up (code page 1252, or U+F000 + code in a symbol face), with its
    // top-left corner at (x, y) on an opaque white background. A code without a glyph draws
    // nothing.
    virtual void DrawCode(int x, int y, std::uint8_t code) = 0;
    // A line in the current pen from (x1, y1) to (x2, y2), the first point included and the
    // last excluded.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // What is drawn from here on stays inside the rectangle, until ClearClip; a surface whose
    // calls are only recorded may ignore both.
    virtual void SetClip(int /*left*/, int /*top*/, int /*width*/, int /*height*/) {}
    virtual void ClearClip() {}
};

}  // namespace rastrum
