#include "metrics/pl_number.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

}  // namespace

std::string FormatPlReal(long double value, int decimals) {
    if (!std::isfinite(value)) throw RastrumError("Real number out of range");
    decimals = std::max(decimals, 0);
    const long double magnitude = std::fabs(value);
    // Below 16^-(decimals + 1) nothing survives the rounding; this also keeps the expansion short.
    int exponent = 0;
    std::frexp(magnitude, &exponent);
    std::string digits = magnitude == 0 || exponent < -4 * (decimals + 1) ? "0" : ScaledRoundedDigits(magnitude, decimals);

    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    const bool negative = std::signbit(value) && !digits.empty();
    const auto width = static_cast<std::size_t>(decimals) + 1;
    if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
    if (decimals > 0) digits.insert(digits.size() - static_cast<std::size_t>(decimals), 1, '.');
    return negative ? "-" + digits : digits;
}

std::string FormatPlHex(unsigned value, int digits) {
    constexpr char kHexDigits[] = "0123456789ABCDEF";
    std::string text;
    do {
        text.insert(text.begin(), kHexDigits[value % 16]);
        value /= 16;
    } while (value != 0);
    if (static_cast<int>(text.size()) < digits) text.insert(0, static_cast<std::size_t>(digits) - text.size(), '0');
    return text;
}

}  // namespace rastrum
