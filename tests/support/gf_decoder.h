#pragma once
// An independent reader of what the GF writer produces, for tests and fuzzing: the paint commands
// of one character back to pixels, and a whole GF file back to its pieces with its pointers
// checked.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace rastrum::testing {

using PixelRows = std::vector<std::vector<bool>>;  // [row][column], true = black, top row first

struct DecodedGlyph {
    PixelRows rows;  // height rows of width pixels
    std::string error;  // empty when the commands were well formed
};

// Paints a width x height box by the GF rules: white after boc, black after new_row_0, paint_d
// paints d pixels in the current colour and switches it. Accepts only paint_0..paint_63 and
// new_row_0; a run past a row's end or a row below the box is an error.
DecodedGlyph DecodePaintCommands(std::span<const std::uint8_t> commands, int width, int height);

// Rows written as text, "X" black and "." white, e.g. {".XX.", "X..X"}.
PixelRows RowsFromText(const std::vector<std::string>& text);

// The rows packed as the rasterizer delivers them: top row first, leftmost pixel in bit 7, each
// row padded to a multiple of 4 bytes; the padding bits all 1 when `fillBitsSet`.
std::vector<std::uint8_t> PackGlyphBitmap(const PixelRows& rows, bool fillBitsSet = false);

struct GfCharBlock {
    std::int32_t offset = 0;  // of the boc
    std::int32_t c = 0, p = 0, minM = 0, maxM = 0, minN = 0, maxN = 0;
    std::vector<std::uint8_t> paint;  // between boc and eoc
};

struct GfPostamble {
    std::int32_t offset = 0;  // of the post byte
    std::int32_t p = 0, ds = 0, cs = 0, hppp = 0, vppp = 0, minM = 0, maxM = 0, minN = 0, maxN = 0;
};

struct GfCharLoc {
    std::uint8_t c = 0;
    std::int32_t dm = 0;  // whole pixels: char_loc0's dm, or char_loc's dx / 2^16
    std::int32_t w = 0, p = 0;
    bool wide = false;  // written as char_loc (dx, dy in four bytes each)
    std::int32_t dx = 0, dy = 0;  // char_loc's own
};

struct GfFile {
    std::string comment;
    std::vector<GfCharBlock> chars;
    std::vector<std::string> specials;  // xxx1 texts after the last character, in file order
    GfPostamble post;
    std::vector<GfCharLoc> charLocs;
    std::int32_t q = 0;
    int fillerCount = 0;
    std::size_t length = 0;
};

// Parses the commands Rastrum writes (pre, boc..eoc, xxx1, post, char_loc0 and char_loc,
// post_post, filler)
// and checks that every char_loc points at a boc of its code, that post's p follows the last
// eoc, that q points at post and that the filler makes the length a multiple of 4. Throws
// std::runtime_error naming the first fault.
GfFile ParseGfFile(std::span<const std::uint8_t> bytes);
GfFile ParseGfFile(const std::string& bytes);

}  // namespace rastrum::testing
