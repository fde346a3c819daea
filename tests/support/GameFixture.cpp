#include "support/GameFixture.hpp"

#include "app/Config.hpp"
#include "app/NativeBridge.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/CMSql.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/HttpClient.hpp"
#include "lobby/GameScreens.hpp"
#include "net/ServerListener.hpp"
#include "net/SharedNode.hpp"

namespace testing_support {

void GameFixture::resetGameSingletons() {
    caucora::User::destroyInstance();
    caucora::NativeBridge::destroyInstance();
    caucora::Utility::resetStaticState();
    // Closes the question file before the test's folder is removed.
    caucora::CMSql::destroyInstance();
    caucora::CMCurrentGameData::destroyInstance();
    caucora::SavedLastStateGame::destroyInstance();
    caucora::ServerListener::destroyInstance();
    caucora::SharedNode::destroyInstance();
    caucora::config::resetRuntimeSettings();
    caucora::installScreenSeam(nullptr);
}

void GameFixture::SetUp() {
    EngineFixture::SetUp();
    resetGameSingletons();
    caucora::GameScreens::install();
    host_.messages.clear();
    caucora::NativeBridge::shared()->setHost(&host_);
    auto* view = engine::GLView::createWithRect("test", engine::Rect{0, 0, 640, 1136});
    view->setDesignResolutionSize(640, 1136, engine::ResolutionPolicy::EXACT_FIT);
    engine::Director::getInstance()->setOpenGLView(view);
}

void GameFixture::TearDown() {
    // The HTTP client goes before the director that carries its completions; scenes go
    // next: their exit hooks may still talk to the singletons.
    engine::HttpClient::destroyInstance();
    engine::Director::destroyInstance();
    resetGameSingletons();
    EngineFixture::TearDown();
}

}  // namespace testing_support
