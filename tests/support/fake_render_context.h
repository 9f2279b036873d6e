#pragma once
// A scripted RenderContext for tests that need exact rasterizer answers.
//
// Glyphs are scripted per code, either for one height (the value passed to SetHeight, e.g. the
// bitmap pass's -RenderHeight or the metrics pass's +otmEMSquare) or for any height; a glyph
// scripted for the current height wins. A code without a script is an empty glyph (byte count 0,
// zero metrics and ABC widths). Outline metrics work the same way. Kerning pairs are one list,
// delivered as scripted whatever the height; ReportKerningPairCount makes CountKerningPairs answer
// another number (say a huge one, to provoke the not-enough-memory path).
//
// Every call is logged in order with the height current at the time, so a test can check which
// heights were set and which codes were queried or fetched. Misuse of the interface (a bitmap
// buffer smaller than the size query's byte count, a pair buffer of another size than the count)
// is a test failure.
//
//   FakeRenderContext context;
//   context.SetOutlineMetrics({.otmEMSquare = 2048, .cellUnits = 2458});
//   context.SetGlyph(-40, 'A', FakeGlyph::FromRows({"#..#", "####"}, 1, 2, 6));
//   context.SetGlyph(+2048, 'A', FakeGlyph::Box(1200, 1466, 60, 1466, 1400));
//   context.FailQuery('B');
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "raster/render_context.h"

namespace rastrum::testing {

struct FakeGlyph {
    std::int32_t byteCount = 0;  // the size query's result: 0 empty, negative failure
    GlyphMetrics metrics;
    std::vector<std::uint8_t> bitmap;  // what a fetch delivers; missing bytes are delivered as 0
    AbcWidths abc;

    // A glyph drawn as rows of '#' (black) and any other character (white), top row first, with
    // its box origin and advance; the bitmap is packed and padded as a GlyphBitmap, the ABC widths
    // are A = originX, B = width, C = advance - A - B.
    static FakeGlyph FromRows(const std::vector<std::string>& rows, int originX, int originY, int advance);
    // A glyph of the given box with a white bitmap (for the metrics pass, which needs boxes only).
    static FakeGlyph Box(int width, int height, int originX, int originY, int advance);
};

class FakeRenderContext : public RenderContext {
public:
    static constexpr int kAnyHeight = 0;

    void SetGlyph(int height, std::uint8_t code, FakeGlyph glyph) { glyphs_[height][code] = std::move(glyph); }
    void SetGlyph(std::uint8_t code, FakeGlyph glyph) { SetGlyph(kAnyHeight, code, std::move(glyph)); }
    void SetOutlineMetrics(int height, const OutlineMetrics& metrics) { outlineMetrics_[height] = metrics; }
    void SetOutlineMetrics(const OutlineMetrics& metrics) { SetOutlineMetrics(kAnyHeight, metrics); }
    void SetKerningPairs(std::vector<KerningPair> pairs) { kerningPairs_ = std::move(pairs); }
    void ReportKerningPairCount(std::size_t count) { reportedPairCount_ = count; }
    // CountDroppedKerningPairs answers this number (0 unless set), at any height.
    void ReportDroppedKerningPairs(std::size_t count) { droppedPairCount_ = count; }
    // QueryGlyph or FetchGlyph of this code raises RasterError, at any height or at one.
    void FailQuery(std::uint8_t code) { failingQueries_.insert(code); }
    void FailQuery(int height, std::uint8_t code) { failingQueriesAt_.insert({height, code}); }
    void FailFetch(std::uint8_t code) { failingFetches_.insert(code); }

    enum class CallKind { SetHeight, GetOutlineMetrics, QueryGlyph, FetchGlyph, GetCharAbcWidths, CountKerningPairs, GetKerningPairs };
    struct Call {
        CallKind kind;
        int height;  // the height current when the call was made (after it, for SetHeight)
        int code = -1;  // the glyph calls' code
        std::size_t size = 0;  // the buffer size passed to FetchGlyph or GetKerningPairs
    };
    const std::vector<Call>& Calls() const { return calls_; }
    std::vector<int> HeightsSet() const;
    std::vector<int> CodesOf(CallKind kind) const;  // the codes of the calls of that kind, in order
    std::vector<int> CodesOf(CallKind kind, int height) const;  // ... made at that height
    int CurrentHeight() const { return height_; }

    void SetHeight(int height) override;
    OutlineMetrics GetOutlineMetrics() override;
    std::int32_t QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) override;
    void FetchGlyph(std::uint8_t code, std::span<std::uint8_t> bitmap) override;
    AbcWidths GetCharAbcWidths(std::uint8_t code) override;
    std::size_t CountKerningPairs() override;
    void GetKerningPairs(std::span<KerningPair> pairs) override;
    std::size_t CountDroppedKerningPairs() override { return droppedPairCount_; }

private:
    const FakeGlyph& Glyph(std::uint8_t code) const;
    void Log(CallKind kind, int code = -1, std::size_t size = 0) { calls_.push_back({kind, height_, code, size}); }

    int height_ = kAnyHeight;
    std::map<int, std::map<std::uint8_t, FakeGlyph>> glyphs_;
    std::map<int, OutlineMetrics> outlineMetrics_;
    std::vector<KerningPair> kerningPairs_;
    std::optional<std::size_t> reportedPairCount_;
    std::size_t droppedPairCount_ = 0;
    std::set<std::uint8_t> failingQueries_;
    std::set<std::pair<int, std::uint8_t>> failingQueriesAt_;
    std::set<std::uint8_t> failingFetches_;
    std::vector<Call> calls_;
};

}  // namespace rastrum::testing
