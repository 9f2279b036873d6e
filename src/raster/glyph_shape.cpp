/*
 * Computes what a slant, an extension and small capitals do to a font: a 16.16 matrix for the
 * outlines and scaled amounts for the kerning, both driven by the same reduction flags per code.
 * It also checks the limits of a shape and finds the capital of a lowercase letter.
 */
#include "raster/glyph_shape.h"

#include <locale.h>
#include <wctype.h>

#include <cmath>
#include <sstream>

namespace rastrum {

namespace {

long Fixed(double value) { return std::lround(value * 65536.0); }

// The C library's Unicode character classes, whatever the user's locale: C.UTF-8 is always there.
locale_t UnicodeCharacterClasses() {
    static const locale_t classes = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(nullptr));
    return classes;
}

std::string Number(double value) {
    std::ostringstream text;
    text << value;
    return text.str();
}

}  // namespace

std::optional<std::string> GlyphShapeProblem(const GlyphShape& shape) {
    // Both range tests are negated so that NaN, for which comparisons are false, is reported too.
    if (!(std::abs(shape.slant) <= kMaxSlant))
        return "The slant " + Number(shape.slant) + " is out of range (" + Number(-kMaxSlant) + " to " +
               Number(kMaxSlant) + ")";
    if (!(shape.extend >= kMinExtend && shape.extend <= kMaxExtend))
        return "The extension " + Number(shape.extend) + " is out of range (" + Number(kMinExtend) + " to " +
               Number(kMaxExtend) + ")";
    return std::nullopt;
}

std::optional<char32_t> CapitalOf(char32_t character) {
    const locale_t classes = UnicodeCharacterClasses();
    if (classes == static_cast<locale_t>(nullptr)) return std::nullopt;
    const auto code = static_cast<wint_t>(character);
    if (!iswlower_l(code, classes)) return std::nullopt;
    const wint_t capital = towupper_l(code, classes);
    // A lowercase letter without a single-character capital comes back unchanged and gives
    // nothing.
    if (capital == code) return std::nullopt;
    return static_cast<char32_t>(capital);
}

double ShapedSlant(double faceSlant, const GlyphShape& shape) { return shape.extend * faceSlant + shape.slant; }

ShapeMatrix ShapeMatrixOf(const GlyphShape& shape, const SmallCapitals& capitals, std::uint8_t code, double aspect) {
    const double scale = capitals.reduced[code] ? capitals.scale : 1.0;
    ShapeMatrix matrix;
    matrix.xx = Fixed(shape.extend * scale);
    // The slant is not multiplied by the extension: 0.25 at an aspect of 2 gives 0.5, stored as
    // 32768.
    matrix.xy = Fixed(shape.slant * scale * aspect);
    matrix.yy = Fixed(scale);
    return matrix;
}

void ShapeKerningPairs(std::vector<UnitKerningPair>& pairs, const GlyphShape& shape, const SmallCapitals& capitals) {
    for (UnitKerningPair& pair : pairs) {
        // One reduced code is enough to shrink a pair: with an extension of 1 and a scale of 0.75,
        // -100 becomes -75. Pairs that round to 0 are erased below.
        const bool reduced = capitals.reduced[pair.first] || capitals.reduced[pair.second];
        const double factor = shape.extend * (reduced ? capitals.scale : 1.0);
        pair.amount = static_cast<std::int32_t>(std::lround(pair.amount * factor));
    }
    std::erase_if(pairs, [](const UnitKerningPair& pair) { return pair.amount == 0; });
}

}  // namespace rastrum
