/*
 * Carries out what the lower folders ask for through the screen seam, acting either on the scene
 * passed in or on the one the director is running. One SharedNode is carried from scene to scene,
 * and the pop-ups are found again by their tags, so this class keeps no state of its own.
 */
#include "lobby/GameScreens.hpp"

#include <memory>

#include "account/PopUpLayer.hpp"
#include "account/SplashScene.hpp"
#include "app/OverlayTags.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"
#include "game/AnswerClockAway.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

engine::Scene* sceneOnScreen() { return engine::Director::getInstance()->getRunningScene(); }

}  // namespace

void GameScreens::install() { installScreenSeam(std::make_unique<GameScreens>()); }

void GameScreens::sceneMade(engine::Scene& scene) {
    SharedNode* shared = SharedNode::getInstance();
    // Without clean-up: the node goes on working in its new scene.
    if (shared->getParent()) shared->removeFromParentAndCleanup(false);
    // A node can have only one parent, which is why the shared node has to leave its old scene
    // before this call.
    scene.addChild(shared);
}

void GameScreens::sceneEntered(engine::Scene& scene) {
    if (!SharedNode::getInstance()->getNetworkStatus()) showNetworkFailure(scene);
}

void GameScreens::appWentToBackground() { keepAnswerClockWhileAway(); }

void GameScreens::appCameToForeground() {
    giveBackAnswerClockOnReturn();
    MenuScene::reloadGamesListIfShown();
}

void GameScreens::showWaitingPopUp() {
    engine::Scene* scene = sceneOnScreen();
    // The tag check keeps a second request from stacking another pop-up, so one hide is enough
    // after several shows in the same scene.
    if (!scene || scene->getChildByTag(kWaitingPopUpTag)) return;
    if (PopUpLayer* popUp = PopUpLayer::create(kPopUpWaiting)) scene->addChild(popUp, kWaitingPopUpZOrder, kWaitingPopUpTag);
}

void GameScreens::hideWaitingPopUp() {
    if (engine::Scene* scene = sceneOnScreen()) scene->removeChildByTag(kWaitingPopUpTag);
}

void GameScreens::showNetworkFailure(engine::Scene& scene) {
    if (scene.getChildByTag(kNetworkFailurePopUpTag)) return;
    if (PopUpLayer* popUp = PopUpLayer::create(kPopUpNetworkFailure)) {
        scene.addChild(popUp, kNetworkFailurePopUpZOrder, kNetworkFailurePopUpTag);
    }
}

engine::Scene* GameScreens::createFirstScene(int touch3dAction) { return SplashScene::create(touch3dAction); }

void GameScreens::openChallengeScreen() {
    if (CMChallengeScene* challenge = CMChallengeScene::create()) engine::Director::getInstance()->replaceScene(challenge);
}

void GameScreens::showGamesListAgainIfShown() { MenuScene::showGamesListAgainIfShown(); }

bool GameScreens::settingsScreenShown() const {
    const MenuScene* menu = MenuScene::onScreen();
    // False both when no menu scene is on screen and when the menu scene shows another of its
    // screens.
    return menu && menu->getCurrentScreen() == kMenuScreenSettings;
}

}  // namespace caucora
