/*
 * Loads a server page into a web view below the top bar; the bar has to be set before the first
 * entry, since the page is sized just once.
 */
#include "account/PrivacyPolicyLayer.hpp"

#include "app/Config.hpp"
#include "app/Utility.hpp"
#include "engine/WebView.hpp"

namespace caucora {

PrivacyPolicyLayer* PrivacyPolicyLayer::create() { return engine::createAutoreleased<PrivacyPolicyLayer>(); }

bool PrivacyPolicyLayer::init() { return CMLayerParent::init(); }

void PrivacyPolicyLayer::onEnter() {
    CMLayerParent::onEnter();
    if (webView_) return;
    const engine::Size visible = Utility::getVisibleSize();
    // The bar's height as drawn. A bar 100 high at scale 0.8 takes 80, so in an area 1000 high the
    // page is 920 high and centred at 460, with its lower edge at 0. Without a bar it fills the
    // area.
    const float barHeight = topBar_ ? topBar_->getContentSize().height * topBar_->getScaleY() : 0.0f;
    engine::WebView* page = engine::WebView::create();
    page->setAnchorPoint({0.5f, 0.5f});
    page->setContentSize({visible.width, visible.height - barHeight});
    page->setPosition(visible.width / 2, visible.height / 2 - barHeight / 2);
    page->loadURL(config::serverBaseUrl() +
                  (Utility::isAndroid ? "/game/privacy_policy_for_android" : "/game/privacy_policy"));
    page->setScalesPageToFit(true);
    addChild(page);
    webView_ = page;
}

}  // namespace caucora
