#pragma once
// "Sample Face" at 10 pt on a 300 dpi device: an em of 42 px for the bitmaps, 'A' and 'V' with a
// kerning pair, an em square of 1000 units with a cell of exactly 1.2 em for the metrics.
#include <string>

#include "engine/conversion_job.h"
#include "support/fake_render_context.h"

namespace rastrum::testing {

inline void ScriptSampleFace(FakeRenderContext& context) {
    context.SetOutlineMetrics(
        OutlineMetrics{.tmCharSet = 0, .tmBreakChar = 32, .otmEMSquare = 1000, .cellUnits = 1200});
    context.SetGlyph(-42, 'A', FakeGlyph::FromRows({"..#..", ".#.#.", "#####", "#...#"}, 1, 4, 6));
    context.SetGlyph(-42, 'V', FakeGlyph::FromRows({"#...#", ".#.#.", "..#.."}, 0, 3, 5));
    context.SetGlyph(+1000, 'A', FakeGlyph::Box(500, 700, 50, 700, 600));
    context.SetGlyph(+1000, 'V', FakeGlyph::Box(500, 700, 50, 700, 600));
    context.SetGlyph(+1000, ' ', FakeGlyph::Box(0, 0, 0, 0, 250));
    context.SetKerningPairs({{'A', 'V', -80}});
}

// Its files are "Sample F.gf" and "Sample F.pl".
inline ConversionRequest SampleFaceRequest() {
    ConversionRequest request;
    request.font = SelectedFont{"Sample Face", "", 10, "", 0};
    request.fileNameText = "Sample Face10";
    request.resolution = {300, 300};
    return request;
}

}  // namespace rastrum::testing
