#pragma once
// A TeX encoding: the glyph of each of a font's 256 slots, by glyph name, with what each name
// stands for in Unicode, and the ligature program the encoding gives its slots.
#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/glyph_list.h"
#include "encoding/ligkern.h"

namespace rastrum {

struct EncodingSlot {
    std::string glyphName;  // empty: the slot holds no glyph (".notdef")
    GlyphReadings readings;  // what the name stands for; empty where no glyph list knows it

    // The first reading of one code point: the character the face's Unicode map is asked for.
    std::optional<char32_t> Unicode() const;
    // The first reading of two or more code points (Germandbls: S S), of which a face without a
    // glyph of the slot's own builds the slot, the glyphs side by side.
    std::optional<std::u32string> Sequence() const;
    // The compound-word mark (U+200C, \textcompwordmark): an empty character of width 0, whatever
    // the face draws for that character.
    bool IsCompoundWordMark() const;
};

inline constexpr char32_t kCompoundWordMark = 0x200C;

struct Encoding {
    // The vector's own name (ECEncoding), which the fonts give as their coding scheme.
    std::string name;
    std::array<EncodingSlot, 256> table;  // by slot
    LigKernProgram ligKern;
    // The face's own character set, as fonts have always been made: code page 1252 in a face
    // with a Unicode map, U+F000 + code in a symbol face. Its slots have no glyph names.
    bool codePage = false;

    // The slots of the compound-word mark, which hold an empty character whatever the face has.
    std::bitset<256> CompoundWordMarks() const;

    // The slots whose glyph is `glyphName`, ascending.
    std::vector<int> SlotsOf(std::string_view glyphName) const;
    // The same, and the slots that hold `character` under another name (uni2013 for endash).
    std::vector<int> SlotsOf(std::string_view glyphName, char32_t character) const;
};

// A TeX encoding of its own (T1, LY1, a file), not code page 1252 (nullptr or `ansi`): the fonts
// made under one are laid out, kerned and spaced as TeX's text fonts are.
inline bool IsTexEncoding(const Encoding* encoding) { return encoding != nullptr && !encoding->codePage; }

// The name that selects code page 1252, today's layout and the default.
inline constexpr std::string_view kAnsiEncodingName = "ansi";

// Code page 1252: no glyph names, each slot's character as the code page decodes it.
Encoding AnsiEncoding();

}  // namespace rastrum
