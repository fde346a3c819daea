// The turn's round trip through the screens, each one entered: the map opens the question
// screen with what it drew, and the question screen's turn end opens the state result, the
// map of the next state or the game-won screen, which show what they were handed.
#include "data/CMCurrentGameData.hpp"
#include "game/GameScreenFixture.hpp"
#include "game/GameWonLayer.hpp"
#include "game/GameWonScene.hpp"
#include "game/MapLayer.hpp"
#include "game/MapScene.hpp"
#include "game/StateCompletitionLayer.hpp"
#include "game/StateCompletitionScene.hpp"
#include "net/ServerRequest.hpp"

namespace game_test {
namespace {

// Sent when a turn ends. Answering it is what lets the question screen move on to the next scene.
constexpr int kReport = caucora::kRequestTurnChangeAfterWrongAnswer;
// Sent after an accepted report while the state is still open; its answer carries the game that
// the map then shows.
constexpr int kContinue = caucora::kRequestPlayYourGame;

// The tests build on the question screen's fixture, not the map's. Most start a turn, answer it,
// let the server accept the report and then enter the scene that was asked for, so the receiving
// screen really runs with the data handed over.
class MapTransitionsTest : public GameScreenFixture {
protected:
    // The map and result screens need sheets and stored flags beyond the question screen's own
    // set-up, so they are added after the base SetUp. Clearing the first-time flag keeps the map's
    // tutorial out of the way.
    void SetUp() override {
        GameScreenFixture::SetUp();
        for (const char* sheet : {"STATESIMAGES", "ABREVATIONIMAGES"}) caucora::Utility::loadSpriteCache(sheet);
        caucora::Utility::setFirstTimeOnMapScreenForFullPrimary(false);
        caucora::Utility::setVotingPopUpShowInFuture(false);
        caucora::CMCurrentGameData::shared()->setCurrentState("12");
    }

    // Picks the right answer and lets the server accept the report.
    void answerRightAndAccept() {
        // The report leaves about a second after the pick. A failed ASSERT here leaves just this
        // helper, not the calling test, which then goes on to its own checks.
        pickRight();
        advance(1.0f);
        ASSERT_EQ(sentCount(kReport), 1u);
        answerPending(kReport, envelope(1, "done"));
    }

    // Runs the frame that enters the scene asked for and returns it.
    template <typename SceneType>
    SceneType* enterNext() {
        // The type is checked while the scene is still pending. With no request, or one for
        // another type, the result is null and no frame runs.
        auto* next = nextScene<SceneType>();
        if (next) frame();
        return next;
    }

    // Takes the state objects as comma-separated JSON without the surrounding brackets and wraps
    // them in an accepted answer. The numbers are sent as text.
    static std::string game(const std::string& states) {
        return envelope(1, "",
                        R"("game_id":"77","game_mode":"1","user_username":"me","opponent_username":"them",)"
                        R"("UserTotalScoreForThisGame":"105","OpponentTotalScoreForThisGame":"90",)"
                        R"("TotalScoreToWin":"538","game_max_time":"30","all_states_record":[)" +
                            states + "]");
    }
};

TEST_F(MapTransitionsTest, MapOpensTheQuestionScreenOnTheContestedState) {
    // The model must hold the game before MapScene is created. SC has 12 delegates, of which 5 and
    // 4 are taken, so 3 are expected as open; IA supplies the one state won.
    caucora::Utility::setMapData(game(R"({"state_id":"IA","state_status":"1","state_result":"1"},)"
                                      R"({"state_id":"SC","state_name":"South Carolina","state_status":"2",)"
                                      R"("state_total_delegate":"12","user_scor_state":"5","oponent_score_state":"4",)"
                                      R"("delegate_per_question":"2"})"));
    auto* map = caucora::MapScene::create();
    runScene(map);
    caucora::MapLayer* mapLayer = map->getMapLayer();
    ASSERT_NE(mapLayer, nullptr);
    // Calling the end of the spin directly skips the wheel's run and its random stop, which makes
    // the category predictable.
    mapLayer->stopActionOnSpin(nullptr);  // the wheel rests at 0°: Foreign Policy
    // Long enough for the map to ask for the question screen and for the Director to enter it,
    // hence getRunningScene below instead of nextScene.
    advance(2.1f);

    auto* question = dynamic_cast<CMGameScene*>(engine::Director::getInstance()->getRunningScene());
    ASSERT_NE(question, nullptr);
    ASSERT_NE(question->getGameLayer(), nullptr);
    // Reading from the layer, not the scene, shows that the parameters were passed all the way
    // down.
    const engine::ValueMap& p = question->getGameLayer()->getParameters();
    EXPECT_EQ(p.at(params::kCategoryName).asString(), "Foreign Policy");
    EXPECT_EQ(p.at(params::kCurrentStateId).asString(), "SC");
    EXPECT_EQ(p.at(params::kDelegateRequiredToWon).asInt(), 3);
    EXPECT_EQ(p.at(params::kStatesWon).asString(), "1");
}

TEST_F(MapTransitionsTest, DecidedStateShowsItsResult) {
    // With 3 and 5 one right answer decides the state; the next test uses 10 and 5, where the same
    // answer leaves it open.
    start(fullPrimary(3, 5));
    answerRightAndAccept();
    auto* result = enterNext<caucora::StateCompletitionScene>();
    ASSERT_NE(result, nullptr);
    ASSERT_NE(result->getLayer(), nullptr);
    engine::Node* background = result->getLayer()->getBackground();
    bool titled = false;
    // The title is searched two levels below the background, so the test does not depend on which
    // child holds it.
    for (engine::Node* child : background->getChildren()) {
        for (engine::Node* grandChild : child->getChildren()) {
            auto* label = dynamic_cast<engine::Label*>(grandChild);
            titled = titled || (label && label->getString() == "California");
        }
    }
    EXPECT_TRUE(titled);
}

TEST_F(MapTransitionsTest, StateStillOpenContinuesOnTheMapOfTheGameReceived) {
    start(fullPrimary(10, 5));
    answerRightAndAccept();
    ASSERT_EQ(sentCount(kContinue), 1u);
    // The score of 7 comes from this answer, so finding it on the map shows that the received game
    // replaced the earlier one.
    answerPending(kContinue, game(R"({"state_id":"CA","state_status":"2","state_total_delegate":"10",)"
                                  R"("user_scor_state":"7"},{"state_id":"NV","state_status":"3"})"));
    auto* map = enterNext<caucora::MapScene>();
    ASSERT_NE(map, nullptr);
    ASSERT_NE(map->getMapLayer(), nullptr);
    ASSERT_NE(map->getMapLayer()->getCurrentState(), nullptr);
    EXPECT_EQ(map->getMapLayer()->getCurrentState()->getUserScore(), 7);
    EXPECT_EQ(map->getMapLayer()->questionStartParameters().at(params::kGameFinish).asString(), "false");
}

TEST_F(MapTransitionsTest, WonNominationCelebrates) {
    engine::ValueMap p = fullPrimary();
    // Raises the total so that this one right answer wins the nomination, which leads to the
    // game-won screen instead of the state result. The total is a string, the kind the map sends.
    p[params::kUserTotalScore] = "264";
    start(p);
    answerRightAndAccept();
    auto* won = enterNext<caucora::GameWonScene>();
    ASSERT_NE(won, nullptr);
    ASSERT_NE(won->getLayer(), nullptr);
    EXPECT_EQ(won->getLayer()->getTitle()->getString(), "Congratulations");
    EXPECT_EQ(audio().music, "winningNomination.mp3");
}

TEST_F(MapTransitionsTest, FinishedSuperTuesdayAsksForTheResult) {
    // A clock of 10 seconds ends the run long before 25 questions. The opponent's total of 0 lets
    // a single right answer win, although the opponent's time of 5 is shorter.
    engine::ValueMap p = superTuesday(10, 25);
    p[params::kResultBit] = 1;
    p[params::kOponentTotalScore] = "0";
    p[params::kOponentTotalTime] = 5;
    start(p);
    pickRight();
    // The pick falls at about 2.7 s, so 9 more seconds pass the 10 of the clock.
    advance(9.0f);
    ASSERT_EQ(sentCount(kReport), 1u);
    answerPending(kReport, envelope(1, "done"));
    auto* won = enterNext<caucora::GameWonScene>();
    ASSERT_NE(won, nullptr);
    EXPECT_TRUE(won->getLayer()->hasWon());
    // The result request has gone out by the time the frame that enters the game-won screen has
    // run.
    ASSERT_EQ(sentCount(caucora::kRequestGetMyResult), 1u);
    EXPECT_STREQ(lastBodyJson(caucora::kRequestGetMyResult)["game_id"].GetString(), "77");
}

}  // namespace
}  // namespace game_test
