/*
 * Answers rasterizer calls from tables that the test fills beforehand, and logs the calls as they
 * come. SetHeight chooses the height under which later calls look up glyphs and outline metrics,
 * with the entries for any height as fallback. A size query and a fetch read the same glyph entry,
 * so the byte count given by one is what the other checks the buffer against. Wrong buffer sizes
 * are reported as test failures without stopping the call.
 */
#include "support/fake_render_context.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace rastrum::testing {

namespace {

// Rows are padded to whole groups of 32 pixels, 4 bytes each: width 0 takes 0 bytes, 1 to 32 take
// 4, and 33 takes 8.
std::size_t RowBytes(int width) { return 4 * ((static_cast<std::size_t>(width) + 31) / 32); }

}  // namespace

// The widest row sets the width, and shorter rows are white at their right end. The leftmost pixel
// is the top bit of its byte: the rows #..# and #### give 4 bytes each, starting with 0x90 and
// 0xF0, so 8 bytes in all.
FakeGlyph FakeGlyph::FromRows(const std::vector<std::string>& rows, int originX, int originY, int advance) {
    std::size_t width = 0;
    for (const auto& row : rows) width = std::max(width, row.size());
    FakeGlyph glyph = Box(static_cast<int>(width), static_cast<int>(rows.size()), originX, originY, advance);
    const std::size_t rowBytes = RowBytes(static_cast<int>(width));
    glyph.bitmap.assign(rowBytes * rows.size(), 0);
    for (std::size_t y = 0; y < rows.size(); ++y)
        for (std::size_t x = 0; x < rows[y].size(); ++x)
            if (rows[y][x] == '#') glyph.bitmap[y * rowBytes + x / 8] |= static_cast<std::uint8_t>(0x80u >> (x % 8));
    return glyph;
}

FakeGlyph FakeGlyph::Box(int width, int height, int originX, int originY, int advance) {
    FakeGlyph glyph;
    glyph.byteCount = static_cast<std::int32_t>(RowBytes(width) * static_cast<std::size_t>(height));
    glyph.metrics.gmBlackBoxX = static_cast<std::uint16_t>(width);
    glyph.metrics.gmBlackBoxY = static_cast<std::uint16_t>(height);
    glyph.metrics.gmptGlyphOriginX = static_cast<std::int16_t>(originX);
    glyph.metrics.gmptGlyphOriginY = static_cast<std::int16_t>(originY);
    glyph.metrics.gmCellIncX = static_cast<std::int16_t>(advance);
    glyph.abc.abcA = static_cast<std::int16_t>(originX);
    glyph.abc.abcB = static_cast<std::uint16_t>(width);
    // What is left of the advance after the origin and the box, negative if the box reaches beyond
    // it: advance 6, origin 1 and width 4 leave 1.
    glyph.abc.abcC = static_cast<std::int16_t>(advance - originX - width);
    return glyph;
}

std::vector<int> FakeRenderContext::HeightsSet() const {
    std::vector<int> heights;
    for (const auto& call : calls_)
        if (call.kind == CallKind::SetHeight) heights.push_back(call.height);
    return heights;
}

std::vector<int> FakeRenderContext::CodesOf(CallKind kind) const {
    std::vector<int> codes;
    for (const auto& call : calls_)
        if (call.kind == kind) codes.push_back(call.code);
    return codes;
}

std::vector<int> FakeRenderContext::CodesOf(CallKind kind, int height) const {
    std::vector<int> codes;
    for (const auto& call : calls_)
        if (call.kind == kind && call.height == height) codes.push_back(call.code);
    return codes;
}

void FakeRenderContext::SetHeight(int height) {
    // Set before the call is logged, because Log stores height_ and the entry must show the new
    // height.
    height_ = height;
    Log(CallKind::SetHeight);
}

OutlineMetrics FakeRenderContext::GetOutlineMetrics() {
    Log(CallKind::GetOutlineMetrics);
    auto found = outlineMetrics_.find(height_);
    if (found == outlineMetrics_.end()) found = outlineMetrics_.find(kAnyHeight);
    return found == outlineMetrics_.end() ? OutlineMetrics{} : found->second;
}

// The fallback works code by code: a table for the current height that lacks this code does not
// hide the glyph scripted for any height. The empty glyph is static, so the returned reference
// stays valid.
const FakeGlyph& FakeRenderContext::Glyph(std::uint8_t code) const {
    static const FakeGlyph kEmpty;
    for (const int height : {height_, kAnyHeight}) {
        const auto table = glyphs_.find(height);
        if (table == glyphs_.end()) continue;
        const auto glyph = table->second.find(code);
        if (glyph != table->second.end()) return glyph->second;
    }
    return kEmpty;
}

std::int32_t FakeRenderContext::QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) {
    // Logged before the scripted failure is raised, so that failed queries appear in the log too.
    Log(CallKind::QueryGlyph, code);
    if (failingQueries_.contains(code) || failingQueriesAt_.contains({height_, code}))
        throw RasterError("scripted failure of the size query of code " + std::to_string(code));
    const FakeGlyph& glyph = Glyph(code);
    metrics = glyph.metrics;
    return glyph.byteCount;
}

void FakeRenderContext::FetchGlyph(std::uint8_t code, std::span<std::uint8_t> bitmap) {
    Log(CallKind::FetchGlyph, code, bitmap.size());
    if (failingFetches_.contains(code)) throw RasterError("scripted failure of the fetch of code " + std::to_string(code));
    const FakeGlyph& glyph = Glyph(code);
    if (glyph.byteCount > 0 && bitmap.size() < static_cast<std::size_t>(glyph.byteCount))
        ADD_FAILURE() << "FetchGlyph(" << int{code} << ") with a buffer of " << bitmap.size() << " bytes for a bitmap of "
                      << glyph.byteCount;
    // A byte count of zero or less delivers nothing, and a buffer larger than the bitmap keeps its
    // remaining bytes as they were. The loop fills in 0 where the script has no bytes, as for a
    // glyph made by Box.
    const std::size_t delivered = std::min(bitmap.size(), glyph.byteCount > 0 ? static_cast<std::size_t>(glyph.byteCount) : 0);
    for (std::size_t i = 0; i < delivered; ++i) bitmap[i] = i < glyph.bitmap.size() ? glyph.bitmap[i] : 0;
}

AbcWidths FakeRenderContext::GetCharAbcWidths(std::uint8_t code) {
    Log(CallKind::GetCharAbcWidths, code);
    return Glyph(code).abc;
}

std::size_t FakeRenderContext::CountKerningPairs() {
    Log(CallKind::CountKerningPairs);
    return reportedPairCount_.value_or(kerningPairs_.size());
}

void FakeRenderContext::GetKerningPairs(std::span<KerningPair> pairs) {
    Log(CallKind::GetKerningPairs, -1, pairs.size());
    // The room is compared with the count that was reported, not with the list. If 3 pairs are
    // reported and 2 scripted, room for 3 is right, and the third pair stays as the caller had it.
    if (pairs.size() != reportedPairCount_.value_or(kerningPairs_.size())) ADD_FAILURE() << "GetKerningPairs with room for " << pairs.size() << " pairs";
    std::copy_n(kerningPairs_.begin(), std::min(pairs.size(), kerningPairs_.size()), pairs.begin());
}

}  // namespace rastrum::testing
