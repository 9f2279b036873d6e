#pragma once
// The arithmetic of a conversion job: pure functions from the user's choices to the values that
// describe the font, each with the widths and rounding the font files depend on.
#include <cstdint>
#include <string>
#include <string_view>

#include "job/job_parameters.h"
#include "raster/render_context.h"

namespace rastrum {

// The first 8 characters of the file-name field, less everything up to and including the last
// "/" among them. Empty means the name is unusable.
std::string BaseNameFromText(std::string_view fileNameText);

// The proposal the Font command makes for the file-name field: face name and size, no blank.
std::string ProposedFileNameText(const SelectedFont& font);

// The integer value of the magnification text, in 16 bits; raises RastrumError when the text
// is not an integer.
std::int16_t MagnificationFromText(std::string_view text);

// Text of the error raised when the em of the bitmaps rounds to less than one pixel.
inline constexpr const char* kFontTooSmall = "The font is less than one pixel high at this resolution and magnification";

// Em height of the bitmaps: PointSize x ResolutionY / 72.27 x mag / 1000, rounded; a height
// beyond 16 bits is an integer overflow, one below 1 pixel the error kFontTooSmall.
std::int16_t ComputeRenderHeight(std::int16_t pointSize, std::int16_t resolutionY, std::int16_t magnification);

// The em of a font of `pointSize` points at `dpi` dots per inch, in pixels, unrounded:
// pointSize x dpi / 72.27.
double PixelsPerEm(double pointSize, double dpi);

// ResolutionY x mag / 1000, rounded; a value beyond 16 bits is an integer overflow.
std::int16_t ComputeMagnifiedDpi(std::int16_t resolutionY, std::int16_t magnification);

// Resolution in pixels per point, 16.16 fixed point: resolution x 65536 (checked) / 72.27.
std::int32_t ComputePixelsPerPoint(std::int16_t resolution);

// Arc tangent of the caret slope run / rise for an italic face, else 0.
float ComputeSlant(const OutlineMetrics& metrics);

// The encoding's name under an encoding of its own, else the name of the face's character set.
std::string CodingSchemeName(std::uint8_t charSet, const Encoding* encoding = nullptr);

// PointSize x 2^20, checked in 32 bits.
std::int32_t ComputeDesignSize(std::int16_t pointSize);

// The face's cell height in ems, by which a cell-height rendering's pixels become ems.
long double CellToEmRatio(const OutlineMetrics& metrics);

// A length in pixels of a cell-height rendering at a cell of otmEMSquare pixels (the metrics
// pass), in ems: that cell holds an em of otmEMSquare / CellToEmRatio pixels.
long double CellPixelsToEms(std::int32_t pixels, const OutlineMetrics& metrics);

}  // namespace rastrum
