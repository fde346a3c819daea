/*
 * Tests the screen where the player picks a candidate, a game mode and a kind of opponent before
 * Play Now. The tests tap real nodes found by tag, then look at the layer's selection, the button
 * colours, the requests sent and the scene that comes next. Server and host replies are delivered
 * by hand, so the state between a request and its answer can be checked as well. Choosing Friends
 * has the longest path: host login, server confirmation, and only then the selection.
 */
#include <gtest/gtest.h>

#include "LobbyFixture.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "lobby/CMChallengeLayer.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/GameWithFriendScene.hpp"
#include "lobby/MenuScene.hpp"
#include "menus/TutorialLayer.hpp"
#include "net/ServerRequest.hpp"

using namespace caucora;

namespace {

// The button of the chosen option is green and the other one of its pair is navy, so the colour
// tests look at both.
const engine::Color3B kGreen{14, 136, 103};
const engine::Color3B kNavy{0, 48, 66};

class CMChallengeLayerTest : public testing_support::LobbyFixture {
protected:
    // Candidates must be there before the scene is created. The scene owns the returned layer, so
    // the pointer is good only as long as that scene lives.
    CMChallengeLayer* open(int candidates = 10) {
        provideCandidates(candidates);
        auto* scene = CMChallengeScene::create();
        runScene(scene);
        return scene->getLayer();
    }
    // The cast is unchecked, so this and the helpers built on it may be used only while a
    // CMChallengeScene is running.
    CMChallengeLayer* layer() const { return static_cast<CMChallengeScene*>(runningScene())->getLayer(); }
    engine::MenuItemSprite* button(int tag) const {
        return dynamic_cast<engine::MenuItemSprite*>(findByTag(layer()->getBackground(), tag));
    }
    // Pictures carry the candidate id as their tag. The search is kept to the table, so a button
    // with the same tag elsewhere is not found instead.
    engine::Node* picture(int candidateId) const { return findByTag(layer()->getTableView(), candidateId); }
    static engine::Color3B colourOf(engine::MenuItemSprite* item) { return item->getNormalImage()->getColor(); }
    // Gives the first page of the tutorial overlay, or an empty string when no overlay is up.
    std::string hintText() const {
        auto* overlay = dynamic_cast<TutorialLayer*>(runningScene()->getChildByTag(TutorialLayer::kTag));
        return overlay ? overlay->getPages().front() : "";
    }
    void dismissHint() { tapAt({320, 568}); }
};

TEST_F(CMChallengeLayerTest, TheGridHasThreeCandidatesARowAndMoreOnlyPastTen) {
    for (int count : {10, 11}) {
        CMChallengeLayer* screen = open(count);
        ASSERT_NE(screen->getTableView(), nullptr);
        // Three to a row, both counts need four rows: ten fill 3+3+3+1 and eleven 3+3+3+2. The row
        // count cannot tell them apart, so the arrow and label are checked too.
        EXPECT_EQ(screen->getTableView()->getNumberOfCells(), 4) << count;
        engine::Node* panel = findByTag(screen->getBackground(), CMChallengeLayer::kPanelTag);
        ASSERT_NE(panel, nullptr);
        const bool more = count > 10;
        EXPECT_EQ(panel->getChildByTag(CMChallengeLayer::kMoreArrowTag)->isVisible(), more) << count;
        EXPECT_EQ(panel->getChildByTag(CMChallengeLayer::kMoreLabelTag)->isVisible(), more) << count;
        EXPECT_EQ(pictureTags(screen->getTableView(), 0), (std::vector<int>{1, 2, 3}));
    }
    // With ten, the last row holds the tenth candidate alone.
    open(10);
    engine::TableView* table = layer()->getTableView();
    // Scrolls to the end of the grid, so that the last row, index 3, has its cell in place when
    // its pictures are read.
    table->setContentOffset(engine::Vec2(0, 0));
    EXPECT_EQ(pictureTags(table, 3), (std::vector<int>{10}));
}

TEST_F(CMChallengeLayerTest, EveryVisitStartsWithFullPrimaryRandomAndTheOwnCandidate) {
    CMChallengeLayer* screen = open();
    EXPECT_EQ(screen->getSelectedMode(), CMChallengeLayer::kFullPrimaryTag);
    EXPECT_EQ(screen->getSelectedOpponent(), CMChallengeLayer::kRandomTag);
    // The fixture's player has candidate 3, so that one is marked rather than the first in the
    // grid.
    EXPECT_EQ(screen->getSelectedCandidate(), 3);
    // The marker is a child of the chosen picture, so a new choice shows as a new parent.
    EXPECT_EQ(screen->getSelectionMarker()->getParent(), picture(3));
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kRandomTag)), kGreen);
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kFriendsTag)), kNavy);
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kFullPrimaryTag)), kGreen);
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kSuperTuesdayTag)), kNavy);

    tapNode(picture(5));
    EXPECT_EQ(screen->getSelectedCandidate(), 5);
    EXPECT_EQ(screen->getSelectionMarker()->getParent(), picture(5));
}

TEST_F(CMChallengeLayerTest, PlayNowWithRandomCreatesTheGameAndOpensTheMap) {
    open();
    tapNode(button(CMChallengeLayer::kSuperTuesdayTag));
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kSuperTuesdayTag)), kGreen);
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kFullPrimaryTag)), kNavy);
    tapNode(button(CMChallengeLayer::kPlayNowTag));
    ASSERT_EQ(sentCount(kRequestCreateGame), 1u);
    rapidjson::Document body = lastBodyJson(kRequestCreateGame);
    // The mode goes out as text: "2" for Super Tuesday, where the untouched default gives "1".
    // Against a random opponent the Facebook id is sent empty.
    EXPECT_STREQ(body["game_mode"].GetString(), "2");
    EXPECT_STREQ(body["facebook_id"].GetString(), "");
    EXPECT_STREQ(body["candidate_id"].GetString(), "3");
    EXPECT_STREQ(body["user_id"].GetString(), "42");
    const HostParams logged{{"ACTION", "Play Game"}, {"Category", "Play Game"}, {"Label", "Play Game"}};
    ASSERT_NE(host().last("logEvent"), nullptr);
    EXPECT_EQ(host().last("logEvent")->params, logged);

    answerPending(kRequestCreateGame, envelope(1, "ok", R"("game_id":"77","game_mode":"2")"));
    EXPECT_NE(dynamic_cast<MapScene*>(nextScene()), nullptr);
}

TEST_F(CMChallengeLayerTest, ARefusedGameIsShownAsAnAlert) {
    open();
    tapNode(button(CMChallengeLayer::kPlayNowTag));
    // Status 0 in the envelope is a refusal. Its message becomes the alert's text, and the player
    // stays on this screen.
    answerPending(kRequestCreateGame, envelope(0, "No opponent free"));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, "No opponent free");
    EXPECT_EQ(messageBoxes()[0].title, "Alert");
    EXPECT_EQ(nextScene(), nullptr);
}

TEST_F(CMChallengeLayerTest, FriendsWithoutFacebookWaitsForTheLinkToBeConfirmed) {
    CMChallengeLayer* screen = open();
    tapNode(button(CMChallengeLayer::kFriendsTag));
    EXPECT_EQ(host().count("facebookLogin"), 1u);
    EXPECT_EQ(screen->getSelectedOpponent(), CMChallengeLayer::kRandomTag);

    // The host answers "facebookLogin" with "loginDetailViaFacebook", as on every other screen.
    ASSERT_TRUE(deliverHostReply("loginDetailViaFacebook", {{"id", "fb77"}, {"FB_ACCESS_TOKEN", "token"}, {"email", "a@b.c"}}));
    EXPECT_EQ(screen->getSelectedOpponent(), CMChallengeLayer::kRandomTag) << "not before the server confirms";
    // The Facebook id is stored as soon as the host delivers it, but the login flag waits for the
    // server. The id alone therefore does not mean that the account is linked.
    EXPECT_EQ(engine::UserDefault::getInstance()->getStringForKey(keys::kFacebookId, ""), "fb77");
    EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(keys::kLoginWithFacebook, false));
    ASSERT_EQ(sentCount(kRequestUpdateFBIdBetweenLogin), 1u);
    rapidjson::Document body = lastBodyJson(kRequestUpdateFBIdBetweenLogin);
    EXPECT_STREQ(body["facebook_id"].GetString(), "fb77");
    EXPECT_STREQ(body["user_id"].GetString(), "42");

    // The confirmation moves everything at once: the stored flag, the user object, the selection
    // and both button colours.
    answerPending(kRequestUpdateFBIdBetweenLogin, envelope(1, "linked"));
    EXPECT_TRUE(engine::UserDefault::getInstance()->getBoolForKey(keys::kLoginWithFacebook, false));
    EXPECT_EQ(screen->getSelectedOpponent(), CMChallengeLayer::kFriendsTag);
    EXPECT_TRUE(User::shared()->getUserLoginWithFacebook());
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kFriendsTag)), kGreen);
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kRandomTag)), kNavy);

    // Play Now with Friends goes on to the friends screen with the choices, without a request.
    tapNode(button(CMChallengeLayer::kPlayNowTag));
    EXPECT_EQ(sentCount(kRequestCreateGame), 0u);
    auto* friends = dynamic_cast<GameWithFriendScene*>(nextScene());
    ASSERT_NE(friends, nullptr);
    EXPECT_EQ(friends->getValues().at("game_mode").asString(), "1");
    EXPECT_EQ(friends->getValues().at("Candidate_ID").asString(), "3");
    // The friends screen gets the mode and candidate but no "id" entry among its values.
    EXPECT_EQ(friends->getValues().count("id"), 0u);
}

TEST_F(CMChallengeLayerTest, ALinkTheServerDoesNotConfirmLeavesThePlayerWithoutFacebook) {
    struct Case {
        const char* name;
        bool refused;  // an error reply; otherwise the exchange fails
    };
    // Both rounds run in one fixture. The second can ask for the Facebook login again only because
    // the first left the player without it.
    for (const Case& c : {Case{"refused", true}, Case{"failed", false}}) {
        SCOPED_TRACE(c.name);
        CMChallengeLayer* screen = open();
        tapNode(button(CMChallengeLayer::kFriendsTag));
        ASSERT_TRUE(deliverHostReply("loginDetailViaFacebook", {{"id", "fb77"}}));
        if (c.refused) {
            answerPending(kRequestUpdateFBIdBetweenLogin, envelope(0, "Already linked"));
        } else {
            failPending(kRequestUpdateFBIdBetweenLogin, 500);
        }
        EXPECT_FALSE(engine::UserDefault::getInstance()->getBoolForKey(keys::kLoginWithFacebook, false));
        EXPECT_FALSE(User::shared()->getUserLoginWithFacebook());
        EXPECT_EQ(screen->getSelectedOpponent(), CMChallengeLayer::kRandomTag);
        EXPECT_FALSE(messageBoxes().empty()) << "the player is told";
    }
}

TEST_F(CMChallengeLayerTest, PressingTheChosenOptionChangesNothingButStillHints) {
    // Set before the screen opens, because the hints belong to the first visit.
    Utility::setFirstTimeOnChallangeScene(true);
    CMChallengeLayer* screen = open();
    // The candidate hint does not come up at once; time has to pass before it can be read.
    advance(0.4f);
    EXPECT_EQ(hintText(), CMChallengeLayer::kCandidateHint);
    dismissHint();
    // Random is already chosen, so the selection and colour stay, but the press still moves the
    // hints on from candidate to mode, and the mode press on to Play Now.
    tapNode(button(CMChallengeLayer::kRandomTag));
    EXPECT_EQ(screen->getSelectedOpponent(), CMChallengeLayer::kRandomTag);
    EXPECT_EQ(colourOf(button(CMChallengeLayer::kRandomTag)), kGreen);
    EXPECT_EQ(hintText(), CMChallengeLayer::kModeHint);
    dismissHint();
    tapNode(button(CMChallengeLayer::kFullPrimaryTag));
    EXPECT_EQ(hintText(), CMChallengeLayer::kPlayNowHint);
}

TEST_F(CMChallengeLayerTest, CloseReturnsToTheGamesListAndNoHintAfterTheFirstVisit) {
    Utility::setFirstTimeOnChallangeScene(true);
    open();
    tapNode(button(CMChallengeLayer::kCloseTag));
    auto* lobby = dynamic_cast<MenuScene*>(nextScene());
    ASSERT_NE(lobby, nullptr);
    EXPECT_EQ(lobby->getInitialScreen(), kMenuScreenGamesList);
    // The flag is checked after this frame because it is cleared when the screen leaves, not when
    // Close is tapped.
    frame();  // the screen leaves
    EXPECT_FALSE(Utility::getFirstTimeOnChallangeScene());
    // The lobby may or may not have asked for its games by now; a request of another kind would be
    // wrong.
    EXPECT_TRUE(sentKinds().empty() || sentKinds() == std::vector<int>{kRequestGetMyGames});

    open();
    // Longer than the 0.4 seconds that bring the hint up on a first visit, so its absence here is
    // not just a matter of waiting.
    advance(0.5f);
    EXPECT_EQ(runningScene()->getChildByTag(TutorialLayer::kTag), nullptr);
}

}  // namespace
