#include "gf/glyph_rows.h"

#include <array>
#include <bit>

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

// The bytes 0..255 with their bits in reverse order, so that the leftmost pixel is bit 0.
constexpr std::array<std::uint8_t, 256> kReversedBits = [] {
    std::array<std::uint8_t, 256> table{};
    for (unsigned byte = 0; byte < 256; ++byte)
        for (unsigned bit = 0; bit < 8; ++bit)
            if (byte & (0x80u >> bit)) table[byte] = static_cast<std::uint8_t>(table[byte] | (1u << bit));
    return table;
}();

// Runs of 63 pixels and more: the pieces of 63 as paint_63 paint_0, which keeps the colour.
[[gnu::noinline]] std::uint32_t EncodeFullPieces(std::uint32_t length, PaintCommands& commands) {
    for (; length >= gf::paint_63; length -= gf::paint_63) {
        commands.push_back(gf::paint_63);
        commands.push_back(gf::paint_0);
    }
    return length;
}

// One run of `length` pixels: its pieces of 63, then the rest as one paint command, which
// switches the colour (paint_0 when nothing is left).
inline void EncodeRun(std::uint32_t length, PaintCommands& commands) {
    if (length >= gf::paint_63) [[unlikely]]
        length = EncodeFullPieces(length, commands);
    commands.push_back(static_cast<std::uint8_t>(length));
}

// One row: white after boc (top row) and black after new_row_0 (later rows), a paint_0 first when
// the row's first pixel has the other colour, then one run between each two colour changes, and
// new_row_0. The changes are found a byte at a time; those at and after the width are masked off.
void EncodeRow(const std::uint8_t* row, std::uint32_t width, bool topRow, PaintCommands& commands) {
    const unsigned colourAfterCommand = topRow ? 0 : 1;
    const unsigned first = width > 0 ? static_cast<unsigned>(PixelOfRow(row, 0)) : colourAfterCommand;
    if (first != colourAfterCommand) commands.push_back(gf::paint_0);
    std::uint32_t runStart = 0;
    unsigned previous = first;  // the pixel left of the byte's first pixel
    const std::uint32_t byteCount = (width + 7) / 8;
    for (std::uint32_t i = 0; i < byteCount; ++i) {
        const unsigned pixels = kReversedBits[row[i]];
        unsigned changes = (pixels ^ (pixels << 1 | previous)) & 0xFFu;  // bit x: pixel x differs from x - 1
        const std::uint32_t inside = width - 8 * i;
        if (inside < 8) changes &= (1u << inside) - 1;
        for (; changes != 0; changes &= changes - 1) {
            const std::uint32_t x = 8 * i + static_cast<std::uint32_t>(std::countr_zero(changes));
            EncodeRun(x - runStart, commands);
            runStart = x;
        }
        previous = pixels >> 7;
    }
    EncodeRun(width - runStart, commands);
    commands.push_back(gf::new_row_0);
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
    for (std::uint32_t y = 0; y < bitmap.height; ++y)
        EncodeRow(bitmap.bytes.data() + stride * y, bitmap.width, y == 0, commands);
}

}  // namespace rastrum
