/*
 * Adds the game's screens, host and view on top of the engine fixture, in that order and after the
 * base SetUp(), which resets the process state.
 */
#include "support/GameFixture.hpp"

#include "app/GameSlots.hpp"
#include "app/NativeBridge.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "lobby/GameScreens.hpp"

namespace testing_support {

// Virtual, so the base SetUp() and TearDown() reach this version.
void GameFixture::resetProcessState() { caucora::resetProcessState(); }

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    caucora::GameScreens::install();
    host_.messages.clear();
    caucora::NativeBridge::shared()->setHost(&host_);
    auto* view = engine::GLView::createWithRect("test", engine::Rect{0, 0, 640, 1136});
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::EXACT_FIT);
    engine::Director::getInstance()->setOpenGLView(view);
}

void GameFixture::TearDown() { EngineFixture::TearDown(); }

}  // namespace testing_support
