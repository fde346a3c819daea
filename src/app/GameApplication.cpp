/*
 * Turns the host's launch, background and foreground calls into work for the director, the sounds,
 * the bridge and the screens' seam. Launch sets the view and the resources before it makes the
 * first scene, so that the scene is built against the chosen design size and search paths. The
 * background and foreground calls mirror each other: the frame loop and the music stop and start
 * again, and the seam is told both times.
 */
#include "app/GameApplication.hpp"

#include "app/NativeBridge.hpp"
#include "app/ScreenSeam.hpp"
#include "app/SoundManager.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/UserDefault.hpp"
#include "engine/Value.hpp"

namespace caucora {
namespace {

// Empty until a factory is set; launch then asks the seam instead.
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
    // Needs the view set above: the frame size is read from it and the design resolution is set on
    // it.
    Utility::setResources();
    SoundManager::preloadEffects();
    NativeBridge::shared()->sendMessage("clearNotification");
    director->setDisplayStats(false);
    director->setAnimationInterval(1.0 / 60.0);

    engine::Scene* first = firstSceneFactory() ? firstSceneFactory()(Utility::touch3d)
                                               : screens().createFirstScene(Utility::touch3d);
    if (!first) {
        engine::log("The first scene could not be created");
        return true;
    }
    director->runWithScene(first);
    return true;
}

void GameApplication::applicationDidEnterBackground() {
    engine::Director::getInstance()->stopAnimation();
    // Comes before the flush, so that whatever the seam stores here is made durable with the rest.
    screens().appWentToBackground();
    // The app may be killed in the background without another word: make it all durable now.
    engine::UserDefault::getInstance()->flush();
    SoundManager::pauseMusic();
}

void GameApplication::applicationWillEnterForeground() {
    NativeBridge::shared()->sendMessage("clearNotification");
    engine::Director::getInstance()->startAnimation();
    SoundManager::resumeMusic();
    screens().appCameToForeground();
}

}  // namespace caucora
