/*
 * Gives render tests a real OpenGL target and lets them compare the pixels drawn. One offscreen
 * context is shared by all tests, while each test gets its own view and renderer, attached to the
 * director in SetUp. Drawing ends with finish(), so the pixels are complete when a test reads
 * them. TearDown undoes this in a fixed order: detach the renderer, tear down the engine, then
 * destroy the renderer. The font variant adds the resource folders that text needs.
 */
#include "GlFixture.hpp"

#include <cstdlib>

#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Font.hpp"
#include "engine/GLView.hpp"
#include "engine/Scene.hpp"
#include "sdl/OffscreenGlContext.hpp"

namespace testing_support {
namespace {

// Remembers a failed attempt as well as a context: after one failure tried stays true, so later
// tests skip with the same whyNot instead of trying again.
struct SharedContext {
    std::unique_ptr<platform::OffscreenGlContext> context;
    std::string whyNot;
    bool tried = false;
};

// Made once and never destroyed: unloading Mesa's driver at exit would hide its own
// allocations from the leak checker's suppressions (see lsan.supp).
SharedContext& shared() {
    static SharedContext& context = *new SharedContext();
    if (!context.tried) {
        context.tried = true;
        context.context = platform::OffscreenGlContext::create(GlFixture::kDesignWidth, GlFixture::kDesignHeight,
                                                               &context.whyNot);
    }
    return context;
}

}  // namespace

void GlFixture::SetUp() {
    EngineFixture::SetUp();
    SharedContext& gl = shared();
    // The skip returns from here with renderer_ still empty. TearDown runs even so and copes with
    // that.
    if (!gl.context) GTEST_SKIP() << "no OpenGL context can be made here: " << gl.whyNot;
    // The context must be current before the renderer is made, as GL calls act on the current
    // context.
    gl.context->makeCurrent();
    engine::GLView* view = engine::GLView::create("render test");
    view->setFrameSize(kDesignWidth, kDesignHeight);
    view->setDesignResolutionSize(kDesignWidth, kDesignHeight, engine::ResolutionPolicy::EXACT_FIT);
    engine::Director::getInstance()->setOpenGLView(view);
    renderer_ = std::make_unique<platform::GlRenderer>();
    renderer_->setTargetSize(gl.context->getPixelWidth(), gl.context->getPixelHeight());
    engine::Director::getInstance()->attachRenderer(renderer_.get());
}

void GlFixture::TearDown() {
    // Asks only for an existing director, so none is created just to be detached. Without the
    // detaching, the director would keep a pointer to a renderer destroyed below.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) director->attachRenderer(nullptr);
    EngineFixture::TearDown();  // textures go with the caches, while the context lives
    renderer_.reset();
}

void GlFixture::drawScene(engine::Scene* scene) {
    runScene(scene);
    renderer_->finish();
}

void GlFixture::redraw() {
    engine::Director::getInstance()->drawScene();
    renderer_->finish();
}

::testing::AssertionResult near(engine::Color4B actual, engine::Color4B expected, int tolerance) {
    // A channel may differ by exactly the tolerance: with 2, 126 passes for 128 and 125 does not.
    const auto off = [tolerance](int a, int b) { return std::abs(a - b) > tolerance; };
    if (off(actual.r, expected.r) || off(actual.g, expected.g) || off(actual.b, expected.b) || off(actual.a, expected.a)) {
        return ::testing::AssertionFailure() << "pixel (" << int(actual.r) << ", " << int(actual.g) << ", "
                                             << int(actual.b) << ", " << int(actual.a) << ") is not ("
                                             << int(expected.r) << ", " << int(expected.g) << ", " << int(expected.b)
                                             << ", " << int(expected.a) << ")";
    }
    return ::testing::AssertionSuccess();
}

void FontGlFixture::SetUp() {
    GlFixture::SetUp();
    // GTEST_SKIP leaves only the function it stands in, so a skip in the base SetUp still comes
    // back here and has to be checked.
    if (IsSkipped()) return;
    engine::FileUtils::getInstance()->setResourceRoot(assetsDir());
    engine::FileUtils::getInstance()->addSearchPath("Font");
}

void FontGlFixture::TearDown() {
    GlFixture::TearDown();
    // Font's cache does not belong to the fixture, so it is emptied here to keep loaded fonts from
    // reaching the next test.
    engine::Font::purgeCache();
}

}  // namespace testing_support
