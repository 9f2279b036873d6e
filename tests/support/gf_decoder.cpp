/*
 * Parses a GF file into characters, specials, postamble and locators, checks how they point at
 * each other, and turns paint commands into rows of pixels. ParseGfFile reads front to back
 * through one Reader and throws at the first mismatch; CheckPointers runs last because its
 * comparisons need the whole file. The commands taken are a narrow set: boc1, skips and paints
 * longer than 63, which GfBuilder can write, are refused. DecodePaintCommands stands apart from
 * the parsing and reports trouble in its result's error field rather than throwing.
 */
#include "support/gf_decoder.h"

#include <algorithm>
#include <stdexcept>

namespace rastrum::testing {

namespace {

constexpr std::uint8_t kNewRow0 = 74, kBoc = 67, kEoc = 69, kXxx1 = 239, kCharLoc = 245, kCharLoc0 = 246,
                       kPre = 247, kPost = 248, kPostPost = 249, kIdByte = 131, kFiller = 223;

// offset_ never passes the end, since Need comes before each advance; that in turn keeps the
// subtraction in Need from wrapping.
class Reader {
public:
    explicit Reader(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

    std::size_t Offset() const { return offset_; }
    bool AtEnd() const { return offset_ == bytes_.size(); }
    std::uint8_t Peek() const {
        Need(1);
        return bytes_[offset_];
    }
    std::uint8_t U8() {
        Need(1);
        return bytes_[offset_++];
    }
    std::int32_t S32() {
        Need(4);
        std::uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value = value << 8 | bytes_[offset_++];
        return static_cast<std::int32_t>(value);
    }
    std::string Text() {
        const std::size_t length = U8();
        Need(length);
        std::string text(bytes_.begin() + static_cast<std::ptrdiff_t>(offset_),
                         bytes_.begin() + static_cast<std::ptrdiff_t>(offset_ + length));
        offset_ += length;
        return text;
    }
    // Consumes the byte before comparing it, so the offset in the message is one past the byte
    // that differs.
    void Expect(std::uint8_t byte, const char* what) {
        if (U8() != byte) Fail(std::string("expected ") + what);
    }
    [[noreturn]] void Fail(const std::string& what) const {
        throw std::runtime_error("GF offset " + std::to_string(offset_) + ": " + what);
    }

private:
    void Need(std::size_t count) const {
        if (bytes_.size() - offset_ < count) Fail("unexpected end of file");
    }
    std::span<const std::uint8_t> bytes_;
    std::size_t offset_ = 0;
};

// Keeps the paint bytes raw, without the closing eoc, in the form DecodePaintCommands accepts. A
// missing eoc ends in an exception, at the next byte that is no accepted paint command or at the
// end of the bytes.
GfCharBlock ReadCharBlock(Reader& in) {
    GfCharBlock block;
    block.offset = static_cast<std::int32_t>(in.Offset());
    in.Expect(kBoc, "boc");
    block.c = in.S32();
    block.p = in.S32();
    block.minM = in.S32();
    block.maxM = in.S32();
    block.minN = in.S32();
    block.maxN = in.S32();
    for (std::uint8_t byte = in.U8(); byte != kEoc; byte = in.U8()) {
        if (byte > 63 && byte != kNewRow0) in.Fail("not a paint_0..63 or new_row_0: " + std::to_string(byte));
        block.paint.push_back(byte);
    }
    return block;
}

GfPostamble ReadPostamble(Reader& in) {
    GfPostamble post;
    post.offset = static_cast<std::int32_t>(in.Offset());
    in.Expect(kPost, "post");
    for (std::int32_t* field : {&post.p, &post.ds, &post.cs, &post.hppp, &post.vppp, &post.minM, &post.maxM,
                                &post.minN, &post.maxN})
        *field = in.S32();
    return post;
}

void CheckPointers(const GfFile& file, std::int32_t afterPreamble, std::int32_t afterLastEoc) {
    const std::int32_t expectedP = file.chars.empty() ? afterPreamble : afterLastEoc;
    if (file.post.p != expectedP) throw std::runtime_error("post p does not follow the last eoc");
    if (file.q != file.post.offset) throw std::runtime_error("q does not point at post");
    for (const GfCharLoc& loc : file.charLocs) {
        const auto block = std::find_if(file.chars.begin(), file.chars.end(),
                                        [&](const GfCharBlock& b) { return b.offset == loc.p; });
        if (block == file.chars.end()) throw std::runtime_error("char_loc p " + std::to_string(loc.p) + " is no boc");
        // Locator codes are read as single bytes but the boc's code is compared whole, so a boc
        // code of 321 matches no locator.
        if (block->c != loc.c) throw std::runtime_error("char_loc c differs from its boc's c");
    }
}

}  // namespace

// The pen starts white at the top left; each run flips the colour, and new_row_0 restarts at the
// left in black. In a box 4 wide and 2 high the bytes 1, 2, 74, 3 give .XX. and XXX. as rows.
// After an error in the commands, the rows painted so far are returned with it.
DecodedGlyph DecodePaintCommands(std::span<const std::uint8_t> commands, int width, int height) {
    DecodedGlyph glyph;
    // Checked before the casts below, which would turn a negative size into a huge one.
    if (width < 0 || height < 0) {
        glyph.error = "negative box";
        return glyph;
    }
    glyph.rows.assign(static_cast<std::size_t>(height), std::vector<bool>(static_cast<std::size_t>(width), false));
    const auto fail = [&glyph](std::string error) {
        glyph.error = std::move(error);
        return glyph;
    };
    int row = 0, column = 0;
    bool black = false;
    for (const std::uint8_t byte : commands) {
        if (byte == kNewRow0) {
            if (row >= height) return fail("too many rows");
            ++row;
            column = 0;
            black = true;
        } else if (byte <= 63) {
            if (byte > 0 && row >= height) return fail("too many rows");
            if (column + byte > width) return fail("run past the row's end");
            auto& pixels = glyph.rows[static_cast<std::size_t>(row)];
            for (int i = 0; i < byte; ++i) pixels[static_cast<std::size_t>(column++)] = black;
            black = !black;
        } else {
            return fail("not a paint_0..63 or new_row_0: " + std::to_string(byte));
        }
    }
    return glyph;
}

PixelRows RowsFromText(const std::vector<std::string>& text) {
    PixelRows rows;
    for (const std::string& line : text) {
        std::vector<bool> row;
        for (const char pixel : line) row.push_back(pixel == 'X');
        rows.push_back(row);
    }
    return rows;
}

std::vector<std::uint8_t> PackGlyphBitmap(const PixelRows& rows, bool fillBitsSet) {
    const std::size_t width = rows.empty() ? 0 : rows.front().size();
    // Rows are padded to whole 32-bit words, so a width of 33 takes 8 bytes.
    const std::size_t stride = 4 * ((width + 31) / 32);
    std::vector<std::uint8_t> bytes(stride * rows.size(), fillBitsSet ? 0xFF : 0x00);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < width; ++x) {
            // The leftmost pixel is the top bit, so x = 10 is mask 0x20 in the row's second byte.
            // Pixels are set or cleared whatever the fill, which survives only in the padding
            // bits.
            const auto bit = static_cast<std::uint8_t>(0x80 >> (x % 8));
            std::uint8_t& byte = bytes[stride * y + x / 8];
            byte = rows[y][x] ? byte | bit : byte & ~bit;
        }
    return bytes;
}

GfFile ParseGfFile(std::span<const std::uint8_t> bytes) {
    Reader in(bytes);
    GfFile file;
    file.length = bytes.size();
    in.Expect(kPre, "pre");
    in.Expect(kIdByte, "id byte 131 after pre");
    file.comment = in.Text();
    const auto afterPreamble = static_cast<std::int32_t>(in.Offset());
    std::int32_t afterLastEoc = -1;
    // A file without a post cannot loop forever, as Peek throws at the end of the bytes.
    for (std::uint8_t command = in.Peek(); command != kPost; command = in.Peek()) {
        if (command == kBoc) {
            if (!file.specials.empty()) in.Fail("boc after the specials");
            file.chars.push_back(ReadCharBlock(in));
            afterLastEoc = static_cast<std::int32_t>(in.Offset());
        } else if (command == kXxx1) {
            in.U8();
            file.specials.push_back(in.Text());
        } else {
            in.Fail("unexpected command " + std::to_string(command));
        }
    }
    file.post = ReadPostamble(in);
    while (in.Peek() == kCharLoc0 || in.Peek() == kCharLoc) {
        GfCharLoc loc;
        loc.wide = in.U8() == kCharLoc;
        loc.c = in.U8();
        if (loc.wide) {
            loc.dx = in.S32();
            loc.dy = in.S32();
            // dx counts in 65536ths of a pixel, so 720896 gives 11; the division drops a fraction
            // toward zero.
            loc.dm = loc.dx / 65536;
        } else {
            loc.dm = in.U8();
        }
        loc.w = in.S32();
        loc.p = in.S32();
        file.charLocs.push_back(loc);
    }
    in.Expect(kPostPost, "post_post");
    file.q = in.S32();
    in.Expect(kIdByte, "id byte 131 after q");
    while (!in.AtEnd()) {
        in.Expect(kFiller, "filler 223");
        ++file.fillerCount;
    }
    // Together the two conditions leave just one possible filler count for the bytes that come
    // before.
    if (file.fillerCount < 4 || file.fillerCount > 7 || file.length % 4 != 0)
        throw std::runtime_error("filler is not 4 to 7 bytes up to a multiple of 4");
    CheckPointers(file, afterPreamble, afterLastEoc);
    return file;
}

GfFile ParseGfFile(const std::string& bytes) {
    return ParseGfFile(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()));
}

}  // namespace rastrum::testing
