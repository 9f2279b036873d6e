/*
 * Answers questions about an encoding's slots from their glyph names and readings, and builds the
 * code page 1252 encoding. A slot's single character and its sequence are both picked from the
 * same list of readings, the first of fitting length winning. The searches by slot rest on these
 * picks, and they pass over slots without a glyph name, which includes every slot of the code page
 * encoding.
 */
#include "encoding/encoding.h"

#include "encoding/code_page.h"

namespace rastrum {

std::optional<char32_t> EncodingSlot::Unicode() const {
    for (const std::u32string& reading : readings)
        if (reading.size() == 1) return reading.front();
    return std::nullopt;
}

std::optional<std::u32string> EncodingSlot::Sequence() const {
    for (const std::u32string& reading : readings)
        if (reading.size() >= 2) return reading;
    return std::nullopt;
}

bool EncodingSlot::IsCompoundWordMark() const { return !glyphName.empty() && Unicode() == kCompoundWordMark; }

std::bitset<256> Encoding::CompoundWordMarks() const {
    std::bitset<256> marks;
    for (int slot = 0; slot < 256; ++slot) marks[static_cast<std::size_t>(slot)] = table[static_cast<std::size_t>(slot)].IsCompoundWordMark();
    return marks;
}

std::vector<int> Encoding::SlotsOf(std::string_view glyphName, char32_t character) const {
    std::vector<int> found;
    for (int slot = 0; slot < 256; ++slot) {
        const EncodingSlot& entry = table[static_cast<std::size_t>(slot)];
        // A slot without a reading of one code point has no Unicode(), which equals no character,
        // so it can match by name only. A slot matching both ways is listed once.
        if (!entry.glyphName.empty() && (entry.glyphName == glyphName || entry.Unicode() == character))
            found.push_back(slot);
    }
    return found;
}

std::vector<int> Encoding::SlotsOf(std::string_view glyphName) const {
    std::vector<int> found;
    // Empty slots have an empty name, so without this an empty glyphName would find all of them.
    if (glyphName.empty()) return found;
    for (int slot = 0; slot < 256; ++slot)
        if (table[static_cast<std::size_t>(slot)].glyphName == glyphName) found.push_back(slot);
    return found;
}

Encoding AnsiEncoding() {
    Encoding encoding;
    encoding.name = std::string(kAnsiEncodingName);
    encoding.codePage = true;
    // Bytes the code page leaves undefined keep an entry with no readings.
    for (int code = 0; code < 256; ++code)
        if (const std::optional<char32_t> character = DecodeCp1252(static_cast<std::uint8_t>(code)))
            encoding.table[static_cast<std::size_t>(code)].readings = {std::u32string(1, *character)};
    return encoding;
}

}  // namespace rastrum
