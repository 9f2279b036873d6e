#pragma once
// The ranges of the numbers a user gives a conversion, which its 16-bit fields bound: device
// resolutions and magnifications. Each has one check, which returns the message that refuses a
// value outside it.
#include <cstdint>
#include <optional>
#include <string>

namespace rastrum {

inline constexpr int kMinResolution = 1;
inline constexpr int kMaxResolution = 32767;
inline constexpr int kMinMagnification = 1;
inline constexpr int kMaxMagnification = 32767;
// The largest size in points a conversion keeps (in 16 bits); the commands ask for less.
inline constexpr int kMaxPointSize = 32767;

constexpr bool IsResolution(long long dpi) { return dpi >= kMinResolution && dpi <= kMaxResolution; }
constexpr bool IsMagnification(long long value) { return value >= kMinMagnification && value <= kMaxMagnification; }

// "1..32767", as option help and usage errors show a range.
std::string RangeText(int low, int high);

// Nothing when `dpi` is a resolution, else "The resolution D dpi is out of range (1 to 32767)".
std::optional<std::string> ResolutionProblem(long long dpi);
// Nothing when `value` is a magnification, else "The magnification M is out of range (1 to 32767)".
std::optional<std::string> MagnificationProblem(long long value);

}  // namespace rastrum
