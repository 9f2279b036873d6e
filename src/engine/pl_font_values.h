#pragma once
// The values of a conversion's PL file, worked out from the measured characters and the
// rasterizer's answers at the metrics pass's height: the header with the font parameters, the
// kerning program of the qualifying pairs and one entry per converted character.
#include "codetable/code_map.h"
#include "common/messages.h"
#include "job/char_metrics.h"
#include "job/job_parameters.h"
#include "job/pl_font.h"
#include "raster/render_context.h"

namespace rastrum {

// `context` is at the metrics pass's height and `job.outlineMetrics` were fetched there. When
// memory for the kerning pairs cannot be had, `messages` is told and the font has no kerning
// section.
PlFont ComputePlFont(const JobParameters& job, const SelectedFont& font, RenderContext& context,
                     const CharMetrics& metrics, const CodeMap& codes, MessageSink& messages);

}  // namespace rastrum
