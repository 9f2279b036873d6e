#pragma once
// The Convert command: checks the user's choices, renders the face into BaseName.gf, writes
// BaseName.pl and hands both to the TeX tools. One synchronous run; messages go to the sink,
// errors that end the job are raised as RastrumError.
#include <cstdint>
#include <string>
#include <vector>

#include "codetable/code_map.h"
#include "common/clock.h"
#include "common/messages.h"
#include "job/char_metrics.h"
#include "job/job_parameters.h"
#include "gf/gf_writer.h"
#include "postprocess/process_starter.h"
#include "postprocess/tex_tools_launch.h"
#include "raster/render_context.h"
#include "settings/settings.h"

namespace rastrum {

struct ConversionRequest {
    SelectedFont font;
    std::string fileNameText;  // the file-name field; its first 8 characters make the base name
    std::string magnificationText = "1000";
    DeviceResolution resolution;
    Settings settings;  // the code table and the TeX tools
    std::string outputDirectory;  // where the GF and PL files go; empty: the current directory
    bool ligatures = false;  // TeX's ligatures ("--", "``" ...) added to the kerning program
    int threads = 0;  // the bitmap pass's threads; 0: as many as pay (GlyphThreads)
    // The GF file stays in memory (ConversionOutcome::gfBytes) for a caller that packs it itself;
    // no GF file is written and no TeX tool starts.
    bool gfInMemory = false;
    // Written into the GF and PL files alike, so that a driver can tell the PK and TFM files of one
    // font from another's; 0 (none) but for the fonts installed into a TEXMF tree.
    std::uint32_t checksum = 0;
    bool sayWhenNoCodeTable = true;  // the window and convert tell that no code table was given
};

struct ConversionOutcome {
    bool finished = false;  // false when the job was refused before it began
    JobParameters parameters;
    std::string gfPath;  // empty with gfInMemory
    std::string plPath;
    std::vector<std::uint8_t> gfBytes;  // with gfInMemory
    std::vector<LaunchedTool> tools;  // started, not waited for
};

// Owns what lives from one conversion to the next: the code map and the measured metrics.
class ConversionEngine {
public:
    ConversionEngine(FontRasterizer& rasterizer, MessageSink& messages, ProgressSink& progress, const Clock& clock,
                     ProcessStarter& starter);

    ConversionOutcome Convert(const ConversionRequest& request);

    const CodeMap& Codes() const { return codeMap_; }
    const CharMetrics& Metrics() const { return charMetrics_; }

private:
    JobParameters ComputeParameters(const ConversionRequest& request, RenderContext& context,
                                    const std::string& baseName);
    // The character blocks of the GF file, measured; the codes left out for their size are told.
    void RenderCharacters(const ConversionRequest& request, JobParameters& job, RenderContext& context,
                          GfWriter& gf);
    void WriteFiles(const ConversionRequest& request, const JobParameters& job, RenderContext& context,
                    const GfWriter& gf, ConversionOutcome& outcome);

    FontRasterizer& rasterizer_;
    MessageSink& messages_;
    ProgressSink& progress_;
    ProcessStarter& starter_;
    const Clock& clock_;
    CodeMap codeMap_;
    CharMetrics charMetrics_;
};

}  // namespace rastrum
