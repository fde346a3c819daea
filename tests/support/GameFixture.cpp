#include "support/GameFixture.hpp"

#include "app/NativeBridge.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/CMSql.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"

namespace testing_support {

void GameFixture::resetGameSingletons() {
    caucora::User::destroyInstance();
    caucora::NativeBridge::destroyInstance();
    caucora::Utility::resetStaticState();
    // Closes the question file before the test's folder is removed.
    caucora::CMSql::destroyInstance();
    caucora::CMCurrentGameData::destroyInstance();
    caucora::SavedLastStateGame::destroyInstance();
}

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    resetGameSingletons();
    host_.messages.clear();
    caucora::NativeBridge::shared()->setHost(&host_);
    auto* view = engine::GLView::createWithRect("test", engine::Rect{0, 0, 640, 1136});
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::EXACT_FIT);
    engine::Director::getInstance()->setOpenGLView(view);
}

void GameFixture::TearDown() {
    // Scenes go first: their exit hooks may still talk to the singletons.
    engine::Director::destroyInstance();
    resetGameSingletons();
    EngineFixture::TearDown();
}

}  // namespace testing_support
