/*
 * Turns a selected font into a render context. A font that names a file is opened directly at its
 * face index; another one is first looked up by family and style in the font catalog, which is
 * built at the first such lookup unless one was handed in, and then kept.
 */
#include "raster/freetype_rasterizer.h"

#include <algorithm>

#include "common/rounding.h"
#include "raster/freetype_render_context.h"

namespace rastrum {
namespace {

constexpr long double kPointsPerInch = 72;

// A 10 point font at 600 dpi gives 10 * 600 / 72 = 83.33, so 83 pixels. Clamping comes before the
// cast, which could not hold a huge value.
int InitialEmPixels(const SelectedFont& font, DeviceResolution resolution) {
    const long double pixels = RoundHalfEven(font.pointSize * static_cast<long double>(resolution.y) / kPointsPerInch);
    return static_cast<int>(std::clamp<long double>(pixels, 1, 32767));
}

std::string FontName(const SelectedFont& font) {
    return font.style.empty() ? font.faceName : font.faceName + " " + font.style;
}

}  // namespace

FreeTypeRasterizer::FreeTypeRasterizer() = default;

FreeTypeRasterizer::FreeTypeRasterizer(std::shared_ptr<const FontCatalog> catalog) : catalog_(std::move(catalog)) {}

const FontCatalog& FreeTypeRasterizer::Catalog() {
    if (!catalog_) catalog_ = std::make_shared<const FontCatalog>();
    return *catalog_;
}

std::unique_ptr<RenderContext> FreeTypeRasterizer::Open(const SelectedFont& font, DeviceResolution resolution) {
    const int emPixels = InitialEmPixels(font, resolution);
    if (!font.file.empty())
        return std::make_unique<FreeTypeRenderContext>(font.file, font.faceIndex, resolution, emPixels, font.encoding);
    const std::optional<FaceLocation> face = Catalog().FindFace(font.faceName, font.style);
    if (!face) throw RastrumError("Font not found: " + FontName(font));
    return std::make_unique<FreeTypeRenderContext>(face->file, face->index, resolution, emPixels, font.encoding);
}

}  // namespace rastrum
