// Whole games between the client and the reference server: registration, creation, the turns
// played through the real screens by the autoplay robot, the end of the game, and what both
// sides kept of it.

#include <rapidjson/document.h>

#include <algorithm>
#include <cstdio>
#include <string>

#include "EndToEndFixture.hpp"
#include "SyncCounter.hpp"
#include "app/User.hpp"
#include "engine/Director.hpp"
#include "lobby/MenuScene.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/UserDefault.hpp"
#include "engine/Value.hpp"
#include "net/JsonRead.hpp"

namespace e2e {
namespace {

using caucora::desktop::Robot;

class GamesToTheEndTest : public EndToEndFixture {
protected:
    std::string userId() const { return caucora::User::shared()->getUserID(); }

    std::optional<long long> gameColumn(const std::string& column, int mode) {
        return serverNumber("SELECT " + column + " FROM games WHERE mode = " + std::to_string(mode) +
                            " AND (player1 = " + userId() + " OR player2 = " + userId() + ")");
    }
    // 1 when the server's winner is this player's seat.
    std::optional<long long> serverSaysWon(int mode) {
        return gameColumn("winner = CASE WHEN player1 = " + userId() + " THEN 0 ELSE 1 END", mode);
    }

    // The final result the game-won screen asks for, through the client's channel.
    rapidjson::Document finalResult(const std::string& gameId) {
        rapidjson::Document json;
        const auto reply = request({{"User_ID", engine::Value(userId())}, {"Game_ID", engine::Value(gameId)}},
                                   caucora::kRequestGetMyResult);
        if (reply) json.Parse(reply->c_str());
        return json;
    }

    // Answers counted by the statistics reply's categories, and its games with their results.
    struct Statistics {
        int answered = 0, right = 0, games = 0, won = 0, lost = 0;
    };
    Statistics statistics() {
        Statistics stats;
        const auto reply = request({{"User_ID", engine::Value(userId())}}, caucora::kRequestGameStatsByCandidateAndCategory);
        if (!reply) return stats;
        rapidjson::Document json;
        json.Parse(reply->c_str());
        auto number = [](const rapidjson::Value& object, const char* name) {
            return std::atoi(caucora::json::readString(object, name).c_str());
        };
        if (json.IsObject() && json.HasMember("CategoryStats") && json["CategoryStats"].IsArray()) {
            for (const auto& category : json["CategoryStats"].GetArray()) {
                stats.answered += number(category, "totalGameofThisCat");
                stats.right += number(category, "totalRightAnsOfCat");
            }
        }
        if (json.IsObject() && json.HasMember("GameStats") && json["GameStats"].IsArray()) {
            for (const auto& candidate : json["GameStats"].GetArray()) {
                stats.games += number(candidate, "totalGamewithThisCandidate");
                stats.won += number(candidate, "totalWon");
                stats.lost += number(candidate, "totalLoss");
            }
        }
        return stats;
    }

    // What the statistics tab showed the robot at the end: the questions answered (the
    // "Total" column of the category rows) and the games (the "Games" column of the
    // candidate rows), each the figure before the row's percentage.
    struct ShownStatistics {
        int answered = 0, games = 0;
    };
    static ShownStatistics shownStatistics(const Robot& robot) {
        ShownStatistics shown;
        bool candidateRows = false;
        for (const std::string& row : robot.statisticsShown()) {
            if (row.rfind("Performance", 0) == 0) candidateRows = true;
            if (row.rfind("Performance", 0) == 0 || row.rfind("Category", 0) == 0) continue;
            const std::size_t percent = row.rfind(' ');
            const std::size_t figure = percent == std::string::npos ? percent : row.rfind(' ', percent - 1);
            if (figure == std::string::npos) continue;
            (candidateRows ? shown.games : shown.answered) += std::atoi(row.c_str() + figure + 1);
        }
        return shown;
    }

    bool sawScene(const Robot& robot, const std::string& name) const {
        const auto& seen = robot.scenesSeen();
        return std::find(seen.begin(), seen.end(), name) != seen.end();
    }

    void expectNoNetworkTrouble() {
        for (const auto& box : messageBoxes()) {
            EXPECT_NE(box.title, "TRY AGAIN") << box.text;
            EXPECT_NE(box.title, "RESPONDING FAILED") << box.text;
        }
    }
};

// A player who knows most answers (and mostly keeps the turn), and one who only guesses (and
// mostly hands it over): the game ends either way, won or lost, and both sides agree on it.
struct Player {
    const char* name;
    double knowledge;
    unsigned seed;
};

class FullPrimaryTest : public GamesToTheEndTest, public ::testing::WithParamInterface<Player> {};

TEST_P(FullPrimaryTest, GameIsPlayedToTheEndAndBothSidesAgreeOnIt) {
    startClientUntilSignUp();
    registerThroughClient(std::string(GetParam().name) + "@caucora.example");
    createGameThroughClient(1);
    const std::string gameId = caucora::CMCurrentGameData::shared()->getGameId();
    ASSERT_FALSE(gameId.empty());

    Robot::Options options = robotOptions({1});
    options.firstGameCreated = true;
    options.knowledge = GetParam().knowledge;
    options.seed = GetParam().seed;
    Robot robot(options);
    play(robot);
    ASSERT_EQ(robot.games().size(), 1u);
    const Robot::GameRecord& game = robot.games().front();
    EXPECT_TRUE(game.over);
    EXPECT_GT(game.questions, 0);

    // The client showed the turns: the map, the questions, and the end of the game.
    EXPECT_TRUE(sawScene(robot, "MapScene"));
    EXPECT_TRUE(sawScene(robot, "CMGameScene"));
    EXPECT_EQ(sawScene(robot, "GameWonScene"), game.won) << transcriptText();
    expectNoNetworkTrouble();

    // The server stored a finished game, with the outcome the client showed.
    EXPECT_EQ(gameColumn("completed", 1), 1);
    EXPECT_EQ(serverSaysWon(1), game.won ? 1 : 0);

    // Its final record has decided states, and the state list adds up to the game's total.
    const rapidjson::Document result = finalResult(gameId);
    ASSERT_TRUE(result.IsObject() && result.HasMember("all_states_record") && result["all_states_record"].IsArray());
    int decided = 0, delegates = 0;
    for (const auto& state : result["all_states_record"].GetArray()) {
        if (caucora::json::readString(state, "state_status") == "1") ++decided;
        delegates += std::atoi(caucora::json::readString(state, "state_total_delegate").c_str());
    }
    EXPECT_GT(decided, 0);
    EXPECT_EQ(std::to_string(delegates), caucora::CMCurrentGameData::shared()->getTotalScoreToWin());

    // The statistics count every answer the robot gave and the one game with its outcome.
    const Statistics stats = statistics();
    EXPECT_EQ(stats.answered, game.questions);
    EXPECT_EQ(stats.right, game.rightAnswers);
    EXPECT_EQ(stats.games, 1);
    EXPECT_EQ(stats.won, game.won ? 1 : 0);
    EXPECT_EQ(stats.won + stats.lost, 1);
    // And the statistics tab showed the same figures.
    EXPECT_EQ(shownStatistics(robot).answered, game.questions);
    EXPECT_EQ(shownStatistics(robot).games, 1);
}

INSTANTIATE_TEST_SUITE_P(Players, FullPrimaryTest,
                         ::testing::Values(Player{"knowing", 0.8, 11}, Player{"guessing", 0.0, 5}),
                         [](const ::testing::TestParamInfo<Player>& info) { return std::string(info.param.name); });

TEST_F(GamesToTheEndTest, SuperTuesdayRunIsPlayedToTheEndAndJudgedByTheServer) {
    startClientUntilSignUp();
    registerThroughClient("tuesday.player@caucora.example");
    createGameThroughClient(2);
    const int maximumQuestions = caucora::CMCurrentGameData::shared()->getMaximumQuestionForGame();
    ASSERT_GT(maximumQuestions, 0);

    Robot::Options options = robotOptions({2});
    options.firstGameCreated = true;
    Robot robot(options);
    play(robot);
    ASSERT_EQ(robot.games().size(), 1u);
    const Robot::GameRecord& game = robot.games().front();
    EXPECT_TRUE(game.over);
    // The whole run was answered well inside the clock.
    EXPECT_EQ(game.questions, maximumQuestions);
    // The bot played its run when the game was made, so the robot finished second and the
    // game-won screen gave the verdict.
    EXPECT_TRUE(sawScene(robot, "GameWonScene")) << transcriptText();
    expectNoNetworkTrouble();

    EXPECT_EQ(gameColumn("completed", 2), 1);
    EXPECT_EQ(serverSaysWon(2), game.won ? 1 : 0);
    const std::optional<long long> rightStored =
        gameColumn("CASE WHEN player1 = " + userId() + " THEN total1 ELSE total2 END", 2);
    EXPECT_EQ(rightStored, game.rightAnswers);

    const Statistics stats = statistics();
    EXPECT_EQ(stats.answered, game.questions);
    EXPECT_EQ(stats.right, game.rightAnswers);
    EXPECT_EQ(stats.won + stats.lost, 1);
    EXPECT_EQ(shownStatistics(robot).answered, game.questions);
    EXPECT_EQ(shownStatistics(robot).games, 1);
}

// The robot's whole round through every screen, sign-up and game creation included.
// The stored settings and the question store commit thousands of times in a round; none of
// those commits may wait for the disk (only the flushes at the background and at the end do).
TEST_F(GamesToTheEndTest, AWholeRoundSyncsTheClientsFilesToDiskFewerThan200Times) {
    SyncCounter::countUnder(writableDir(), writableDir() + "server");
    engine::UserDefault::destroyInstance();  // reopened through the counting files
    startClientUntilSignUp();
    Robot robot(robotOptions({1, 2}));
    play(robot);
    ASSERT_EQ(robot.games().size(), 2u);
    ASSERT_TRUE(robot.games()[0].over && robot.games()[1].over);
    engine::UserDefault::destroyInstance();  // the flush at quit counts too
    EXPECT_LT(SyncCounter::syncs(), 200);
    std::printf("disk syncs of the client's files in a round: %lld\n", SyncCounter::syncs());
}

TEST_F(GamesToTheEndTest, RobotPlaysItsWholeRoundThroughTheScreens) {
    startClientUntilSignUp();
    Robot robot(robotOptions({1, 2}));
    play(robot);
    ASSERT_EQ(robot.games().size(), 2u);
    EXPECT_TRUE(robot.games()[0].over);
    EXPECT_TRUE(robot.games()[1].over);
    EXPECT_EQ(gameColumn("completed", 1), 1);
    EXPECT_EQ(gameColumn("completed", 2), 1);
    EXPECT_EQ(statistics().won + statistics().lost, 2);
    EXPECT_EQ(shownStatistics(robot).answered, robot.games()[0].questions + robot.games()[1].questions);
    EXPECT_EQ(shownStatistics(robot).games, 2);
}

// The same round through a proxy that drops, refuses, truncates and delays a few per cent of
// the exchanges once the player is in the lobby: the robot recovers as a person would, and
// the server's records of both games agree with what the client showed, every answer counted
// once.
TEST_F(GamesToTheEndTest, RobotsRoundSurvivesAFaultyNetworkAndTheServerAgreesWithIt) {
    startClientUntilSignUp();
    FaultyProxy& proxy = routeThroughFaultyProxy();
    Robot::Options options = robotOptions({1, 2});
    options.recoverAfterSeconds = 4;
    options.sendToBackgroundAndBack = [this] { sendAppToBackgroundAndBack(); };
    Robot robot(options);
    bool faulty = false;
    const bool ended = runUntil(
        [&] {
            robot.step();
            if (!faulty && dynamic_cast<caucora::MenuScene*>(engine::Director::getInstance()->getRunningScene())) {
                FaultyProxy::Faults faults;
                faults.drop = faults.serverError = faults.truncate = faults.delay = 0.03;
                faults.delayBy = std::chrono::milliseconds(2000);
                faults.seed = 17;
                proxy.setFaults(faults);
                faulty = true;
            }
            return robot.finished();
        },
        std::chrono::seconds(300));
    std::fputs(transcriptText().c_str(), stdout);
    const FaultyProxy::Tally tally = proxy.tally();
    std::printf("proxy: %d passed, %d dropped, %d refused, %d truncated, %d delayed\n", tally.passed, tally.dropped,
                tally.serverErrors, tally.truncated, tally.delayed);
    for (const std::string& spoiled : tally.spoiled) std::printf("proxy: %s\n", spoiled.c_str());
    ASSERT_TRUE(ended) << transcriptText();
    ASSERT_TRUE(robot.succeeded()) << robot.failure() << "\n" << transcriptText();
    EXPECT_GT(tally.dropped + tally.serverErrors + tally.truncated + tally.delayed, 0) << "the network was faulty";

    ASSERT_EQ(robot.games().size(), 2u);
    int won = 0, questions = 0, right = 0;
    for (const Robot::GameRecord& game : robot.games()) {
        questions += game.questions;
        right += game.rightAnswers;
        SCOPED_TRACE(game.mode);
        EXPECT_TRUE(game.over);
        EXPECT_EQ(gameColumn("completed", game.mode), 1);
        EXPECT_EQ(serverSaysWon(game.mode), game.won ? 1 : 0);
        won += game.won ? 1 : 0;
    }
    // Every answer the robot gave counted once: a report whose reply was lost went again with
    // its key, and the server answered the repeat without applying it.
    const Statistics stats = statistics();
    EXPECT_EQ(stats.answered, questions);
    EXPECT_EQ(stats.right, right);
    EXPECT_EQ(stats.won, won);
    EXPECT_EQ(stats.won + stats.lost, 2);
    EXPECT_EQ(shownStatistics(robot).answered, questions);
    EXPECT_EQ(shownStatistics(robot).games, 2);
}

}  // namespace
}  // namespace e2e
