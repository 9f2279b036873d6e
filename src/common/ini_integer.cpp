/*
 * Reads a 32-bit signed integer from text, as a hexadecimal bit pattern or as a decimal number.
 * Prefix and sign are handled first, then the digit parsers work unsigned and refuse what does not
 * fit, so nothing overflows on the way. Blanks are skipped only in front; one after the digits
 * makes the text no number.
 */
#include "common/ini_integer.h"

#include <string>

namespace rastrum {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// The bit pattern of the hexadecimal digits; none, a stray character or a ninth significant
// digit is no number.
std::optional<std::uint32_t> ParseHexPattern(std::string_view digits) {
    if (digits.empty()) return std::nullopt;
    std::uint32_t pattern = 0;
    for (const char c : digits) {
        const int digit = HexDigitValue(c);
        // Nonzero top four bits mean the next shift would lose a digit. Leading zeros cost
        // nothing: "$0000000FF" is 255, while "$123456789" is refused.
        if (digit < 0 || (pattern >> 28) != 0) return std::nullopt;
        pattern = (pattern << 4) | static_cast<std::uint32_t>(digit);
    }
    return pattern;
}

// The magnitude of the decimal digits, as long as it stays within 2^31.
std::optional<std::uint32_t> ParseDecimalMagnitude(std::string_view digits) {
    constexpr std::uint32_t kLimit = 0x80000000u;
    if (digits.empty()) return std::nullopt;
    std::uint32_t magnitude = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        const auto digit = static_cast<std::uint32_t>(c - '0');
        // Tested before multiplying, so the product cannot wrap. At 214748364 a further 8 gives
        // exactly 2^31 and passes; a 9 lowers the bound to 214748363 and is refused.
        if (magnitude > (kLimit - digit) / 10) return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return magnitude;
}

}  // namespace

std::optional<std::int32_t> ParseIniInteger(std::string_view text) {
    std::string normalized(text);
    // The 0x form counts only at the very start of the text: "-$1F" is -31, but "-0x1F" is no
    // number.
    if (normalized.size() >= 2 && normalized[0] == '0' && (normalized[1] == 'x' || normalized[1] == 'X'))
        normalized.replace(0, 2, "$");

    std::string_view rest(normalized);
    while (!rest.empty() && IsBlank(rest.front())) rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }

    if (!rest.empty() && rest.front() == '$') {
        const auto pattern = ParseHexPattern(rest.substr(1));
        if (!pattern) return std::nullopt;
        // Unsigned negation wraps by definition, so "$FFFFFFFF" and "-$1" both give -1.
        const std::uint32_t bits = negative ? 0u - *pattern : *pattern;
        return static_cast<std::int32_t>(bits);
    }

    const auto magnitude = ParseDecimalMagnitude(rest);
    if (!magnitude) return std::nullopt;
    // 2^31 is valid only with a minus sign, as the lowest 32-bit value.
    if (!negative && *magnitude > 0x7FFFFFFFu) return std::nullopt;
    return static_cast<std::int32_t>(negative ? 0u - *magnitude : *magnitude);
}

std::int32_t ReadIniInteger(std::string_view text, std::int32_t defaultValue) {
    return ParseIniInteger(text).value_or(defaultValue);
}

}  // namespace rastrum
