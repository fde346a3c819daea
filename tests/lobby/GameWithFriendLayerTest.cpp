/*
 * Plays both the host app and the game server against the friend picker of a new game, then checks
 * what the player sees and what is sent. A test runs in a fixed order: open() puts the scene up,
 * the host's token reply sets off the friends request, and answering that request fills the table.
 * Only then do picture() and the selection have anything to work on. Taps end in a create-game
 * request, a message box or a queued scene, and these are what the assertions read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "engine/Log.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "lobby/AllFriends.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/GameWithFriendLayer.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "net/ServerRequest.hpp"

using namespace caucora;

namespace {

class GameWithFriendLayerTest : public testing_support::LobbyFixture {
protected:
    // These three values are not just filler: they come back in the bodies of the friends request
    // and the create-game request, so changing one here means changing the expectations below.
    GameWithFriendLayer* open() {
        auto* scene = GameWithFriendScene::create({{"User_ID", "42"}, {"Candidate_ID", "3"}, {"game_mode", "2"}});
        runScene(scene);
        return scene->getLayer();
    }
    // Looks up the running scene on each call, so after a second open() it gives the new layer.
    // The cast is unchecked and holds only while the friend scene is the one running.
    GameWithFriendLayer* layer() const { return static_cast<GameWithFriendScene*>(runningScene())->getLayer(); }
    // The friends arrive: availability by friend, "1" available.
    void answerFriends(const std::vector<bool>& available) {
        // The host answers "facebookAccessToken" with "sendAccessToken".
        ASSERT_TRUE(deliverHostReply("sendAccessToken", {{"id", "me-fb"}, {"FB_ACCESS_TOKEN", "secret-token"}}));
        // For {false, true} this builds fb0 with availForGame "0" and candidate_id "1", then fb1
        // with "1" and "2". The separator depends on the list being empty, so no comma precedes
        // the first entry.
        std::string list;
        for (std::size_t i = 0; i < available.size(); ++i) {
            list += engine::formatString(R"(%s{"facebook_id":"fb%zu","username":"Friend %zu","availForGame":"%d",)"
                                         R"("candidate_id":"%zu","candidate_name":"C"})",
                                         list.empty() ? "" : ",", i, i, available[i] ? 1 : 0, i + 1);
        }
        answerPending(kRequestFacebookFriendsOfUser, envelope(1, "ok", "\"FBFriends\":[" + list + "]"));
    }
    // Pictures are tagged with the friend's place in the list, counted from 0. Without a table the
    // result is null.
    engine::Node* picture(int index) const { return findByTag(layer()->getTableView(), index); }
    // Searches only below the layer's first child, so the layer must have one and the buttons must
    // stay inside it.
    engine::Node* button(int tag) const {
        return findByTag(static_cast<engine::Node*>(layer()->getChildren().front()), tag);
    }
    // The arrow is hidden rather than removed: it has to exist before the friends arrive, since
    // the lookup is used without a null check.
    bool moreShown() const { return layer()->getPanel()->getChildByTag(GameWithFriendLayer::kMoreArrowTag)->isVisible(); }
};

TEST_F(GameWithFriendLayerTest, TheTokenFetchesTheFriendsWithTheChoicesOfCreateGame) {
    open();
    EXPECT_EQ(host().count("facebookAccessToken"), 1u);
    answerFriends({true});
    EXPECT_TRUE(User::shared()->getUserLoginWithFacebook());
    EXPECT_EQ(User::shared()->getUserFacebookId(), "me-fb");
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::kFacebookId, ""), "me-fb");
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(keys::kLoginWithFacebook, false));
    rapidjson::Document body = lastBodyJson(kRequestFacebookFriendsOfUser);
    EXPECT_STREQ(body["facebook_id"].GetString(), "me-fb");
    EXPECT_STREQ(body["candidate_id"].GetString(), "3");
    EXPECT_STREQ(body["game_mode"].GetString(), "2");
    EXPECT_STREQ(body["user_id"].GetString(), "42");
    EXPECT_FALSE(logContains("secret-token")) << "the token never reaches the log";
}

// Three pictures share a row: 9 friends make 3 rows, while the tenth starts a fourth and brings up
// the arrow.
TEST_F(GameWithFriendLayerTest, NineFriendsFillThreeRowsTenNeedFourAndMore) {
    for (int count : {9, 10}) {
        open();
        EXPECT_FALSE(moreShown());
        answerFriends(std::vector<bool>(static_cast<std::size_t>(count), true));
        EXPECT_EQ(layer()->getTableView()->getNumberOfCells(), count == 9 ? 3 : 4);
        EXPECT_EQ(moreShown(), count == 10);
        EXPECT_EQ(layer()->getFriends()[0]->getFriendName(), "Friend 0");
    }
}

TEST_F(GameWithFriendLayerTest, TheFirstAvailableFriendIsChosenAndDimmedOnesCannotBe) {
    open();
    answerFriends({false, true, true});
    EXPECT_TRUE(layer()->isFriendChosen());
    EXPECT_EQ(layer()->getSelectedFriend(), 1);
    // There is one marker, and choosing a friend moves it under that friend's picture, so its
    // parent shows the choice on screen.
    EXPECT_EQ(layer()->getSelectionMarker()->getParent(), picture(1));
    EXPECT_EQ(picture(0)->getOpacity(), 100);

    tapNode(picture(0));
    EXPECT_EQ(layer()->getSelectedFriend(), 1);
    tapNode(picture(2));
    EXPECT_EQ(layer()->getSelectedFriend(), 2);
    EXPECT_EQ(layer()->getSelectionMarker()->getParent(), picture(2));

    tapNode(button(GameWithFriendLayer::kStartTag));
    ASSERT_EQ(sentCount(kRequestCreateGame), 1u);
    rapidjson::Document body = lastBodyJson(kRequestCreateGame);
    EXPECT_STREQ(body["facebook_id"].GetString(), "fb2");
    EXPECT_STREQ(body["game_mode"].GetString(), "2");
    EXPECT_STREQ(body["candidate_id"].GetString(), "3");
    answerPending(kRequestCreateGame, envelope(1, "ok", R"("game_id":"9","game_mode":"2")"));
    // No frame has run since the reply, so the map is still the next scene and not yet the running
    // one.
    EXPECT_NE(dynamic_cast<MapScene*>(nextScene()), nullptr);
}

// The null entry is dropped, so fbA is friend 0 although it stood second in the reply. An index
// taken from the raw reply would challenge the wrong friend.
TEST_F(GameWithFriendLayerTest, AMalformedEntryInTheListDoesNotShiftWhoIsChallenged) {
    // First the friend chosen without a tap (A), then the one tapped (B).
    std::size_t sent = 0;
    for (const char* expected : {"fbA", "fbB"}) {
        open();
        ASSERT_TRUE(deliverHostReply("sendAccessToken", {{"id", "me-fb"}, {"FB_ACCESS_TOKEN", "t"}}));
        answerPending(kRequestFacebookFriendsOfUser,
                      envelope(1, "ok", R"("FBFriends":[null,)"
                                        R"({"facebook_id":"fbA","username":"A","availForGame":"1","candidate_id":"1"},)"
                                        R"({"facebook_id":"fbB","username":"B","availForGame":"1","candidate_id":"2"}])"));
        ASSERT_EQ(layer()->getFriends().size(), 2u);
        ASSERT_TRUE(layer()->isFriendChosen());
        if (std::string(expected) == "fbB") tapNode(picture(1));
        tapNode(button(GameWithFriendLayer::kStartTag));
        // The count runs on over both passes: 1 after fbA, 2 after fbB.
        ASSERT_EQ(sentCount(kRequestCreateGame), ++sent);
        EXPECT_STREQ(lastBodyJson(kRequestCreateGame)["facebook_id"].GetString(), expected) << "the friend marked on screen";
        // Settles the request, so the second pass does not begin with a create-game request still
        // pending.
        answerPending(kRequestCreateGame, envelope(0, "no"));
    }
}

TEST_F(GameWithFriendLayerTest, StartWithoutAChosenFriendSaysSo) {
    open();
    answerFriends({false, false});
    EXPECT_FALSE(layer()->isFriendChosen());
    tapNode(button(GameWithFriendLayer::kStartTag));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "No Friend Selected");
    EXPECT_EQ(messageBoxes()[0].title, "Important Notice");
    EXPECT_EQ(sentCount(kRequestCreateGame), 0u);

    // A failed fetch is shown and leaves the panel empty, and Start says the same.
    open();
    ASSERT_TRUE(deliverHostReply("sendAccessToken", {{"id", "me-fb"}, {"FB_ACCESS_TOKEN", "t"}}));
    failPending(kRequestFacebookFriendsOfUser, 500, "down");
    // The box from the first half is still in the list, which is why more than one is required and
    // the newest is read with back().
    ASSERT_GT(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes().back().title, "RESPONDING FAILED");
    EXPECT_EQ(layer()->getTableView(), nullptr);
    tapNode(button(GameWithFriendLayer::kStartTag));
    EXPECT_EQ(messageBoxes().back().text, "No Friend Selected");
}

TEST_F(GameWithFriendLayerTest, BackOpensAFreshCreateGameScreen) {
    open();
    tapNode(button(GameWithFriendLayer::kBackTag));
    EXPECT_NE(dynamic_cast<CMChallengeScene*>(nextScene()), nullptr);
    // Carries out the change of scene, so that the reply below comes after the old screen has
    // gone.
    frame();
    EXPECT_FALSE(deliverHostReply("sendAccessToken", {{"id", "x"}})) << "the screen stopped waiting for the host";
}

}  // namespace
