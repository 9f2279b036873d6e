#include "engine/conversion_job.h"

#include "codetable/code_table.h"
#include "common/output_file.h"
#include "common/text.h"
#include "engine/glyph_loop.h"
#include "engine/job_steps.h"
#include "engine/pl_font_values.h"
#include "metrics/pl_writer.h"
#include "raster/glyph_shape.h"

#include <optional>

namespace rastrum {

namespace {

const Message kNoFontSelected{"No font selected.", kErrorTitle, MessageIcon::None};
const Message kInvalidFileName{"Invalid file name.", kErrorTitle, MessageIcon::None};
const Message kGlyphsTooLarge{"Some glyphs were too large to be processed. They are omited.", kWarningTitle,
                              MessageIcon::Warning};

Message GlyphsTooLarge(const std::vector<int>& codes) {
    Message message = kGlyphsTooLarge;
    for (const int code : codes) message.detail += (message.detail.empty() ? "codes left out: " : ", ") + std::to_string(code);
    return message;
}

std::string HexCode(std::uint8_t code) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    return std::string("0x") + kDigits[code >> 4] + kDigits[code & 15];
}

// The slots whose glyph the face lacks, as "0x17 cwm, 0x18 perthousandzero".
Message EmptySlots(const Encoding& encoding, const std::vector<std::uint8_t>& slots) {
    std::string list;
    for (const std::uint8_t slot : slots)
        list += (list.empty() ? "" : ", ") + HexCode(slot) + " " + encoding.table[slot].glyphName;
    return {"The face has no glyph for " + std::to_string(slots.size()) + " slots of the encoding " + encoding.name +
                ", which stay empty: " + list,
            kWarningTitle, MessageIcon::Warning};
}

std::string OutputPath(const std::string& directory, const std::string& name) {
    if (directory.empty()) return name;
    return directory.back() == '/' ? directory + name : directory + "/" + name;
}

// Shows the gauge for the job's lifetime; hides it also when an error ends the job.
class GaugeShown {
public:
    explicit GaugeShown(ProgressSink& progress) : progress_(progress) {
        progress_.SetProgress(0);
        progress_.SetVisible(true);
    }
    ~GaugeShown() { Hide(); }
    void Hide() {
        if (visible_) progress_.SetVisible(false);
        visible_ = false;
    }

private:
    ProgressSink& progress_;
    bool visible_ = true;
};

}  // namespace

ConversionEngine::ConversionEngine(FontRasterizer& rasterizer, MessageSink& messages, ProgressSink& progress,
                                   const Clock& clock, ProcessStarter& starter)
    : rasterizer_(rasterizer), messages_(messages), progress_(progress), starter_(starter), clock_(clock) {}

ConversionOutcome ConversionEngine::Convert(const ConversionRequest& request) {
    ConversionOutcome outcome;
    if (request.font.faceName == kNoFontFaceName) {
        messages_.Show(kNoFontSelected);
        return outcome;
    }
    const std::string baseName = BaseNameFromText(request.fileNameText);
    if (baseName.empty()) {
        messages_.Show(kInvalidFileName);
        return outcome;
    }
    if (request.settings.CTfile.empty() && !request.sayWhenNoCodeTable) codeMap_.SetIdentity();
    else LoadCodeTable(codeMap_, request.settings.CTfile, messages_, Crosslinks::HigherKept);

    std::unique_ptr<RenderContext> context = rasterizer_.Open(request.font, request.resolution, request.shape);
    if (const std::vector<std::uint8_t> empty = context->EmptySlots(); !empty.empty())
        messages_.Show(EmptySlots(*request.font.encoding, empty));
    JobParameters job = ComputeParameters(request, *context, baseName);

    if (!request.gfInMemory) outcome.gfPath = OutputPath(request.outputDirectory, baseName + ".gf");
    outcome.plPath = OutputPath(request.outputDirectory, baseName + ".pl");
    GfWriter gf(clock_);
    RenderCharacters(request, job, *context, gf);
    WriteFiles(request, job, *context, gf, outcome);
    context.reset();

    if (!request.gfInMemory)
        outcome.tools = LaunchTexTools(baseName, job.MagnifiedDpi, request.settings, request.outputDirectory,
                                       starter_, messages_);
    outcome.finished = true;
    outcome.parameters = std::move(job);
    return outcome;
}

void ConversionEngine::RenderCharacters(const ConversionRequest& request, JobParameters& job, RenderContext& context,
                                        GfWriter& gf) {
    GaugeShown gauge(progress_);
    const Encoding* encoding = request.font.encoding.get();
    const std::bitset<256> blank = IsTexEncoding(encoding) ? encoding->CompoundWordMarks() : std::bitset<256>{};
    GlyphLoop loop(context, codeMap_, charMetrics_, messages_, progress_,
                   GlyphThreads(request.threads, job.RenderHeight), blank);
    loop.BitmapPass(gf);
    loop.SwitchToEmSquare(job);
    loop.MetricsPass(job, gf);
    const std::vector<int> tooLarge = loop.TooLargeCodes();
    if (!tooLarge.empty()) messages_.Show(GlyphsTooLarge(tooLarge));
}

// Both files are made whole first; they then replace the old ones one right after the other, and
// should the PL file not go in place, the old GF file goes back.
void ConversionEngine::WriteFiles(const ConversionRequest& request, const JobParameters& job, RenderContext& context,
                                  const GfWriter& gf, ConversionOutcome& outcome) {
    const GfSpecials specials{job.IdentifierSpecial, job.CodingSchemeSpecial};
    const GfPostambleNumbers postamble{job.DesignSize, job.Hppp, job.Vppp, request.checksum};
    std::optional<OutputFile> gfFile;
    if (request.gfInMemory) {
        outcome.gfBytes = gf.Bytes(specials, postamble);
    } else {
        gfFile.emplace(outcome.gfPath);
        gf.Write(*gfFile, specials, postamble);
        gfFile->Finish();
    }
    OutputFile plFile(outcome.plPath);
    PlFont pl = ComputePlFont(job, request.font, context, charMetrics_, codeMap_, messages_, request.ligatures);
    pl.header.checksum = request.checksum;
    WritePlFile(plFile, pl);
    plFile.Finish();
    if (!gfFile) {
        plFile.Commit();
        return;
    }
    // The pair goes in place as one step: a signal that comes meanwhile is handled once both
    // files are in place (or, should the PL file fail, the old GF file is back) and the kept
    // copy of the old GF file is gone.
    const SignalCleanupHeld held;
    PreviousVersion previousGf(outcome.gfPath);
    gfFile->Commit();
    try {
        plFile.Commit();
    } catch (...) {
        previousGf.Restore();
        throw;
    }
}

JobParameters ConversionEngine::ComputeParameters(const ConversionRequest& request, RenderContext& context,
                                                  const std::string& baseName) {
    JobParameters job;
    job.BaseName = baseName;
    job.Magnification = MagnificationFromText(request.magnificationText);
    job.PointSize = static_cast<std::int16_t>(request.font.pointSize);
    job.RenderHeight = ComputeRenderHeight(job.PointSize, request.resolution.y, job.Magnification);
    context.SetHeight(-job.RenderHeight);
    job.MagnifiedDpi = ComputeMagnifiedDpi(request.resolution.y, job.Magnification);
    job.Hppp = ComputePixelsPerPoint(request.resolution.x);
    job.Vppp = ComputePixelsPerPoint(request.resolution.y);
    job.outlineMetrics = context.GetOutlineMetrics();
    job.Slant = ComputeSlant(job.outlineMetrics);
    if (!request.shape.IsPlain()) job.Slant = static_cast<float>(ShapedSlant(job.Slant, request.shape));
    job.CodingScheme = CodingSchemeName(job.outlineMetrics.tmCharSet, request.font.encoding.get());
    job.IdentifierSpecial = CutText("identifier " + request.font.faceName);
    job.CodingSchemeSpecial = CutText("codingscheme " + job.CodingScheme);
    job.DesignSize = ComputeDesignSize(job.PointSize);
    return job;
}

}  // namespace rastrum
