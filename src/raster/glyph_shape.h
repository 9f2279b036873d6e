#pragma once
// Glyphs reshaped by a GlyphShape (job/font_request.h): the limits of its values, the capital that
// a lowercase character takes in small capitals, the outline transform of each code and the
// kerning amounts that follow it. The rasterizer applies them through FreeType's transform, so
// that bitmaps, boxes, advances and the metrics pass all see the same outlines.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "raster/kerning.h"
#include "raster/render_context.h"

namespace rastrum {

inline constexpr double kMaxSlant = 2.0;  // a shear of at most 2 widths per height, either way
inline constexpr double kMinExtend = 0.1;
inline constexpr double kMaxExtend = 10.0;
// The slant of a slanted shape made from an upright face: 1/6, as TeX's own slanted fonts have.
inline constexpr double kUsualSlant = 1.0 / 6.0;

// Nothing when the values are in range, else what is wrong with them, for the user.
std::optional<std::string> GlyphShapeProblem(const GlyphShape& shape);

// The uppercase letter of a lowercase one (Unicode's simple case mapping); nothing for a character
// that has none or is no lowercase letter.
std::optional<char32_t> CapitalOf(char32_t character);

// The SLANT of the reshaped face, whose own slant is `faceSlant`: its strokes x = faceSlant * y
// become x = (extend * faceSlant + slant) * y.
double ShapedSlant(double faceSlant, const GlyphShape& shape);

// Which codes show a reduced capital, and by how much it is reduced.
struct SmallCapitals {
    std::array<bool, 256> reduced{};
    double scale = 1.0;  // x-height / cap height
};

// A 2 x 2 matrix in FreeType's 16.16 form: x' = xx x + xy y, y' = yx x + yy y.
struct ShapeMatrix {
    long xx = 0x10000, xy = 0, yx = 0, yy = 0x10000;
};

// The transform of one code's outline; `aspect` is the horizontal over the vertical pixel size of
// the grid the outline lies on (1 for a square em), so that the shear is `slant` on the page.
ShapeMatrix ShapeMatrixOf(const GlyphShape& shape, const SmallCapitals& capitals, std::uint8_t code, double aspect);

// Kerning amounts in font units as the reshaped glyphs have them: widened by `extend`, and reduced
// with a small capital on either side.
void ShapeKerningPairs(std::vector<UnitKerningPair>& pairs, const GlyphShape& shape, const SmallCapitals& capitals);

}  // namespace rastrum
