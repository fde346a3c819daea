#pragma once
// The privacy-policy page: a web page shown in place of a screen of the menu scene, under its
// top bar. The menu scene creates it (MenuScene::kScreenLayerTag), hands it the top-bar layer and adds it.
// When entered, the layer shows the game server's page ("/game/privacy_policy_for_android"
// on Android, "/game/privacy_policy" elsewhere) full width, from the top bar down to the
// bottom of the screen, scaled to fit. It has no controls; the menu scene removes it.

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"

namespace engine {
class WebView;
}  // namespace engine

namespace caucora {

class PrivacyPolicyLayer : public CMLayerParent {
public:
    static PrivacyPolicyLayer* create();
    bool init() override;

    void onEnter() override;

    // The menu scene's top bar; the page starts under it. Kept alive by the layer.
    void setTopBarLayer(engine::Node* topBar) { topBar_ = topBar; }
    engine::Node* getTopBarLayer() const { return topBar_.get(); }
    // The page, once the layer has been entered.
    engine::WebView* getWebView() const { return webView_; }

    // Public so that the factory can build it; use `create`.
    PrivacyPolicyLayer() = default;

private:
    engine::WebView* webView_ = nullptr;  // a child, once entered
    engine::RefPtr<engine::Node> topBar_;
};

}  // namespace caucora
