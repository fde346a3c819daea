// The end of a question or game: the reports, the scoring, the screen that follows, the
// interrupted-visit reports and the replies' failure paths.

#include <gtest/gtest.h>

#include <set>

#include "app/CMSceneParent.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/SavedLastStateGame.hpp"
#include "data/SuperTuesdayTable.hpp"
#include "engine/UserDefault.hpp"
#include "game/GameScreenFixture.hpp"
#include "game/GameWonScene.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapScene.hpp"
#include "game/PendingReport.hpp"
#include "game/ReportRetryPopUp.hpp"
#include "game/StateCompletitionScene.hpp"
#include "lobby/MenuScene.hpp"
#include "net/IdempotencyKey.hpp"
#include "net/ServerListener.hpp"
#include "net/ServerRequest.hpp"

namespace game_test {
namespace {

using caucora::GameWonScene;
using caucora::MapScene;
using caucora::MenuScene;
using caucora::StateCompletitionScene;
using caucora::Utility;

// In spite of the constant's name, this request reports right answers as well as wrong ones. The
// "rightOrwrong" member of the body tells them apart.
constexpr int kReport = caucora::kRequestTurnChangeAfterWrongAnswer;
constexpr int kContinue = caucora::kRequestPlayYourGame;

// A case starts the question screen, gives an answer or reopens an interrupted visit, and then
// plays the server's part. The report goes out first; only its reply decides which screen follows,
// and for a game that continues a second request comes before the map.
class TurnEndTest : public GameScreenFixture {
protected:
    void SetUp() override {
        GameScreenFixture::SetUp();
        // This is the state the reports are expected to name in "state_id".
        caucora::CMCurrentGameData::shared()->setCurrentState("12");
    }

    // Picks, waits for the feedback second and returns the report sent.
    rapidjson::Document answer(bool right) {
        if (right) pickRight(); else pickWrong();
        advance(1.0f);
        // The count runs from the start of the test, so this helper suits only the first report. A
        // case that reports again has to pick and wait by itself.
        EXPECT_EQ(sentCount(kReport), 1u);
        return lastBodyJson(kReport);
    }

    void replyOk() { answerPending(kReport, envelope(1, "done")); }

    // A menu scene that opens on another of its screens does not count, and neither does having no
    // next scene.
    bool opensGamesList() const {
        auto* menu = nextScene<MenuScene>();
        return menu && menu->getInitialScreen() == caucora::kMenuScreenGamesList;
    }

    // A Super Tuesday visit interrupted after these answers, reopened as the splash would.
    void resumeSuperTuesday(int correct, int wrong, int maximumTime, int timeWhenExit, int resultBit,
                            int opponentScore, int opponentTime) {
        // The time used is the maximum time minus the time left at exit: 720 and 400 give 320
        // seconds. The opponent's score is stored as text but the opponent's time as a number.
        engine::ValueMap p = superTuesday(maximumTime, 25);
        p[params::kResultBit] = resultBit;
        p[params::kOponentTotalScore] = std::to_string(opponentScore);
        p[params::kOponentTotalTime] = opponentTime;
        auto* saved = caucora::SavedLastStateGame::getInstance();
        saved->setLastState(p);
        saved->setTimeWhenExit(timeWhenExit);
        caucora::CMSql& store = *caucora::CMSql::shared();
        caucora::SuperTuesdayTable::startGame(store);
        for (int i = 0; i < correct + wrong; ++i) {
            // The right answers come first and the categories run 1 to 5 in turn. With 7 right and
            // 3 wrong, each category gets two questions.
            caucora::SuperTuesdayTable::addAnswer(store, i % 5 + 1, i < correct);
        }
        // The flag must stand before the screen starts, since it is what marks the visit as
        // interrupted.
        Utility::setOnGameScene(true);
        start(saved->getLastState());
    }
};

// The score is the smaller of the two numbers: 3 open and 5 per question score 3, while 10 open
// score 5. The state is complete when nothing stays open, so 5 and 5 completes it but 10 and 5
// does not.
struct ScoringCase {
    int stillOpen, perQuestion;
    const char* score;
    const char* completeBit;
    bool stateCompletion;  // else the game continues on the map
};

class RightAnswerTest : public TurnEndTest, public ::testing::WithParamInterface<ScoringCase> {};

TEST_P(RightAnswerTest, ScoresTheStateAndChoosesTheNextScreen) {
    const ScoringCase& c = GetParam();
    {
        start(fullPrimary(c.stillOpen, c.perQuestion));
        const rapidjson::Document body = answer(true);
        EXPECT_EQ(member(body, "user_id"), "42");
        EXPECT_EQ(member(body, "game_id"), "77");
        EXPECT_EQ(member(body, "state_id"), "12");
        EXPECT_EQ(member(body, "category_id"), "3");
        EXPECT_EQ(member(body, "rightOrwrong"), "1");
        EXPECT_EQ(member(body, "score"), c.score);
        EXPECT_EQ(member(body, "completeBit"), c.completeBit);
        EXPECT_EQ(member(body, "all_state_completed"), "0");
        EXPECT_EQ(member(body, "game_mode"), "1");
        EXPECT_EQ(member(body, "game_time"), "0");
        EXPECT_TRUE(body["correct_incorrect_stat"].IsArray());
        // The total is raised when the report is made, before any reply: from 100 to 103 in the
        // first case.
        EXPECT_EQ(layer->getParameters().at(params::kUserTotalScore).asInt(), 100 + std::stoi(c.score));
        // The flag stays up until the reply arrives, so an app stopped in between still finds an
        // interrupted visit at its next start.
        EXPECT_TRUE(Utility::getOnGameScene());

        replyOk();
        EXPECT_FALSE(Utility::getOnGameScene());
        if (c.stateCompletion) {
            auto* next = nextScene<StateCompletitionScene>();
            ASSERT_NE(next, nullptr);
            const engine::ValueMap& result = next->getParameters();
            // The player held 2 in this state beforehand, so a score of 3 makes 5.
            EXPECT_EQ(result.at("USER_SCORE").asString(), std::to_string(2 + std::stoi(c.score)));
            EXPECT_EQ(result.at("OPONENT_SCORE").asString(), "1");
            EXPECT_EQ(result.at("statesWon").asString(), "4");
            EXPECT_EQ(result.at("TURNCHANGE").asString(), "false");
            EXPECT_EQ(result.at("CURRENT_STATE_NAME").asString(), "California");
            EXPECT_EQ(result.at("game_mode").getType(), engine::Value::Type::Int);
            // A completed state opens its own screen first, so the game is not asked for yet.
            EXPECT_EQ(sentCount(kContinue), 0u);
        } else {
            // With the state still open, the reply to the report only triggers a second request.
            // The map opens on the reply to that one.
            ASSERT_EQ(sentCount(kContinue), 1u);
            const rapidjson::Document next = lastBodyJson(kContinue);
            EXPECT_EQ(member(next, "user_id"), "42");
            EXPECT_EQ(member(next, "game_id"), "77");
            EXPECT_EQ(member(next, "game_mode"), "1");
            EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr);
            answerPending(kContinue, envelope(1, "", R"("game_id":"77","game_mode":"1","all_states_record":[])"));
            EXPECT_NE(nextScene<MapScene>(), nullptr);
            EXPECT_EQ(caucora::CMCurrentGameData::shared()->getGameId(), "77");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, RightAnswerTest,
                         ::testing::Values(ScoringCase{3, 5, "3", "1", true}, ScoringCase{5, 5, "5", "1", true},
                                           ScoringCase{10, 5, "5", "0", false}));

TEST_F(TurnEndTest, WrongAnswerHandsTheTurnOver) {
    start(fullPrimary());
    const rapidjson::Document body = answer(false);
    EXPECT_EQ(member(body, "rightOrwrong"), "0");
    // A wrong answer sends a score of 0 and leaves the state open, and the games list follows.
    EXPECT_EQ(member(body, "score"), "0");
    EXPECT_EQ(member(body, "completeBit"), "0");
    replyOk();
    EXPECT_TRUE(opensGamesList());
}

TEST_F(TurnEndTest, TotalsAtTheIntLimitSaturateInsteadOfOverflowing) {
    engine::ValueMap p = fullPrimary(10, 5);
    // Both totals already stand at the largest int, one stored as text and the other as a number.
    // The report still carries the plain score of 5; only the totals are held at the limit.
    p[params::kUserTotalScore] = "2147483647";
    p[params::kUserCurrentStateScore] = 2147483647;
    start(p);
    const rapidjson::Document body = answer(true);
    EXPECT_EQ(member(body, "score"), "5");
    EXPECT_EQ(member(body, "all_state_completed"), "1");
    EXPECT_EQ(layer->getParameters().at(params::kUserTotalScore).asString(), "2147483647");
    EXPECT_EQ(layer->getParameters().at(params::kUserCurrentStateScore).asInt(), 2147483647);
}

// The game ends when the player's total reaches half of the total to win, or when the finish flag
// is "true". Half is an integer division, so 539 needs only 269. When the flag ends it, a player
// below half still gets the won screen unless the opponent has more.
struct GameOverCase {
    const char* totalToWin;
    const char* userTotal;
    const char* opponentTotal;
    const char* gameFinish;
    bool right;
    bool gameWon;  // else the games list
};

class GameOverTest : public TurnEndTest, public ::testing::WithParamInterface<GameOverCase> {};

TEST_P(GameOverTest, OpensTheGameWonScreenUnlessBehindAndBelowHalf) {
    const GameOverCase& c = GetParam();
    {
        engine::ValueMap p = fullPrimary();
        // The totals are set after the default parameters are built, so each case replaces only
        // what the ending depends on. A right answer adds 5 and a wrong one nothing: 264 becomes
        // 269, and 200 stays 200.
        p[params::kTotalScoreToWin] = c.totalToWin;
        p[params::kUserTotalScore] = c.userTotal;
        p[params::kOponentTotalScore] = c.opponentTotal;
        p[params::kGameFinish] = c.gameFinish;
        start(p);
        const rapidjson::Document body = answer(c.right);
        EXPECT_EQ(member(body, "all_state_completed"), "1");
        EXPECT_TRUE(layer->isGameFinished());
        replyOk();
        if (c.gameWon) {
            auto* won = nextScene<GameWonScene>();
            ASSERT_NE(won, nullptr);
            EXPECT_EQ(won->getMode(), caucora::kGameModeFullPrimary);
            // In this mode the won screen gets no parameters, while after a Super Tuesday it gets
            // the outcome and the game id.
            EXPECT_TRUE(won->getParameters().empty());
        } else {
            EXPECT_TRUE(opensGamesList());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, GameOverTest,
                         ::testing::Values(GameOverCase{"538", "264", "100", "false", true, true},   // 269 = 538 / 2
                                           GameOverCase{"539", "264", "100", "false", true, true},   // half of 539: 269
                                           GameOverCase{"538", "200", "200", "true", false, true},   // equal totals
                                           GameOverCase{"538", "199", "200", "true", false, false}));  // behind, below half

// More right answers win, and with equal answers the shorter time wins. The player has 1 right in
// 10 seconds: that beats 1 in 11, loses to 1 in 10 because an equal time is no win, beats 0 in 5
// and loses to 2 in 50. With a result bit of 0 there is no comparison, and the games list opens.
struct SuperTuesdayCase {
    int resultBit, opponentScore, opponentTime;
    const char* outcome;  // nullptr: the games list
};

class SuperTuesdayOutcomeTest : public TurnEndTest, public ::testing::WithParamInterface<SuperTuesdayCase> {};

// One right answer, then the 10-second clock runs out: 1 correct in 10 s.
TEST_P(SuperTuesdayOutcomeTest, AgainstTheOpponent) {
    const SuperTuesdayCase& c = GetParam();
    {
        engine::ValueMap p = superTuesday(10, 25);
        p[params::kResultBit] = c.resultBit;
        p[params::kOponentTotalScore] = std::to_string(c.opponentScore);
        p[params::kOponentTotalTime] = c.opponentTime;
        start(p);
        pickRight();
        advance(9.0f);
        ASSERT_EQ(sentCount(kReport), 1u);
        // The result bit goes back to the server as it came in.
        EXPECT_EQ(member(lastBodyJson(kReport), "result_bit"), std::to_string(c.resultBit));
        replyOk();
        if (!c.outcome) {
            EXPECT_TRUE(opensGamesList());
        } else {
            auto* won = nextScene<GameWonScene>();
            ASSERT_NE(won, nullptr);
            EXPECT_EQ(won->getMode(), caucora::kGameModeSuperTuesday);
            EXPECT_EQ(won->getParameters().at("winOrLoose").asString(), c.outcome);
            EXPECT_EQ(won->getParameters().at("Game_ID").asString(), "77");
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SuperTuesdayOutcomeTest,
                         ::testing::Values(SuperTuesdayCase{1, 1, 11, "true"}, SuperTuesdayCase{1, 1, 10, "false"},
                                           SuperTuesdayCase{1, 0, 5, "true"}, SuperTuesdayCase{1, 2, 50, "false"},
                                           SuperTuesdayCase{0, 5, 0, nullptr}));

TEST_F(TurnEndTest, InterruptedFullPrimaryVisitReappearsWithoutAClockAndCountsAsWrong) {
    auto* saved = caucora::SavedLastStateGame::getInstance();
    saved->setLastState(fullPrimary());
    // The question and choices are saved apart from the parameters, and the reopened screen must
    // show these texts instead of picking a new question.
    saved->setQuestion("Saved question");
    saved->setChoice1("one");
    saved->setChoice2("two");
    saved->setChoice3("three");
    saved->setChoice4("four");
    Utility::setOnGameScene(true);
    start(saved->getLastState());

    EXPECT_TRUE(layer->isResumedAfterTermination());
    EXPECT_EQ(questionText(), "Saved question");
    EXPECT_EQ(text(layer->getChoice(4)), "four");
    // No time has been advanced yet, so the question must be placed at its resting position at
    // once.
    EXPECT_FLOAT_EQ(layer->getQuestionSprite()->getPositionY(), layer->getQuestionRestingY());
    EXPECT_FALSE(layer->getAnswerMenu()->isEnabled());
    EXPECT_TRUE(hud->isMenuPowerDisabled());
    EXPECT_FALSE(hud->getQuestionCounter()->isVisible());
    advance(3.0f);
    // Three seconds without a running clock show that the visit cannot be played on.
    EXPECT_FALSE(layer->isTickRunning());

    // Nobody pressed anything: the reopened screen sends its report by itself, and only once.
    ASSERT_EQ(sentCount(kReport), 1u);
    const rapidjson::Document body = lastBodyJson(kReport);  // the whole body is valid JSON
    EXPECT_EQ(member(body, "rightOrwrong"), "0");
    EXPECT_EQ(member(body, "score"), "0");
    EXPECT_EQ(member(body, "completeBit"), "0");
    EXPECT_EQ(member(body, "category_id"), "3");
    EXPECT_EQ(member(body, "game_mode"), "1");
    EXPECT_EQ(member(body, "result_bit"), "0");
    EXPECT_EQ(member(body, "all_state_completed"), "0");
    ASSERT_TRUE(body["correct_incorrect_stat"].IsArray());
    EXPECT_TRUE(body["correct_incorrect_stat"][0].IsObject());

    replyOk();
    EXPECT_TRUE(opensGamesList());
}

TEST_F(TurnEndTest, InterruptedSuperTuesdayReportsTheAnswersGivenAndDecidesWithTheSavedFigures) {
    // 10 answers, 7 right; 400 of 720 s left at the last background: 320 s used.
    resumeSuperTuesday(7, 3, 720, 400, 1, 7, 330);
    EXPECT_EQ(hud->getQuestionCounter()->getString(), "00/00");
    ASSERT_EQ(sentCount(kReport), 1u);
    const rapidjson::Document body = lastBodyJson(kReport);
    EXPECT_EQ(member(body, "game_time"), "320");
    EXPECT_EQ(member(body, "score"), "7");
    EXPECT_EQ(member(body, "result_bit"), "1");
    // A Super Tuesday report covers several categories, so no single one is named. The figures per
    // category are in the statistics.
    EXPECT_EQ(member(body, "category_id"), "");
    EXPECT_EQ(member(body, "completeBit"), "1");
    // Ten answers spread over five categories make two for category 1.
    EXPECT_STREQ(body["correct_incorrect_stat"][0]["1"]["totalquestion"].GetString(), "2");

    replyOk();
    auto* won = nextScene<GameWonScene>();
    ASSERT_NE(won, nullptr);
    // Both sides have 7 right answers, so the times decide.
    EXPECT_EQ(won->getParameters().at("winOrLoose").asString(), "true");  // 320 s against 330 s
    EXPECT_EQ(won->getParameters().at("Game_ID").asString(), "77");
    EXPECT_EQ(won->getMode(), caucora::kGameModeSuperTuesday);
}

TEST_F(TurnEndTest, InterruptedSuperTuesdayWithAnOutOfRangeClockReportsATimeWithinInt) {
    // The smallest int is written as a subtraction because 2147483648 does not fit an int. Taking
    // 400 from it would leave the int range, so the time is held at -2147483648.
    resumeSuperTuesday(1, 0, -2147483647 - 1, 400, 0, 0, 0);
    ASSERT_EQ(sentCount(kReport), 1u);
    EXPECT_EQ(member(lastBodyJson(kReport), "game_time"), "-2147483648");
}

TEST_F(TurnEndTest, InterruptedSuperTuesdayBeforeTheOpponentPlayedOpensTheGamesList) {
    // Seven right answers against none would win a comparison, but the result bit is 0, so there
    // is none.
    resumeSuperTuesday(7, 3, 720, 400, 0, 0, 0);
    replyOk();
    EXPECT_TRUE(opensGamesList());
}

TEST_F(TurnEndTest, AServerErrorOpensTheGamesList) {
    start(fullPrimary());
    answer(true);
    // A refusal is still an answer from the server. The report counts as settled: the retry pop-up
    // is for reports whose fate is unknown, and here the list opens even though the answer was
    // right.
    answerPending(kReport, envelope(0, "no such game"));
    EXPECT_TRUE(opensGamesList());
    EXPECT_EQ(sentCount(kContinue), 0u);
    frame();
    EXPECT_FALSE(Utility::getOnGameScene());
}

// The retry pop-up's button.
engine::Node* retryButton(caucora::ReportRetryPopUp* popUp) {
    // The button sits two levels down, inside one of the pop-up's children, so each child is asked
    // for the tag in turn.
    for (engine::Node* child : popUp->getChildren()) {
        if (engine::Node* button = child->getChildByTag(caucora::ReportRetryPopUp::kRetryItemTag)) return button;
    }
    return nullptr;
}

// A report whose fate is unknown keeps the visit open behind the retry pop-up and goes
// again, the same, until the server answers it: a right answer is never lost.
enum class Loss { kFailedExchange, kNoJson, kOffline, kGivenUp, kTimedOut, kEmptyBody };

class LostReportTest : public TurnEndTest, public ::testing::WithParamInterface<Loss> {};

// Each kind of loss leads to the same state: phase ReportFailed, pop-up open, flag still up. From
// there one more send must carry the same body and key, and a proper reply must lead on as if
// nothing had been lost.
TEST_P(LostReportTest, IsSentAgainUntilTheServerHasIt) {
    const Loss loss = GetParam();
    start(fullPrimary());
    pickRight();
    // The network goes away after the pick but before the report is due, so no request leaves at
    // all and the number of tries is 0.
    if (loss == Loss::kOffline) setNetworkStatus(false);  // during the feedback second
    advance(1.0f);
    if (loss == Loss::kFailedExchange) failPending(kReport, 500, "oops");
    if (loss == Loss::kNoJson) answerPending(kReport, "<html>gateway</html>");
    if (loss == Loss::kGivenUp) {
        // Never reached the server, four times: the channel gives up.
        for (int attempt = 0; attempt <= caucora::ServerListener::kMaxRetries; ++attempt) failPending(kReport, -1);
    }
    if (loss == Loss::kTimedOut) {
        // Here the request did leave and only the answer is missing, so the server may already
        // have handled it. That is why the repeat must be recognisable as the same request.
        transport().failAfterSending(*transport().findPendingByTag(std::to_string(kReport)));
        frame();
    }
    if (loss == Loss::kEmptyBody) answerPending(kReport, "");
    const std::vector<std::string> first = sentBodies(kReport);
    const std::size_t tries = loss == Loss::kOffline ? 0u : loss == Loss::kGivenUp ? 4u : 1u;
    ASSERT_EQ(first.size(), tries);

    EXPECT_EQ(layer->getPhase(), caucora::QuestionPhase::ReportFailed);
    ASSERT_NE(layer->getReportRetryPopUp(), nullptr);
    if (loss == Loss::kFailedExchange) {
        EXPECT_FALSE(messageBoxes().empty()) << "the failure's own message box";
    }
    EXPECT_EQ(engine::Director::getInstance()->getNextScene(), nullptr) << "the visit stays open";
    EXPECT_TRUE(Utility::getOnGameScene());
    advance(5.0f);
    EXPECT_EQ(sentCount(kReport), first.size()) << "nothing goes on its own";

    // Offline is the one case that needs no tap: the returning network sends the report. The
    // others wait for the button.
    if (loss == Loss::kOffline) {
        setNetworkStatus(true);  // the network coming back sends it
    } else {
        tapNode(retryButton(layer->getReportRetryPopUp()));
    }
    const std::vector<std::string> again = sentBodies(kReport);
    ASSERT_EQ(again.size(), first.size() + 1);
    // Offline there is no earlier body to compare with.
    if (!first.empty()) {
        EXPECT_EQ(again.back(), first.back()) << "the same report";
    }
    EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "1");
    // A set drops repeated values, so a size of 1 means that all tries carried one key, the
    // channel's own retries included.
    std::set<std::string> keys;  // the Idempotency-Key of every try
    for (const auto& sent : transport().sent()) {
        if (sent.tag() != std::to_string(kReport)) continue;
        for (const std::string& line : sent.transfer.headers) {
            // The prefix is 17 characters long, so the rest of the line is the key itself.
            if (line.rfind("Idempotency-Key: ", 0) == 0) keys.insert(line.substr(17));
        }
    }
    EXPECT_EQ(keys.size(), 1u) << "every try is the same request";
    EXPECT_EQ(layer->getReportRetryPopUp(), nullptr);
    EXPECT_EQ(layer->getPhase(), caucora::QuestionPhase::Reporting);

    replyOk();
    EXPECT_EQ(sentCount(kContinue), 1u) << "the right answer goes on to the map";
    EXPECT_FALSE(Utility::getOnGameScene());
    // The reply is handed straight to the layer, since no request is pending any more. It must be
    // ignored, or the map would be asked for twice.
    layer->serverResponseComplete(envelope(1, "done"), "", kReport);  // a late second reply
    EXPECT_EQ(sentCount(kContinue), 1u);
}

INSTANTIATE_TEST_SUITE_P(Losses, LostReportTest,
                         ::testing::Values(Loss::kFailedExchange, Loss::kNoJson, Loss::kOffline, Loss::kGivenUp,
                                           Loss::kTimedOut, Loss::kEmptyBody));

// The app terminated with the report unanswered: the next start sends that report again, as
// it was, and its reply is judged as the first would have been. A stored report that does not
// read back leaves the interrupted-visit report.
class TerminatedReportTest : public TurnEndTest, public ::testing::WithParamInterface<bool /*store spoiled*/> {};

TEST_P(TerminatedReportTest, IsSentAgainByTheNextStart) {
    const bool spoiled = GetParam();
    engine::UserDefault* store = engine::UserDefault::getInstance();
    start(fullPrimary());
    answer(true);
    const std::string report = sentBodies(kReport).back();
    failPending(kReport, 500, "");  // lost, and then the app is terminated behind the retry pop-up
    // The report has to be in storage while its fate is unknown, since memory does not outlive the
    // app.
    EXPECT_NE(store->getStringForKey(caucora::PendingReport::kStoredKey, ""), "");
    // The replacement is well-formed JSON that holds only a version and a game id, so it parses
    // but gives no report to send.
    if (spoiled) store->setStringForKey(caucora::PendingReport::kStoredKey, R"({"version":1,"gameId":"77"})");

    // Terminated: the next run starts with the flag the screen set still standing.
    engine::Director::getInstance()->replaceScene(engine::Scene::create());
    frame();
    Utility::setOnGameScene(true);
    start(caucora::SavedLastStateGame::getInstance()->getLastState());
    ASSERT_TRUE(layer->isResumedAfterTermination());
    // One report came from the first run and one from the reopened screen, which needed no press.
    ASSERT_EQ(sentCount(kReport), 2u);
    if (spoiled) {
        // With nothing usable stored, the visit counts as a wrong answer, although the first run
        // had it right.
        EXPECT_EQ(member(lastBodyJson(kReport), "rightOrwrong"), "0") << "the interrupted visit's report";
        return;
    }
    EXPECT_EQ(sentBodies(kReport).back(), report) << "the same report";
    replyOk();
    EXPECT_EQ(sentCount(kContinue), 1u) << "the right answer goes on to the map";
    // The reply removes the stored report; otherwise a later start would send it again.
    EXPECT_EQ(store->getStringForKey(caucora::PendingReport::kStoredKey, ""), "");
}

INSTANTIATE_TEST_SUITE_P(Store, TerminatedReportTest, ::testing::Bool());

TEST_F(TurnEndTest, AFailedContinueAfterAnAnsweredReportOpensTheGamesList) {
    start(fullPrimary());
    answer(true);
    replyOk();
    // The report itself was already answered, so nothing is at risk any more. This failure gets a
    // message box and the games list, not the retry pop-up.
    failPending(kContinue, 500, "");
    ASSERT_FALSE(messageBoxes().empty());
    EXPECT_EQ(messageBoxes()[0].text, "Something Went Wrong With Network ");
    EXPECT_EQ(messageBoxes()[0].title, "TRY AGAIN");
    EXPECT_TRUE(opensGamesList());
}

TEST_F(TurnEndTest, AReportSentAgainAfterARestartIsTheSameRequestAndANewVisitsIsNot) {
    // Reports are numbered in the order they were sent, from 0, and other requests are skipped. An
    // index past the last one gives a text that stands for no key.
    auto keyOfReport = [this](std::size_t index) {
        std::vector<std::string> keys;
        for (const auto& sent : transport().sent()) {
            if (sent.tag() != std::to_string(kReport)) continue;
            for (const std::string& line : sent.transfer.headers) {
                if (line.rfind("Idempotency-Key: ", 0) == 0) keys.push_back(line.substr(17));
            }
        }
        return index < keys.size() ? keys[index] : std::string("<none>");
    };
    start(fullPrimary());
    answer(true);
    // The report went out; the app is killed before its reply arrives.
    transport().failAfterSending(*transport().findPendingByTag(std::to_string(kReport)));
    frame();
    const std::string first = keyOfReport(0);
    // The form of the key is checked first, so that the comparison below cannot succeed on two
    // missing keys.
    ASSERT_TRUE(caucora::isIdempotencyKey(first)) << first;

    // The next start finds the visit interrupted and reports it again, as the same request.
    runScene(caucora::CMSceneParent::create());  // the old screen is gone with the process
    // Dropping both singletons makes the next access build them anew. The key can then match only
    // if it was kept in storage, not in an object left over in memory.
    caucora::SavedLastStateGame::destroyInstance();
    engine::UserDefault::destroyInstance();
    Utility::setOnGameScene(true);
    start(caucora::SavedLastStateGame::getInstance()->getLastState());
    ASSERT_TRUE(layer->isResumedAfterTermination());
    ASSERT_EQ(sentCount(kReport), 2u);
    EXPECT_EQ(keyOfReport(1), first);
    replyOk();
    // The stored report was the right answer's: the map follows.
    answerPending(kContinue, envelope(1, "ok", R"("game_id":"77","game_mode":"1")"));

    // A new visit's report is a new request.
    start(fullPrimary());
    // The answer helper is not used here because it expects exactly one report so far, and this is
    // the third.
    pickWrong();
    advance(1.0f);
    ASSERT_EQ(sentCount(kReport), 3u);
    // Reusing the old key would make a new answer look like a repeat of the first report.
    EXPECT_NE(keyOfReport(2), first);
    EXPECT_TRUE(caucora::isIdempotencyKey(keyOfReport(2)));
}

}  // namespace
}  // namespace game_test
