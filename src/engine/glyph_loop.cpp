#include "engine/glyph_loop.h"

#include <algorithm>
#include <array>

#include "common/rounding.h"
#include "engine/job_steps.h"
#include "gf/glyph_rows.h"

namespace rastrum {

namespace {

constexpr const char* kGlyphFailureTitle = "GDI Error";
const Message kGlyphFailed{"Symbol is too large", kGlyphFailureTitle, MessageIcon::Stop, {}, ErrorKind::GlyphFailure};

// "3 more characters could not be rendered: codes 101, 102, 105" (one: "1 more character ...: code 101").
Message MoreGlyphsFailed(const std::vector<GlyphFailure>& later) {
    std::string codes;
    for (const GlyphFailure& failure : later) codes += (codes.empty() ? "" : ", ") + std::to_string(failure.code);
    const bool one = later.size() == 1;
    const std::string text = std::to_string(later.size()) + (one ? " more character" : " more characters") +
                             " could not be rendered: " + (one ? "code " : "codes ") + codes;
    return {text, kGlyphFailureTitle, MessageIcon::Warning, {}, ErrorKind::GlyphFailure};
}

// A bitmap must hold its rows: at least one byte per 8 pixels of width.
bool BitmapHoldsBox(std::int32_t byteCount, const GlyphMetrics& metrics) {
    if (metrics.gmBlackBoxX == 0 || metrics.gmBlackBoxY == 0) return false;
    const std::int32_t stride = byteCount / metrics.gmBlackBoxY;
    return stride * 8 >= metrics.gmBlackBoxX;
}

// Worked out once: rounding is dear.
int ProgressAfter(int code) {
    static const std::array<int, 256> kProgress = [] {
        std::array<int, 256> progress{};
        for (int done = 0; done < 256; ++done) progress[done] = static_cast<int>(RoundHalfEven((done + 1) * 100 / 256.0L));
        return progress;
    }();
    return kProgress[static_cast<std::size_t>(code)];
}

float NonNegative(float value) { return value >= 0.0f ? value : 0.0f; }

// The width as a fix_word: design sizes x 2^20, rounded, in 32 bits.
std::int32_t TfmWidth(float width, std::uint8_t code) {
    try {
        return RoundTo<std::int32_t>(static_cast<Extended>(width) * 1048576);
    } catch (const RastrumError& error) {
        throw RastrumError(error.what(), "the TFM width of code " + std::to_string(code) + ": " + error.Detail());
    }
}

}  // namespace

GlyphLoop::GlyphLoop(RenderContext& context, const CodeMap& codeMap, CharMetrics& charMetrics, GfWriter& gfWriter,
                     MessageSink& messages, ProgressSink& progress)
    : context_(context),
      codeMap_(codeMap),
      charMetrics_(charMetrics),
      gfWriter_(gfWriter),
      messages_(messages),
      progress_(progress) {
    bitmap_.reserve(kGlyphBitmapCapacity);
}

void GlyphLoop::BitmapPass(JobParameters& job) {
    for (int code = 0; code < 256; ++code) {
        const auto source = static_cast<std::uint8_t>(code);
        GlyphMetrics metrics;
        const std::int32_t byteCount = leftOut_[source] ? 0 : FetchBitmap(source, metrics, job);
        const bool converted = byteCount > 0 && !codeMap_.IsSkipped(source);
        charMetrics_.Converted[source] = converted;
        if (converted) WriteCharacter(source, metrics, byteCount);
        progress_.SetProgress(ProgressAfter(code));
    }
    ReportFailures();
}

void GlyphLoop::ReportFailures() {
    if (failures_.size() == reportedFailures_) return;
    const bool anyConverted = std::find(charMetrics_.Converted.begin(), charMetrics_.Converted.end(), true) !=
                              charMetrics_.Converted.end();
    if (!anyConverted && reportedFailures_ == 0)
        throw RastrumError(kNothingRendered, failures_.front().cause, ErrorKind::NothingRendered);
    const std::vector<GlyphFailure> unreported(failures_.begin() + static_cast<std::ptrdiff_t>(reportedFailures_),
                                               failures_.end());
    auto later = unreported.begin();
    if (reportedFailures_ == 0) {
        Message first = kGlyphFailed;
        first.detail = failures_.front().cause;
        messages_.Show(first);
        ++later;
    }
    if (later != unreported.end()) messages_.Show(MoreGlyphsFailed({later, unreported.end()}));
    reportedFailures_ = failures_.size();
}

std::int32_t GlyphLoop::FetchBitmap(std::uint8_t code, GlyphMetrics& metrics, JobParameters& job) {
    try {
        std::int32_t byteCount = context_.QueryGlyph(code, metrics);
        if (byteCount > 0 && static_cast<std::size_t>(byteCount) > kGlyphBitmapBound) {
            job.TooLarge = true;
            leftOut_[code] = tooLarge_[code] = true;
            return 0;
        }
        if (byteCount <= 0) return byteCount;
        if (!BitmapHoldsBox(byteCount, metrics)) throw RasterError("glyph bitmap smaller than its box");
        if (bitmap_.size() < static_cast<std::size_t>(byteCount)) bitmap_.resize(static_cast<std::size_t>(byteCount));
        context_.FetchGlyph(code, std::span(bitmap_.data(), static_cast<std::size_t>(byteCount)));
        return byteCount;
    } catch (const RasterError& error) {
        failures_.push_back({code, "code " + std::to_string(code) + ": " + error.what()});
        leftOut_[code] = true;
        return 0;
    }
}

void GlyphLoop::WriteCharacter(std::uint8_t code, const GlyphMetrics& metrics, std::int32_t byteCount) {
    const std::int32_t x = metrics.gmptGlyphOriginX;
    const std::int32_t y = metrics.gmptGlyphOriginY;
    const std::int32_t width = metrics.gmBlackBoxX;
    const std::int32_t height = metrics.gmBlackBoxY;
    const std::uint8_t destination = codeMap_.DestinationCode(code);
    // Row n of a GF character holds the pixels whose lower edge lies n pixels above the baseline,
    // so the top row, whose upper edge is y pixels above it, is row y - 1. GF bounds the m and n
    // registers, not the pixels: painting a row leaves m at x + width, and the new_row_0 that
    // closes the last row leaves n at y - 1 - height.
    gfWriter_.SetCharHeader(destination, x, x + width, y - 1 - height, y - 1);
    // The locator holds the advance in one byte; advances outside it are clamped to its range.
    gfWriter_.SetCharLocAdvance(code, static_cast<std::uint8_t>(std::clamp<int>(metrics.gmCellIncX, 0, 255)));
    const GlyphBitmapView bitmap{std::span(bitmap_.data(), static_cast<std::size_t>(byteCount)),
                                 metrics.gmBlackBoxX, metrics.gmBlackBoxY};
    EncodeGlyphRows(bitmap, gfWriter_.Paint());
    gfWriter_.WriteGfCharacter(code, destination);
}

void GlyphLoop::SwitchToEmSquare(JobParameters& job) {
    context_.SetHeight(job.outlineMetrics.otmEMSquare);
    job.outlineMetrics = context_.GetOutlineMetrics();
}

bool GlyphLoop::MetricsPass(JobParameters& job) {
    bool allMeasured = true;
    for (int code = 0; code < 256; ++code) {
        if (!charMetrics_.Converted[code]) continue;
        try {
            MeasureCharacter(static_cast<std::uint8_t>(code), job);
        } catch (const RasterError&) {
            charMetrics_.Converted[code] = false;
            leftOut_[code] = tooLarge_[code] = true;
            job.TooLarge = true;
            allMeasured = false;
        }
    }
    return allMeasured;
}

std::vector<int> GlyphLoop::TooLargeCodes() const {
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code)
        if (tooLarge_[code]) codes.push_back(code);
    return codes;
}

// Everything in ems of the square em of E / F pixels that a cell of E pixels holds.
void GlyphLoop::MeasureCharacter(std::uint8_t code, const JobParameters& job) {
    const auto ems = [&](std::int32_t pixels) {
        return static_cast<float>(CellPixelsToEms(pixels, job.outlineMetrics));
    };

    const AbcWidths abc = context_.GetCharAbcWidths(code);
    GlyphMetrics metrics;
    context_.QueryGlyph(code, metrics);

    const std::int32_t advance = std::int32_t{abc.abcA} + std::int32_t{abc.abcB} + std::int32_t{abc.abcC};
    const float width = ems(advance);
    gfWriter_.SetCharLocWidth(code, TfmWidth(width, code));
    charMetrics_.Width[code] = width;
    const std::int32_t top = metrics.gmptGlyphOriginY;
    charMetrics_.Height[code] = NonNegative(ems(top));
    charMetrics_.Depth[code] = NonNegative(ems(std::int32_t{metrics.gmBlackBoxY} - top));
    // What of the glyph stands out past its advance, the part that would touch what follows.
    charMetrics_.ItalicCorrection[code] = NonNegative(ems(-std::int32_t{abc.abcC}));
}

}  // namespace rastrum
