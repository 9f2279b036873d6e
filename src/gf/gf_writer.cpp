/*
 * Keeps a list of character blocks and serializes it as one GF byte stream, front to back, without
 * seeking. Characters are added, given their widths and perhaps dropped first, and a table by
 * source code tracks where each one sits in the list. All three public output forms end in the
 * same WriteTo, which sends every byte through an appender that counts them. That count supplies
 * the offsets that the postamble points back to, so the stream has to begin at the appender's
 * offset 0.
 */
#include "gf/gf_writer.h"

#include <algorithm>
#include <limits>

#include "common/checked_math.h"
#include "common/text.h"
#include "gf/gf_opcodes.h"

namespace rastrum {

namespace {

constexpr const char* kFontFaceSpecial = "fontfacebyte";
constexpr std::int32_t kLargestDm = 255;  // what char_loc0's one byte holds
constexpr std::int32_t kPixel = 65536;  // char_loc's dx is in pixels x 2^16

}  // namespace

// Shifting the unsigned value keeps the byte order independent of the host: 65536 becomes 00 01 00
// 00, and -1 cast to unsigned becomes FF FF FF FF.
void PutU32BigEndian(std::uint32_t value, std::uint8_t* destination) {
    destination[0] = static_cast<std::uint8_t>(value >> 24);
    destination[1] = static_cast<std::uint8_t>(value >> 16);
    destination[2] = static_cast<std::uint8_t>(value >> 8);
    destination[3] = static_cast<std::uint8_t>(value);
}

void GfAppender::Int32(std::int32_t value) {
    std::uint8_t bytes[4];
    PutU32BigEndian(static_cast<std::uint32_t>(value), bytes);
    Bytes(bytes);
}

void GfAppender::Bytes(std::span<const std::uint8_t> bytes) {
    // Tested before the cast below, which would otherwise turn a huge size into a wrong or
    // negative count.
    if (bytes.size() > static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max()))
        throw IntegerOverflowError();
    const std::int32_t end = CheckedAdd(position_, static_cast<std::int32_t>(bytes.size()));
    // Each constructor sets one of the two pointers, so a null file means the bytes go to memory.
    if (file_ != nullptr)
        file_->Write(bytes);
    else
        bytes_->insert(bytes_->end(), bytes.begin(), bytes.end());
    // Advanced only after the append, so a write that throws leaves the count as it was.
    position_ = end;
}

void GfAppender::ShortText(std::string_view text) {
    const std::string cut = CutText(text);
    Byte(static_cast<std::uint8_t>(cut.size()));
    Bytes(std::span(reinterpret_cast<const std::uint8_t*>(cut.data()), cut.size()));
}

GfWriter::GfWriter(const Clock& clock) {
    const DateTimeText now = clock.Now();
    preambleComment_ = CutText("Rastrum 1.3 output produced " + now.date + " " + now.time + " ");
    // The array has no initializer of its own, and 0 would mean the first character of the list.
    indexOf_.fill(-1);
}

void GfWriter::AddCharacter(std::uint8_t source, std::uint8_t destination, const GfBox& box, std::int32_t dm,
                            PaintCommands paint) {
    AddCharacter({.source = source, .destination = destination, .box = box, .dm = dm, .width = 0,
                  .paint = std::move(paint)});
}

void GfWriter::AddCharacter(GfCharacterBlock block) {
    // Must come before the index is taken, because dropping an earlier block of this source
    // shortens the list. The replacement therefore goes to the end, not to the old place.
    Drop(block.source);
    indexOf_[block.source] = static_cast<std::int16_t>(characters_.size());
    characters_.push_back(std::move(block));
}

void GfWriter::SetWidth(std::uint8_t source, std::int32_t width) {
    // The mask also turns a negative width into its low 24 bits: -65536 is kept as 0x00FF0000.
    if (indexOf_[source] >= 0) characters_[static_cast<std::size_t>(indexOf_[source])].width = width & 0x00FFFFFF;
}

void GfWriter::Drop(std::uint8_t source) {
    const std::int16_t index = indexOf_[source];
    if (index < 0) return;
    characters_.erase(characters_.begin() + index);
    indexOf_[source] = -1;
    // Closes the gap in the table: with characters at 0, 1 and 2, dropping the one at 1 moves 2 to
    // 1. Entries of -1 stay, being below any valid index.
    for (std::int16_t& later : indexOf_)
        if (later > index) --later;
}

GfBox GfWriter::OverallBox() const {
    if (characters_.empty()) return {};
    // Starting from a real box rather than zeros keeps 0 out of the bounds: minM values of 3 and 5
    // give 3.
    GfBox overall = characters_.front().box;
    for (const GfCharacterBlock& character : characters_) {
        overall.minM = std::min(overall.minM, character.box.minM);
        overall.maxM = std::max(overall.maxM, character.box.maxM);
        overall.minN = std::min(overall.minN, character.box.minN);
        overall.maxN = std::max(overall.maxN, character.box.maxN);
    }
    return overall;
}

void GfWriter::WriteTo(GfAppender& out, const GfSpecials& specials, const GfPostambleNumbers& postamble) const {
    out.Byte(gf::pre);
    out.Byte(gf::gf_id_byte);
    out.ShortText(preambleComment_);

    // Boc offsets in list order, kept because the locators come after all the characters.
    std::vector<std::int32_t> bocs;
    bocs.reserve(characters_.size());
    // With no characters, the postamble points to the end of the preamble instead.
    std::int32_t lastEoc = out.Position();
    for (const GfCharacterBlock& character : characters_) {
        bocs.push_back(out.Position());
        out.Byte(gf::boc);
        const GfBox& box = character.box;
        for (const std::int32_t field : {std::int32_t{character.destination}, std::int32_t{-1}, box.minM, box.maxM,
                                         box.minN, box.maxN})
            out.Int32(field);
        out.Bytes(character.paint);
        out.Byte(gf::eoc);
        lastEoc = out.Position();
    }

    for (const std::string& text : {specials.identifier, specials.codingScheme, std::string(kFontFaceSpecial)}) {
        out.Byte(gf::xxx1);
        out.ShortText(text);
    }

    const std::int32_t post = out.Position();
    const GfBox bounds = OverallBox();
    out.Byte(gf::post);
    for (const std::int32_t field : {lastEoc, postamble.designSize, static_cast<std::int32_t>(postamble.checksum),
                                     postamble.hppp, postamble.vppp,
                                     bounds.minM, bounds.maxM, bounds.minN, bounds.maxN})
        out.Int32(field);
    for (std::size_t i = 0; i < characters_.size(); ++i) {
        const GfCharacterBlock& character = characters_[i];
        // Relies on dm not being negative, as the cast to one byte would alter it.
        if (character.dm <= kLargestDm) {
            out.Byte(gf::char_loc0);
            out.Byte(character.destination);
            out.Byte(static_cast<std::uint8_t>(character.dm));
        } else {
            out.Byte(gf::char_loc);
            out.Byte(character.destination);
            // An advance of 300 is written as 19660800; 32767 is the largest whose product still
            // fits in 32 bits.
            out.Int32(CheckedMul<std::int32_t>(character.dm, kPixel, "a GF character's advance x 2^16"));
            out.Int32(0);  // dy
        }
        out.Int32(character.width);
        out.Int32(bocs[i]);
    }

    out.Byte(gf::post_post);
    out.Int32(post);
    out.Byte(gf::gf_id_byte);
    // At offset 100 this gives 7 - 3 = 4 fillers, ending at 104; at 101 it gives 7 - 0 = 7, ending
    // at 108.
    const std::int32_t fillerCount = 7 - (out.Position() - 1) % 4;  // 4 to 7, up to a multiple of 4
    const std::array<std::uint8_t, 7> fillers = {gf::filler, gf::filler, gf::filler, gf::filler,
                                                 gf::filler, gf::filler, gf::filler};
    out.Bytes(std::span(fillers).first(static_cast<std::size_t>(fillerCount)));
}

void GfWriter::Write(OutputFile& file, const GfSpecials& specials, const GfPostambleNumbers& postamble) const {
    GfAppender out(file);
    WriteTo(out, specials, postamble);
}

std::vector<std::uint8_t> GfWriter::Bytes(const GfSpecials& specials, const GfPostambleNumbers& postamble) const {
    std::vector<std::uint8_t> bytes;
    GfAppender out(bytes);
    WriteTo(out, specials, postamble);
    return bytes;
}

void GfWriter::Write(const std::string& path, const GfSpecials& specials, const GfPostambleNumbers& postamble) const {
    OutputFile file(path);
    Write(file, specials, postamble);
    // Reached only when everything was written; an exception before it leaves the file
    // uncommitted.
    file.Commit();
}

}  // namespace rastrum
