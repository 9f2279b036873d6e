#pragma once
// Run-length coding of one glyph bitmap into GF paint commands: paint_0..paint_63 and new_row_0.
#include <cstdint>
#include <span>
#include <vector>

namespace rastrum {

// The paint_d and new_row_0 bytes of one character, between its boc and eoc.
using PaintCommands = std::vector<std::uint8_t>;

// The bitmap as the rasterizer delivers it: `bytes` holds the reported byte count; rows top
// first, each RowStride = byte count / height bytes long; bit 7 of a row's first byte is its
// leftmost pixel.
struct GlyphBitmapView {
    std::span<const std::uint8_t> bytes;
    std::uint16_t width = 0;  // gmBlackBoxX
    std::uint16_t height = 0;  // gmBlackBoxY
};

// 1 for black, 0 for white; y = 0 is the top row.
int GlyphPixel(const GlyphBitmapView& bitmap, std::uint32_t x, std::uint32_t y);

// Replaces the content of `commands` with the coding of `bitmap`. Reserves kPaintCommandsCapacity
// first (nothing to do once the buffer has it), so a reused buffer allocates only for a glyph
// whose coding may need more; it then grows with the coding, up to some 8 bytes a bitmap byte
// for the largest bitmap the conversion accepts. Raises RastrumError when the rows are too short
// for the width.
void EncodeGlyphRows(const GlyphBitmapView& bitmap, PaintCommands& commands);

// Enough for the worst case of a bitmap of 8196 bytes (alternating pixels), the size a glyph
// buffer holds from the start.
inline constexpr std::size_t kPaintCommandsCapacity = 70000;

}  // namespace rastrum
