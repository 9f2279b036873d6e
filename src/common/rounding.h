#pragma once
// "Rounded": to the nearest integer, ties to the even neighbour, on a value computed in extended
// precision (long double has a 64-bit significand on x86-64).
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string_view>

#include "common/checked_math.h"
#include "common/error.h"

namespace rastrum {

using Extended = long double;

inline Extended RoundHalfEven(Extended value) {
    return std::rint(value);  // the default rounding mode is to nearest, ties to even
}

// Rounds and stores in the integer type T; a value outside T is an integer overflow, whose
// detail names `field` (when given) and the value.
template <typename T>
T RoundTo(Extended value, std::string_view field = {}) {
    const Extended rounded = RoundHalfEven(value);
    if (!(rounded >= static_cast<Extended>(std::numeric_limits<T>::min()) &&
          rounded <= static_cast<Extended>(std::numeric_limits<T>::max()))) {
        char text[64];
        std::snprintf(text, sizeof text, "%.0Lf", rounded);
        throw IntegerOverflowError(DoesNotFit(field, text, BitsOf<T>()));
    }
    return static_cast<T>(rounded);
}

}  // namespace rastrum
