/*
 * Reads glyph lists into a map from name to readings, and answers names from that map or, failing
 * that, from the form of the name itself. AddList fills the map line by line; Readings asks it for
 * the whole name, then drops the suffix, splits at underscores and sends the parts through
 * ReadingsOfComponent. The parsing helpers return nothing on malformed input instead of throwing,
 * so a bad line or name ends up as no reading.
 */
#include "encoding/glyph_list.h"

#include <charconv>
#include <optional>
#include <sstream>

namespace rastrum {

namespace {

constexpr char32_t kLargestCodePoint = 0x10FFFF;

bool IsSurrogate(char32_t c) { return c >= 0xD800 && c <= 0xDFFF; }

std::optional<char32_t> HexCodePoint(std::string_view digits) {
    unsigned value = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // The end check refuses trailing characters: "00G1" stops at the G and fails. Too many digits
    // for `value` show up as an error.
    if (digits.empty() || error != std::errc() || end != digits.data() + digits.size()) return std::nullopt;
    if (value > kLargestCodePoint || IsSurrogate(value)) return std::nullopt;
    return static_cast<char32_t>(value);
}

// HexCodePoint takes lowercase digits as well, so the "uni" and "u" forms need this stricter test.
// An empty text passes; the callers check the length themselves.
bool UppercaseHex(std::string_view digits) {
    for (const char c : digits)
        if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'))) return false;
    return true;
}

// "0053 0053" as the sequence of its code points.
std::optional<std::u32string> Sequence(std::string_view text) {
    std::u32string sequence;
    std::istringstream words{std::string(text)};
    std::string word;
    while (words >> word) {
        const std::optional<char32_t> c = HexCodePoint(word);
        if (!c) return std::nullopt;
        sequence += *c;
    }
    if (sequence.empty()) return std::nullopt;
    return sequence;
}

std::optional<GlyphReadings> ReadingsOfField(std::string_view field) {
    GlyphReadings readings;
    while (!field.empty()) {
        // "0041,0042 0043" gives two readings, the second a sequence of two. An empty part before
        // a comma voids the whole field, but a comma at the very end does not, since nothing is
        // left to read after it.
        const std::size_t comma = field.find(',');
        const std::optional<std::u32string> reading = Sequence(field.substr(0, comma));
        if (!reading) return std::nullopt;
        readings.push_back(*reading);
        field = comma == std::string_view::npos ? std::string_view() : field.substr(comma + 1);
    }
    if (readings.empty()) return std::nullopt;
    return readings;
}

// "uni00410042": code points of four uppercase hexadecimal digits each.
std::optional<std::u32string> UniName(std::string_view name) {
    if (!name.starts_with("uni")) return std::nullopt;
    const std::string_view digits = name.substr(3);
    if (digits.empty() || digits.size() % 4 != 0 || !UppercaseHex(digits)) return std::nullopt;
    std::u32string sequence;
    for (std::size_t at = 0; at < digits.size(); at += 4) {
        const std::optional<char32_t> c = HexCodePoint(digits.substr(at, 4));
        // A surrogate voids the name: the halves in "uniD835DC00" are not joined into one
        // character.
        if (!c) return std::nullopt;
        sequence += *c;
    }
    return sequence;
}

// "u1D400": one code point of four to six uppercase hexadecimal digits.
std::optional<std::u32string> UName(std::string_view name) {
    if (!name.starts_with("u")) return std::nullopt;
    const std::string_view digits = name.substr(1);
    if (digits.size() < 4 || digits.size() > 6 || !UppercaseHex(digits)) return std::nullopt;
    const std::optional<char32_t> c = HexCodePoint(digits);
    if (!c) return std::nullopt;
    return std::u32string(1, *c);
}

}  // namespace

void GlyphNameList::AddList(std::string_view text) {
    std::istringstream lines{std::string(text)};
    std::string line;
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line.front() == '#') continue;
        const std::size_t semicolon = line.find(';');
        if (semicolon == std::string::npos || semicolon == 0) continue;
        const std::optional<GlyphReadings> readings = ReadingsOfField(std::string_view(line).substr(semicolon + 1));
        // try_emplace leaves an existing entry alone, which is what makes the first list win, and
        // the first line within a list. A line whose readings fail stores nothing, so a later one
        // can still supply the name.
        if (readings) names_.try_emplace(line.substr(0, semicolon), *readings);
    }
}

GlyphReadings GlyphNameList::ReadingsOfComponent(std::string_view component) const {
    if (const auto found = names_.find(std::string(component)); found != names_.end()) return found->second;
    if (const std::optional<std::u32string> uni = UniName(component)) return {*uni};
    if (const std::optional<std::u32string> u = UName(component)) return {*u};
    return {};
}

GlyphReadings GlyphNameList::Readings(std::string_view name) const {
    // The full name is asked first, so a listed name that itself contains "." or "_" is not taken
    // apart.
    if (const auto found = names_.find(std::string(name)); found != names_.end()) return found->second;
    const std::string_view base = name.substr(0, name.find('.'));
    // ".notdef" ends here, as nothing stands before its dot.
    if (base.empty()) return {};
    if (base.find('_') == std::string_view::npos) return ReadingsOfComponent(base);
    std::u32string sequence;
    for (std::string_view rest = base; !rest.empty();) {
        const std::size_t underscore = rest.find('_');
        const GlyphReadings component = ReadingsOfComponent(rest.substr(0, underscore));
        // One unknown component voids the whole name, as does the empty one in "a__b".
        if (component.empty()) return {};
        // Components contribute their preferred reading alone. With f as U+0066 and i as U+0069,
        // "f_i.alt", if not listed whole, becomes one reading of two code points.
        sequence += component.front();
        rest = underscore == std::string_view::npos ? std::string_view() : rest.substr(underscore + 1);
    }
    return {sequence};
}

}  // namespace rastrum
