/*
 * Exercises the games list of the home screen through server replies, touches and host messages.
 * openGamesList() must come first, because it sets the scene_ that the other helpers read.
 * Answering the games request builds the entries, and their positions are the table's row numbers,
 * section titles included, so the first game is row 1. callWhenVisible() asks for the games again,
 * and each such reload needs its own answer. The hints and the voting offer hang on stored flags,
 * which the tests set before the reply that should trigger them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "LobbyFixture.hpp"
#include "account/PopUpLayer.hpp"
#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItem.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/TableView.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "lobby/CMChallengeScene.hpp"
#include "lobby/CMRunningGames.hpp"
#include "lobby/CMSectionObject.hpp"
#include "lobby/CMTableData.hpp"
#include "lobby/HomeMenuLayer.hpp"
#include "lobby/MenuScene.hpp"
#include "lobby/UIMenuLayer.hpp"
#include "menus/TutorialLayer.hpp"
#include "net/ServerRequest.hpp"
#include "net/SharedNode.hpp"
#include "widgets/SwipeGestureRecognizer.hpp"

using namespace caucora;

namespace {

class HomeMenuLayerTest : public testing_support::LobbyFixture {
protected:
    // Keeps the scene for the other helpers. Calling it again, as the Facebook test does, points
    // them all at the new scene.
    HomeMenuLayer* openGamesList() {
        scene_ = MenuScene::create(kMenuScreenGamesList);
        runScene(scene_);
        return scene_->getHomeMenuLayer();
    }
    HomeMenuLayer* list() const { return scene_->getHomeMenuLayer(); }
    engine::TableView* table() const { return list()->getTableView(); }

    // What the rows say, in order: section titles and game ids.
    std::vector<std::string> rows() const {
        // The section flag decides which type the cell object is cast to. The casts are unchecked,
        // so an entry whose flag and object disagree would be misread.
        std::vector<std::string> out;
        for (const auto& entry : list()->getEntries()) {
            if (entry->getIsSection()) {
                out.push_back(static_cast<CMSectionObject*>(entry->getCellObject())->getValue());
            } else {
                out.push_back(static_cast<CMRunningGames*>(entry->getCellObject())->getGameId());
            }
        }
        return out;
    }
    // Gives null when the table has no cell for the row, so a test on a long list has to scroll
    // there first.
    engine::Node* content(int row) const {
        engine::TableViewCell* cell = table()->cellAtIndex(row);
        return cell ? cell->getChildByTag(HomeMenuLayer::kRowContentTag) : nullptr;
    }
    // Takes a table row, not a position among the games, and the row must exist because the index
    // is not checked.
    bool optionVisible(int row) const { return list()->getEntries()[static_cast<std::size_t>(row)]->getIsOptionVisible(); }
    // Points on a row, away from its button: the middle and 150 points either side of it.
    engine::Vec2 onRow(int row, float dx = 0) const {
        const float height = list()->tableCellSizeForIndex(table(), row).height;
        // Goes through the table's container, so the point follows the list when it is scrolled.
        // Work it out again after a scroll or reload instead of keeping an old one.
        return table()->getContainer()->convertToWorldSpace(table()->offsetFromIndex(row)) +
               engine::Vec2(320 + dx, height / 2);
    }
    // Starts on the side the finger comes from, which keeps both ends on the row: dx -200 runs
    // from x 470 to 270, and dx 200 from 170 to 370.
    void swipeRow(int row, float dx) { swipe(onRow(row, dx > 0 ? -150 : 150), onRow(row, dx > 0 ? -150 + dx : 150 + dx)); }
    // The hint hangs on the running scene and not on the list, so replacing the list does not by
    // itself take it away.
    engine::Node* hint() const { return runningScene()->getChildByTag(TutorialLayer::kTag); }
    // An empty string means that no hint is up.
    std::string hintText() const {
        auto* overlay = dynamic_cast<TutorialLayer*>(hint());
        return overlay ? overlay->getPages().front() : "";
    }

    // Not owned here; it is good only while that scene is alive.
    MenuScene* scene_ = nullptr;
};

TEST_F(HomeMenuLayerTest, EnteringLoadsTheListAndAnEmptyListHasNoRows) {
    openGamesList();
    EXPECT_EQ(host().count("clearNotification"), 1u);
    ASSERT_EQ(sentCount(kRequestGetMyGames), 1u);
    EXPECT_STREQ(lastBodyJson(kRequestGetMyGames)["user_id"].GetString(), "42");
    answerGames(gamesReply({game("g1", 0, 1)}));
    EXPECT_EQ(sentCount(kRequestBadgeCountToZero), 1u);
    ASSERT_NE(list()->getRefreshArrow(), nullptr);
    EXPECT_TRUE(list()->getRefreshArrow()->isVisible());

    // Reloads without leaving the screen. The empty games list that follows is a valid reply, so
    // it clears the rows and hides the arrow.
    list()->callWhenVisible();
    answerGames(gamesReply({}));
    EXPECT_TRUE(list()->getEntries().empty());
    EXPECT_EQ(table()->getNumberOfCells(), 0);
    EXPECT_FALSE(list()->getRefreshArrow()->isVisible());
}

// Status 1 puts a game under completed whatever its turn. With status 0, turn 1 is the player's
// and turn 0 the opponent's. "gone" with status 2 and "odd-turn" with turn 5 fit no section and
// are left out.
TEST_F(HomeMenuLayerTest, GamesGoToTheirSectionsInReplyOrder) {
    openGamesList();
    answerGames(gamesReply({
        game("done-a", 1, 0), game("theirs-a", 0, 0), game("mine-a", 0, 1), game("gone", 2, 1),
        game("done-b", 1, 1), game("mine-b", 0, 1), game("odd-turn", 0, 5), game("theirs-b", 0, 0),
    }));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your Turn", "mine-a", "mine-b", "Their Turn", "theirs-a", "theirs-b",
                                                "Games Completed", "done-a", "done-b"}));
    const auto& mine = list()->getYourTurnGames();
    ASSERT_EQ(mine.size(), 2u);
    // The index is the game's place in the reply, counted from 0: mine-a came third, so it is 2,
    // although it is first in its section and stands in row 1.
    EXPECT_EQ(mine[0]->getIndex(), 2);
    // The scores and the candidate id are the fixed values that the game() helper writes into each
    // entry.
    EXPECT_EQ(mine[0]->getOponentTotalScore(), 120);
    EXPECT_EQ(mine[0]->getUserTotalScore(), 85);
    EXPECT_EQ(mine[0]->getCandidateId(), "5");
    EXPECT_EQ(table()->getContentOffset(), table()->minContainerOffset()) << "the list shows its top";

    // Without the other sections only "Their Turn" has a title.
    list()->callWhenVisible();
    answerGames(gamesReply({game("t", 0, 0)}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Their Turn", "t"}));
}

// Both bad replies are well-formed JSON: one has text where the array belongs, the other lacks the
// key. In either case the old rows must survive, because the list may be replaced only once a
// usable array is there.
TEST_F(HomeMenuLayerTest, AReplyThatIsNotAGamesListKeepsTheList) {
    openGamesList();
    answerGames(gamesReply({game("g1", 0, 1)}));
    for (const char* bad : {R"({"successCode":1,"all_Games":"none"})", R"({"successCode":1})"}) {
        list()->callWhenVisible();
        answerGames(bad);
        EXPECT_EQ(rows(), (std::vector<std::string>{"Your Turn", "g1"})) << bad;
    }
    EXPECT_TRUE(logContains("Parser Error"));
    // Calls the parser directly with text that is not JSON at all; the games already held must
    // stay.
    list()->saveAllGames("not json");
    EXPECT_EQ(list()->getYourTurnGames().size(), 1u);
}

// The fifth game() argument is the mode's companion, the opponent's name, and the sixth the state.
// Mode 2 blanks the state and shows the Super Tuesday badge; mode 1 keeps "Ohio" and shows the
// full primary badge.
TEST_F(HomeMenuLayerTest, ASuperTuesdayRowHasNoStateAndItsBadge) {
    openGamesList();
    answerGames(gamesReply({game("st", 0, 1, 2, "Sam", "Ohio"), game("fp", 0, 1, 1, "Pat", "Ohio")}));
    // Labels directly on the row are taken as they are, and those one level deeper get the
    // "badge:" prefix. The result follows the order of the children, so adding nodes to a row in
    // another order changes it.
    auto labels = [&](int row) {
        std::vector<std::string> texts;
        for (engine::Node* child : content(row)->getChildren()) {
            if (auto* label = dynamic_cast<engine::Label*>(child)) texts.push_back(label->getString());
            for (engine::Node* inner : child->getChildren()) {
                if (auto* label = dynamic_cast<engine::Label*>(inner)) texts.push_back("badge:" + label->getString());
            }
        }
        return texts;
    };
    EXPECT_EQ(labels(1), (std::vector<std::string>{"Sam", "", "badge:SUPER TUESDAY", "Opponent:120", "You:85"}));
    EXPECT_EQ(labels(2), (std::vector<std::string>{"Pat", "Ohio", "badge:FULL PRIMARY", "Opponent:120", "You:85"}));
}

// The row's state and its arrow change at once while the position slides, so the flag is checked
// straight after a swipe and the position only after time has passed.
TEST_F(HomeMenuLayerTest, SwipesOpenAndCloseARowAndAreNeverTaps) {
    openGamesList();
    answerGames(gamesReply({game("mine", 0, 1), game("done", 1, 0)}));
    // The same node is used to the end, which works because no reload rebuilds the rows in this
    // test.
    engine::Node* row = content(1);
    const float startX = row->getPositionX();

    swipeRow(1, 200);  // right on a closed row: nothing
    advance(1.2f);
    EXPECT_FALSE(optionVisible(1));
    EXPECT_EQ(row->getPositionX(), startX);

    swipeRow(1, -200);
    EXPECT_TRUE(optionVisible(1));
    EXPECT_FALSE(row->getChildByTag(HomeMenuLayer::kRowArrowTag)->isVisible());
    advance(1.2f);
    // The slide is measured from the closed position. The second left swipe must end at this same
    // place, not one slide distance further on.
    EXPECT_NEAR(row->getPositionX(), startX - list()->getSlideDistance(), 0.5f);
    EXPECT_EQ(list()->getSwipeDirection(), SwipeGestureRecognizerDirectionLeft);

    swipeRow(1, -200);  // left on an open row: nothing more
    advance(1.2f);
    EXPECT_NEAR(row->getPositionX(), startX - list()->getSlideDistance(), 0.5f);
    EXPECT_EQ(sentCount(kRequestPlayYourGame), 0u) << "a swipe on a row of the player's turn is no tap";

    swipeRow(1, 200);
    advance(0.5f);
    EXPECT_FALSE(optionVisible(1));
    EXPECT_NEAR(row->getPositionX(), startX, 0.5f);
    EXPECT_TRUE(row->getChildByTag(HomeMenuLayer::kRowArrowTag)->isVisible());
}

TEST_F(HomeMenuLayerTest, RowsWhoseIndexIsARowTagStillSwipeOpenAndShowTheirButton) {
    // Each row's button menu is tagged with the row's index: row 1006 meets the recogniser's
    // tag and row 1007 the arrow's.
    openGamesList();
    std::vector<std::string> games;
    // With the section title in row 0, 1007 games fill rows 1 to 1007, just enough for both
    // clashing indexes to exist.
    for (int i = 0; i < 1007; ++i) games.push_back(game("g" + std::to_string(i), 0, 1));
    answerGames(gamesReply(games));
    table()->setContentOffset(table()->maxContainerOffset());  // the list's end
    for (const int row : {1006, 1007}) {
        ASSERT_NE(content(row), nullptr) << row;
        swipeRow(row, -200);
        advance(1.2f);
        EXPECT_TRUE(optionVisible(row)) << row;
        // Finds the menu by its type. A lookup by tag could return the recogniser or the arrow
        // instead, as they carry the same number in these rows.
        for (engine::Node* child : content(row)->getChildren()) {
            if (dynamic_cast<engine::Menu*>(child)) {
                EXPECT_TRUE(child->isVisible()) << "the button of row " << row;
            }
        }
    }
    EXPECT_EQ(sentCount(kRequestPlayYourGame), 0u);
}

TEST_F(HomeMenuLayerTest, TappingAnOpenRowClosesItWithoutOpeningTheGame) {
    openGamesList();
    answerGames(gamesReply({game("mine", 0, 1, 2)}));
    swipeRow(1, -200);
    advance(1.2f);
    // 150 points left of the middle keeps the tap off the row's button, so it tests the row
    // itself.
    tapAt(onRow(1, -150));
    EXPECT_FALSE(optionVisible(1));
    EXPECT_EQ(sentCount(kRequestPlayYourGame), 0u);
    advance(0.2f);

    // Closed, a tap opens the game: playYourGame, then the map.
    tapAt(onRow(1));
    ASSERT_EQ(sentCount(kRequestPlayYourGame), 1u);
    rapidjson::Document body = lastBodyJson(kRequestPlayYourGame);
    EXPECT_STREQ(body["game_id"].GetString(), "mine");
    EXPECT_STREQ(body["game_mode"].GetString(), "2");
    answerPending(kRequestPlayYourGame, envelope(1, "ok", R"("game_id":"mine","game_mode":"2")"));
    EXPECT_NE(dynamic_cast<MapScene*>(nextScene()), nullptr);
}

// The rows are 0 "Their Turn", 1 theirs, 2 "Games Completed" and 3 done. Only row 1 brings up a
// box, so the count stays at 1 through the two later taps.
TEST_F(HomeMenuLayerTest, TapsOnOtherRowsSayWhoseTurnItIs) {
    openGamesList();
    answerGames(gamesReply({game("theirs", 0, 0), game("done", 1, 0)}));
    tapAt(onRow(1));
    ASSERT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(messageBoxes()[0].text, HomeMenuLayer::kTheirTurnText);
    EXPECT_EQ(messageBoxes()[0].title, "GAME STATUS");
    tapAt(onRow(3));  // a completed game
    tapAt(onRow(0));  // a section title
    EXPECT_EQ(messageBoxes().size(), 1u);
    EXPECT_EQ(sentCount(kRequestPlayYourGame), 0u);
}

TEST_F(HomeMenuLayerTest, ConcedeSendsAtOnceAndReloadsRematchReplays) {
    openGamesList();
    answerGames(gamesReply({game("mine", 0, 1), game("done", 1, 0)}));
    swipeRow(1, -200);
    advance(1.2f);
    // The first 1 is the menu's tag, equal to the row's index, and the second picks the item
    // inside that menu.
    auto* concede = dynamic_cast<engine::MenuItem*>(content(1)->getChildByTag(1)->getChildByTag(1));
    ASSERT_NE(concede, nullptr);
    EXPECT_EQ(concede->getName(), "Concede");
    tapNode(concede);
    ASSERT_EQ(sentCount(kRequestDeleteGame), 1u);
    EXPECT_STREQ(lastBodyJson(kRequestDeleteGame)["game_id"].GetString(), "mine");
    EXPECT_TRUE(messageBoxes().empty()) << "no confirmation";
    answerPending(kRequestDeleteGame, envelope(1, "deleted"));
    // The answer to the deletion triggers the reload; the list does not take the row out by
    // itself, and the next reply decides what is left.
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);
    answerGames(gamesReply({game("done", 1, 0)}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Games Completed", "done"}));

    // The button's name selects the action. After the reload row 1 is the completed game, so
    // "Rematch" sends its id.
    list()->checkToDeleteOrReplay(1, "Rematch");
    ASSERT_EQ(sentCount(kRequestReplayGame), 1u);
    EXPECT_STREQ(lastBodyJson(kRequestReplayGame)["game_id"].GetString(), "done");
    list()->checkToDeleteOrReplay(1, "Other");
    list()->checkToDeleteOrReplay(0, "Concede");  // a section title
    list()->checkToDeleteOrReplay(9, "Concede");  // no such row
    // Still the single deletion from the tap above: an unknown name, a title row and a row past
    // the end send none.
    EXPECT_EQ(sentCount(kRequestDeleteGame), 1u);
}

// The fixture switches these flags off for a returning player, so the test turns on all three. The
// new-player hint comes first and holds back the swipe hint for as long as the game-creation flag
// is set.
TEST_F(HomeMenuLayerTest, FirstVisitHintsComeInOrderAndTheSwipeHintOnce) {
    Utility::setFirstTimeOnHomeScreen(true);
    Utility::setCreatingGameFirstTime(true);
    Utility::setHowToDeleteShown(true);
    openGamesList();
    answerGames(gamesReply({game("mine", 0, 1)}));
    EXPECT_EQ(hintText(), HomeMenuLayer::kNewPlayerHint);
    tapAt({320, 568});
    EXPECT_EQ(hint(), nullptr);

    // A reload under a shown hint does not stack a second one.
    list()->callWhenVisible();
    answerGames(gamesReply({game("mine", 0, 1)}));
    list()->callWhenVisible();
    answerGames(gamesReply({game("mine", 0, 1)}));
    // The count is needed because a lookup by tag finds one hint even when two are stacked.
    EXPECT_EQ(runningScene()->getChildrenCount(), 5u) << "shared node, background, tab bar and list, plus one hint";
    tapAt({320, 568});

    // Stands for the player having created a game, which makes the swipe hint the next one due.
    Utility::setCreatingGameFirstTime(false);
    list()->callWhenVisible();
    answerGames(gamesReply({game("mine", 0, 1)}));
    EXPECT_EQ(hintText(), HomeMenuLayer::kSwipeHint);
    // The hint has a no-break space, written as its two UTF-8 bytes, followed by an ordinary
    // space. In the literal that ordinary space also ends the hex escape.
    EXPECT_NE(std::string(HomeMenuLayer::kSwipeHint).find("race.\xC2\xA0 Swipe"), std::string::npos);
    // Both flags are already cleared while the hint is still up, so showing it is what uses it up,
    // not the tap.
    EXPECT_FALSE(Utility::getHowToDeleteShown());
    EXPECT_FALSE(Utility::getFirstTimeOnHomeScreen());
    tapAt({320, 568});
    list()->callWhenVisible();
    answerGames(gamesReply({game("mine", 0, 1)}));
    EXPECT_EQ(hint(), nullptr);
}

TEST_F(HomeMenuLayerTest, AListRebuiltUnderItsHintTakesTheHintAlong) {
    Utility::setFirstTimeOnHomeScreen(true);
    Utility::setCreatingGameFirstTime(true);
    openGamesList();
    answerGames(gamesReply({game("mine", 0, 1)}));
    ASSERT_EQ(hintText(), HomeMenuLayer::kNewPlayerHint);

    // A push notification rebuilds the list while the hint is up: the old list goes, and
    // the hint must not stay behind to tell it when tapped.
    ASSERT_TRUE(deliverHostReply("handlePushNotification", {{"action", "1"}}));
    // This badge request comes from the push and is answered before the rebuilt list gets its
    // games.
    answerPending(kRequestBadgeCountToZero, envelope(1));
    answerGames(gamesReply({game("mine", 0, 1)}));
    auto* overlay = dynamic_cast<TutorialLayer*>(hint());
    ASSERT_NE(overlay, nullptr) << "the new list shows its hint";
    // The list is read from the scene again here, so this compares with the new list. The cast is
    // there because the delegate is a base of the list, and its address may differ from the list's
    // own.
    EXPECT_EQ(overlay->getTutorialDelegate(), static_cast<TutorialDelegate*>(list()));
    tapAt({320, 568});
    // One tap leaves nothing behind, which shows that the old list's hint was not still waiting
    // underneath.
    EXPECT_EQ(hint(), nullptr);
}

// A reply with success code 0 empties the list, unlike a malformed one, which keeps it. If the
// rows stayed, the conceded game could still be tapped.
TEST_F(HomeMenuLayerTest, NoGamesAfterAConcedeEmptiesTheListSoTheGameCannotBeOpened) {
    openGamesList();
    answerGames(gamesReply({game("last", 0, 1)}));
    list()->checkToDeleteOrReplay(1, "Concede");
    answerPending(kRequestDeleteGame, envelope(1, "deleted"));
    answerGames(envelope(0, "No games"));
    EXPECT_TRUE(rows().empty());
    EXPECT_EQ(table()->getNumberOfCells(), 0);
    tapAt(onRow(1));
    EXPECT_EQ(sentCount(kRequestPlayYourGame), 0u);
}

TEST_F(HomeMenuLayerTest, ANewPlayerWithoutGamesIsToldToCreateOne) {
    Utility::setFirstTimeOnHomeScreen(true);
    Utility::setCreatingGameFirstTime(true);
    openGamesList();
    answerGames(envelope(0, "No games"));
    EXPECT_EQ(hintText(), HomeMenuLayer::kNewPlayerHint);
    // With no game to swipe, only the new-player hint was shown, and that hint does not use up the
    // first-visit flag.
    EXPECT_TRUE(Utility::getFirstTimeOnHomeScreen()) << "the flags stay";
}

// Counts of 2 and 3 both reset to 0 once the games arrive. The stored preference decides only
// whether the vote is offered, not whether the count starts again.
TEST_F(HomeMenuLayerTest, EverySecondSuperTuesdayGameMayOfferTheVote) {
    Utility::setSuperTuesdayPlayedCount(2);
    Utility::setVotingPopUpShowInFuture(true);
    openGamesList();
    answerGames(gamesReply({}));
    EXPECT_EQ(Utility::getSuperTuesdayPlayedCount(), 0);
    bool offered = false;
    // The pop-up is attached to the tab bar, so it is looked for there and not on the scene.
    for (engine::Node* child : scene_->getTabBar()->getChildren()) {
        if (auto* popUp = dynamic_cast<PopUpLayer*>(child)) offered = popUp->getKind() == kPopUpVoting;
    }
    EXPECT_TRUE(offered);

    // Declined for good: the count still resets, nothing is offered.
    Utility::setSuperTuesdayPlayedCount(3);
    Utility::setVotingPopUpShowInFuture(false);
    // The first pop-up has not been dismissed, so a search would still find it. Comparing the
    // number of children shows that no other was added.
    const std::size_t before = scene_->getTabBar()->getChildrenCount();
    list()->callWhenVisible();
    answerGames(gamesReply({}));
    EXPECT_EQ(Utility::getSuperTuesdayPlayedCount(), 0);
    EXPECT_EQ(scene_->getTabBar()->getChildrenCount(), before);
}

// The arrow turns with the pull, 179 degrees at 179 points, and the reload is armed somewhere
// above 179 and by 200. It is sent after the finger lifts, and only if armed.
TEST_F(HomeMenuLayerTest, PullingTheListDownFarEnoughReloadsItSilently) {
    openGamesList();
    answerGames(gamesReply({game("a", 0, 1), game("b", 0, 0)}));
    advance(0.2f);
    const engine::Vec2 start = onRow(1);

    // 179 points is not enough.
    press(start);
    move(start - engine::Vec2(0, 179));
    EXPECT_FLOAT_EQ(list()->getRefreshArrow()->getRotation(), 179.0f);
    EXPECT_FALSE(list()->isRefreshArmed());
    release(start - engine::Vec2(0, 179));
    // Gives the list time to settle, so that the second pull starts from rest at the same point.
    advance(0.5f);
    EXPECT_EQ(sentCount(kRequestGetMyGames), 1u);

    press(start);
    move(start - engine::Vec2(0, 200));
    EXPECT_TRUE(list()->isRefreshArmed());
    release(start - engine::Vec2(0, 200));
    advance(0.3f);
    EXPECT_EQ(list()->getRefreshArrow()->getOpacity(), 0);
    // The spinner sits inside the arrow, which is faded out and not hidden, since hiding a node
    // would hide its children as well. The reply removes the spinner and brings the arrow back.
    EXPECT_EQ(list()->getRefreshArrow()->getChildrenCount(), 1u) << "the spinner";
    ASSERT_EQ(sentCount(kRequestGetMyGames), 2u);
    EXPECT_EQ(waitingPopUp(), nullptr) << "silently";

    answerGames(gamesReply({game("a", 0, 1)}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your Turn", "a"}));
    EXPECT_EQ(list()->getRefreshArrow()->getChildrenCount(), 0u);
    EXPECT_EQ(list()->getRefreshArrow()->getOpacity(), 255);
    EXPECT_EQ(table()->getContentOffset(), table()->minContainerOffset());
}

TEST_F(HomeMenuLayerTest, AFailedExchangeSaysRespondingFailedAndReloadsWhenTheNetworkIsBack) {
    openGamesList();
    failPending(kRequestGetMyGames, 500, "oops");
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes()[0].text, "Check Network Or Try Again ");
    EXPECT_EQ(messageBoxes()[0].title, "RESPONDING FAILED");
    // answerGames() is not used for the failed fetch, so the badge request it would have answered
    // is settled here.
    answerPending(kRequestBadgeCountToZero, envelope(1));
    // The list reloads because its fetch failed. After a successful load the same signal sends
    // nothing, so the count stays at 2.
    setNetworkStatus(true);
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);
    answerGames(gamesReply({game("g1", 0, 1)}));
    EXPECT_EQ(rows(), (std::vector<std::string>{"Your Turn", "g1"}));
    setNetworkStatus(true);  // the list has loaded: nothing more
    EXPECT_EQ(sentCount(kRequestGetMyGames), 2u);
}

// Opening offline sends no request at all, so there is no failed exchange to repeat; the list must
// remember by itself that it still has to load.
TEST_F(HomeMenuLayerTest, AListOpenedOfflineLoadsWhenTheNetworkIsBack) {
    SharedNode::getInstance();
    setNetworkStatus(false);
    openGamesList();
    EXPECT_EQ(sentCount(kRequestGetMyGames), 0u);
    setNetworkStatus(true);
    EXPECT_EQ(sentCount(kRequestGetMyGames), 1u);
}

TEST_F(HomeMenuLayerTest, CreateGamePostsToFacebookOnceForAFacebookPlayer) {
    struct Case {
        bool facebook;
        std::size_t posts;
    };
    for (const Case c : {Case{false, 0}, Case{true, 1}}) {
        // The stored flag and the recorded messages outlive a pass. Clearing both lets each case
        // start without an earlier post and makes the count its own.
        engine::UserDefault::getInstance()->setBoolForKey(keys::kAdvPostOnFacebook, false);
        host().messages.clear();
        User::shared()->setUserLoginWithFacebook(c.facebook);
        openGamesList();
        answerGames(gamesReply({}));
        // Set after the list has loaded, so finding it false at the end is the work of the button.
        Utility::setCreatingGameFirstTime(true);
        list()->shareContentToFB();  // a second time: nothing more
        engine::MenuItem* button = dynamic_cast<engine::MenuItem*>(
            list()->getChildByTag(HomeMenuLayer::kHeaderTag)->getChildByTag(HomeMenuLayer::kCreateGameMenuTag)->getChildByTag(
                HomeMenuLayer::kCreateGameTag));
        ASSERT_NE(button, nullptr);
        tapNode(button);
        EXPECT_EQ(host().count("facebookPost"), c.posts);
        EXPECT_FALSE(Utility::getCreatingGameFirstTime());
        EXPECT_NE(dynamic_cast<CMChallengeScene*>(nextScene()), nullptr);
        // Completes the change of scene before the next pass opens its own.
        frame();
    }
    // Reads the post of the last pass, the one with a Facebook player. That case has to stay last,
    // because each pass begins by clearing the messages.
    const HostMessage* post = host().last("facebookPost");
    ASSERT_NE(post, nullptr);
    EXPECT_EQ(post->params->at("appIcon"), std::string(kServerUrl) + "/assets/app_logo/Democratic.png");
    EXPECT_EQ(post->params->at("appName"), "Caucora Democratic Primary");
}

}  // namespace
