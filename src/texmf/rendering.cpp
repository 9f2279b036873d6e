#include "texmf/rendering.h"

#include <cstdint>
#include <limits>
#include <string>

#include "common/error.h"
#include "common/limits.h"
#include "engine/job_steps.h"

namespace rastrum::texmf {

namespace {

// The engine keeps the em's height, size x resolution / 72.27, in 16 bits: a product within them
// always fits.
bool Fits(int dpi, int pointSize) { return IsResolution(dpi) && pointSize * dpi <= std::numeric_limits<std::int16_t>::max(); }

}  // namespace

Rendering RenderingForDpi(int dpi, int pointSize) {
    if (!IsResolution(dpi) || pointSize < 1)
        throw RastrumError("Cannot make a font of " + std::to_string(pointSize) + " pt at " + std::to_string(dpi) + " dpi");
    if (Fits(dpi, pointSize)) return {{static_cast<std::int16_t>(dpi), static_cast<std::int16_t>(dpi)}, 1000};
    // A lower device resolution, magnified: the bitmaps are the same, only the numbers differ.
    for (int resolution = kMaxResolution / pointSize; resolution >= kMinResolution; --resolution) {
        const int near = static_cast<int>(static_cast<long long>(dpi) * 1000 / resolution);
        for (int magnification : {near, near + 1}) {
            if (!IsMagnification(magnification) || static_cast<long long>(resolution) * magnification > kMaxResolution * 1000LL)
                continue;
            const auto r = static_cast<std::int16_t>(resolution);
            if (ComputeMagnifiedDpi(r, static_cast<std::int16_t>(magnification)) == dpi) return {{r, r}, magnification};
        }
    }
    throw RastrumError("Cannot make a font of " + std::to_string(pointSize) + " pt at " + std::to_string(dpi) + " dpi");
}

}  // namespace rastrum::texmf
