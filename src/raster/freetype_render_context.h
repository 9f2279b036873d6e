#pragma once
// A RenderContext on one FreeType face at one size, for one device resolution.
//
// Codes find their glyphs under the font's encoding as face_codes.h says: by default code page
// 1252 (or, in a symbol face, U+F000 + code); under another encoding by glyph name. A code
// without a glyph is an empty glyph.
// Glyphs are loaded from their outlines: at an em height (the bitmaps) hinted for monochrome
// output by the face's own TrueType instructions, never the auto-hinter; at a cell height (the
// metrics, with a square em whatever the device) unhinted. The size query reads the box FreeType
// presets when it loads a glyph, which is the box its monochrome renderer then fills, so no
// rasterization is needed for boxes alone.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "encoding/encoding.h"
#include "raster/face_codes.h"
#include "raster/freetype_face.h"
#include "raster/glyph_shape.h"
#include "raster/kerning.h"
#include "raster/render_context.h"

namespace rastrum {

class FreeTypeRenderContext final : public RenderContext {
public:
    // Opens face `faceIndex` of `file` at an em of `emPixels` pixels, its codes under `encoding`
    // (nullptr: code page 1252), its glyphs reshaped by `shape`; raises RastrumError when the file
    // holds no face the one rule of freetype_face.h accepts, or when small capitals are asked of a
    // face without the heights of 'x' and 'H'.
    FreeTypeRenderContext(const std::string& file, int faceIndex, DeviceResolution resolution, int emPixels,
                          std::shared_ptr<const Encoding> encoding = nullptr, const GlyphShape& shape = {});

    void SetHeight(int height) override;
    OutlineMetrics GetOutlineMetrics() override;
    std::int32_t QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) override;
    void FetchGlyph(std::uint8_t code, std::span<std::uint8_t> bitmap) override;
    AbcWidths GetCharAbcWidths(std::uint8_t code) override;
    std::size_t CountKerningPairs() override;
    void GetKerningPairs(std::span<KerningPair> pairs) override;
    std::size_t CountDroppedKerningPairs() override;
    // A context over one copy of the face's file in memory, which every twin shares, with a
    // FreeType library and face of its own.
    std::unique_ptr<RenderContext> OpenTwin() override;
    std::int16_t BreakCharAdvance(std::uint8_t breakCode) override;
    std::vector<std::uint8_t> EmptySlots() override;

private:
    using FileBytes = std::shared_ptr<const std::vector<FT_Byte>>;
    // The twin of `origin` over `bytes`, the face's file in memory.
    FreeTypeRenderContext(const FreeTypeRenderContext& origin, FileBytes bytes);

    // The glyph last loaded into the face's slot, at the current height. A slot built from a
    // sequence holds the box of all its glyphs and the pen position of each.
    struct LoadedGlyph {
        std::uint8_t code = 0;
        GlyphMetrics metrics;
        std::int32_t byteCount = 0;
        bool rendered = false;
        std::vector<long long> pens;
    };

    FT_Face Face() const { return face_->Get(); }
    void SelectCharacterMap();
    void ReadOutlineMetrics();
    bool UnderCodePage() const;
    void UseSmallCapitals();
    void SetShapeTransform(std::uint8_t code);
    LoadedGlyph& Load(std::uint8_t code);
    LoadedGlyph& LoadSequence(std::uint8_t code);
    void FetchSequence(const LoadedGlyph& glyph, std::span<std::uint8_t> bitmap);
    void ReadSequenceKerns();
    KerningSource SourceOfKerning() const;
    std::vector<UnitKerningPair> ReadUnitKerningPairs();
    void Render(LoadedGlyph& glyph);
    const ScaledKerningPairs& PixelKerningPairs();
    [[noreturn]] void FailGlyph(std::uint8_t code, const char* what, FT_Error error) const;

    std::string file_;
    int faceIndex_ = 0;
    DeviceResolution resolution_;
    FileBytes fileBytes_;  // read at the first twin
    std::shared_ptr<const Encoding> encoding_;
    std::uint32_t breakGlyph_ = 0;  // under an encoding: the break character's glyph
    std::optional<TrueTypeFace> face_;
    CodeGlyphs glyphs_{};
    std::array<std::vector<std::uint32_t>, 256> sequences_{};  // the glyphs of slots built from sequences
    // Per slot built from a sequence: the kern in font units after each of its glyphs but the last.
    std::array<std::vector<std::int32_t>, 256> sequenceKerns_{};
    GlyphShape shape_;
    SmallCapitals smallCapitals_;
    OutlineMetrics outlineMetrics_;
    int height_ = 0;
    std::int32_t loadFlags_ = 0;
    std::optional<LoadedGlyph> loaded_;
    std::optional<std::vector<UnitKerningPair>> unitKerningPairs_;
    std::optional<ScaledKerningPairs> pixelKerningPairs_;
};

}  // namespace rastrum
