#pragma once
// The fixture of the lobby tabs' tests (statistics, settings, store, how to play): the server
// fixture with the repository's assets and sprite sheets, a logged-in player "42", and a
// scene holding the lobby's frame (UIMenuLayer) with one screen layer handed that frame, as
// the menu scene builds it.

#include "app/CMSceneParent.hpp"
#include "lobby/MenuScene.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "support/ServerFixture.hpp"

namespace testing_support {

class MenuScreenFixture : public ServerFixture {
protected:
    void SetUp() override;

    // Runs a scene with the frame and `layer` (which must have setTabBar) in it.
    template <typename Layer>
    Layer* show(Layer* layer) {
        auto* scene = caucora::CMSceneParent::create();
        tabBar = caucora::UIMenuLayer::create();
        layer->setTabBar(tabBar);
        scene->addChild(layer, 0, caucora::MenuScene::kScreenLayerTag);
        scene->addChild(tabBar, 50);
        runScene(scene);
        return layer;
    }

    engine::Scene* nextScene() const;
    engine::Scene* runningScene() const;
    // The scene about to be shown, looking through a transition.
    engine::Scene* shownScene() const;
    // Writes a picture file into the writable directory.
    void storePicture(const std::string& name) const;

    caucora::UIMenuLayer* tabBar = nullptr;
};

}  // namespace testing_support
