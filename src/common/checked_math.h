#pragma once
// Integer arithmetic in fixed widths with overflow detection: an overflow raises
// "Integer overflow" and never wraps.
#include <cstdint>

#include "common/error.h"

namespace rastrum {

template <typename T>
T CheckedMul(T a, T b) {
    T result;
    if (__builtin_mul_overflow(a, b, &result)) throw RastrumError(kIntegerOverflow);
    return result;
}

template <typename T>
T CheckedAdd(T a, T b) {
    T result;
    if (__builtin_add_overflow(a, b, &result)) throw RastrumError(kIntegerOverflow);
    return result;
}

}  // namespace rastrum
