/*
 * Builds the refusals for numbers out of range. A value inside its range gives an empty optional,
 * so the caller tests the result and shows the text it holds.
 */
#include "common/limits.h"

namespace rastrum {

namespace {

std::string OutOfRange(const std::string& what, int low, int high) {
    return "The " + what + " is out of range (" + std::to_string(low) + " to " + std::to_string(high) + ")";
}

}  // namespace

std::string RangeText(int low, int high) { return std::to_string(low) + ".." + std::to_string(high); }

// Taking long long lets a number too large for int be compared and shown as given.
std::optional<std::string> ResolutionProblem(long long dpi) {
    if (IsResolution(dpi)) return std::nullopt;
    return OutOfRange("resolution " + std::to_string(dpi) + " dpi", kMinResolution, kMaxResolution);
}

std::optional<std::string> MagnificationProblem(long long value) {
    if (IsMagnification(value)) return std::nullopt;
    return OutOfRange("magnification " + std::to_string(value), kMinMagnification, kMaxMagnification);
}

}  // namespace rastrum
