#pragma once
// The values of a conversion's PL file, worked out from the measured characters and the
// rasterizer's answers at the metrics pass's height: the header with the font parameters, the
// kerning program of the qualifying pairs (and, when asked for, TeX's ligatures) and one entry
// per converted character.
#include "codetable/code_map.h"
#include "common/messages.h"
#include "job/char_metrics.h"
#include "job/job_parameters.h"
#include "job/pl_font.h"
#include "raster/render_context.h"

namespace rastrum {

// `context` is at the metrics pass's height and `job.outlineMetrics` were fetched there. When
// memory for the kerning pairs cannot be had, `messages` is told and the font has no kerning
// section. Under an encoding of its own (`font.encoding`) the font gets the encoding's ligatures,
// kern removals and boundary character (tex_ligatures.h); else, with `texLigatures`, a face in
// code page 1252 gets TeX's ligatures in its kerning program; without them the program holds
// kerns alone. `messages` is also told
// of pairs the rasterizer left out and of kerns beyond what a TFM file holds.
PlFont ComputePlFont(const JobParameters& job, const SelectedFont& font, RenderContext& context,
                     const CharMetrics& metrics, const CodeMap& codes, MessageSink& messages,
                     bool texLigatures = false);

}  // namespace rastrum
