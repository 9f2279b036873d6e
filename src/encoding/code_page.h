#pragma once
// Windows code page 1252, the ANSI character set of a face without a symbol character map:
// each byte's Unicode character, decoded once through iconv.
#include <array>
#include <cstdint>
#include <optional>

namespace rastrum {

// One entry per byte; the bytes the code page leaves undefined (0x81, 0x8D, 0x8F, 0x90, 0x9D)
// have no character.
using CodePageTable = std::array<std::optional<char32_t>, 256>;

const CodePageTable& Cp1252Table();

std::optional<char32_t> DecodeCp1252(std::uint8_t byte);

// The lowest byte that decodes to `character`, if any.
std::optional<std::uint8_t> EncodeCp1252(char32_t character);

}  // namespace rastrum
