#include "metrics/pl_number.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <limits>
#include <optional>
#include <string_view>
#include <vector>

#include "common/error.h"

namespace rastrum {

namespace {

constexpr std::size_t kSignificantDigits = 10;

// A natural number in 32-bit limbs, least significant first: just enough arithmetic to expand a
// binary floating-point value into its exact decimal digits.
class BigNatural {
public:
    // this := this × 2^32 + low
    void ShiftInLimb(std::uint32_t low) { limbs_.insert(limbs_.begin(), low); }

    void MultiplyBy(std::uint32_t factor) {
        std::uint64_t carry = 0;
        for (auto& limb : limbs_) {
            const std::uint64_t product = std::uint64_t{limb} * factor + carry;
            limb = static_cast<std::uint32_t>(product);
            carry = product >> 32;
        }
        if (carry != 0) limbs_.push_back(static_cast<std::uint32_t>(carry));
    }

    // this := this / divisor; returns the remainder.
    std::uint32_t DivideBy(std::uint32_t divisor) {
        std::uint64_t remainder = 0;
        for (auto limb = limbs_.rbegin(); limb != limbs_.rend(); ++limb) {
            const std::uint64_t dividend = (remainder << 32) | *limb;
            *limb = static_cast<std::uint32_t>(dividend / divisor);
            remainder = dividend % divisor;
        }
        while (!limbs_.empty() && limbs_.back() == 0) limbs_.pop_back();
        return static_cast<std::uint32_t>(remainder);
    }

    bool IsZero() const {
        return std::all_of(limbs_.begin(), limbs_.end(), [](std::uint32_t limb) { return limb == 0; });
    }

    std::string Decimal() const {
        constexpr std::uint32_t kChunk = 1000000000;  // nine decimal digits
        BigNatural rest = *this;
        std::vector<std::uint32_t> chunks;  // least significant first
        while (!rest.IsZero()) chunks.push_back(rest.DivideBy(kChunk));
        if (chunks.empty()) return "0";
        std::string digits = std::to_string(chunks.back());
        for (auto chunk = chunks.rbegin() + 1; chunk != chunks.rend(); ++chunk) {
            const std::string part = std::to_string(*chunk);
            digits.append(9 - part.size(), '0');
            digits += part;
        }
        return digits;
    }

private:
    std::vector<std::uint32_t> limbs_;
};

// value = digits × 10^scale, digits without leading zeros.
struct DecimalDigits {
    std::string digits;
    int scale = 0;
};

// The exact decimal expansion of a finite, nonnegative value.
DecimalDigits ExpandExactly(long double magnitude) {
    int exponent = 0;
    long double fraction = std::frexp(magnitude, &exponent);
    BigNatural significand;
    while (fraction != 0) {
        fraction = std::ldexp(fraction, 32);
        const long double limb = std::floor(fraction);
        significand.ShiftInLimb(static_cast<std::uint32_t>(limb));
        fraction -= limb;
        exponent -= 32;
    }
    // magnitude = significand × 2^exponent = significand × 5^-exponent × 10^exponent
    if (exponent >= 0) {
        while (exponent > 0) {
            const int step = std::min(exponent, 31);
            significand.MultiplyBy(std::uint32_t{1} << step);
            exponent -= step;
        }
        return {significand.Decimal(), 0};
    }
    for (int fives = -exponent; fives > 0;) {
        std::uint32_t factor = 1;
        for (; fives > 0 && factor <= UINT32_MAX / 5; --fives) factor *= 5;
        significand.MultiplyBy(factor);
    }
    return {significand.Decimal(), exponent};
}

void IncrementDigits(std::string& digits) {
    for (auto digit = digits.rbegin(); digit != digits.rend(); ++digit) {
        if (*digit != '9') {
            ++*digit;
            return;
        }
        *digit = '0';
    }
    digits.insert(digits.begin(), '1');
}

// Keeps the first `length` digits (possibly none), rounding by the first dropped digit.
void KeepLeadingDigits(DecimalDigits& number, std::size_t length) {
    const bool roundUp = number.digits[length] >= '5';
    number.scale += static_cast<int>(number.digits.size() - length);
    number.digits.resize(length);
    if (roundUp) IncrementDigits(number.digits);
    if (number.digits.empty()) number.digits.push_back('0');
}

// The value × 10^decimals as an integer's digits, rounded the property list's way.
std::string ScaledRoundedDigits(long double magnitude, int decimals) {
    DecimalDigits number = ExpandExactly(magnitude);
    if (number.digits.size() > kSignificantDigits) KeepLeadingDigits(number, kSignificantDigits);
    if (number.scale < -decimals) {
        const auto drop = static_cast<std::size_t>(-decimals - number.scale);
        if (drop > number.digits.size()) return "0";
        KeepLeadingDigits(number, number.digits.size() - drop);
    }
    number.digits.append(static_cast<std::size_t>(number.scale + decimals), '0');
    return number.digits;
}

// The same rounding, without the expansion, for the magnitudes a font's metrics have (from about
// 1e-17 up to 1e11): both steps look only at the first eleven significant digits of the exact
// value, and those are floor(significand × 5^p × 2^(exponent + p)) for a power p of 0 to 27, a
// product that fits in 128 bits. Other magnitudes take the exact expansion above.
__extension__ using Natural128 = unsigned __int128;

constexpr int kMaxPowerOfTen = 27;  // 5^27 < 2^63
constexpr std::uint64_t kElevenDigitsMin = 10'000'000'000;  // 10^10

template <std::size_t Count>
constexpr std::array<std::uint64_t, Count> Powers(std::uint64_t base) {
    std::array<std::uint64_t, Count> powers{};
    powers[0] = 1;
    for (std::size_t i = 1; i < Count; ++i) powers[i] = powers[i - 1] * base;
    return powers;
}
constexpr auto kPowersOfFive = Powers<kMaxPowerOfTen + 1>(5);
constexpr auto kPowersOfTen = Powers<20>(10);

// A finite positive value as significand × 2^exponent.
struct BinaryValue {
    std::uint64_t significand = 0;
    int exponent = 0;
};

// The parts of a normal value in the x87 extended format: a 64-bit significand with its leading
// bit, then the sign and 15 bits of exponent biased by 16383. Nothing for other formats, zero and
// subnormal values.
std::optional<BinaryValue> NormalExtendedParts(long double magnitude) {
    using Limits = std::numeric_limits<long double>;
    if constexpr (Limits::digits != 64 || Limits::max_exponent != 16384 || std::endian::native != std::endian::little) {
        return std::nullopt;
    } else {
        unsigned char bytes[sizeof magnitude];
        std::memcpy(bytes, &magnitude, sizeof magnitude);
        std::uint64_t significand = 0;
        std::uint16_t signAndExponent = 0;
        std::memcpy(&significand, bytes, sizeof significand);
        std::memcpy(&signAndExponent, bytes + sizeof significand, sizeof signAndExponent);
        const int biasedExponent = signAndExponent & 0x7FFF;
        if (biasedExponent == 0 || (significand >> 63) == 0) return std::nullopt;
        return BinaryValue{significand, biasedExponent - 16383 - 63};
    }
}

// floor(value × 10^power), 0 ≤ power ≤ 27, when it fits in 64 bits.
std::optional<std::uint64_t> FloorTimesPowerOfTen(BinaryValue value, int power) {
    const Natural128 product = Natural128{value.significand} * kPowersOfFive[static_cast<std::size_t>(power)];
    const int shift = -(value.exponent + power);
    if (shift < 0 || shift > 127) return std::nullopt;
    const Natural128 scaled = product >> shift;
    if (scaled > std::numeric_limits<std::uint64_t>::max()) return std::nullopt;
    return static_cast<std::uint64_t>(scaled);
}

// value = digits × 10^-power + a rest below 10^-power, digits of exactly eleven digits.
struct ElevenDigits {
    std::uint64_t digits = 0;
    int power = 0;
};

// `binaryExponent`: the value lies in [2^(binaryExponent - 1), 2^binaryExponent).
std::optional<ElevenDigits> LeadingElevenDigits(BinaryValue value, int binaryExponent) {
    // With L = floor((e - 1) log10 2), 10^L <= value < 2 × 10^(L + 1): value × 10^(10 - L) has
    // eleven or twelve digits. 78913 / 2^18 is log10 2 closely enough for these exponents.
    int power = 10 - ((binaryExponent - 1) * 78913 >> 18);
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (power < 0 || power > kMaxPowerOfTen) return std::nullopt;
        const std::optional<std::uint64_t> digits = FloorTimesPowerOfTen(value, power);
        if (!digits) return std::nullopt;
        if (*digits < kElevenDigitsMin) {
            ++power;
        } else if (*digits >= 10 * kElevenDigitsMin) {
            --power;
        } else {
            return ElevenDigits{*digits, power};
        }
    }
    return std::nullopt;
}

// value × 10^zeros
struct ScaledInteger {
    std::uint64_t value = 0;
    std::size_t zeros = 0;
};

// ScaledRoundedDigits for a magnitude within the short range, as a number; nothing outside it.
std::optional<ScaledInteger> ShortScaledRounded(BinaryValue value, int decimals) {
    const std::optional<ElevenDigits> eleven = LeadingElevenDigits(value, value.exponent + 64);
    if (!eleven) return std::nullopt;
    // Ten significant digits: value = significant × 10^(1 - power), and value × 10^decimals =
    // significant × 10^zeros.
    const std::uint64_t significant = eleven->digits / 10 + (eleven->digits % 10 >= 5 ? 1 : 0);
    const long long zeros = static_cast<long long>(decimals) + 1 - eleven->power;
    if (zeros >= 0) return ScaledInteger{significant, static_cast<std::size_t>(zeros)};
    const long long dropped = -zeros;
    if (dropped > static_cast<long long>(kPowersOfTen.size())) return ScaledInteger{};
    // the digits kept and the first one dropped
    const std::uint64_t kept = significant / kPowersOfTen[static_cast<std::size_t>(dropped - 1)];
    return ScaledInteger{kept / 10 + (kept % 10 >= 5 ? 1 : 0), 0};
}

// "-", the integer digits (at least one), "." and `decimals` decimals of the integer `digits`
// × 10^-decimals; `digits` may have leading zeros.
std::string FixedPointText(std::string_view digits, bool negative, int decimals) {
    digits.remove_prefix(std::min(digits.find_first_not_of('0'), digits.size()));
    const auto fractionLength = static_cast<std::size_t>(decimals);
    const std::size_t integerLength = digits.size() > fractionLength ? digits.size() - fractionLength : 0;
    const bool sign = negative && !digits.empty();
    std::string text((sign ? 1 : 0) + std::max<std::size_t>(integerLength, 1) + (decimals > 0 ? 1 + fractionLength : 0), '0');
    char* out = text.data();
    if (sign) *out++ = '-';
    out = integerLength == 0 ? out + 1 : std::copy_n(digits.data(), integerLength, out);
    if (decimals > 0) {
        *out++ = '.';
        std::copy(digits.begin() + static_cast<std::ptrdiff_t>(integerLength), digits.end(),
                  out + (fractionLength - (digits.size() - integerLength)));
    }
    return text;
}

std::string FixedPointText(ScaledInteger number, bool negative, int decimals) {
    constexpr std::size_t kShortZeros = 44;  // more go through a string
    char text[20 + kShortZeros];
    char* end = std::to_chars(text, text + 20, number.value).ptr;
    if (number.zeros <= kShortZeros) {
        end = std::fill_n(end, number.zeros, '0');
        return FixedPointText(std::string_view(text, static_cast<std::size_t>(end - text)), negative, decimals);
    }
    std::string digits(text, end);
    digits.append(number.zeros, '0');
    return FixedPointText(digits, negative, decimals);
}

}  // namespace

std::string FormatPlReal(long double value, int decimals) {
    if (!std::isfinite(value)) throw RastrumError("Real number out of range");
    decimals = std::max(decimals, 0);
    const long double magnitude = std::fabs(value);
    const std::optional<BinaryValue> parts = NormalExtendedParts(magnitude);
    int exponent = 0;  // magnitude < 2^exponent
    if (parts) {
        exponent = parts->exponent + 64;
    } else {
        std::frexp(magnitude, &exponent);
    }
    // Below 16^-(decimals + 1) nothing survives the rounding; this also keeps the expansion short.
    if (magnitude == 0 || exponent < -4 * (decimals + 1)) return FixedPointText(ScaledInteger{}, false, decimals);
    if (parts) {
        if (const std::optional<ScaledInteger> number = ShortScaledRounded(*parts, decimals))
            return FixedPointText(*number, std::signbit(value), decimals);
    }
    return FixedPointText(ScaledRoundedDigits(magnitude, decimals), std::signbit(value), decimals);
}

std::string FormatPlHex(unsigned value, int digits) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    char text[2 * sizeof value];
    char* first = std::end(text);
    do {
        *--first = kHexDigits[value % 16];
        value /= 16;
    } while (value != 0);
    const auto length = static_cast<std::size_t>(std::end(text) - first);
    std::string padded(std::max(length, static_cast<std::size_t>(std::max(digits, 0))), '0');
    std::copy(first, std::end(text), padded.end() - static_cast<std::ptrdiff_t>(length));
    return padded;
}

}  // namespace rastrum
