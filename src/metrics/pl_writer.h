#pragma once
// The property list (PL) file of a conversion, the source that pltotf compiles into a TFM file.
// Text lines ending in CR LF, three spaces of indent inside a group, reals with six decimals:
//
//   (FAMILY name) (FACE H EA) (CODINGSCHEME scheme) (DESIGNSIZE R 10.0)
//   (COMMENT DESIGNSIZE IS IN POINTS) (COMMENT OTHER SIZES ARE MULTIPLES OF DESIGNSIZE)
//   (CHECKSUM H 00000000)
//   (FONTDIMEN  (SLANT R s) (SPACE R w) (STRETCH R w/2) (SHRINK R w/3) (XHEIGHT R 0.500000)
//               (QUAD R 1.000000) (EXTRASPACE R 0.000000)  )
//   (LIGTABLE  [(LABEL H cc) (KRN H cc R k)... (STOP)]...  )
//       or (COMMENT NO KERNING INFORMATION SUPPLIED) for a face without kerning pairs
//   per converted code: (CHARACTER H cc  (CHARWD R w) (CHARHT R h) [(CHARDP R d)] [(CHARIC R i)]  )
//
// each item on a line of its own. Codes are destination codes in two hex digits.
#include <string>

#include "codetable/code_map.h"
#include "common/messages.h"
#include "engine/char_metrics.h"
#include "engine/job_parameters.h"
#include "raster/render_context.h"

namespace rastrum {

// Writes the PL file `path` for the job. `context` is at the metrics pass's height and
// `job.outlineMetrics` were fetched there. A file of that name is replaced only when the new one
// is complete; an input or output error raises RastrumError and leaves it as it was. When memory
// for the kerning pairs cannot be had, `messages` is told and the file has no kerning section.
void WritePlFile(const std::string& path, const JobParameters& job, const SelectedFont& font, RenderContext& context,
                 const CharMetrics& metrics, const CodeMap& codes, MessageSink& messages);

}  // namespace rastrum
