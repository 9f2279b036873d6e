#pragma once
// How a face's codes find their glyphs, and the face's cell: the one home of these rules, for the
// rasterizer and for the window's glyph table.
//
// - Under code page 1252 (the `ansi` encoding, the default): a face with a Microsoft Symbol
//   character map (platform 3, encoding 0) that FreeType can select has character set 2, and code
//   c is U+F000 + c in that map; any other face has character set 0, and code c is the character
//   code page 1252 decodes it to, in the face's Unicode map.
// - Under any other encoding, a slot's glyph is found by its glyph name: among the face's own
//   glyph names (its 'post' table) first, else the slot's Unicode readings in the face's Unicode
//   map; a slot whose name stands for a sequence of characters (Germandbls: S S) that finds no
//   glyph so is built from the glyphs of the sequence, side by side, when the face has them all.
//   The compound-word mark's slot has no glyph: it is an empty character of its own.
// A code that finds no glyph has glyph 0: it stays empty, never the face's .notdef box.
//
// The cell: usWinAscent + usWinDescent of the OS/2 table, else hhea ascender - descender, else
// one em (unitsPerEm).
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "encoding/encoding.h"

struct FT_FaceRec_;

namespace rastrum {

// The glyph index of each code of the character set; 0 where the code has no glyph.
using CodeGlyphs = std::array<std::uint32_t, 256>;

inline constexpr std::uint8_t kAnsiCharSet = 0;
inline constexpr std::uint8_t kSymbolCharSet = 2;
inline constexpr char32_t kSymbolBase = 0xF000;

// The most characters of a sequence a slot is built from.
inline constexpr std::size_t kLongestSlotSequence = 8;

struct FaceCodes {
    std::uint8_t charSet = kAnsiCharSet;
    CodeGlyphs glyphs{};  // of a slot built from a sequence: the sequence's first glyph
    // The glyphs of each slot built from a sequence, in order; empty for every other slot.
    std::array<std::vector<std::uint32_t>, 256> sequences{};
};

// Selects the face's character map as the rules above ask and looks up every code; `encoding`
// nullptr means code page 1252.
FaceCodes LookUpCodes(FT_FaceRec_* face, const Encoding* encoding);

// The glyph of `character` in the face's Unicode map; 0 when it has none (or no such map).
std::uint32_t UnicodeGlyph(FT_FaceRec_* face, char32_t character);

// The slots that name a glyph the face lacks, ascending (the compound-word mark needs none).
std::vector<std::uint8_t> EmptySlots(const Encoding& encoding, const CodeGlyphs& glyphs);

struct FaceCell {
    std::uint32_t cellUnits = 0;  // ascent + descent in font units
    std::int32_t ascentUnits = 0;
};

FaceCell CellOf(FT_FaceRec_* face);

// A face file as the window's glyph table reads it: each code's glyph under code page 1252 and
// the cell.
struct FaceGlyphs {
    std::array<std::uint32_t, 256> glyphOfCode{};  // 0: the code has no glyph
    int unitsPerEm = 0;
    int cellUnits = 0;
    int ascentUnits = 0;
};

// Nothing when the file holds no face the rasterizer opens (freetype_face.h).
std::optional<FaceGlyphs> ReadFaceGlyphs(const std::string& file, int faceIndex);

}  // namespace rastrum
