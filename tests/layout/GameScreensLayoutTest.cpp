/*
 * Opens the map, question and result screens of both game modes on each device screen and checks
 * their layout. SetUp adds the map sheets and fills the question store. Each case in the table
 * then loads the shared game data for its mode, runs its scene and, where needed, lets time pass.
 * The loop draws one more frame and calls expectCleanLayout. The cases share one fixture and one
 * CMCurrentGameData, so a case must load its own mode and not rely on the one before it.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "DeviceScreens.hpp"
#include "app/Utility.hpp"
#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "data/CMSql.hpp"
#include "data/QuestionStartKeys.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Value.hpp"
#include "game/CMGameScene.hpp"
#include "game/GameWonScene.hpp"
#include "game/MapScene.hpp"
#include "game/StateCompletitionScene.hpp"
#include "net/ServerRequest.hpp"

namespace layout_tests {
namespace {

using namespace caucora;

// Every state of the real map, with statuses and results of every kind.
const char* const kStates[] = {"AK", "AL", "AR", "AZ", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA",
                               "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS",
                               "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA",
                               "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY"};

// The long names, questions and choices in the data below are there to strain the layout: text
// that fits only when short would go unnoticed with short samples.
class GameScreensLayoutTest : public ScreenLayoutFixture {
protected:
    void SetUp() override {
        ScreenLayoutFixture::SetUp();
        for (const char* sheet : {"COMMON_MAP_SCENE", "STATESIMAGES", "ABREVATIONIMAGES"}) {
            Utility::loadSpriteCache(sheet);
        }
        // These flags are set on every run, so the layout checked does not depend on what an
        // earlier test left in them.
        Utility::setFirstTimeOnMapScreenForFullPrimary(false);
        Utility::setFirstTimeOnMapScreenForSuperTuesday(false);
        Utility::setFirstTimeOnGameSceneForFullPrimary(false);
        Utility::setFirstTimeOnGameSceneForSuperTuesday(false);
        Utility::setVotingPopUpShowInFuture(false);
        fillQuestionStore();
    }

    // Stores one question for each category from 1 to 5, with the category number also used as
    // idx. A question asked for any of these categories therefore has a row to find.
    static void fillQuestionStore() {
        CMSql& store = *CMSql::shared();
        store.makeConnection();
        store.createDefaultTable();
        for (int category = 1; category <= 5; ++category) {
            const std::string id = std::to_string(category);
            // The eight marks are bound in order to the eight values below, and flag is the
            // literal 0. A new column needs a mark and a value at the same position.
            store.executeQuery(
                "INSERT INTO question (idx,ques,choice1,choice2,choice3,choice4,ans,category,flag) "
                "VALUES (?,?,?,?,?,?,?,?,0)",
                {id, "Which of these states was the first to hold its presidential primary in the year 1920?",
                 "The Chairman of the Joint Chiefs of Staff", "Iowa", "South Carolina", "A state with a rather long name", 2LL,
                 static_cast<long long>(category)});
        }
    }

    // Fills the shared game data that the scenes are opened on. Mode 1 gets 30 for the time and 0
    // for the questions; another mode gets 720 and 25. question() repeats these numbers and the
    // player names, so change both together.
    static void loadGame(int mode) {
        CMCurrentGameData* game = CMCurrentGameData::shared();
        game->setGameId("77");
        game->setUserName("Player With A Long Name");
        game->setUserCandidateID("3");
        game->setUserTotalScore("1234");
        game->setOponentName("Opponent With A Long Name");
        game->setOponentCandidateID("4");
        game->setOponentTotalScore("999");
        game->setTotalScoreToWin("2382");
        game->setGameMode(mode);
        game->setResultBit(1);
        game->setMamimumTimeForGame(mode == 1 ? 30 : 720);
        game->setMaximumQuestionForGame(mode == 1 ? 0 : 25);
        StatesRecordList records;
        int i = 0;
        for (const char* state : kStates) {
            engine::RefPtr<AllStatesRecord> record = AllStatesRecord::create();
            // The counter goes up here, before the lines below use it, so ids run from "1" for AK
            // to "51" for WY.
            record->setStateID(std::to_string(++i));
            record->setStateName(std::string("State of ") + state);
            record->setStateAbbrevation(state);
            // State 5, CA, is the single one with status 2, and question() names the same state as
            // the current one. Every fourth state gets 3 (AZ is 4, DC is 8) and the others get 1.
            record->setStateStatus(i == 5 ? 2 : (i % 4 == 0 ? 3 : 1));
            // Results cycle through 2, 3 and 1: AK (1) gets 2, AL (2) gets 3 and AR (3) gets 1.
            // The cycle of three against the four of the status mixes the two across the map.
            record->setStateResult(1 + i % 3);
            record->setStateTotalDelegate(120);
            record->setUserScore(60);
            record->setOponentScore(40);
            record->setDelegatePerQuestion(9);
            records.push_back(record);
        }
        game->setStatesRecord(records);
    }

    // The values a question scene is created with. Mode 1 names category "3", which
    // fillQuestionStore has filled; mode 2 leaves the category empty.
    static engine::ValueMap question(int mode) {
        return {
            {params::kGameId, "77"}, {params::kGameMode, mode}, {params::kMaximumTime, mode == 1 ? 30 : 720},
            {params::kMaximumQuestion, mode == 1 ? 0 : 25}, {params::kQuestionCategory, mode == 1 ? "3" : ""},
            {params::kCategoryName, "State Trivia"}, {params::kDelegatePerQuestion, 5},
            {params::kDelegateRequiredToWon, 10}, {params::kUserCurrentStateScore, 2},
            {params::kOpenentCurrentStateScore, 1}, {params::kUserTotalScore, "1234"},
            {params::kOponentTotalScore, "999"}, {params::kTotalScoreToWin, "2382"}, {params::kUserTotalTime, 0},
            {params::kOponentTotalTime, 0}, {params::kGameFinish, "false"}, {params::kResultBit, 0},
            {params::kCurrentStateId, "5"}, {params::kStateAbrevation, "CA"}, {params::kStatgeName, "California"},
            {params::kUserName, "Player With A Long Name"}, {params::kOponentName, "Opponent With A Long Name"},
            {params::kUserCandidate, "3"}, {params::kOponentCandidate, "4"}, {params::kStatesWon, "3"},
        };
    }
};

// The name labels failures and the gallery file, so it must differ between cases. The open
// function leaves the scene running, ready for the check.
struct GameScreen {
    const char* name;
    std::function<void()> open;
};

TEST_P(GameScreensLayoutTest, EveryScreenIsLaidOutOnTheScreen) {
    const std::vector<GameScreen> screens = {
        {"full primary map",
         [this] {
             loadGame(1);
             runScene(MapScene::create());
         }},
        {"super tuesday board",
         [this] {
             loadGame(2);
             runScene(MapScene::create());
         }},
        {"full primary question",
         [this] {
             loadGame(1);
             runScene(CMGameScene::create(question(1)));
             advance(3.0f);  // the choices grow in
         }},
        {"super tuesday question",
         [this] {
             loadGame(2);
             runScene(CMGameScene::create(question(2)));
             advance(3.0f);
         }},
        {"state completion",
         [this] {
             loadGame(1);
             runScene(StateCompletitionScene::create(
                 {{"CURRENT_STATE_NAME", "New Hampshire"}, {"CURRENT_STATE_ID", "NH"}, {"USER_CANDIDATE_ID", "3"},
                  {"USER_NAME", "Player With A Long Name"}, {"USER_SCORE", "17"}, {"OPONENT_CANDIDATE_ID", "4"},
                  {"OPONENT_NAME", "Opponent With A Long Name"}, {"OPONENT_SCORE", "15"}, {"TURNCHANGE", "false"},
                  {"Game_ID", "77"}, {"game_mode", 1}, {"STATE_ABREVATION", "NH"}, {"statesWon", "4"}}));
             advance(1.0f);
         }},
        {"game won",
         [this] {
             loadGame(1);
             // Opened with an empty value map, while the Super Tuesday case passes an outcome and
             // the game id; the screen has to lay itself out either way.
             runScene(GameWonScene::create({}, kGameModeFullPrimary));
             advance(1.0f);
         }},
        {"super tuesday result",
         [this] {
             loadGame(2);
             runScene(GameWonScene::create({{"winOrLoose", "true"}, {"Game_ID", "77"}}, kGameModeSuperTuesday));
             advance(1.0f);
         }},
    };
    for (const GameScreen& screen : screens) {
        // The trace adds the screen's name to failures inside the loop. The checks do not abort,
        // so one bad screen does not hide the ones after it.
        SCOPED_TRACE(screen.name);
        screen.open();
        frame();
        expectCleanLayout(screen.name);
    }
}

// Three device screens times seven cases make 21 layouts, reported as three tests.
INSTANTIATE_TEST_SUITE_P(DeviceScreens, GameScreensLayoutTest, testing::ValuesIn(kDeviceScreens), deviceScreenName);

}  // namespace
}  // namespace layout_tests
