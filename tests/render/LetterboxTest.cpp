// The design area on a drawable of another shape: scaled as large as it fits, centred, with
// black bars, and nothing drawn into the bars.

#include "GlFixture.hpp"

#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"

using namespace engine;
using platform::GlRenderer;
using testing_support::near;

namespace {

class LetterboxTest : public testing_support::GlFixture {};

TEST_F(LetterboxTest, ANarrowerDesignIsCentredBetweenBlackBars) {
    // 320 × 1136 in a 640 × 1136 drawable: one pixel a unit, 160 pixels of bar each side.
    Director::getInstance()->getOpenGLView()->setDesignResolutionSize(320, 1136, ResolutionPolicy::EXACT_FIT);
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(Color4B{0, 0, 255, 255}));
    LayerColor* spill = LayerColor::create(Color4B{255, 0, 0, 255}, 400, 20);  // wider than the design
    spill->setPosition(-40, 500);
    scene->addChild(spill);
    drawScene(scene);
    const GlRenderer::Viewport viewport = renderer().getViewport();
    EXPECT_EQ(viewport.x, 160);
    EXPECT_EQ(viewport.width, 320);
    const auto screen = renderer().readPixels();
    const auto at = [&](int x, int y) { return screen->getPixel(x, screen->getHeight() - 1 - y); };
    EXPECT_TRUE(near(at(170, 100), Color4B{0, 0, 255, 255}));
    EXPECT_TRUE(near(at(470, 100), Color4B{0, 0, 255, 255}));
    EXPECT_TRUE(near(at(150, 100), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(near(at(490, 100), Color4B{0, 0, 0, 255}));
    EXPECT_TRUE(near(at(170, 510), Color4B{255, 0, 0, 255}));
    EXPECT_TRUE(near(at(150, 510), Color4B{0, 0, 0, 255}));  // the bar stays black
}

}  // namespace
