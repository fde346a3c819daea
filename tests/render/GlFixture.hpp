#pragma once
// Tests that draw on the software GL: one offscreen context of the design size for the whole
// program, a fresh GlRenderer per test attached to the director, and pixel probes in design
// coordinates. A test skips, saying why, only when no GL context can be made at all.

#include <memory>
#include <string>

#include "engine/Geometry.hpp"
#include "gl/GlRenderer.hpp"
#include "support/EngineFixture.hpp"

namespace engine {
class Scene;
}

namespace testing_support {

class GlFixture : public EngineFixture {
public:
    static constexpr int kDesignWidth = 640;
    static constexpr int kDesignHeight = 1136;

protected:
    void SetUp() override;
    void TearDown() override;

    // Runs `scene` for one frame, drawing it.
    void drawScene(engine::Scene* scene);
    // Draws the running scene again, without running a frame.
    void redraw();
    engine::Color4B pixel(float x, float y) const { return renderer_->pixelAtDesignPoint(engine::Vec2{x, y}); }
    platform::GlRenderer& renderer() { return *renderer_; }

private:
    std::unique_ptr<platform::GlRenderer> renderer_;
};

// The same, with the shipped fonts found by name (the label and text-box drawings); the font
// cache goes with the test, as the fonts' folder does.
class FontGlFixture : public GlFixture {
protected:
    void SetUp() override;
    void TearDown() override;
};

// Colours compared with a small tolerance for filtering and blending.
::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance = 3);

}  // namespace testing_support
