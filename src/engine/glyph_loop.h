#pragma once
// The per-character work of a conversion: the bitmap pass renders every code at the device size
// and writes its GF character block; the metrics pass measures the converted codes at a cell
// height equal to the em square, for the TFM widths and the PL metrics.
#include <bitset>
#include <cstdint>
#include <string>
#include <vector>

#include "codetable/code_map.h"
#include "common/messages.h"
#include "gf/gf_writer.h"
#include "job/char_metrics.h"
#include "job/job_parameters.h"
#include "raster/render_context.h"

namespace rastrum {

// Text of the error that ends a conversion in which every glyph tried failed to render.
inline constexpr const char* kNothingRendered = "No character of the face could be rendered";

// A glyph the rasterizer failed on, and why: "code 100: Cannot load glyph 100 of F: too many hints".
struct GlyphFailure {
    std::uint8_t code = 0;
    std::string cause;
};

class GlyphLoop {
public:
    GlyphLoop(RenderContext& context, const CodeMap& codeMap, CharMetrics& charMetrics, GfWriter& gfWriter,
              MessageSink& messages, ProgressSink& progress);

    // Codes 0..255 at the current (em) height, less those left out in an earlier pass of this
    // loop; sets job.TooLarge for glyphs left out for size. The first glyph the rasterizer fails on
    // is shown with its cause, the later ones in one message at the end; when they leave no
    // character, the pass raises kNothingRendered (kind NothingRendered) with the first cause.
    void BitmapPass(JobParameters& job);
    // Sets the context to a cell height of otmEMSquare pixels and fetches the outline metrics again.
    void SwitchToEmSquare(JobParameters& job);
    // Widths, heights, depths and italic corrections of the converted codes. A glyph that cannot
    // be measured is left out (job.TooLarge is set); the result is false then, and the character
    // blocks written so far include it: the GF file must be written anew, with a new bitmap pass.
    bool MetricsPass(JobParameters& job);

    // The codes left out for their size or because they could not be measured, ascending.
    std::vector<int> TooLargeCodes() const;

private:
    // The protected fetch: the byte count of the code's bitmap, 0 when it is not to be converted.
    std::int32_t FetchBitmap(std::uint8_t code, GlyphMetrics& metrics, JobParameters& job);
    void WriteCharacter(std::uint8_t code, const GlyphMetrics& metrics, std::int32_t byteCount);
    void MeasureCharacter(std::uint8_t code, const JobParameters& job);
    void ReportFailures();

    RenderContext& context_;
    const CodeMap& codeMap_;
    CharMetrics& charMetrics_;
    GfWriter& gfWriter_;
    MessageSink& messages_;
    ProgressSink& progress_;
    std::vector<std::uint8_t> bitmap_;
    std::bitset<256> leftOut_;  // not fetched again: failed, too large or not measurable
    std::bitset<256> tooLarge_;  // left out for their size or because they could not be measured
    std::vector<GlyphFailure> failures_;  // ascending
    std::size_t reportedFailures_ = 0;
};

}  // namespace rastrum
