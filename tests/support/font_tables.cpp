/*
 * Edits sfnt fonts held as strings of bytes. WithTable takes the font apart into a map of tables,
 * puts the given one in and lays out a new directory and data area with TableWriter, so offsets
 * and table checksums are computed afresh. WithBrokenGlyphs instead overwrites a few bytes in
 * place, leaving the size and the directory as they were. CmapOfOneGlyph makes table bytes of the
 * kind WithTable takes.
 */
#include "support/font_tables.h"

#include <algorithm>
#include <map>
#include <stdexcept>
#include <vector>

namespace rastrum::testing {
namespace {

constexpr std::size_t kDirectoryHeader = 12;
constexpr std::size_t kTableRecord = 16;

std::uint32_t ReadU32(std::string_view bytes, std::size_t offset) {
    if (offset + 4 > bytes.size()) throw std::invalid_argument("the font is cut short");
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i) value = value << 8 | static_cast<std::uint8_t>(bytes[offset + i]);
    return value;
}

// Adds up the table as big-endian words modulo 2^32, with a last partial word filled with zeros:
// 00 00 00 01 02 gives 1 + 0x02000000 = 0x02000001.
std::uint32_t CheckSum(std::string_view table) {
    std::uint32_t sum = 0;
    for (std::size_t at = 0; at < table.size(); at += 4) {
        std::uint32_t word = 0;
        for (std::size_t i = 0; i < 4; ++i)
            word = word << 8 | (at + i < table.size() ? static_cast<std::uint8_t>(table[at + i]) : 0u);
        sum += word;
    }
    return sum;
}

}  // namespace

TableWriter& TableWriter::U16(std::uint32_t value) {
    bytes_ += static_cast<char>(value >> 8 & 0xFF);
    bytes_ += static_cast<char>(value & 0xFF);
    return *this;
}

TableWriter& TableWriter::U32(std::uint32_t value) { return U16(value >> 16).U16(value & 0xFFFF); }

TableWriter& TableWriter::Bytes(std::string_view bytes) {
    bytes_ += bytes;
    return *this;
}

std::string WithTable(std::string_view font, std::string_view tag, std::string_view table) {
    if (tag.size() != 4) throw std::invalid_argument("a table tag has four characters");
    const std::uint32_t count = ReadU32(font, 4) >> 16;
    std::map<std::string, std::string, std::less<>> tables;  // sfnt directories are sorted by tag
    for (std::uint32_t i = 0; i < count; ++i) {
        const std::size_t record = kDirectoryHeader + i * kTableRecord;
        const std::uint32_t offset = ReadU32(font, record + 8), length = ReadU32(font, record + 12);
        // Subtracting the offset, already known to lie within the font, avoids the wraparound that
        // offset + length could have in 32 bits.
        if (offset > font.size() || length > font.size() - offset) throw std::invalid_argument("a table lies outside the font");
        tables[std::string(font.substr(record, 4))] = std::string(font.substr(offset, length));
    }
    tables[std::string(tag)] = std::string(table);

    const auto total = static_cast<std::uint32_t>(tables.size());
    // searchRange becomes the largest power of two not above the count: ten tables give 8 with
    // entrySelector 3, written as 128, 3 and 160 - 128 = 32.
    std::uint32_t searchRange = 1, entrySelector = 0;
    while (searchRange * 2 <= total) searchRange *= 2, ++entrySelector;
    TableWriter out;
    out.U32(ReadU32(font, 0)).U16(total).U16(searchRange * 16).U16(entrySelector).U16(total * 16 - searchRange * 16);
    std::uint32_t offset = static_cast<std::uint32_t>(kDirectoryHeader + total * kTableRecord);
    std::string data;
    for (const auto& [name, bytes] : tables) {
        out.Bytes(name).U32(CheckSum(bytes)).U32(offset).U32(static_cast<std::uint32_t>(bytes.size()));
        data += bytes;
        // Padding keeps the next table on a four-byte boundary, five bytes gaining three zeros and
        // eight none; the length recorded above leaves it out.
        data.append((4 - bytes.size() % 4) % 4, '\0');
        offset = static_cast<std::uint32_t>(kDirectoryHeader + total * kTableRecord + data.size());
    }
    return out.Text() + data;
}

std::string CmapOfOneGlyph(std::uint16_t glyph) {
    constexpr std::uint32_t kSubtableLength = 16 + 12;
    TableWriter cmap;
    // The 12 is the subtable's offset: four bytes of header and one eight-byte record.
    cmap.U16(0).U16(1).U16(3).U16(10).U32(12);  // version, one subtable: Windows, full Unicode
    cmap.U16(13).U16(0).U32(kSubtableLength).U32(0).U32(1);  // format 13, one group
    cmap.U32(0x0000).U32(0xFFFF).U32(glyph);
    return cmap.Text();
}

namespace {

std::uint32_t ReadBigEndian(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = 0; i < size; ++i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + static_cast<std::size_t>(i)]);
    return value;
}

}  // namespace

std::string WithBrokenGlyphs(std::string font, std::uint32_t spared) {
    const auto Read = ReadBigEndian;
    std::map<std::string, std::size_t> tables;
    for (std::uint32_t i = 0; i < Read(font, 4, 2); ++i) tables[font.substr(12 + 16 * i, 4)] = Read(font, 12 + 16 * i + 8, 4);
    // With 1 in this field loca holds 32-bit byte offsets, else 16-bit halves of them, which
    // location doubles.
    const bool longOffsets = Read(font, tables.at("head") + 50, 2) == 1;
    const auto location = [&](std::uint32_t glyph) {
        return longOffsets ? Read(font, tables.at("loca") + 4 * glyph, 4) : 2 * Read(font, tables.at("loca") + 2 * glyph, 2);
    };
    std::vector<std::uint32_t> outlined;
    // Twelve bytes are the ten-byte glyph header and the first contour's end point, the span that
    // is written to below.
    for (std::uint32_t glyph = 0; glyph < Read(font, tables.at("maxp") + 4, 2); ++glyph)
        if (location(glyph + 1) - location(glyph) >= 12) outlined.push_back(glyph);  // else no outline
    // The min keeps the subtraction from wrapping when spared exceeds the list; with five outlines
    // and spared 2, the first three are broken.
    outlined.resize(outlined.size() - std::min<std::size_t>(spared, outlined.size()));
    for (const std::uint32_t glyph : outlined) {
        const std::size_t at = tables.at("glyf") + location(glyph);
        // The explicit length 2 is needed because the literal's leading zero byte would otherwise
        // end the string.
        font.replace(at, 2, std::string("\0\1", 2));  // one contour,
        font.replace(at + 10, 2, "\xff\xff");          // ending at point 65535
    }
    return font;
}

}  // namespace rastrum::testing
