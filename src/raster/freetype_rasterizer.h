#pragma once
// The font rasterizer on FreeType: a face named by family and style is found through fontconfig
// (FontCatalog), a face named by file is opened directly. Each RenderContext owns its own
// FreeType library instance and face.
#include <memory>

#include "raster/font_catalog.h"
#include "raster/render_context.h"

namespace rastrum {

class FreeTypeRasterizer final : public FontRasterizer {
public:
    // Finds faces in the process's fontconfig configuration, read when a face is first looked up.
    FreeTypeRasterizer();
    explicit FreeTypeRasterizer(std::shared_ptr<const FontCatalog> catalog);

    // The context starts at an em of the font's point size at the vertical resolution. Raises
    // RastrumError "Font not found: FAMILY STYLE" when the catalog has no such face, and the
    // context's errors for a file that cannot be opened or is not a TrueType font.
    std::unique_ptr<RenderContext> Open(const SelectedFont& font, DeviceResolution resolution) override;
    std::unique_ptr<RenderContext> Open(const SelectedFont& font, DeviceResolution resolution,
                                        const GlyphShape& shape) override;

private:
    const FontCatalog& Catalog();

    std::shared_ptr<const FontCatalog> catalog_;
};

}  // namespace rastrum
