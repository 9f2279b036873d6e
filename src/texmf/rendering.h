#pragma once
// The rendering that makes a font at the resolution kpathsea asks for.
#include "job/font_request.h"

namespace rastrum::texmf {

// A device resolution and a magnification whose magnified resolution is exactly `dpi` and which
// 16-bit arithmetic holds at `pointSize` (size x resolution within 16 bits): `dpi` itself at
// 1000 where it fits.
struct Rendering {
    DeviceResolution resolution;
    int magnification = 1000;
};
Rendering RenderingForDpi(int dpi, int pointSize);

// The resolution at which mktextfm makes a TFM file: any would do, since the metrics are measured
// on the em square whatever the resolution, and a TFM file holds no pixels.
inline constexpr int kTfmResolution = 600;

}  // namespace rastrum::texmf
