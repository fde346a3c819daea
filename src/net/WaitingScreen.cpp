// The waiting pop-up on the scene on screen: at most one, tag 54321, above everything else.
#include "account/PopUpLayer.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Scene.hpp"

namespace caucora {

void Utility::addWatingScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene || scene->getChildByTag(kWaitingPopUpTag)) return;
    if (PopUpLayer* popUp = PopUpLayer::create(kPopUpWaiting)) scene->addChild(popUp, kWaitingPopUpZOrder, kWaitingPopUpTag);
}

void Utility::removeWatingScreen() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (scene) scene->removeChildByTag(kWaitingPopUpTag);
}

}  // namespace caucora
