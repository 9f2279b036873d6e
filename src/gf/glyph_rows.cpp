#include "gf/glyph_rows.h"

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

// One row: the starting colour, the runs cut into pieces of at most 63, the last run, new_row_0.
void EncodeRow(const std::uint8_t* row, std::uint16_t width, bool topRow, PaintCommands& commands) {
    int colour = topRow ? 0 : 1;  // white after boc, black after new_row_0
    if (width > 0 && PixelOfRow(row, 0) != colour) {
        commands.push_back(gf::paint_0);
        colour ^= 1;
    }
    std::uint8_t run = 0;
    for (std::uint32_t x = 0; x < width; ++x) {
        if (PixelOfRow(row, x) == colour) {
            if (++run == gf::paint_63) {
                commands.push_back(gf::paint_63);
                commands.push_back(gf::paint_0);
                run = 0;
            }
        } else {
            commands.push_back(run);
            colour ^= 1;
            run = 1;
        }
    }
    commands.push_back(run);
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
