#include "engine/glyph_loop.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <exception>
#include <optional>
#include <thread>

#include "common/rounding.h"
#include "engine/job_steps.h"
#include "gf/glyph_rows.h"

namespace rastrum {

namespace {

constexpr const char* kGlyphFailureTitle = "GDI Error";
const Message kGlyphFailed{"Symbol is too large", kGlyphFailureTitle, MessageIcon::Stop, {}, ErrorKind::GlyphFailure};

// Below this em a whole bitmap pass takes less than starting a thread and opening a face for it.
constexpr int kSmallestThreadedEm = 24;
// Beyond this many threads the pass gains nothing more: a face's 256 codes are soon shared out.
constexpr int kMostGlyphThreads = 8;

// "3 more characters could not be rendered: codes 101, 102, 105" (one: "1 more character ...: code 101").
Message MoreGlyphsFailed(std::span<const GlyphFailure> later) {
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
        throw RastrumError(error.what(), "the TFM width of code " + std::to_string(code) + ": " + error.Detail(),
                           error.Kind());
    }
}

// What the bitmap pass made of one code.
struct RenderedGlyph {
    enum class Outcome { Empty, Block, TooLarge, Failed };
    Outcome outcome = Outcome::Empty;
    GfCharacterBlock block;  // with Block
    std::string failure;  // with Failed
    std::exception_ptr error;  // anything else, which ends the conversion
};

// Renders codes on one context: a bitmap buffer and paint commands of its own.
class GlyphRenderer {
public:
    GlyphRenderer(RenderContext& context, const CodeMap& codes, const std::bitset<256>& blank)
        : context_(context), codes_(codes), blank_(blank) {
        bitmap_.reserve(kGlyphBitmapCapacity);
    }

    RenderedGlyph Render(std::uint8_t code) {
        RenderedGlyph rendered;
        if (blank_[code]) return Blank(code);
        try {
            GlyphMetrics metrics;
            const std::int32_t byteCount = context_.QueryGlyph(code, metrics);
            if (byteCount > 0 && static_cast<std::size_t>(byteCount) > kGlyphBitmapBound) {
                rendered.outcome = RenderedGlyph::Outcome::TooLarge;
                return rendered;
            }
            if (byteCount <= 0) return rendered;
            if (!BitmapHoldsBox(byteCount, metrics)) throw RasterError("glyph bitmap smaller than its box");
            if (bitmap_.size() < static_cast<std::size_t>(byteCount)) bitmap_.resize(static_cast<std::size_t>(byteCount));
            const std::span bitmap(bitmap_.data(), static_cast<std::size_t>(byteCount));
            context_.FetchGlyph(code, bitmap);
            if (codes_.IsSkipped(code)) return rendered;
            rendered.outcome = RenderedGlyph::Outcome::Block;
            rendered.block = Block(code, metrics, bitmap);
        } catch (const RasterError& error) {
            rendered.outcome = RenderedGlyph::Outcome::Failed;
            rendered.failure = "code " + std::to_string(code) + ": " + error.what();
        } catch (...) {
            rendered.error = std::current_exception();
        }
        return rendered;
    }

private:
    // No rows at all: a character without black pixels, its registers at the origin.
    RenderedGlyph Blank(std::uint8_t code) const {
        RenderedGlyph rendered;
        if (codes_.IsSkipped(code)) return rendered;
        rendered.outcome = RenderedGlyph::Outcome::Block;
        rendered.block.source = code;
        rendered.block.destination = codes_.DestinationCode(code);
        rendered.block.box = {0, 0, 0, 0};
        return rendered;
    }

    GfCharacterBlock Block(std::uint8_t code, const GlyphMetrics& metrics, std::span<const std::uint8_t> bitmap) {
        const std::int32_t x = metrics.gmptGlyphOriginX;
        const std::int32_t y = metrics.gmptGlyphOriginY;
        // Row n of a GF character holds the pixels whose lower edge lies n pixels above the
        // baseline, so the top row, whose upper edge is y pixels above it, is row y - 1. GF bounds
        // the m and n registers, not the pixels: painting a row leaves m at x + width, and the
        // new_row_0 that closes the last row leaves n at y - 1 - height.
        GfCharacterBlock block;
        block.source = code;
        block.destination = codes_.DestinationCode(code);
        block.box = {x, x + metrics.gmBlackBoxX, y - 1 - metrics.gmBlackBoxY, y - 1};
        // The locator holds the advance, in one byte where it fits (char_loc0), else in four
        // (char_loc); a negative advance, which no locator of a DVI driver expects, counts as 0.
        block.dm = std::max<std::int32_t>(metrics.gmCellIncX, 0);
        EncodeGlyphRows({bitmap, metrics.gmBlackBoxX, metrics.gmBlackBoxY}, paint_);
        block.paint.assign(paint_.begin(), paint_.end());
        return block;
    }

    RenderContext& context_;
    const CodeMap& codes_;
    const std::bitset<256>& blank_;
    std::vector<std::uint8_t> bitmap_;
    PaintCommands paint_;
};

using RenderedGlyphs = std::array<RenderedGlyph, 256>;

void ThrowIfStopped(ProgressSink& progress) {
    if (progress.StopRequested()) throw RastrumError(kConversionStopped, {}, ErrorKind::Stopped);
}

// One thread, the gauge advancing for every code.
void RenderInOrder(GlyphRenderer& renderer, RenderedGlyphs& glyphs, ProgressSink& progress) {
    for (int code = 0; code < 256; ++code) {
        glyphs[static_cast<std::size_t>(code)] = renderer.Render(static_cast<std::uint8_t>(code));
        progress.SetProgress(ProgressAfter(code));
        ThrowIfStopped(progress);
    }
}

// The face's kerning pairs, read on `context` while the other threads open their twins and start
// rendering, so that the metrics do not wait for them later. A failure is left to that later read,
// which meets it again.
void ReadKerningMeanwhile(RenderContext& context) {
    try {
        context.CountKerningPairs();
    } catch (const RastrumError&) {
    }
}

// The codes shared out among `threads` threads: this one on `context`, which alone moves the
// gauge, `firstTwin` on the next, and each further one on a twin it opens itself, so that the
// faces open side by side. A thread whose twin cannot be opened leaves the work to the others.
void RenderSideBySide(RenderContext& context, std::unique_ptr<RenderContext> firstTwin, int threads,
                      const CodeMap& codes, const std::bitset<256>& blank, RenderedGlyphs& glyphs,
                      ProgressSink& progress) {
    std::atomic<int> next{0};
    std::atomic<int> done{0};
    int shown = -1;
    bool stopped = false;
    const auto work = [&](RenderContext& on, bool showsProgress) {
        GlyphRenderer renderer(on, codes, blank);
        for (int code = next++; code < 256; code = next++) {
            glyphs[static_cast<std::size_t>(code)] = renderer.Render(static_cast<std::uint8_t>(code));
            const int finished = ++done;
            if (!showsProgress) continue;
            if (ProgressAfter(finished - 1) > shown) progress.SetProgress(shown = ProgressAfter(finished - 1));
            if (progress.StopRequested()) {
                stopped = true;
                next = 256;  // the other threads take no further code
            }
        }
    };
    const auto workOnATwin = [&](std::unique_ptr<RenderContext> twin) {
        try {
            if (!twin) twin = context.OpenTwin();
        } catch (const RastrumError&) {
            return;
        }
        if (twin) work(*twin, false);
    };
    {
        std::vector<std::jthread> helpers;
        helpers.reserve(static_cast<std::size_t>(threads - 1));
        helpers.emplace_back(workOnATwin, std::move(firstTwin));
        for (int i = 2; i < threads; ++i) helpers.emplace_back(workOnATwin, nullptr);
        ReadKerningMeanwhile(context);
        work(context, true);
    }
    if (stopped) throw RastrumError(kConversionStopped, {}, ErrorKind::Stopped);
    if (shown < 100) progress.SetProgress(100);
}

}  // namespace

int GlyphThreads(int requested, int renderHeight) {
    if (requested >= 1) return requested;
    if (renderHeight < kSmallestThreadedEm) return 1;
    const int cores = static_cast<int>(std::thread::hardware_concurrency());
    return std::clamp(cores, 1, kMostGlyphThreads);
}

GlyphLoop::GlyphLoop(RenderContext& context, const CodeMap& codeMap, CharMetrics& charMetrics, MessageSink& messages,
                     ProgressSink& progress, int threads, std::bitset<256> blank)
    : context_(context),
      codeMap_(codeMap),
      charMetrics_(charMetrics),
      messages_(messages),
      progress_(progress),
      threads_(std::max(threads, 1)),
      blank_(blank) {}

void GlyphLoop::BitmapPass(GfWriter& writer) {
    auto glyphs = std::make_unique<RenderedGlyphs>();
    std::unique_ptr<RenderContext> firstTwin = threads_ > 1 ? context_.OpenTwin() : nullptr;
    if (firstTwin) {
        RenderSideBySide(context_, std::move(firstTwin), threads_, codeMap_, blank_, *glyphs, progress_);
    } else {
        GlyphRenderer renderer(context_, codeMap_, blank_);
        RenderInOrder(renderer, *glyphs, progress_);
    }

    std::vector<GlyphFailure> failures;
    for (int code = 0; code < 256; ++code) {
        RenderedGlyph& glyph = (*glyphs)[static_cast<std::size_t>(code)];
        if (glyph.error) std::rethrow_exception(glyph.error);
        const bool converted = glyph.outcome == RenderedGlyph::Outcome::Block;
        charMetrics_.Converted[static_cast<std::size_t>(code)] = converted;
        if (converted) writer.AddCharacter(std::move(glyph.block));
        if (glyph.outcome == RenderedGlyph::Outcome::TooLarge) tooLarge_[static_cast<std::size_t>(code)] = true;
        if (glyph.outcome == RenderedGlyph::Outcome::Failed)
            failures.push_back({static_cast<std::uint8_t>(code), std::move(glyph.failure)});
    }
    ReportFailures(failures, !writer.Characters().empty());
}

void GlyphLoop::ReportFailures(const std::vector<GlyphFailure>& failures, bool anyConverted) {
    if (failures.empty()) return;
    if (!anyConverted) throw RastrumError(kNothingRendered, failures.front().cause, ErrorKind::NothingRendered);
    Message first = kGlyphFailed;
    first.detail = failures.front().cause;
    messages_.Show(first);
    if (failures.size() > 1) messages_.Show(MoreGlyphsFailed(std::span(failures).subspan(1)));
}

void GlyphLoop::SwitchToEmSquare(JobParameters& job) {
    context_.SetHeight(job.outlineMetrics.otmEMSquare);
    job.outlineMetrics = context_.GetOutlineMetrics();
}

void GlyphLoop::MetricsPass(const JobParameters& job, GfWriter& writer) {
    for (int code = 0; code < 256; ++code) {
        ThrowIfStopped(progress_);
        if (!charMetrics_.Converted[static_cast<std::size_t>(code)]) continue;
        if (blank_[static_cast<std::size_t>(code)]) {
            writer.SetWidth(static_cast<std::uint8_t>(code), 0);
            charMetrics_.Width[code] = charMetrics_.Height[code] = charMetrics_.Depth[code] = 0;
            charMetrics_.ItalicCorrection[code] = 0;
            continue;
        }
        try {
            MeasureCharacter(static_cast<std::uint8_t>(code), job, writer);
        } catch (const RasterError&) {
            charMetrics_.Converted[static_cast<std::size_t>(code)] = false;
            tooLarge_[static_cast<std::size_t>(code)] = true;
            writer.Drop(static_cast<std::uint8_t>(code));
        }
    }
}

std::vector<int> GlyphLoop::TooLargeCodes() const {
    std::vector<int> codes;
    for (int code = 0; code < 256; ++code)
        if (tooLarge_[static_cast<std::size_t>(code)]) codes.push_back(code);
    return codes;
}

// Everything in ems of the square em of E / F pixels that a cell of E pixels holds.
void GlyphLoop::MeasureCharacter(std::uint8_t code, const JobParameters& job, GfWriter& writer) {
    const auto ems = [&](std::int32_t pixels) {
        return static_cast<float>(CellPixelsToEms(pixels, job.outlineMetrics));
    };

    const AbcWidths abc = context_.GetCharAbcWidths(code);
    GlyphMetrics metrics;
    context_.QueryGlyph(code, metrics);

    const std::int32_t advance = std::int32_t{abc.abcA} + std::int32_t{abc.abcB} + std::int32_t{abc.abcC};
    const float width = ems(advance);
    writer.SetWidth(code, TfmWidth(width, code));
    charMetrics_.Width[code] = width;
    const std::int32_t top = metrics.gmptGlyphOriginY;
    charMetrics_.Height[code] = NonNegative(ems(top));
    charMetrics_.Depth[code] = NonNegative(ems(std::int32_t{metrics.gmBlackBoxY} - top));
    // What of the glyph stands out past its advance, the part that would touch what follows.
    charMetrics_.ItalicCorrection[code] = NonNegative(ems(-std::int32_t{abc.abcC}));
}

}  // namespace rastrum
