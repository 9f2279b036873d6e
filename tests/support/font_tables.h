#pragma once
// Fonts with tables put in by hand, for tests and fuzz targets that hand the rasterizer a table
// of their own making (a hostile 'kern' table, a fuzzed GPOS table) inside a font that is
// otherwise sound.
//
//   const std::string font = WithTable(ReadFile(TestFont("RastrumTestBox.ttf")), "kern", kernBytes);
#include <cstdint>
#include <string>
#include <string_view>

namespace rastrum::testing {

// `font` (an sfnt file) with its table `tag` replaced by `table`, or the table added; the other
// tables are kept as they are. `font` must be a well-formed sfnt file.
std::string WithTable(std::string_view font, std::string_view tag, std::string_view table);

// A big-endian appender for table bytes.
class TableWriter {
public:
    TableWriter& U16(std::uint32_t value);
    TableWriter& U32(std::uint32_t value);
    TableWriter& Bytes(std::string_view bytes);
    const std::string& Text() const { return bytes_; }

private:
    std::string bytes_;
};

// A 'cmap' table whose only subtable (3, 10), format 13, maps every code point of the Basic
// Multilingual Plane to `glyph`.
std::string CmapOfOneGlyph(std::uint16_t glyph);

// `font` with every glyph outline but the last `spared` claiming 65536 points it does not hold,
// so that those glyphs do not load.
std::string WithBrokenGlyphs(std::string font, std::uint32_t spared = 0);

}  // namespace rastrum::testing
