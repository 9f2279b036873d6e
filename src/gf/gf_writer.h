#pragma once
// Writes the GF file of one conversion, once, from its list of character blocks. Byte layout,
// front to back (numbers 32-bit big-endian):
//   pre 247, id 131, k, k bytes of comment                      preamble
//   per character of the list: boc 67, c, p=-1, min_m, max_m, min_n, max_n (25 bytes),
//                       paint commands, eoc 69                  character blocks
//   xxx1 239, k, "identifier ..."; xxx1, k, "codingscheme ..."; xxx1, 12, "fontfacebyte"
//   post 248, p (last eoc + 1), ds, cs=0, hppp, vppp, min_m, max_m, min_n, max_n (37 bytes)
//   per character of the list: char_loc0 246, c, dm, w, p (11 bytes), or, for an advance dm
//                       beyond one byte, char_loc 245, c, dx = dm x 2^16, dy = 0, w, p (18 bytes)
//   post_post 249, q (offset of post), id 131, 4 to 7 filler 223 up to a multiple of 4 bytes
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/clock.h"
#include "common/output_file.h"
#include "gf/glyph_rows.h"

namespace rastrum {

void PutU32BigEndian(std::uint32_t value, std::uint8_t* destination);

// Appends bytes and big-endian numbers to an output file or to memory and counts them:
// Position() is the offset of the next byte. A count past 32 bits raises "Integer overflow"
// before anything of the append that would pass it is written.
class GfAppender {
public:
    explicit GfAppender(OutputFile& file) : file_(&file) {}
    explicit GfAppender(std::vector<std::uint8_t>& bytes) : bytes_(&bytes) {}

    void Byte(std::uint8_t value) { Bytes(std::span(&value, 1)); }
    void Int32(std::int32_t value);
    void Bytes(std::span<const std::uint8_t> bytes);
    // A one-byte length, then the text (at most 255 characters).
    void ShortText(std::string_view text);

    std::int32_t Position() const { return position_; }

private:
    friend struct GfWriterTestAccess;  // lets tests place the count near its limit

    OutputFile* file_ = nullptr;
    std::vector<std::uint8_t>* bytes_ = nullptr;
    std::int32_t position_ = 0;
};

// The box of a character's boc: the m and n registers' bounds.
struct GfBox {
    std::int32_t minM = 0, maxM = 0, minN = 0, maxN = 0;
};

// One character of the list: its boc and paint commands, and its locator (char_loc0, or char_loc
// where the advance does not fit in a byte).
struct GfCharacterBlock {
    std::uint8_t source = 0;  // the code whose locator it is
    std::uint8_t destination = 0;  // c of the boc and of the locator
    GfBox box;
    std::int32_t dm = 0;  // the advance in whole pixels, 0 to 32767
    std::int32_t width = 0;  // w: a fix_word of which only the low 24 bits are kept
    PaintCommands paint;
};

// The special that names the face, read back by the window before it replaces a GF file.
inline constexpr std::string_view kIdentifierPrefix = "identifier ";

struct GfSpecials {
    std::string identifier;  // kIdentifierPrefix + face name
    std::string codingScheme;  // "codingscheme " + scheme
};

struct GfPostambleNumbers {
    std::int32_t designSize = 0;  // points x 2^20
    std::int32_t hppp = 0;  // pixels per point x 2^16
    std::int32_t vppp = 0;
    std::uint32_t checksum = 0;  // the same as the PL file declares; 0: none
};

class GfWriter {
public:
    // Stamps the preamble comment with the clock's date and time.
    explicit GfWriter(const Clock& clock);

    // Appends a character; its width is set later (SetWidth), 0 until then. A source code has
    // one character at most: a second one replaces the first.
    void AddCharacter(std::uint8_t source, std::uint8_t destination, const GfBox& box, std::int32_t dm,
                      PaintCommands paint);
    void AddCharacter(GfCharacterBlock block);
    // w of the source code's locator := the low 24 bits of `width`; nothing without its character.
    void SetWidth(std::uint8_t source, std::int32_t width);
    // Takes the source code's character out of the list.
    void Drop(std::uint8_t source);

    const std::vector<GfCharacterBlock>& Characters() const { return characters_; }
    const std::string& PreambleComment() const { return preambleComment_; }

    // The whole file, into `file` (which the caller then commits) or into memory.
    void Write(OutputFile& file, const GfSpecials& specials, const GfPostambleNumbers& postamble) const;
    std::vector<std::uint8_t> Bytes(const GfSpecials& specials, const GfPostambleNumbers& postamble) const;
    // The whole file at `path`, through a temporary file that replaces it only when complete.
    void Write(const std::string& path, const GfSpecials& specials, const GfPostambleNumbers& postamble) const;

private:
    void WriteTo(GfAppender& out, const GfSpecials& specials, const GfPostambleNumbers& postamble) const;
    GfBox OverallBox() const;

    std::string preambleComment_;
    std::vector<GfCharacterBlock> characters_;
    std::array<std::int16_t, 256> indexOf_;  // position in characters_ by source code, -1 for none
};

}  // namespace rastrum
