/*
 * Checks that a web view node records what it is told: the pages, the scaling flag and its place
 * in the scene. Nothing here waits for a page to load; the getters are read straight back.
 */
#include <gtest/gtest.h>

#include "engine/RefPtr.hpp"
#include "engine/Scene.hpp"
#include "engine/WebView.hpp"
#include "support/EngineFixture.hpp"

using namespace engine;

namespace {

class WebViewTest : public testing_support::EngineFixture {};

TEST_F(WebViewTest, RecordsPagesScalingAndPlacement) {
    Scene* scene = Scene::create();
    WebView* view = WebView::create();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->getURL(), "");
    EXPECT_FALSE(view->getScalesPageToFit());

    view->setContentSize(Size{320, 400});
    view->setPosition(160, 200);
    view->loadURL("http://game.test/game/privacy_policy");
    view->loadURL("http://game.test/other");
    view->setScalesPageToFit(true);
    scene->addChild(view, 0, 7);
    runScene(scene);

    EXPECT_EQ(view->getURL(), "http://game.test/other");
    // getURL gives the latest page, while this list keeps both requests in order.
    EXPECT_EQ(view->getLoadedURLs(),
              (std::vector<std::string>{"http://game.test/game/privacy_policy", "http://game.test/other"}));
    EXPECT_TRUE(view->getScalesPageToFit());
    EXPECT_EQ(scene->getChildByTag(7), view);
    EXPECT_EQ(view->getContentSize(), (Size{320, 400}));
    // Holds once the scene runs with the view in it; hiding the view alone ends it.
    EXPECT_TRUE(view->isVisibleOnScreen());
    view->setVisible(false);
    EXPECT_FALSE(view->isVisibleOnScreen());
}

}  // namespace
