#pragma once
// What the metrics pass measured, per source code, in units of the design size (1.0 = one em).
// Width, Height, Depth and ItalicCorrection hold meaningful values only where Converted is set.
#include <array>

namespace rastrum {

struct CharMetrics {
    std::array<bool, 256> Converted{};
    std::array<float, 256> Width{};
    std::array<float, 256> Height{};
    std::array<float, 256> Depth{};
    std::array<float, 256> ItalicCorrection{};
};

}  // namespace rastrum
