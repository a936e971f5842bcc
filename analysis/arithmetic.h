// Extended-precision arithmetic that reports division by zero, invalid operations and overflow
// as errors instead of trapping or producing infinities.
#pragma once

#include "mp3info.h"

#include <cmath>
#include <cstdint>
#include <limits>

inline long double Divide(long double numerator, long double denominator) {
    if (denominator == 0) {
        if (numerator == 0)
            throw EMathError("Invalid floating point operation");
        throw EMathError("Floating point division by zero");
    }
    return numerator / denominator;
}

// Nearest integer, an exact half going to the even neighbour.
inline std::int32_t RoundToInt32(long double value) {
    const long double rounded = std::nearbyint(value);
    if (!(rounded >= std::numeric_limits<std::int32_t>::min() &&
          rounded <= std::numeric_limits<std::int32_t>::max()))
        throw EMathError("Floating point overflow");
    return static_cast<std::int32_t>(rounded);
}
