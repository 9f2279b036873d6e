#pragma once
// The values that describe the font one conversion makes; they live for one job.
#include <cstdint>
#include <string>

#include "job/outline_metrics.h"

namespace rastrum {

struct JobParameters {
    std::string BaseName;  // 1 to 8 characters, no extension
    std::int16_t Magnification = 1000;  // per mille
    std::int16_t PointSize = 0;
    std::int16_t RenderHeight = 0;  // em height of the bitmaps, pixels
    std::int16_t MagnifiedDpi = 0;
    std::int32_t Hppp = 0;  // pixels per point x 65536
    std::int32_t Vppp = 0;
    OutlineMetrics outlineMetrics;
    float Slant = 0.0f;
    std::string CodingScheme;
    std::string IdentifierSpecial;  // "identifier " + face name
    std::string CodingSchemeSpecial;  // "codingscheme " + CodingScheme
    std::int32_t DesignSize = 0;  // points x 2^20
};

}  // namespace rastrum
