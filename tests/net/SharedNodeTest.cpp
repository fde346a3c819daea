// The shared node: the network status and its pop-up, the host's push notifications and
// quick actions, item reports, and its travel from scene to scene.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "account/PopUpLayer.hpp"
#include "app/CMSceneParent.hpp"
#include "app/NativeBridge.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "game/CMGameScene.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/SharedNode.hpp"
#include "support/RecordingServerDelegate.hpp"
#include "support/ServerFixture.hpp"

using namespace caucora;

namespace {

class SharedNodeTest : public testing_support::ServerFixture {
protected:
    static SharedNode& node() { return *SharedNode::getInstance(); }
    static engine::Scene* running() { return engine::Director::getInstance()->getRunningScene(); }
    // Counts the pop-ups among the direct children of the running scene, so a scene must be
    // running. A count, unlike a lookup by tag, reveals a second pop-up.
    int networkFailurePopUps() const {
        int count = 0;
        // The comparison adds 1 for a matching tag and 0 for another.
        for (const engine::Node* child : running()->getChildren()) count += child->getTag() == kNetworkFailurePopUpTag;
        return count;
    }
    static void logIn() {
        User::shared()->setUserLoginStatus(true);
        User::shared()->setUserID("42");
    }
};

TEST_F(SharedNodeTest, FirstUseAsksTheHostForTheNetworkOnceAndListens) {
    EXPECT_TRUE(node().getNetworkStatus());
    // A further use must not ask the host again: the count below stays at 1.
    SharedNode::getInstance();
    EXPECT_EQ(host().count("getNetworkStatus"), 1u);
    // The three calls the host makes of its own accord need a handler as soon as the node exists.
    for (const char* call : {"networkStatusUpdate", "handlePushNotification", "touchOnIcon"}) {
        EXPECT_TRUE(NativeBridge::shared()->hasHandler(call)) << call;
    }
}

TEST_F(SharedNodeTest, OfflineReportsShowOnePopUpAndComingBackRemovesItAndTellsTheScreens) {
    runScene(CMSceneParent::create());
    int announced = 0;
    engine::Director::getInstance()->getEventDispatcher()->addCustomEventListener(
        SharedNode::kNetworkStatusEvent, [&announced](engine::EventCustom*) { ++announced; });

    // Reported twice on purpose: the second report must find the pop-up already there and add
    // none.
    setNetworkStatus(false);
    setNetworkStatus(false);
    EXPECT_FALSE(node().getNetworkStatus());
    EXPECT_EQ(networkFailurePopUps(), 1);
    // Checked with ASSERT because the next lines use the pointer.
    auto* popUp = dynamic_cast<PopUpLayer*>(networkFailurePopUp());
    ASSERT_NE(popUp, nullptr);
    EXPECT_EQ(popUp->getKind(), kPopUpNetworkFailure);
    EXPECT_EQ(popUp->getLocalZOrder(), kNetworkFailurePopUpZOrder);
    // Going offline is not announced; the event is sent only on the way back, which raises the
    // count to 1 below.
    EXPECT_EQ(announced, 0);

    setNetworkStatus(true);
    EXPECT_TRUE(node().getNetworkStatus());
    EXPECT_EQ(networkFailurePopUp(), nullptr);
    EXPECT_EQ(announced, 1);

    deliverHostReply("networkStatusUpdate", {});  // no "Connection": ignored
    EXPECT_TRUE(node().getNetworkStatus());
}

TEST_F(SharedNodeTest, APushNotificationClearsAndOnTheMenuSceneResetsTheBadge) {
    struct Case {
        const char* name;
        // A function instead of a finished scene, so that each scene is created only when its own
        // case runs.
        std::function<engine::Scene*()> scene;
        const char* action;
        bool resetsBadge;
    };
    // On the menu, actions 1 and 4 reset the badge, while 5 and an empty action do not. The last
    // case shows a notification that arrives on the game scene: it is cleared, but no reset is
    // sent.
    const Case cases[] = {
        {"action 1 on the menu", [] { return MenuScene::create(kMenuScreenAbout); }, "1", true},
        {"action 4 on the menu", [] { return MenuScene::create(kMenuScreenAbout); }, "4", true},
        {"action 5 on the menu", [] { return MenuScene::create(kMenuScreenAbout); }, "5", false},
        {"no action", [] { return MenuScene::create(kMenuScreenAbout); }, "", false},
        {"during a question", [] { return CMGameScene::create({}); }, "2", false},
    };
    // The reset request names the user, and the "42" set here is what its body is checked for.
    logIn();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        runScene(c.scene());
        // Host calls and sent requests add up over the cases, so each case compares with the
        // counts taken just before its own notification.
        const std::size_t cleared = host().count("clearNotification");
        const std::size_t resets = sentCount(kRequestBadgeCountToZero);
        EXPECT_TRUE(deliverHostReply("handlePushNotification", {{"action", c.action}}));
        EXPECT_EQ(host().count("clearNotification"), cleared + 1);
        EXPECT_EQ(sentCount(kRequestBadgeCountToZero), resets + (c.resetsBadge ? 1 : 0));
        if (c.resetsBadge) {
            EXPECT_EQ(lastBodyJson(kRequestBadgeCountToZero)["user_id"], "42");
            // Answers the reset so that it is not still pending when the next case starts.
            answerPending(kRequestBadgeCountToZero, envelope(1));
        }
    }
}

TEST_F(SharedNodeTest, TheCreateGameQuickActionOpensTheCreateGameScreenOnlyWhenItMay) {
    struct Case {
        const char* name;
        bool loggedIn;
        bool inQuestion;
        std::function<engine::Scene*()> scene;
        const char* action;
        bool opens;
    };
    // Each refusal differs from the first case in what should stop it: the login, a question in
    // progress, the screen already shown or the action number.
    const Case cases[] = {
        {"from the menu", true, false, [] { return MenuScene::create(kMenuScreenAbout); }, "1", true},
        {"logged out", false, false, [] { return MenuScene::create(kMenuScreenAbout); }, "1", false},
        {"during a question", true, true, [] { return CMGameScene::create({}); }, "1", false},
        {"on the friends screen", true, false, [] { return GameWithFriendScene::create({}); }, "1", false},
        {"on the create-game screen", true, false, [] { return CMChallengeScene::create(); }, "1", false},
        {"another action", true, false, [] { return MenuScene::create(kMenuScreenAbout); }, "2", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Login and question state are shared by the whole app and outlive a scene, so both are
        // set anew for each case.
        User::shared()->setUserLoginStatus(c.loggedIn);
        Utility::setOnGameScene(c.inQuestion);
        runScene(c.scene());
        deliverHostReply("touchOnIcon", {{"action", c.action}});
        // Looks at the scene waiting to be shown, not at the running one. With none waiting the
        // cast gives null, so the case that already runs on the create-game screen counts as not
        // opening it.
        EXPECT_EQ(dynamic_cast<CMChallengeScene*>(engine::Director::getInstance()->getNextScene()) != nullptr, c.opens);
        // Lets a waiting scene change take place here, so it cannot be mistaken for the result of
        // the next case.
        frame();
    }
}

TEST_F(SharedNodeTest, BuyingAPackReportsTheCoinsTakenThenThePackAdded) {
    runScene(CMSceneParent::create());
    logIn();
    testing_support::RecordingServerDelegate delegate;
    delegate.listen();
    // The last argument becomes "plusminus" in the body: 0 for the 150 coins taken, 1 for the pack
    // added.
    node().updateUserItemsLeft("coins", 150, 0);
    node().updateUserItemsLeft("pick_two", 1, 1);
    EXPECT_EQ(waitingPopUp(), nullptr);
    // One refusal and one success: neither may reach the delegate, whose call count is checked
    // below.
    answerPending(kRequestUpdateUserPowers, envelope(0, "refused"));
    answerPending(kRequestUpdateUserPowers, envelope(1));
    // Compared as whole strings, so the order of the requests, the order of the members and the
    // numbers sent as text all count: 150 goes out as "150".
    EXPECT_EQ(sentBodies(kRequestUpdateUserPowers),
              (std::vector<std::string>{R"({"user_id":"42","coins":"150","plusminus":"0"})",
                                        R"({"user_id":"42","pick_two":"1","plusminus":"1"})"}));
    EXPECT_EQ(transport().sent().front().url(), std::string(kServerUrl) + "/user/updateUserPowers");
    EXPECT_EQ(delegate.calls(), 0u);
    // These reports showed no waiting pop-up, yet the listener's setting must read true
    // afterwards, so that other requests still show theirs.
    EXPECT_TRUE(ServerListener::getInstance()->getShowWaitingScreen());
}

TEST_F(SharedNodeTest, TheNodeMovesIntoEachNewSceneAndKeepsRunning) {
    CMSceneParent* first = CMSceneParent::create();
    // The node changes parent when the scene is created, before it is run.
    EXPECT_EQ(node().getParent(), first);
    runScene(first);
    EXPECT_TRUE(node().isRunning());
    CMSceneParent* second = CMSceneParent::create();
    EXPECT_EQ(node().getParent(), second);
    runScene(second);
    // Replacing the first scene must not take the node down with it: it stays with the second
    // scene and still runs.
    EXPECT_EQ(node().getParent(), second);
    EXPECT_TRUE(node().isRunning());
}

TEST_F(SharedNodeTest, AnOfflineSceneShowsTheNetworkPopUpOnceWhenEntered) {
    // The first use registers the handler for network reports, so the node has to exist before the
    // offline report comes in.
    SharedNode::getInstance();
    setNetworkStatus(false);  // before any scene: nothing to show it on yet
    runScene(CMSceneParent::create());
    EXPECT_EQ(networkFailurePopUps(), 1);
    // The scene already shows the pop-up from its entry, so neither a repeated report nor another
    // frame may add one.
    setNetworkStatus(false);
    frame();
    EXPECT_EQ(networkFailurePopUps(), 1);

    // Back online before the next scene is created, so that scene is entered without a pop-up.
    setNetworkStatus(true);
    runScene(CMSceneParent::create());
    EXPECT_EQ(networkFailurePopUp(), nullptr);
}

}  // namespace
