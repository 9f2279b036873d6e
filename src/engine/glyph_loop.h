#pragma once
// The per-character work of a conversion: the bitmap pass renders every code at the device size
// into its GF character block, on one thread or several; the metrics pass measures the converted
// codes at a cell height equal to the em square, for the TFM widths and the PL metrics.
#include <bitset>
#include <cstdint>
#include <memory>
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
// The error (kind Stopped) that ends a conversion whose progress sink asked to stop.
inline constexpr const char* kConversionStopped = "Conversion stopped";

// A glyph the rasterizer failed on, and why: "code 100: Cannot load glyph 100 of F: too many hints".
struct GlyphFailure {
    std::uint8_t code = 0;
    std::string cause;
};

// The threads a bitmap pass of an em of `renderHeight` pixels renders on: `requested` when it is
// 1 or more, else one per core, and one alone for an em so small that starting threads costs
// more than they save.
int GlyphThreads(int requested, int renderHeight);

class GlyphLoop {
public:
    // `threads` as GlyphThreads gives them; the context's twins do the work of the threads beyond
    // the first. The `blank` codes are characters without ink whatever the rasterizer draws for
    // them (the compound-word mark): an empty GF character of advance 0.
    GlyphLoop(RenderContext& context, const CodeMap& codeMap, CharMetrics& charMetrics, MessageSink& messages,
              ProgressSink& progress, int threads = 1, std::bitset<256> blank = {});

    // Codes 0..255 at the current (em) height: each converted code's character block goes to
    // `writer`, in code order, whatever the threads. Glyphs whose bitmap is beyond the bound are
    // left out for their size. The first glyph the rasterizer fails on is shown with its cause,
    // the later ones in one message at the end; when they leave no character, the pass raises
    // kNothingRendered (kind NothingRendered) with the first cause.
    void BitmapPass(GfWriter& writer);
    // Sets the context to a cell height of otmEMSquare pixels and fetches the outline metrics again.
    void SwitchToEmSquare(JobParameters& job);
    // Widths, heights, depths and italic corrections of the converted codes, and the widths of
    // their locators. A glyph that cannot be measured is dropped from `writer` and left out.
    void MetricsPass(const JobParameters& job, GfWriter& writer);

    // The codes left out for their size or because they could not be measured, ascending.
    std::vector<int> TooLargeCodes() const;

private:
    void MeasureCharacter(std::uint8_t code, const JobParameters& job, GfWriter& writer);
    void ReportFailures(const std::vector<GlyphFailure>& failures, bool anyConverted);

    RenderContext& context_;
    const CodeMap& codeMap_;
    CharMetrics& charMetrics_;
    MessageSink& messages_;
    ProgressSink& progress_;
    int threads_;
    std::bitset<256> blank_;
    std::bitset<256> tooLarge_;  // left out for their size or because they could not be measured
};

}  // namespace rastrum
