#pragma once
// A FontRasterizer that hands out the test's FakeRenderContext, so a test can script it before a
// conversion and read its call log afterwards; and a clock that always says the same.
#include <memory>

#include "common/clock.h"
#include "raster/render_context.h"
#include "support/fake_render_context.h"

namespace rastrum::testing {

class FakeRasterizer final : public FontRasterizer {
public:
    explicit FakeRasterizer(FakeRenderContext& context) : context_(context) {}
    std::unique_ptr<RenderContext> Open(const SelectedFont& font, DeviceResolution resolution) override;

    SelectedFont openedFont;
    DeviceResolution openedResolution;
    int opened = 0;

private:
    FakeRenderContext& context_;
};

class FixedClock final : public Clock {
public:
    explicit FixedClock(DateTimeText text = {"12/18/26", "09:41:00"}) : text_(std::move(text)) {}
    DateTimeText Now() const override { return text_; }

private:
    DateTimeText text_;
};

}  // namespace rastrum::testing
