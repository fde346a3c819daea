#include "app/GameApplication.hpp"

#include <algorithm>
#include <climits>

#include "account/SplashScene.hpp"
#include "app/NativeBridge.hpp"
#include "app/SoundManager.hpp"
#include "app/Utility.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/Value.hpp"
#include "lobby/MenuScene.hpp"

namespace caucora {
namespace {

GameApplication::SceneFactory& firstSceneFactory() {
    static GameApplication::SceneFactory factory;
    return factory;
}

}  // namespace

GameApplication::GameApplication() = default;
GameApplication::~GameApplication() = default;

void GameApplication::setFirstSceneFactory(SceneFactory factory) { firstSceneFactory() = std::move(factory); }

void GameApplication::initGLContextAttrs() {
    engine::GLContextAttrs attrs;
    attrs.redBits = attrs.greenBits = attrs.blueBits = attrs.alphaBits = 8;
    attrs.depthBits = 24;
    attrs.stencilBits = 8;
    setGLContextAttrs(attrs);
}

bool GameApplication::applicationDidFinishLaunching() {
    engine::Director* director = engine::Director::getInstance();
    if (!director->getOpenGLView()) director->setOpenGLView(engine::GLView::create("My Game"));
    Utility::setResources();
    SoundManager::preloadEffects();
    NativeBridge::shared()->sendMessage("clearNotification");
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    engine::Scene* first = firstSceneFactory() ? firstSceneFactory()(Utility::touch3d)
                                               : SplashScene::create(Utility::touch3d);
    if (!first) {
        engine::log("The first scene could not be created");
        return true;
    }
    director->runWithScene(first);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    if (Utility::getOnGameScene()) {
        SavedLastStateGame* saved = SavedLastStateGame::getInstance();
        saved->setDefaultTime(Utility::getCurrentTime());
        saved->setTime(engine::formatString("%i", Utility::timeForAnswer));
        saved->setTimeWhenExit(Utility::timeForAnswer);
    }
    SoundManager::pauseMusic();
}

void GameApplication::applicationWillEnterForeground() {
    NativeBridge::shared()->sendMessage("clearNotification");
    engine::Director::getInstance()->startAnimation();
    SoundManager::resumeMusic();
    if (Utility::getOnGameScene()) {
        SavedLastStateGame* saved = SavedLastStateGame::getInstance();
        // Missing or malformed texts read as 0, so the clock never comes back negative.
        const long long now = engine::leadingLong(Utility::getCurrentTime());
        const long long exit = engine::leadingLong(saved->getDefaultTime());
        long long left = engine::leadingLong(saved->getTime());
        if (left < 0 || left > INT_MAX) left = 0;  // damaged: no clock rather than a huge one
        // A clock set back while away (negative elapsed time) must not add time either.
        const long long elapsed = std::max(0LL, now - exit);
        Utility::timeForAnswer = elapsed > left ? 0 : static_cast<int>(left - elapsed);
        if (Utility::timeForAnswer < 0) Utility::timeForAnswer = 0;
    }
    MenuScene::reloadGamesListIfShown();
}

}  // namespace caucora
