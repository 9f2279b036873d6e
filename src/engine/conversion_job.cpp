/*
 * Carries one conversion from the request to the bytes of the GF file and the text of the PL file.
 * Convert checks the request, sets up the code map, opens a render context and computes the job's
 * parameters; RenderCharacters then draws and measures the glyphs, and the PL font is built from
 * what was measured. The code map and the character metrics are members that outlast a run, and
 * the context's height changes along the way, so the steps depend on their order.
 */
#include "engine/conversion_job.h"

#include "codetable/code_table.h"
#include "common/text.h"
#include "engine/glyph_loop.h"
#include "engine/job_steps.h"
#include "engine/pl_font_values.h"
#include "gf/gf_writer.h"
#include "metrics/pl_writer.h"
#include "raster/glyph_shape.h"

namespace rastrum {

namespace {

const Message kNoFontSelected{"No font selected.", kErrorTitle, MessageIcon::None};
const Message kInvalidFileName{"Invalid file name.", kErrorTitle, MessageIcon::None};
const Message kGlyphsTooLarge{"Some glyphs were too large to be processed. They are omited.", kWarningTitle,
                              MessageIcon::Warning};

// Codes 65 and 66 give "codes left out: 65, 66"; the still empty detail marks the first code.
Message GlyphsTooLarge(const std::vector<int>& codes) {
    Message message = kGlyphsTooLarge;
    for (const int code : codes) message.detail += (message.detail.empty() ? "codes left out: " : ", ") + std::to_string(code);
    return message;
}

// Both digits are written even for small codes: 23 gives "0x17" and 5 gives "0x05".
std::string HexCode(std::uint8_t code) {
    constexpr const char* kDigits = "0123456789ABCDEF";
    return std::string("0x") + kDigits[code >> 4] + kDigits[code & 15];
}

// The slots whose glyph the face lacks, as "0x17 cwm, 0x18 perthousandzero".
Message EmptySlots(const Encoding& encoding, const std::vector<std::uint8_t>& slots) {
    std::string list;
    for (const std::uint8_t slot : slots)
        list += (list.empty() ? "" : ", ") + HexCode(slot) + " " + encoding.table[slot].glyphName;
    const std::string slotWord = slots.size() == 1 ? " slot" : " slots";
    return {"The face has no glyph for " + std::to_string(slots.size()) + slotWord + " of the encoding " + encoding.name +
                ", which stay empty: " + list,
            kWarningTitle, MessageIcon::Warning};
}

// Shows the gauge for the job's lifetime; hides it also when an error ends the job.
class GaugeShown {
public:
    // The gauge is set to 0 before it is shown, so that it does not appear with an earlier job's
    // value.
    explicit GaugeShown(ProgressSink& progress) : progress_(progress) {
        progress_.SetProgress(0);
        progress_.SetVisible(true);
    }
    ~GaugeShown() { Hide(); }
    // May be called more than once; visible_ lets only the first call reach the sink.
    void Hide() {
        if (visible_) progress_.SetVisible(false);
        visible_ = false;
    }

private:
    ProgressSink& progress_;
    bool visible_ = true;
};

}  // namespace

// The font is checked first, so a request with both faults reports only the missing font.
std::optional<Message> RefusalOf(const ConversionRequest& request) {
    if (request.font.faceName == kNoFontFaceName) return kNoFontSelected;
    if (BaseNameFromText(request.fileNameText).empty()) return kInvalidFileName;
    return std::nullopt;
}

// Only references are kept: the four objects must outlive the engine.
ConversionEngine::ConversionEngine(FontRasterizer& rasterizer, MessageSink& messages, ProgressSink& progress,
                                   const Clock& clock)
    : rasterizer_(rasterizer), messages_(messages), progress_(progress), clock_(clock) {}

ConversionOutcome ConversionEngine::Convert(const ConversionRequest& request) {
    ConversionOutcome outcome;
    // A refused request returns with finished still false and leaves the code map and metrics of
    // the previous conversion as they were.
    if (const std::optional<Message> refusal = RefusalOf(request)) {
        messages_.Show(*refusal);
        return outcome;
    }
    // The map still holds the last conversion's codes, so it has to be reset even when no table is
    // given.
    if (request.codeTable.empty()) codeMap_.SetIdentity();
    else LoadCodeTable(codeMap_, request.codeTable, messages_, Crosslinks::HigherKept);

    std::unique_ptr<RenderContext> context = rasterizer_.Open(request.font, request.resolution, request.shape);
    outcome.emptySlots = context->EmptySlots();
    // The encoding is dereferenced here, which relies on the context reporting empty slots only
    // for a font that has one.
    if (!outcome.emptySlots.empty()) messages_.Show(EmptySlots(*request.font.encoding, outcome.emptySlots));
    JobParameters job = ComputeParameters(request, *context, BaseNameFromText(request.fileNameText));

    GfWriter gf(clock_);
    outcome.tooLargeCodes = RenderCharacters(request, job, *context, gf);
    // The bytes are taken only after the metrics pass, which sets the characters' widths and drops
    // those it cannot measure.
    outcome.gf = gf.Bytes({job.IdentifierSpecial, job.CodingSchemeSpecial},
                          {job.DesignSize, job.Hppp, job.Vppp, request.checksum});
    // Needs the context still open, the metrics just measured, and the outline metrics that
    // rendering put into the job at em-square height.
    PlFont pl = ComputePlFont(job, request.font, *context, charMetrics_, codeMap_, messages_, request.ligatures);
    context.reset();
    pl.header.checksum = request.checksum;
    outcome.pl = PlFileText(pl);
    outcome.checksum = request.checksum;
    outcome.finished = true;
    // The job is moved from, so this must stay behind its last use.
    outcome.parameters = std::move(job);
    return outcome;
}

std::vector<int> ConversionEngine::RenderCharacters(const ConversionRequest& request, JobParameters& job,
                                                    RenderContext& context, GfWriter& gf) {
    GaugeShown gauge(progress_);
    const Encoding* encoding = request.font.encoding.get();
    // Compound word marks are drawn without rows and get zero width, height and depth, instead of
    // whatever glyph the face has there.
    const std::bitset<256> blank = IsTexEncoding(encoding) ? encoding->CompoundWordMarks() : std::bitset<256>{};
    GlyphLoop loop(context, codeMap_, charMetrics_, messages_, progress_,
                   GlyphThreads(request.threads, job.RenderHeight), blank);
    // Bitmaps come first, while the context still has the device height; the switch then sets the
    // em-square height for measuring. The metrics pass visits only codes the bitmap pass marked as
    // converted.
    loop.BitmapPass(gf);
    loop.SwitchToEmSquare(job);
    loop.MetricsPass(job, gf);
    // Read after both passes, because a glyph that fails to be measured joins those whose bitmap
    // was too large.
    std::vector<int> tooLarge = loop.TooLargeCodes();
    if (!tooLarge.empty()) messages_.Show(GlyphsTooLarge(tooLarge));
    return tooLarge;
}

JobParameters ConversionEngine::ComputeParameters(const ConversionRequest& request, RenderContext& context,
                                                  const std::string& baseName) {
    JobParameters job;
    job.BaseName = baseName;
    job.Magnification = MagnificationFromText(request.magnificationText);
    job.PointSize = static_cast<std::int16_t>(request.font.pointSize);
    job.RenderHeight = ComputeRenderHeight(job.PointSize, request.resolution.y, job.Magnification);
    // As with GDI font heights, a negative value asks for the em, not the cell, to be this many
    // pixels high. It must be set before the outline metrics are read below, since they depend on
    // the height.
    context.SetHeight(-job.RenderHeight);
    job.MagnifiedDpi = ComputeMagnifiedDpi(request.resolution.y, job.Magnification);
    // Taken from the plain resolution for each axis; the magnification enters only RenderHeight
    // and MagnifiedDpi.
    job.Hppp = ComputePixelsPerPoint(request.resolution.x);
    job.Vppp = ComputePixelsPerPoint(request.resolution.y);
    job.outlineMetrics = context.GetOutlineMetrics();
    job.Slant = ComputeSlant(job.outlineMetrics);
    // The requested shape is combined with the face's own slant, so the slant from the outline
    // metrics has to be computed first.
    if (!request.shape.IsPlain()) job.Slant = static_cast<float>(ShapedSlant(job.Slant, request.shape));
    job.CodingScheme = CodingSchemeName(job.outlineMetrics.tmCharSet, request.font.encoding.get());
    job.IdentifierSpecial = CutText(std::string(kIdentifierPrefix) + request.font.faceName);
    job.CodingSchemeSpecial = CutText("codingscheme " + job.CodingScheme);
    job.DesignSize = ComputeDesignSize(job.PointSize);
    return job;
}

}  // namespace rastrum
