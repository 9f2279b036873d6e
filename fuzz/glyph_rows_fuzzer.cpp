// EncodeGlyphRows on arbitrary bitmaps, checked by the tests' own reader of paint commands.
//
// Input: width (2 bytes, little-endian) and height (2 bytes), then the bitmap bytes, repeated to
// fill the bitmap. Width is 1..65535 and height is chosen so that the bitmap keeps to what the
// rasterizer delivers: 4 x ceil(width / 32) x height bytes, at most kGlyphBitmapCapacity.
// Decoding the commands must give back every pixel of the box exactly, each row must end with
// new_row_0 (none more), and the coding must not grow the buffer reserved for it.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "gf/glyph_rows.h"
#include "raster/render_context.h"
#include "support/gf_decoder.h"

namespace rastrum::fuzzing {
namespace {

constexpr std::uint8_t kNewRow0 = 74;

struct Bitmap {
    std::uint16_t width = 0;
    std::uint16_t height = 0;
    std::size_t stride = 0;
    std::vector<std::uint8_t> bytes;
};

Bitmap BitmapFromInput(const std::uint8_t* data, std::size_t size) {
    const auto word = [&](std::size_t at) -> unsigned {
        return at + 1 < size ? data[at] | (data[at + 1] << 8) : 0;
    };
    Bitmap bitmap;
    bitmap.width = static_cast<std::uint16_t>(1 + word(0) % 65535);
    bitmap.stride = 4 * ((bitmap.width + 31u) / 32u);
    const std::size_t maxHeight = kGlyphBitmapCapacity / bitmap.stride;
    bitmap.height = static_cast<std::uint16_t>(1 + word(2) % maxHeight);
    bitmap.bytes.assign(bitmap.stride * bitmap.height, 0);
    if (size > 4)
        for (std::size_t i = 0; i < bitmap.bytes.size(); ++i) bitmap.bytes[i] = data[4 + i % (size - 4)];
    return bitmap;
}

bool Pixel(const Bitmap& bitmap, std::size_t x, std::size_t y) {
    return (bitmap.bytes[y * bitmap.stride + x / 8] >> (7 - x % 8)) & 1;
}

}  // namespace
}  // namespace rastrum::fuzzing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rastrum::fuzzing;
    static rastrum::PaintCommands commands = [] {
        rastrum::PaintCommands reserved;
        reserved.reserve(rastrum::kPaintCommandsCapacity);
        return reserved;
    }();
    const std::uint8_t* const buffer = commands.data();

    const Bitmap bitmap = BitmapFromInput(data, size);
    rastrum::EncodeGlyphRows({std::span<const std::uint8_t>(bitmap.bytes), bitmap.width, bitmap.height}, commands);
    Require(commands.data() == buffer, "EncodeGlyphRows grew the reserved buffer");

    const rastrum::testing::DecodedGlyph decoded =
        rastrum::testing::DecodePaintCommands(commands, bitmap.width, bitmap.height);
    if (!decoded.error.empty()) Require(false, "the paint commands do not decode: " + decoded.error);
    std::size_t newRows = 0;
    for (const std::uint8_t command : commands) newRows += command == kNewRow0;
    Require(newRows == bitmap.height, "not every row ends with new_row_0");
    for (std::size_t y = 0; y < bitmap.height; ++y)
        for (std::size_t x = 0; x < bitmap.width; ++x)
            if (decoded.rows[y][x] != Pixel(bitmap, x, y))
                Require(false, "pixel (" + std::to_string(x) + ", " + std::to_string(y) + ") decodes wrong");
    return 0;
}
