#include "engine/conversion_job.h"

#include "codetable/code_table.h"
#include "common/output_file.h"
#include "common/text.h"
#include "engine/glyph_loop.h"
#include "engine/job_steps.h"
#include "engine/pl_font_values.h"
#include "metrics/pl_writer.h"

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

// Drops the GF file when an error ends the job before the file is in place, so that no
// temporary file waits for the next conversion.
class GfFileAbandoned {
public:
    explicit GfFileAbandoned(GfWriter& writer) : writer_(writer) {}
    ~GfFileAbandoned() { writer_.AbandonGfFile(); }
    GfFileAbandoned(const GfFileAbandoned&) = delete;
    GfFileAbandoned& operator=(const GfFileAbandoned&) = delete;

private:
    GfWriter& writer_;
};

}  // namespace

ConversionEngine::ConversionEngine(FontRasterizer& rasterizer, MessageSink& messages, ProgressSink& progress,
                                   const Clock& clock, ProcessStarter& starter)
    : rasterizer_(rasterizer),
      messages_(messages),
      progress_(progress),
      starter_(starter),
      gfWriter_(clock) {}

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
    else LoadCodeTable(codeMap_, request.settings.CTfile, messages_);

    std::unique_ptr<RenderContext> context = rasterizer_.Open(request.font, request.resolution);
    if (const std::vector<std::uint8_t> empty = context->EmptySlots(); !empty.empty())
        messages_.Show(EmptySlots(*request.font.encoding, empty));
    JobParameters job = ComputeParameters(request, *context, baseName);

    outcome.gfPath = OutputPath(request.outputDirectory, baseName + ".gf");
    outcome.plPath = OutputPath(request.outputDirectory, baseName + ".pl");
    {
        GaugeShown gauge(progress_);
        gfWriter_.PrepareGfWriter();
        const GfFileAbandoned unlessClosed(gfWriter_);
        const std::vector<int> tooLarge = WriteGfFile(outcome.gfPath, job, *context);
        if (job.TooLarge) messages_.Show(GlyphsTooLarge(tooLarge));
        gauge.Hide();

        OutputFile plFile(outcome.plPath);
        WritePlFile(plFile, ComputePlFont(job, request.font, *context, charMetrics_, codeMap_, messages_, request.ligatures));
        plFile.Finish();
        // Both files are complete: they replace the old ones one right after the other, and
        // should the PL file not go in place, the old GF file goes back.
        PreviousVersion previousGf(outcome.gfPath);
        gfWriter_.CloseGfFile();
        try {
            plFile.Commit();
        } catch (...) {
            previousGf.Restore();
            throw;
        }
    }
    context.reset();

    outcome.tools = LaunchTexTools(baseName, job.MagnifiedDpi, request.settings, request.outputDirectory,
                                   starter_, messages_);
    outcome.finished = true;
    outcome.parameters = std::move(job);
    return outcome;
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
    job.CodingScheme = CodingSchemeName(job.outlineMetrics.tmCharSet, request.font.encoding.get());
    job.IdentifierSpecial = CutText("identifier " + request.font.faceName);
    job.CodingSchemeSpecial = CutText("codingscheme " + job.CodingScheme);
    job.DesignSize = ComputeDesignSize(job.PointSize);
    return job;
}

std::vector<int> ConversionEngine::WriteGfFile(const std::string& path, JobParameters& job, RenderContext& context) {
    job.TooLarge = false;
    GlyphLoop loop(context, codeMap_, charMetrics_, gfWriter_, messages_, progress_);
    gfWriter_.OpenGfFile(path);
    loop.BitmapPass(job);
    loop.SwitchToEmSquare(job);
    // A glyph that cannot be measured has its character block in the file already: the file is
    // written anew without it.
    while (!loop.MetricsPass(job)) {
        gfWriter_.AbandonGfFile();
        gfWriter_.PrepareGfWriter();
        gfWriter_.OpenGfFile(path);
        context.SetHeight(-job.RenderHeight);
        loop.BitmapPass(job);
        loop.SwitchToEmSquare(job);
    }

    gfWriter_.WriteGfSpecials(job.IdentifierSpecial, job.CodingSchemeSpecial);
    gfWriter_.WriteGfPostamble(job.DesignSize, job.Hppp, job.Vppp);
    for (int code = 0; code < 256; ++code) {
        if (charMetrics_.Converted[code]) gfWriter_.WriteGfCharLoc(static_cast<std::uint8_t>(code));
    }
    return loop.TooLargeCodes();
}

}  // namespace rastrum
