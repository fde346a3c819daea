/*
 * Drives the lobby by tapping its tab bar and checks what each screen shows: title, background,
 * coins, close button, bottom bar and screen layer. A test opens a MenuScene on a chosen screen,
 * settles the requests that screen sent, taps items found by tag and reads the scene back. Counts
 * of requests and host calls run on through a test, so an expected total includes what opening the
 * lobby sent. Old layers are compared by address and are therefore held in a RefPtr.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.hpp"
#include "app/GameApplication.hpp"
#include "app/Utility.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/RefPtr.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Sprite.hpp"
#include "lobby/AboutLayer.hpp"
#include "lobby/HomeMenuLayer.hpp"
#include "lobby/MenuScene.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "menus/SettingMenuLayer.hpp"
#include "menus/StatMenuLayer.hpp"
#include "menus/StoreMenuLayer.hpp"
#include "net/ServerRequest.hpp"
#include "net/SharedNode.hpp"

using namespace caucora;

namespace {

class MenuSceneTest : public testing_support::LobbyFixture {
protected:
    // A lobby opened on the games list leaves a getMyGames request pending; tests that go on to
    // other screens settle it with answerGames first.
    MenuScene* openLobby(MenuScreen screen) {
        MenuScene* scene = MenuScene::create(screen);
        runScene(scene);
        return scene;
    }
    // Searches depth first and tests each child before its descendants, so with a repeated tag the
    // first match in child order wins. Nodes of another type that carry the tag are passed over
    // but still searched. The parent itself is not tested and must not be null.
    static engine::MenuItem* item(engine::Node* parent, int tag) {
        for (engine::Node* child : parent->getChildren()) {
            if (auto* found = dynamic_cast<engine::MenuItem*>(child); found && found->getTag() == tag) return found;
            if (engine::MenuItem* nested = item(child, tag)) return nested;
        }
        return nullptr;
    }
    // ASSERT_NE returns from this helper alone, so the calling test carries on after a missing
    // button; the printed tag tells which tap it was.
    void tapItem(MenuScene* scene, int tag) {
        engine::MenuItem* button = item(scene->getTabBar(), tag);
        ASSERT_NE(button, nullptr) << tag;
        tapNode(button);
    }
};

TEST_F(MenuSceneTest, TheGamesListHasAnEmptyTitleTheCoinsAndTheTabBar) {
    Utility::setCoins(250);
    MenuScene* scene = openLobby(kMenuScreenGamesList);
    EXPECT_EQ(scene->getTag(), MenuScene::kSceneTag);
    UIMenuLayer* bar = scene->getTabBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(bar->getTitleLabel()->getString(), "");
    EXPECT_TRUE(bar->getTopBar()->getChildByTag(UIMenuLayer::kCoinsIconTag)->isVisible());
    // The static_cast has no run-time check: the node with this tag has to be a Label.
    auto* coins = static_cast<engine::Label*>(bar->getTopBar()->getChildByTag(UIMenuLayer::kCoinsLabelTag));
    EXPECT_EQ(coins->getString(), "250");
    EXPECT_TRUE(bar->getBottomBar()->isVisible());
    EXPECT_FALSE(bar->getCloseMenu()->isVisible());
    EXPECT_NE(scene->getHomeMenuLayer(), nullptr);
    EXPECT_EQ(scene->getScreenLayer()->getTag(), MenuScene::kScreenLayerTag);

    // The stored balance changes first, then the bar is told to read it again through the same
    // label.
    Utility::setCoins(30);
    bar->updateCoinLabel();
    EXPECT_EQ(coins->getString(), "30");
}

TEST_F(MenuSceneTest, AboutShowsCloseWithoutTheTabBarAndCloseLeadsToTheSettings) {
    MenuScene* scene = openLobby(kMenuScreenAbout);
    UIMenuLayer* bar = scene->getTabBar();
    ASSERT_NE(dynamic_cast<AboutLayer*>(scene->getScreenLayer()), nullptr);
    EXPECT_EQ(bar->getTitleLabel()->getString(), "About");
    EXPECT_EQ(scene->getBackground()->getColor(), (engine::Color3B{154, 154, 154}));
    EXPECT_TRUE(bar->getCloseMenu()->isVisible());
    EXPECT_FALSE(bar->getBottomBar()->isVisible());
    EXPECT_FALSE(bar->getTopBar()->getChildByTag(UIMenuLayer::kCoinsIconTag)->isVisible());

    // The web address opens the maker's site.
    tapNode(item(scene->getScreenLayer(), AboutLayer::kWebAddressTag));
    EXPECT_EQ(host().count("openWebsite"), 1u);

    // Close swaps the screen layer inside the same scene, so the bar fetched earlier is still the
    // one on show and its title and buttons can be read again.
    tapItem(scene, UIMenuLayer::kCloseTag);
    EXPECT_EQ(scene->getCurrentScreen(), kMenuScreenSettings);
    EXPECT_EQ(bar->getTitleLabel()->getString(), "Settings");
    EXPECT_TRUE(bar->getBottomBar()->isVisible());
    EXPECT_FALSE(bar->getCloseMenu()->isVisible());
    EXPECT_FALSE(bar->getTopBar()->getChildByTag(UIMenuLayer::kCoinsLabelTag)->isVisible());
    EXPECT_NE(dynamic_cast<SettingMenuLayer*>(scene->getScreenLayer()), nullptr) << "the About page is gone";
}

TEST_F(MenuSceneTest, TheStoreShortcutOpensTheStoreOnceFromTheGamesList) {
    MenuScene* scene = openLobby(kMenuScreenGamesList);
    answerGames(gamesReply({}));
    tapItem(scene, UIMenuLayer::kStoreShortcutTag);
    EXPECT_EQ(scene->getCurrentScreen(), kMenuScreenStore);
    EXPECT_EQ(scene->getTabBar()->getTitleLabel()->getString(), "Fundraising");
    EXPECT_EQ(scene->getBackground()->getColor(), (engine::Color3B{137, 137, 137}));
    EXPECT_NE(dynamic_cast<StoreMenuLayer*>(scene->getScreenLayer()), nullptr);
    ASSERT_EQ(host().count("logEvent"), 1u);
    // The whole parameter map is compared, so an additional or missing key fails as well as a
    // wrong text.
    const HostParams expected{{"ACTION", "Click Store"}, {"Category", "Click Store"}, {"Label", "Click Store"}};
    EXPECT_EQ(host().last("logEvent")->params, expected);

    // On the store itself the shortcut and the store tab do nothing.
    tapItem(scene, UIMenuLayer::kStoreShortcutTag);
    tapItem(scene, UIMenuLayer::kStoreTabTag);
    EXPECT_EQ(host().count("logEvent"), 1u);
    EXPECT_EQ(scene->getCurrentScreen(), kMenuScreenStore);
}

TEST_F(MenuSceneTest, SwitchingTabsBuildsTheScreenAnew) {
    MenuScene* scene = openLobby(kMenuScreenGamesList);
    answerGames(gamesReply({}));
    // Held, so that a new layer can never take the old one's address.
    const engine::RefPtr<HomeMenuLayer> games(scene->getHomeMenuLayer());

    tapItem(scene, UIMenuLayer::kStatisticsTabTag);
    EXPECT_EQ(scene->getCurrentScreen(), kMenuScreenStatistics);
    EXPECT_EQ(host().last("logEvent")->params->at("ACTION"), "Click Stats");
    const engine::RefPtr<engine::Node> statistics(scene->getScreenLayer());
    ASSERT_NE(dynamic_cast<const StatMenuLayer*>(statistics.get()), nullptr);
    // The first visit's request is settled before leaving, so that the later failPending meets
    // just the request of the second visit.
    ASSERT_EQ(sentCount(kRequestGameStatsByCandidateAndCategory), 1u);
    failPending(kRequestGameStatsByCandidateAndCategory, 500);

    tapItem(scene, UIMenuLayer::kSettingsTabTag);
    EXPECT_EQ(scene->getCurrentScreen(), kMenuScreenSettings);
    tapItem(scene, UIMenuLayer::kStatisticsTabTag);
    EXPECT_NE(scene->getScreenLayer(), statistics.get());
    EXPECT_EQ(sentCount(kRequestGameStatsByCandidateAndCategory), 2u) << "the new statistics ask again";
    failPending(kRequestGameStatsByCandidateAndCategory, 500);

    tapItem(scene, UIMenuLayer::kGamesTabTag);
    ASSERT_NE(scene->getHomeMenuLayer(), nullptr);
    EXPECT_NE(scene->getHomeMenuLayer(), games.get());
    // One request came from opening the lobby and one from coming back to the tab; the count would
    // stay at 1 if the first list were reused.
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u) << "the new games list loads its games";

    // Pressing the tab of the screen shown does nothing.
    const engine::RefPtr<HomeMenuLayer> again(scene->getHomeMenuLayer());
    tapItem(scene, UIMenuLayer::kGamesTabTag);
    EXPECT_EQ(scene->getHomeMenuLayer(), again.get());
}

TEST_F(MenuSceneTest, ReturningToTheForegroundReloadsOnlyAGamesListOnScreen) {
    MenuScene* scene = openLobby(kMenuScreenGamesList);
    answerGames(gamesReply({}));
    GameApplication application;
    application.applicationWillEnterForeground();
    // The opening sent one request and the return to the foreground the second. It is answered
    // next, so nothing is pending when the settings replace the list.
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);
    answerGames(gamesReply({}));

    scene->showLayerWithID(kMenuScreenSettings);
    application.applicationWillEnterForeground();
    // The total stays at 2 because the games list is no longer the screen layer.
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);
}

TEST_F(MenuSceneTest, APushNotificationRebuildsTheGamesListOnScreen) {
    MenuScene* scene = openLobby(kMenuScreenGamesList);
    answerGames(gamesReply({}));
    const engine::RefPtr<HomeMenuLayer> before(scene->getHomeMenuLayer());  // held: its address stays its own
    // The rebuild is looked for after one more frame. The ASSERT_TRUE stops the test here if the
    // host reply is not accepted, since the later checks would mean nothing.
    ASSERT_TRUE(deliverHostReply("handlePushNotification", {{"action", "2"}}));
    frame();
    EXPECT_NE(scene->getHomeMenuLayer(), before.get());
    // Two badge resets follow here, this one and the one answerGames settles below. Leaving this
    // answer out would let answerGames use up the push's reset instead of its own.
    answerPending(kRequestBadgeCountToZero, envelope(1));  // the push's own reset goes first
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);

    // Elsewhere in the lobby only the badge is reset.
    answerGames(gamesReply({}));
    scene->showLayerWithID(kMenuScreenSettings);
    ASSERT_TRUE(deliverHostReply("handlePushNotification", {{"action", "2"}}));
    frame();
    answerPending(kRequestBadgeCountToZero, envelope(1));
    EXPECT_EQ(scene->getCurrentScreen(), kMenuScreenSettings);
    // Still 2, from the opening and the first push: the second push neither loads games nor
    // changes the screen.
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);
}

}  // namespace
