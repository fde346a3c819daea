// The privacy-policy page: which page, and where it sits under the top bar.

#include <gtest/gtest.h>

#include "account/PrivacyPolicyLayer.hpp"
#include "app/CMSceneParent.hpp"
#include "app/Utility.hpp"
#include "engine/Layer.hpp"
#include "engine/WebView.hpp"
#include "lobby/MenuScene.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;

namespace {

// Adds nothing to the server fixture; the name only groups the test.
class PrivacyPolicyLayerTest : public testing_support::ServerFixture {};

TEST_F(PrivacyPolicyLayerTest, ShowsTheServersPageUnderTheTopBar) {
    for (bool android : {false, true}) {
        SCOPED_TRACE(android);
        // Set before the layer is created, because the address it loads depends on the platform.
        Utility::isAndroid = android;
        const engine::Size visible = Utility::getVisibleSize();
        auto* topBar = engine::LayerColor::create({0, 48, 66, 255}, visible.width, 120);
        PrivacyPolicyLayer* layer = PrivacyPolicyLayer::create();
        // The bar is handed to the layer but not added to the scene. Only its height of 120
        // matters here, which the page has to leave free at the top.
        layer->setTopBarLayer(topBar);
        CMSceneParent* scene = CMSceneParent::create();
        scene->addChild(layer, 0, caucora::MenuScene::kScreenLayerTag);
        runScene(scene);

        engine::WebView* page = layer->getWebView();
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(page->getParent(), layer);
        EXPECT_EQ(page->getURL(), std::string(kServerUrl) + (android ? "/game/privacy_policy_for_android" : "/game/privacy_policy"));
        // One load exactly, so laying the page out must not fetch it a second time.
        EXPECT_EQ(page->getLoadedURLs().size(), 1u);
        EXPECT_TRUE(page->getScalesPageToFit());
        EXPECT_EQ(page->getContentSize(), (engine::Size{visible.width, visible.height - 120}));
        // Y grows upwards: in a visible area 1136 high the page would reach from 0 to 1016.
        const engine::Rect box = page->getBoundingBox();
        EXPECT_FLOAT_EQ(box.getMidX(), visible.width / 2);
        EXPECT_FLOAT_EQ(box.getMaxY(), visible.height - 120) << "starts under the bar";
        EXPECT_FLOAT_EQ(box.getMinY(), 0);
    }
}

}  // namespace
