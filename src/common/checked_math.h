#pragma once
// Integer arithmetic in fixed widths with overflow detection: an overflow raises
// "Integer overflow" and never wraps. The error's detail names the field the result was meant
// for, when the caller gives it, and the operands.
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "common/error.h"

namespace rastrum {

// "the <field>, <value>, does not fit in <bits> bits" (or without the field when it is empty).
inline std::string DoesNotFit(std::string_view field, const std::string& value, int bits) {
    std::string detail = field.empty() ? value : "the " + std::string(field) + ", " + value + ",";
    return detail + " does not fit in " + std::to_string(bits) + " bits";
}

template <typename T>
constexpr int BitsOf() {
    return std::numeric_limits<T>::digits + (std::numeric_limits<T>::is_signed ? 1 : 0);
}

template <typename T>
T CheckedMul(T a, T b, std::string_view field = {}) {
    T result;
    if (__builtin_mul_overflow(a, b, &result))
        throw IntegerOverflowError(DoesNotFit(field, std::to_string(a) + " x " + std::to_string(b), BitsOf<T>()));
    return result;
}

template <typename T>
T CheckedAdd(T a, T b, std::string_view field = {}) {
    T result;
    if (__builtin_add_overflow(a, b, &result))
        throw IntegerOverflowError(DoesNotFit(field, std::to_string(a) + " + " + std::to_string(b), BitsOf<T>()));
    return result;
}

}  // namespace rastrum
