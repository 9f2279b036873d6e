#pragma once
// Writes the GF file of one conversion. Byte layout, front to back (numbers 32-bit big-endian):
//   pre 247, id 131, k, k bytes of comment                      preamble
//   per converted code: boc 67, c, p=-1, min_m, max_m, min_n, max_n (25 bytes),
//                       paint commands, eoc 69                  character blocks
//   xxx1 239, k, "identifier ..."; xxx1, k, "codingscheme ..."; xxx1, 12, "fontfacebyte"
//   post 248, p (last eoc + 1), ds, cs=0, hppp, vppp, min_m, max_m, min_n, max_n (37 bytes)
//   per converted code: char_loc0 246, c, dm, w, p (11 bytes)
//   post_post 249, q (offset of post), id 131, 4 to 7 filler 223 up to a multiple of 4 bytes
#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "common/clock.h"
#include "common/output_file.h"
#include "gf/glyph_rows.h"

namespace rastrum {

void PutU32BigEndian(std::uint32_t value, std::uint8_t* destination);

// Appends bytes and big-endian numbers to one output file and counts them: Position() is the
// offset of the next byte. A count past 32 bits raises "Integer overflow" before anything of the
// append that would pass it is written.
class GfAppender {
public:
    void Open(const std::string& path);
    // Puts the complete file in place and closes it; Position() keeps the file's length.
    void Commit();
    // Drops an incomplete file (its temporary file goes). Does nothing when no file is open.
    void Abandon() noexcept { file_.reset(); }
    // Forgets the count and any open file.
    void Reset() noexcept;

    void Byte(std::uint8_t value) { Bytes(std::span(&value, 1)); }
    void Int32(std::int32_t value);
    void Bytes(std::span<const std::uint8_t> bytes);
    // A one-byte length, then the text (at most 255 characters).
    void ShortText(std::string_view text);

    std::int32_t Position() const { return position_; }

private:
    friend struct GfWriterTestAccess;  // lets tests place the count near its limit

    std::unique_ptr<OutputFile> file_;
    std::int32_t position_ = 0;
};

// The boc command of one character.
struct GfCharHeader {
    std::int32_t c = 0;
    std::int32_t p = -1;  // characters are never chained
    std::int32_t minM = 0, maxM = 0, minN = 0, maxN = 0;
};

// The char_loc0 command of one source code.
struct GfCharLocator {
    std::uint8_t c = 0;
    std::uint8_t dm = 0;
    std::int32_t w = 0;  // a fix_word of which only the low 24 bits are kept
    std::int32_t p = 0;  // offset of the character's boc
};

class GfWriter {
public:
    explicit GfWriter(const Clock& clock);

    // Resets the writer for a new conversion: the preamble comment, the box, the locators.
    void PrepareGfWriter();
    // Creates the file (through a temporary file) and writes the preamble.
    void OpenGfFile(const std::string& path);

    // The boc of the character about to be written; p is always -1.
    void SetCharHeader(std::uint8_t destinationCode, std::int32_t minM, std::int32_t maxM, std::int32_t minN,
                       std::int32_t maxN);
    // First pass: the advance byte of the code's locator and the first byte of its w.
    void SetCharLocAdvance(std::uint8_t sourceCode, std::uint8_t dm);
    // Second pass: w := the low 24 bits of `width` (a fix_word); its first byte stays 0.
    void SetCharLocWidth(std::uint8_t sourceCode, std::int32_t width);

    // Filled by EncodeGlyphRows before each WriteGfCharacter.
    PaintCommands& Paint() { return paint_; }

    void WriteGfCharacter(std::uint8_t sourceCode, std::uint8_t destinationCode);
    void WriteGfSpecials(const std::string& identifierSpecial, const std::string& codingSchemeSpecial);
    // `checksum`: the same as the PL file declares; 0 (none) unless the caller gives one.
    void WriteGfPostamble(std::int32_t designSize, std::int32_t hppp, std::int32_t vppp, std::uint32_t checksum = 0);
    void WriteGfCharLoc(std::uint8_t sourceCode);
    // Writes post_post, q, the id byte and the filler, and puts the file in place.
    void CloseGfFile();
    // Drops a file that is not complete: its temporary file goes, a file of its name stays as it
    // was. Does nothing when no file is open.
    void AbandonGfFile() noexcept { out_.Abandon(); }

    std::int32_t BytePosition() const { return out_.Position(); }
    const std::string& PreambleComment() const { return preambleComment_; }

private:
    struct Box {
        std::int32_t minM = 0, maxM = 0, minN = 0, maxN = 0;
    };
    friend struct GfWriterTestAccess;

    void FoldIntoOverallBox(const GfCharHeader& header);

    const Clock& clock_;
    GfAppender out_;
    std::int32_t lastEocPointer_ = 0;
    std::int32_t postPointer_ = 0;
    std::string preambleComment_;
    GfCharHeader charHeader_;
    std::array<GfCharLocator, 256> charLocTable_{};
    Box overallBox_;
    bool overallBoxSet_ = false;
    PaintCommands paint_;
};

}  // namespace rastrum
