#pragma once
// Glyph names to Unicode, as the Adobe Glyph List (glyphlist.txt) and TeX Live's list for TeX
// fonts (texglyphlist.txt) give them.
//
// A list's lines are "name;readings": readings separated by commas, each one or more code points
// in hexadecimal separated by blanks (a sequence, as for a ligature). Lines beginning with "#" are
// comments. A name may be read from several lists: the first list that has it wins.
//
// Names no list holds are read by the Adobe Glyph List's own rules: "uniXXXX..."
// (groups of four uppercase hexadecimal digits), "uXXXX" to "uXXXXXX", a suffix after the first
// "." left off, and components joined by "_" read one by one.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace rastrum {

// The code points a glyph name stands for: each reading one character or a sequence, the
// preferred one first.
using GlyphReadings = std::vector<std::u32string>;

class GlyphNameList {
public:
    // Adds the lines of a list after those read before; a line that cannot be read is passed over,
    // as the lists' own readers do.
    void AddList(std::string_view text);

    GlyphReadings Readings(std::string_view name) const;

private:
    GlyphReadings ReadingsOfComponent(std::string_view component) const;

    std::unordered_map<std::string, GlyphReadings> names_;
};

}  // namespace rastrum
