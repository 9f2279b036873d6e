/*
 * Turns the text, sizes, resolutions and outline metrics of a job into the names and numbers
 * written to the font files. The functions share no state and can be called in any order; only
 * CellPixelsToEms builds on another of them, CellToEmRatio. Pixel heights and resolutions are
 * worked out in Extended and rounded once, at the end, so that no intermediate rounding adds up.
 */
#include "engine/job_steps.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "common/checked_math.h"
#include "common/error.h"
#include "common/rounding.h"
#include "common/text.h"

namespace rastrum {

namespace {
constexpr std::size_t kBaseNameLength = 8;
}  // namespace

std::string BaseNameFromText(std::string_view fileNameText) {
    // The cut comes before the strip, so directories use up the 8 characters: "fonts/cmr10" is cut
    // to "fonts/cm" and gives "cm", while "myfonts/cmr10" is cut to "myfonts/" and gives an empty
    // name.
    return FileNamePart(CutText(fileNameText, kBaseNameLength));
}

std::string ProposedFileNameText(const SelectedFont& font) {
    return CutText(font.faceName + std::to_string(font.pointSize));
}

std::int16_t MagnificationFromText(std::string_view text) {
    std::int32_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so the end is compared too: "1000x"
    // is refused, as is a leading blank or plus sign.
    if (error != std::errc() || end != text.data() + text.size() || text.empty())
        throw RastrumError("'" + std::string(text) + "' is not a valid integer value");
    return static_cast<std::int16_t>(value);
}

std::int16_t ComputeRenderHeight(std::int16_t pointSize, std::int16_t resolutionY, std::int16_t magnification) {
    // The product of two 16-bit numbers is exact in 32 bits; only the height is stored in 16.
    const std::int32_t product = std::int32_t{pointSize} * resolutionY;
    // 10 pt at 600 dpi and magnification 1000 give 6000 / 72.27 = 83.02, hence 83 pixels.
    const Extended height = static_cast<Extended>(product) * 1.0L / 72.27L * magnification / 1000.0L;
    const std::string size = std::to_string(pointSize) + " pt at " + std::to_string(resolutionY) +
                             " dpi and magnification " + std::to_string(magnification);
    const auto rendered = RoundTo<std::int16_t>(height, "render height of " + size + " in pixels");
    // The test is on the rounded height, the message shows the unrounded one: 1 pt at 20 dpi is
    // 0.277 pixels, which rounds to 0.
    if (rendered < 1) {
        char em[32];
        std::snprintf(em, sizeof em, "%.3Lf", height);
        throw RastrumError(kFontTooSmall, size + " give an em of " + em + " pixels");
    }
    return rendered;
}

double PixelsPerEm(double pointSize, double dpi) { return pointSize * dpi / 72.27; }

std::int16_t ComputeMagnifiedDpi(std::int16_t resolutionY, std::int16_t magnification) {
    return RoundTo<std::int16_t>(resolutionY * 1.0L * magnification / 1000.0L,
                                 "resolution of " + std::to_string(resolutionY) + " dpi at magnification " +
                                     std::to_string(magnification));
}

std::int32_t ComputePixelsPerPoint(std::int16_t resolution) {
    // Every 16-bit resolution passes the check: 32767 x 65536 is 2147418112, just below 2^31.
    const std::int32_t scaled = CheckedMul<std::int32_t>(resolution, 65536, "resolution in dots per inch x 65536");
    return RoundTo<std::int32_t>(static_cast<Extended>(scaled) / 72.27L);
}

float ComputeSlant(const OutlineMetrics& metrics) {
    // A caret without rise is no slope: the face is treated as upright.
    if (metrics.otmItalicAngle == 0 || metrics.otmsCharSlopeRise == 0) return 0.0f;
    // The cast makes this a floating-point division: run 1 over rise 5 gives 0.2, an angle of
    // about 0.197 radians.
    const Extended quotient = static_cast<Extended>(metrics.otmsCharSlopeRun) / metrics.otmsCharSlopeRise;
    return static_cast<float>(std::atan(quotient));
}

std::string CodingSchemeName(std::uint8_t charSet, const Encoding* encoding) {
    // IsTexEncoding has to be false for null, the default argument, since a true answer leads to
    // the dereference.
    if (IsTexEncoding(encoding)) return encoding->name;
    switch (charSet) {
        case 0: return "ANSI";
        case 1: return "DEFAULT";
        case 2: return "SYMBOL";
        case 128: return "SHIFTJIS";
        case 255: return "OEM";
        default: return "UNSPECIFIED";
    }
}

std::int32_t ComputeDesignSize(std::int16_t pointSize) {
    // 2047 points is the largest size that fits; 2048 x 2^20 is already 2^31.
    return CheckedMul<std::int32_t>(pointSize, 1048576, "design size in points x 2^20");
}

long double CellToEmRatio(const OutlineMetrics& metrics) {
    return static_cast<Extended>(metrics.cellUnits) / static_cast<Extended>(metrics.otmEMSquare);
}

long double CellPixelsToEms(std::int32_t pixels, const OutlineMetrics& metrics) {
    // With cellUnits 2400 and otmEMSquare 2000 the ratio is 1.2, so 1000 pixels are 1000 x 1.2 /
    // 2000 = 0.6 em.
    return pixels * CellToEmRatio(metrics) / static_cast<Extended>(metrics.otmEMSquare);
}

}  // namespace rastrum
