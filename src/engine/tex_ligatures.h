#pragma once
// Ligatures in the kerning program.
//
// Under code page 1252 they are the ones TeX users type, as plain TeX's fonts have them, when
// asked for: "--" an en dash, "---" an em dash (the en dash followed by a hyphen), "``" and "''"
// the double quotes, ",," the low double quote, "!`" and "?`" the inverted marks.
//
// Under another encoding they are the encoding's own: the steps of its LIGKERN comments, or,
// where its file has none, TeX's usual ligatures (ligkern.h); and, for a proportional face, the
// f-ligatures. A ligature is made on every slot of its glyph names, and TeX's own ones also on
// the slots that hold their characters under other names (the uniXXXX of LY1 and T2A); it needs
// the encoding to hold its result.
//
// A face gets a ligature where the conversion keeps all three of its characters, under the codes
// the code table gives them.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "codetable/code_map.h"
#include "encoding/encoding.h"
#include "job/char_metrics.h"
#include "job/pl_font.h"

namespace rastrum {

struct TexLigature {
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t result = 0;
    LigatureOp op = LigatureOp::Lig;
    bool rightIsBoundary = false;  // `right` is the boundary character, which needs no glyph
};

// Source codes in code page 1252, by ascending left code.
inline constexpr std::array<TexLigature, 7> kTexLigatures = {{
    {'!', '`', 0xA1},  // inverted exclamation mark
    {'\'', '\'', 0x94},  // right double quotation mark
    {',', ',', 0x84},  // double low-9 quotation mark
    {'-', '-', 0x96},  // en dash
    {'?', '`', 0xBF},  // inverted question mark
    {'`', '`', 0x93},  // left double quotation mark
    {0x96, '-', 0x97},  // em dash: en dash and hyphen
}};

// A kern the encoding removes, in slots; nothing stands for any slot.
struct RemovedKern {
    std::optional<std::uint8_t> left;
    std::optional<std::uint8_t> right;
};

// An encoding's ligature program on its slots.
struct SlotLigKern {
    std::vector<TexLigature> ligatures;
    std::vector<TexLigature> boundaryLigatures;  // with the word boundary on the left: `left` unused
    std::vector<RemovedKern> removedKerns;
    std::optional<std::uint8_t> boundaryChar;
};

// `fLigatures`: with the f-ligatures (not for a monospaced face).
SlotLigKern EncodingLigKern(const Encoding& encoding, bool fLigatures = true);

// Nothing when the encoding's ligatures (as EncodingLigKern puts them on its slots, every glyph
// there) always end; else where a loop (ligature_loops.h) starts and its steps as LIGKERN writes
// them: 'from A followed by B, the steps "A B |=: B ;" lead back to the same pair'. A font with
// them would lose every ligature in pltotf.
std::optional<std::string> LigatureLoopOf(const Encoding& encoding);

// The ligatures of the converted characters, in destination codes, one group a left code (a code
// table that maps two left characters to one code makes one group of both; a pair given twice
// keeps its first ligature). The groups hold no kerns.
std::vector<PlKernGroup> TexLigatureGroups(const CharMetrics& metrics, const CodeMap& codes,
                                           std::span<const TexLigature> ligatures = kTexLigatures);

// The ligatures of the word boundary on the left, in destination codes, the first of a pair kept.
std::vector<PlLigature> BoundaryLigatures(const CharMetrics& metrics, const CodeMap& codes,
                                          std::span<const TexLigature> ligatures);

// Adds the ligatures of `groups` to the group of the same left code in `program`; a left code
// without one gets a group of its own, before the first group of a higher left code.
void MergeLigatures(std::vector<PlKernGroup>& program, const std::vector<PlKernGroup>& groups);

// Takes the kerns `removed` names (in source codes) out of `program` (in destination codes);
// returns how many.
std::size_t RemoveKerns(std::vector<PlKernGroup>& program, std::span<const RemovedKern> removed, const CodeMap& codes);

}  // namespace rastrum
