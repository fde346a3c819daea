/*
 * Fits the game to one device screen and checks the running scene in two ways: through the layout
 * check, and by drawing it and counting placeholders. SetUp sizes the view, has the resources
 * chosen for that size and reloads the sheets. It then makes the screen's shared GL context
 * current and builds a renderer on it. Derived tests put a scene up and call expectCleanLayout,
 * which also does the drawing. Without a context the renderer stays null and the drawing half is
 * skipped.
 */
#include "DeviceScreens.hpp"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <map>

#include "LayoutCheck.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Image.hpp"
#include "sdl/OffscreenGlContext.hpp"
#include "engine/SpriteFrameCache.hpp"
#include "engine/TextureCache.hpp"

namespace layout_tests {
namespace {

struct SharedContext {
    std::unique_ptr<platform::OffscreenGlContext> context;
    std::string whyNot;
};

// One context per device screen, made once and never destroyed: unloading Mesa's driver at
// exit would hide its own allocations from the leak checker's suppressions.
SharedContext& contextFor(const engine::Size& frame) {
    static auto& contexts = *new std::map<std::pair<int, int>, SharedContext>();
    const std::pair<int, int> key{static_cast<int>(frame.width), static_cast<int>(frame.height)};
    auto found = contexts.find(key);
    if (found == contexts.end()) {
        found = contexts.emplace(key, SharedContext{}).first;
        // A failed attempt stays in the map with a null context, so later tests on the same screen
        // get the stored reason instead of trying again.
        found->second.context = platform::OffscreenGlContext::create(key.first, key.second, &found->second.whyNot);
    }
    return found->second;
}

std::string fileNameFor(const std::string& screen) {
    std::string name;
    // "super tuesday board" becomes "super-tuesday-board". The cast matters because isalnum is
    // undefined for negative char values.
    for (char c : screen) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '-';
    return name;
}

}  // namespace

void ScreenLayoutFixture::SetUp() {
    LobbyFixture::SetUp();
    engine::Director::getInstance()->getOpenGLView()->setFrameSize(GetParam().frame.width, GetParam().frame.height);
    caucora::Utility::isIPad = caucora::Utility::isIphone = caucora::Utility::isIphone5 = false;
    caucora::Utility::setResources();
    // The sheets of the other device class were loaded from its folders: load them again.
    engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
    engine::TextureCache::getInstance()->removeUnusedTextures();
    for (const char* sheet : {"CommomAll", "MenuScene", "homescreenindividual", "COMMON_IN_ALL_SCENE"}) {
        caucora::Utility::loadSpriteCache(sheet);
    }
    SharedContext& gl = contextFor(GetParam().frame);
    if (!gl.context) {
        std::printf("layout check: no OpenGL context (%s), pictures are not drawn\n", gl.whyNot.c_str());
        return;
    }
    // The context has to be current before the renderer is built, since GL calls act on the
    // current context.
    gl.context->makeCurrent();
    renderer_ = std::make_unique<platform::GlRenderer>();
    renderer_->setTargetSize(gl.context->getPixelWidth(), gl.context->getPixelHeight());
}

void ScreenLayoutFixture::TearDown() {
    LobbyFixture::TearDown();  // textures go with the caches, while the context lives
    renderer_.reset();
}

void ScreenLayoutFixture::expectNoPlaceholder(const std::string& screenName) {
    if (!renderer_) return;
    auto* director = engine::Director::getInstance();
    director->attachRenderer(renderer_.get());
    director->drawScene();
    // Detached straight after the one drawing, so the director keeps no pointer to a renderer that
    // TearDown destroys.
    director->attachRenderer(nullptr);
    renderer_->finish();
    EXPECT_EQ(renderer_->getPlaceholdersDrawn(), 0u)
        << screenName << " on " << GetParam().name << " draws a placeholder for a missing picture";
    // An empty variable counts as unset. The "games list" screen on the tablet would go to
    // "games-list-Tablet768x1024.png" in that directory.
    if (const char* gallery = std::getenv("CAUCORA_GALLERY_DIR"); gallery && *gallery) {
        const std::string path = std::string(gallery) + "/" + fileNameFor(screenName) + "-" + GetParam().name + ".png";
        engine::RefPtr<engine::Image> image = renderer_->readPixels();
        EXPECT_TRUE(image && image->saveToFile(path, false)) << path;
    }
}

void ScreenLayoutFixture::expectCleanLayout(const std::string& screenName) {
    const auto problems = caucora::desktop::checkLayout(runningScene());
    EXPECT_TRUE(problems.empty()) << screenName << " on " << GetParam().name << ":\n"
                                  << caucora::desktop::describe(problems);
    expectNoPlaceholder(screenName);
}

// GoogleTest appends this to the test name, so it must be unique and hold just letters, digits and
// underscores.
std::string deviceScreenName(const testing::TestParamInfo<DeviceScreen>& info) { return info.param.name; }

}  // namespace layout_tests
