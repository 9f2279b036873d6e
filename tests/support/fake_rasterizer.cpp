/*
 * Hands the code under test a context that it may own and destroy, while the scripted context and
 * its call log stay with the test. Open records what it was asked for and wraps the shared context
 * in a thin forwarder.
 */
#include "support/fake_rasterizer.h"

namespace rastrum::testing {

namespace {

// Forwards to the test's context, which outlives the conversion.
class ForwardingContext final : public RenderContext {
public:
    explicit ForwardingContext(FakeRenderContext& target) : target_(target) {}
    void SetHeight(int height) override { target_.SetHeight(height); }
    OutlineMetrics GetOutlineMetrics() override { return target_.GetOutlineMetrics(); }
    std::int32_t QueryGlyph(std::uint8_t code, GlyphMetrics& metrics) override {
        return target_.QueryGlyph(code, metrics);
    }
    void FetchGlyph(std::uint8_t code, std::span<std::uint8_t> bitmap) override { target_.FetchGlyph(code, bitmap); }
    AbcWidths GetCharAbcWidths(std::uint8_t code) override { return target_.GetCharAbcWidths(code); }
    std::size_t CountKerningPairs() override { return target_.CountKerningPairs(); }
    void GetKerningPairs(std::span<KerningPair> pairs) override { target_.GetKerningPairs(pairs); }
    std::size_t CountDroppedKerningPairs() override { return target_.CountDroppedKerningPairs(); }

private:
    FakeRenderContext& target_;
};

}  // namespace

// The font and resolution are those of the latest call, while opened counts them all. Each
// returned wrapper refers to the same context, so scripts, current height and log carry over from
// one Open to the next.
std::unique_ptr<RenderContext> FakeRasterizer::Open(const SelectedFont& font, DeviceResolution resolution) {
    openedFont = font;
    openedResolution = resolution;
    ++opened;
    return std::make_unique<ForwardingContext>(context_);
}

}  // namespace rastrum::testing
