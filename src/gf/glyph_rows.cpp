#include "gf/glyph_rows.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/error.h"
#include "gf/gf_opcodes.h"

namespace rastrum {

namespace {

// Bytes per bitmap row: taken from the reported byte count, never computed from the width.
std::uint32_t RowStride(const GlyphBitmapView& bitmap) {
    return static_cast<std::uint32_t>(bitmap.bytes.size() / bitmap.height);
}

int PixelOfRow(const std::uint8_t* row, std::uint32_t x) { return (row[x / 8] >> (7 - x % 8)) & 1; }

// Every pixel inside the black box lies within the bytes the rasterizer delivered.
void CheckBoxInsideBitmap(const GlyphBitmapView& bitmap) {
    const std::uint32_t bytesPerRowNeeded = (bitmap.width + 7u) / 8u;
    if (RowStride(bitmap) < bytesPerRowNeeded) throw RastrumError("Glyph bitmap smaller than its black box");
}

// The most bytes the coding of one row can take: a leading paint_0, at most one byte per pixel (a
// run of L pixels takes 1 + 2 × floor(L / 63) <= L bytes) and new_row_0; a row without pixels
// takes paint_0 and new_row_0.
std::size_t RowCommandsLimit(std::uint32_t width) { return std::size_t{width} + 2; }

// One run of `length` pixels: pieces of 63 as paint_63 paint_0, which keeps the colour, then the
// rest as one paint command, which switches the colour (paint_0 when nothing is left).
inline std::uint8_t* EncodeRun(std::uint32_t length, std::uint8_t* out) {
    for (; length >= gf::paint_63; length -= gf::paint_63) [[unlikely]] {
        *out++ = gf::paint_63;
        *out++ = gf::paint_0;
    }
    *out++ = static_cast<std::uint8_t>(length);
    return out;
}

// 64 pixels from `bytes` on, pixel i in bit i, taken from the `available` bytes left in the
// bitmap: whatever lies past the row's width is masked off by the caller; past the bitmap reads
// as 0.
std::uint64_t PixelChunk(const std::uint8_t* bytes, std::size_t available) {
    std::uint64_t pixels = 0;
    if (available >= sizeof pixels) [[likely]] {
        std::memcpy(&pixels, bytes, sizeof pixels);
        if constexpr (std::endian::native == std::endian::big) pixels = __builtin_bswap64(pixels);
    } else {
        for (std::size_t i = 0; i < available; ++i) pixels |= std::uint64_t{bytes[i]} << (8 * i);
    }
    // byte k now holds pixels 8k .. 8k + 7 from its bit 7 down: reverse the bits of each byte
    pixels = (pixels >> 1 & 0x5555555555555555u) | (pixels & 0x5555555555555555u) << 1;
    pixels = (pixels >> 2 & 0x3333333333333333u) | (pixels & 0x3333333333333333u) << 2;
    return (pixels >> 4 & 0x0F0F0F0F0F0F0F0Fu) | (pixels & 0x0F0F0F0F0F0F0F0Fu) << 4;
}

// One row: white after boc (top row) and black after new_row_0 (later rows), a paint_0 first when
// the row's first pixel has the other colour, then one run between each two colour changes, and
// new_row_0. The changes are found 64 pixels at a time; those at and after the width are masked
// off. `available`: the bitmap's bytes from the row's first on.
std::uint8_t* EncodeRow(const std::uint8_t* row, std::size_t available, std::uint32_t width, bool topRow,
                        std::uint8_t* out) {
    const unsigned colourAfterCommand = topRow ? 0 : 1;
    const unsigned first = width > 0 ? static_cast<unsigned>(PixelOfRow(row, 0)) : colourAfterCommand;
    if (first != colourAfterCommand) *out++ = gf::paint_0;
    std::uint32_t runStart = 0;
    std::uint64_t previous = first;  // the pixel left of the chunk's first pixel
    for (std::uint32_t start = 0; start < width; start += 64) {
        const std::uint64_t pixels = PixelChunk(row + start / 8, available - start / 8);
        std::uint64_t changes = pixels ^ (pixels << 1 | previous);  // bit i: pixel start + i differs from the one on its left
        const std::uint32_t inside = width - start;
        if (inside < 64) changes &= (std::uint64_t{1} << inside) - 1;
        for (; changes != 0; changes &= changes - 1) {
            const std::uint32_t x = start + static_cast<std::uint32_t>(std::countr_zero(changes));
            out = EncodeRun(x - runStart, out);
            runStart = x;
        }
        previous = pixels >> 63;
    }
    out = EncodeRun(width - runStart, out);
    *out++ = gf::new_row_0;
    return out;
}

}  // namespace

int GlyphPixel(const GlyphBitmapView& bitmap, std::uint32_t x, std::uint32_t y) {
    return PixelOfRow(bitmap.bytes.data() + RowStride(bitmap) * y, x);
}

void EncodeGlyphRows(const GlyphBitmapView& bitmap, PaintCommands& commands) {
    commands.clear();
    commands.reserve(kPaintCommandsCapacity);
    if (bitmap.height == 0) return;
    CheckBoxInsideBitmap(bitmap);
    const std::uint32_t stride = RowStride(bitmap);
    // Written through a pointer into room for the longest coding of the next row, then cut to
    // what was written. The room for the whole glyph is made at once where the buffer holds it;
    // beyond, it grows with what is written, so a large glyph takes what its coding needs.
    const std::size_t rowLimit = RowCommandsLimit(bitmap.width);
    const std::size_t glyphLimit = rowLimit * bitmap.height;
    commands.resize(glyphLimit <= commands.capacity() ? glyphLimit : std::max(commands.capacity(), rowLimit));
    std::size_t written = 0;
    for (std::uint32_t y = 0; y < bitmap.height; ++y) {
        if (commands.size() - written < rowLimit) commands.resize(std::max(written + rowLimit, 2 * commands.size()));
        const std::size_t rowStart = std::size_t{stride} * y;
        std::uint8_t* const out = commands.data() + written;
        const std::uint8_t* const end =
            EncodeRow(bitmap.bytes.data() + rowStart, bitmap.bytes.size() - rowStart, bitmap.width, y == 0, out);
        written += static_cast<std::size_t>(end - out);
    }
    commands.resize(written);
}

}  // namespace rastrum
