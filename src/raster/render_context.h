#pragma once
// The font rasterizer as the conversion sees it: one face at one height on one output device.
// Codes are bytes 0..255, the slots of the font's encoding (by default the face's own character
// set). Values and widths mirror the records the conversion relies on (black box, origin,
// advance; ABC widths; kerning pairs).
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "common/error.h"
#include "job/font_request.h"
#include "job/outline_metrics.h"

namespace rastrum {

// Raised by a rasterizer operation that fails; inside the bitmap pass's glyph fetch it is trapped
// per glyph, anywhere else it ends the conversion like any other RastrumError.
class RasterError : public RastrumError {
public:
    explicit RasterError(const std::string& text, std::string detail = {})
        : RastrumError(text, std::move(detail), ErrorKind::Rasterizer) {}
};

struct GlyphMetrics {
    std::uint16_t gmBlackBoxX = 0;  // box width in pixels
    std::uint16_t gmBlackBoxY = 0;  // box height in pixels
    std::int16_t gmptGlyphOriginX = 0;  // box left edge from the pen position
    std::int16_t gmptGlyphOriginY = 0;  // box top above the baseline, y upward
    std::int16_t gmCellIncX = 0;  // advance in whole pixels
    std::int16_t gmCellIncY = 0;
};

struct AbcWidths {
    std::int16_t abcA = 0;
    std::uint16_t abcB = 0;
    std::int16_t abcC = 0;
};

struct KerningPair {
    std::uint16_t wFirst = 0;
    std::uint16_t wSecond = 0;
    std::int16_t iKernAmount = 0;  // pixels at the current height

    bool operator==(const KerningPair&) const = default;
};

// A glyph bitmap: 1 bit per pixel, 1 = black, top row first, the leftmost pixel in bit 7, every
// row padded to a multiple of 4 bytes.
//
// kGlyphBitmapCapacity is what a glyph buffer holds from the start, enough for a glyph of some
// 250 pixels square; it grows for larger glyphs up to kGlyphBitmapBound, the largest bitmap the
// conversion accepts. The bound holds a glyph one and a half em square at an em of 7,700 pixels
// (72 pt at 7,700 dpi), beyond any size TeX asks for (72 pt at 2,400 dpi and magnification 2488
// is an em of 5,950 pixels), and keeps a hostile face from asking for gigabytes.
inline constexpr std::size_t kGlyphBitmapCapacity = 8196;
inline constexpr std::size_t kGlyphBitmapBound = std::size_t{16} << 20;

class RenderContext {
public:
    virtual ~RenderContext() = default;

    // Negative: an em of -height pixels vertically (horizontally scaled by the device's
    // resolution ratio), for the bitmaps, hinted. Positive: a cell (ascent plus descent) of
    // height pixels with a square em whatever the device, for the metrics, which measure the
    // design itself: unhinted.
    virtual void SetHeight(int height) = 0;

    virtual OutlineMetrics GetOutlineMetrics() = 0;

    // Size query: the bitmap's byte count (0 for an empty glyph, negative on failure) and the
    // glyph's metrics, without rasterizing.
    virtual std::int32_t QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) = 0;

    // Fetch: fills `bitmap` (at least the byte count of the size query) with the glyph's bitmap.
    virtual void FetchGlyph(std::uint8_t code, std::span<std::uint8_t> bitmap) = 0;

    virtual AbcWidths GetCharAbcWidths(std::uint8_t code) = 0;

    // The face's kerning pairs at the current height, ascending by (first, second).
    virtual std::size_t CountKerningPairs() = 0;
    virtual void GetKerningPairs(std::span<KerningPair> pairs) = 0;

    // How many of the face's nonzero pairs at the current height the two calls above leave out:
    // a face with more pairs than the rasterizer keeps loses those of the smallest amounts.
    virtual std::size_t CountDroppedKerningPairs() = 0;

    // Another context on the same face at the same height, that another thread may use while
    // this one is in use: its glyphs are this context's glyphs, bit for bit. Nothing when the
    // rasterizer cannot give one (the caller then stays on one thread). Once one twin is open,
    // further ones may be opened on other threads while this context is in use.
    virtual std::unique_ptr<RenderContext> OpenTwin() { return nullptr; }
    // The advance in pixels of the face's break character (code `breakCode`, tmBreakChar), which
    // sets the word space. An encoding without that character in a slot still has the face's.
    virtual std::int16_t BreakCharAdvance(std::uint8_t breakCode) {
        GlyphMetrics metrics;
        QueryGlyph(breakCode, metrics);
        return metrics.gmCellIncX;
    }

    // The slots whose glyph the font's encoding names and the face lacks, ascending.
    virtual std::vector<std::uint8_t> EmptySlots() { return {}; }
};

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // Opens the face at the device's resolution; raises RastrumError when it cannot be found or
    // opened.
    virtual std::unique_ptr<RenderContext> Open(const SelectedFont& font, DeviceResolution resolution) = 0;
    // The same with the glyphs reshaped; a rasterizer that cannot reshape refuses any shape but the
    // plain one.
    virtual std::unique_ptr<RenderContext> Open(const SelectedFont& font, DeviceResolution resolution,
                                                const GlyphShape& shape) {
        if (!shape.IsPlain()) throw RastrumError("This rasterizer cannot reshape glyphs");
        return Open(font, resolution);
    }
};

}  // namespace rastrum
