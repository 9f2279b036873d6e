#pragma once
// The integer rule of INI values, shared by code tables and the settings file:
//   [blanks] [+|-] digits         decimal, must fit a signed 32-bit number
//   [blanks] [+|-] $ hexdigits    at most eight significant digits, read as a 32-bit two's-complement
//                                 pattern ($FFFFFFFF is -1)
// A leading "0x" or "0X" (the first two characters of the text) stands for "$". Anything else,
// the empty text included, is not an integer.
#include <cstdint>
#include <optional>
#include <string_view>

namespace rastrum {

std::optional<std::int32_t> ParseIniInteger(std::string_view text);

// The integer of `text`, or `defaultValue` when the text is not one.
std::int32_t ReadIniInteger(std::string_view text, std::int32_t defaultValue);

}  // namespace rastrum
