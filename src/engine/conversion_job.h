#pragma once
// The Convert command's conversion: checks the user's choices, renders the face and measures it,
// and hands back the GF file's bytes and the PL file's text with the values a front end goes on
// with. It writes no file and starts no tool: the front ends write the pair (postprocess/
// font_files.h) and run the TeX tools, texmf/ publishes into a tree. One synchronous run;
// messages go to the sink, errors that end the job are raised as RastrumError.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "codetable/code_map.h"
#include "common/clock.h"
#include "common/messages.h"
#include "job/char_metrics.h"
#include "job/job_parameters.h"
#include "gf/gf_writer.h"
#include "raster/render_context.h"

namespace rastrum {

struct ConversionRequest {
    SelectedFont font;
    std::string fileNameText;  // the file-name field; its first 8 characters make the base name
    std::string magnificationText = "1000";
    DeviceResolution resolution;
    // The code table file; empty: none, every code stands for itself (a front end that tells the
    // user so does it itself).
    std::string codeTable;
    bool ligatures = false;  // TeX's ligatures ("--", "``" ...) added to the kerning program
    GlyphShape shape;  // the glyphs slanted, extended, as small capitals
    int threads = 0;  // the bitmap pass's threads; 0: as many as pay (GlyphThreads)
    // Written into the GF and PL files alike, so that a driver can tell the PK and TFM files of one
    // font from another's; 0 (none) but for the fonts installed into a TEXMF tree.
    std::uint32_t checksum = 0;
};

// What a conversion made.
struct ConversionOutcome {
    bool finished = false;  // false when the job was refused before it began
    JobParameters parameters;  // BaseName, MagnifiedDpi, DesignSize, the specials ...
    std::vector<std::uint8_t> gf;  // the GF file
    std::string pl;  // the PL file
    std::uint32_t checksum = 0;  // the one both files declare
    std::vector<std::uint8_t> emptySlots;  // the encoding's slots the face has no glyph for
    std::vector<int> tooLargeCodes;  // the codes left out for their size, ascending
};

// Why Convert would refuse `request` before it begins ("No font selected.", "Invalid file
// name."); nothing when it would run.
std::optional<Message> RefusalOf(const ConversionRequest& request);

// Owns what lives from one conversion to the next: the code map and the measured metrics.
class ConversionEngine {
public:
    ConversionEngine(FontRasterizer& rasterizer, MessageSink& messages, ProgressSink& progress, const Clock& clock);

    ConversionOutcome Convert(const ConversionRequest& request);

    const CodeMap& Codes() const { return codeMap_; }
    const CharMetrics& Metrics() const { return charMetrics_; }

private:
    JobParameters ComputeParameters(const ConversionRequest& request, RenderContext& context,
                                    const std::string& baseName);
    // The character blocks of the GF file, measured; the codes left out for their size are told
    // and returned.
    std::vector<int> RenderCharacters(const ConversionRequest& request, JobParameters& job, RenderContext& context,
                                      GfWriter& gf);

    FontRasterizer& rasterizer_;
    MessageSink& messages_;
    ProgressSink& progress_;
    const Clock& clock_;
    CodeMap codeMap_;
    CharMetrics charMetrics_;
};

}  // namespace rastrum
