#pragma once
// The ligatures TeX users type, as plain TeX's fonts have them: "--" an en dash, "---" an em
// dash (the en dash followed by a hyphen), "``" and "''" the double quotes, ",," the low double
// quote, "!`" and "?`" the inverted marks. The characters are those of code page 1252; a face
// gets a ligature where the conversion keeps all three of its characters, under the codes the
// code table gives them.
#include <array>
#include <cstdint>
#include <vector>

#include "codetable/code_map.h"
#include "job/char_metrics.h"
#include "job/pl_font.h"

namespace rastrum {

struct TexLigature {
    std::uint8_t left = 0;
    std::uint8_t right = 0;
    std::uint8_t result = 0;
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

// The ligatures of the converted characters, in destination codes, one group a left code (a code
// table that maps two left characters to one code makes one group of both; a pair given twice
// keeps its first ligature). The groups hold no kerns.
std::vector<PlKernGroup> TexLigatureGroups(const CharMetrics& metrics, const CodeMap& codes);

// Adds the ligatures of `groups` to the group of the same left code in `program`; a left code
// without one gets a group of its own, before the first group of a higher left code.
void MergeLigatures(std::vector<PlKernGroup>& program, const std::vector<PlKernGroup>& groups);

}  // namespace rastrum
