// Game requests over HTTP: whole games against bots and between people, the games list,
// results, concede, rematch, statistics and matching.

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

// Plays games through HTTP requests and checks each reply from the side of the player who asked. A
// test registers players, creates a game, sends answers or whole runs with reportAnswer and
// reportRun, and reads the outcome back through open, the games list, the result or the
// statistics. Members such as the turn, the scores and the result are relative to the user_id
// sent, so one game reads differently for its two players. The order of requests matters, because
// a report is accepted or refused by the state the earlier ones left.
class Games : public ServerTest {
protected:
    Answer open(const std::string& user, const std::string& game) {
        return post("/game/playYourGame", {{"user_id", user}, {"game_id", game}, {"game_mode", "1"}, {"appid", "2"}});
    }
};

// The replies carry numbers as text, so they are converted here. The member must exist and hold a
// string; std::stoi throws when the text does not start with a number.
int number(const rapidjson::Value& v, const char* member) { return std::stoi(v[member].GetString()); }

TEST_F(Games, AFullPrimaryGameAgainstABotRunsToTheEnd) {
    const std::string me = registerEmail("solo@example.com");
    Answer game = createGame(me, "1");
    ASSERT_TRUE(game.ok()) << game.body;
    const std::string id = game.text("game_id");
    EXPECT_EQ(game.text("TotalScoreToWin"), "28");
    EXPECT_EQ(game.text("game_max_time"), "30");
    EXPECT_EQ(game.text("game_turn_status"), "1");
    ASSERT_EQ(game["all_states_record"].Size(), 5u);
    EXPECT_STREQ(game["all_states_record"][0]["state_name"].GetString(), "Iowa");

    int reports = 0;
    int myRight = 0;
    // The limit of 200 ends the loop if the game never finishes; the status assertion after it
    // then fails instead of the test hanging.
    while (game.text("game_status") == "0" && reports < 200) {
        ASSERT_EQ(game.text("game_turn_status"), "1") << "a bot left the turn with itself";
        // The pointer leads into game.json, so it has to be used before game is replaced at the
        // end of the round.
        const auto* state = contestedState(game.json);
        ASSERT_NE(state, nullptr);
        // Two right answers, then a wrong one: reports 0 and 1 are right, 2 is wrong, 3 is right
        // again. The category cycles separately from 1 to 5, so report 4 goes to category 5 and
        // report 5 to category 1.
        const bool right = reports % 3 != 2;
        const std::string category = std::to_string(reports % 5 + 1);
        const Answer reported = reportAnswer(me, id, right, (*state)["state_id"].GetString(), category);
        ASSERT_TRUE(reported.ok()) << reported.body;
        myRight += right ? 1 : 0;
        ++reports;
        game = open(me, id);
        // The reply to the report and the game opened afterwards must agree, which shows that the
        // reported standing was also stored.
        EXPECT_EQ(game.text("game_status"), reported.text("game_status"));
        EXPECT_EQ(game.text("UserTotalScoreForThisGame"), reported.text("UserTotalScoreForThisGame"));
    }
    ASSERT_EQ(game.text("game_status"), "1");
    const int mine = number(game.json, "UserTotalScoreForThisGame");
    const int theirs = number(game.json, "OpponentTotalScoreForThisGame");
    // The end comes at 14 delegates, half of the 28 that the first reply gave as TotalScoreToWin.
    EXPECT_TRUE(mine >= 14 || theirs >= 14) << mine << " " << theirs;
    int decidedSum = 0;
    for (const auto& s : game["all_states_record"].GetArray()) {
        decidedSum += number(s, "user_scor_state") + number(s, "oponent_score_state");
        EXPECT_LE(number(s, "user_scor_state") + number(s, "oponent_score_state"), number(s, "state_total_delegate"));
    }
    // The delegates of both sides, added state by state, must give the two totals: none may be
    // lost or counted twice. The loop above also keeps each state's sum within what that state has
    // to give.
    EXPECT_EQ(decidedSum, mine + theirs);

    const Answer result = post("/game/get_my_result", {{"game_id", id}, {"user_id", me}, {"appid", "2"}});
    ASSERT_TRUE(result.ok());
    EXPECT_EQ(result.text("game_result"), mine >= 14 ? "1" : "2");

    const Answer stats = post("/game/gameStatsByCandidateAndCategory", {{"user_id", me}, {"appid", "2"}});
    ASSERT_TRUE(stats.ok());
    ASSERT_EQ(stats["CategoryStats"].Size(), 5u);
    int answered = 0;
    int right = 0;
    for (const auto& c : stats["CategoryStats"].GetArray()) {
        answered += number(c, "totalGameofThisCat");
        right += number(c, "totalRightAnsOfCat");
        EXPECT_EQ(number(c, "totalWrongAnsOfCat"), number(c, "totalGameofThisCat") - number(c, "totalRightAnsOfCat"));
    }
    // Each report counts once under its category, and the bot's own answers must not appear, or
    // the sum would exceed the number of reports sent.
    EXPECT_EQ(answered, reports);
    EXPECT_EQ(right, myRight);
    ASSERT_EQ(stats["GameStats"].Size(), 1u);
    EXPECT_STREQ(stats["GameStats"][0]["CandidateName"].GetString(), "Margo Feldstrom");
    EXPECT_STREQ(stats["GameStats"][0]["totalGamewithThisCandidate"].GetString(), "1");
}

TEST_F(Games, ReportsAreCheckedAgainstTheTurnTheStateAndTheMode) {
    const std::string ann = registerFacebook("fb-1", "Ann");
    const std::string bob = registerFacebook("fb-2", "Bob");
    const Answer game = createGame(ann, "1", "fb-2");
    const std::string id = game.text("game_id");
    const std::string iowa = (*contestedState(game.json))["state_id"].GetString();

    // None of these four refusals may change the game. The accepted report further down shows
    // this: Ann still has the turn, and her score is just what that one answer earns.
    EXPECT_FALSE(reportAnswer(bob, id, true, iowa).ok());             // not Bob's turn
    EXPECT_FALSE(reportAnswer(ann, id, true, "999").ok());            // another state
    EXPECT_FALSE(reportAnswer(registerEmail("c@example.com"), id, true).ok());  // not a player
    EXPECT_FALSE(reportRun(ann, id, 5, 100).ok());                    // a Super Tuesday report
    // The server decides what an answer earns, whatever the client claims.
    Answer a = post("/game/turnChange_After_WrongAnswer",
                    body({{"user_id", ann}, {"game_id", id}, {"score", "999"}, {"state_id", iowa},
                          {"rightOrwrong", "1"}, {"category_id", "2"}, {"completeBit", "1"}, {"game_mode", "1"},
                          {"game_time", "0"}, {"result_bit", "0"}, {"all_state_completed", "1"}},
                         {{"correct_incorrect_stat", "[{}]"}}));
    ASSERT_TRUE(a.ok()) << a.body;
    // The claimed score of 999 is ignored and the right answer earns 2. The game also stays open
    // although the request says that it is complete.
    EXPECT_EQ(a.text("UserTotalScoreForThisGame"), "2");
    EXPECT_EQ(a.text("game_status"), "0");

    // A wrong answer passes the turn but takes nothing away: Bob now sees Ann's 2 delegates as his
    // opponent's, both in the total and in the contested state.
    a = reportAnswer(ann, id, false, iowa);
    EXPECT_EQ(a.text("game_turn_status"), "0");
    const Answer forBob = open(bob, id);
    EXPECT_EQ(forBob.text("game_turn_status"), "1");
    EXPECT_EQ(forBob.text("OpponentTotalScoreForThisGame"), "2");
    EXPECT_STREQ((*contestedState(forBob.json))["oponent_score_state"].GetString(), "2");
}

TEST_F(Games, SuperTuesdayAgainstABotIsDecidedWhenThePersonPlays) {
    const std::string me = registerEmail("st@example.com");
    const Answer game = createGame(me, "2");
    ASSERT_TRUE(game.ok()) << game.body;
    EXPECT_EQ(game.text("game_max_question"), "25");
    EXPECT_EQ(game.text("game_max_time"), "720");
    EXPECT_EQ(game.text("result_bit"), "1");  // the bot has played its run
    EXPECT_EQ(game.text("state_name"), "");
    const int botRight = number(game.json, "OpponentTotalScoreForThisGame");
    // The bot's time is in the state entries, not at the top of the reply. The array needs at
    // least one entry, since Size is unsigned and 0 - 1 would wrap round.
    const auto& last = game["all_states_record"][game["all_states_record"].Size() - 1];
    const int botTime = number(last, "oponent_time");
    EXPECT_GT(botTime, 0);
    EXPECT_LE(botTime, 720);

    // One more right answer than the bot wins by count: 12 for the bot gives 13 here. A bot with
    // 25 cannot be beaten that way, so the count stays at 25 and the time decides.
    const int myRight = botRight < 25 ? botRight + 1 : 25;
    const Answer after = reportRun(me, game.text("game_id"), myRight, 400);
    ASSERT_TRUE(after.ok()) << after.body;
    EXPECT_EQ(after.text("game_status"), "1");
    const Answer result = post("/game/get_my_result", {{"game_id", game.text("game_id")}, {"user_id", me}});
    const auto& first = result["all_states_record"][0];
    EXPECT_EQ(number(first, "user_scor_state"), myRight);
    EXPECT_EQ(number(first, "user_time"), 400);
    EXPECT_EQ(number(first, "oponent_score_state"), botRight);
    // With 13 against 12 the result is 1 whatever the times. With 25 against 25 it is 1 only if
    // the bot needed more than 400; at exactly 400 the person finished second and loses.
    EXPECT_EQ(result.text("game_result"), (myRight > botRight || (myRight == botRight && 400 < botTime)) ? "1" : "2");
    EXPECT_FALSE(reportRun(me, game.text("game_id"), 3, 100).ok());  // once only
}

TEST_F(Games, SuperTuesdayBetweenPeopleTellsTheSecondPlayerThatTheFirstHasPlayed) {
    const std::string ann = registerFacebook("fb-a", "Ann");
    const std::string bob = registerFacebook("fb-b", "Bob");
    const std::string id = createGame(ann, "2", "fb-b").text("game_id");
    EXPECT_EQ(open(bob, id).text("result_bit"), "0");
    ASSERT_TRUE(reportRun(ann, id, 18, 520).ok());
    const Answer forBob = open(bob, id);
    EXPECT_EQ(forBob.text("result_bit"), "1");
    EXPECT_EQ(forBob.text("OpponentTotalScoreForThisGame"), "18");
    // The bit speaks of the opponent's run, not the asker's own, so it stays 0 for Ann although
    // she has played.
    EXPECT_EQ(open(ann, id).text("result_bit"), "0");
    // Equal count and time: the one who finished second loses.
    ASSERT_TRUE(reportRun(bob, id, 18, 520).ok());
    EXPECT_EQ(post("/game/get_my_result", {{"game_id", id}, {"user_id", bob}}).text("game_result"), "2");
    EXPECT_EQ(post("/game/get_my_result", {{"game_id", id}, {"user_id", ann}}).text("game_result"), "1");
}

TEST_F(Games, TheListSortsGamesByTurnAndStatusFromEachSide) {
    const std::string ann = registerFacebook("fb-x", "Ann");
    const std::string bob = registerFacebook("fb-y", "Bob");
    const std::string game = createGame(ann, "1", "fb-y").text("game_id");
    const std::string stGame = createGame(ann, "2", "fb-y").text("game_id");
    // Ann's wrong answer and her finished run hand both games to Bob. That is why each row of his
    // list shows turn 1 and each row of hers shows 0.
    ASSERT_TRUE(reportAnswer(ann, game, false).ok());
    ASSERT_TRUE(reportRun(ann, stGame, 10, 300).ok());

    const Answer list = post("/game/getMyGames", {{"user_id", bob}, {"appid", "2"}});
    ASSERT_TRUE(list.ok());
    ASSERT_EQ(list["all_Games"].Size(), 2u);
    for (const auto& row : list["all_Games"].GetArray()) {
        for (const char* m : {"game_id", "game_status", "game_turn_status", "game_level", "opponent_username",
                              "opponent_total_delegates", "fbFlagBit", "fbID", "user_total_delegates", "state_name",
                              "opponent_candidate_id", "game_mode"}) {
            EXPECT_TRUE(row[m].IsString()) << m;
        }
        EXPECT_STREQ(row["game_turn_status"].GetString(), "1");
        EXPECT_STREQ(row["opponent_username"].GetString(), "Ann T.");
        EXPECT_STREQ(row["fbID"].GetString(), "fb-x");
        // A Super Tuesday game is not played in one single state, so its row has an empty state
        // name, while the primary game is still in Iowa.
        const bool st = std::string(row["game_id"].GetString()) == stGame;
        EXPECT_STREQ(row["state_name"].GetString(), st ? "" : "Iowa");
    }
    const Answer annList = post("/game/getMyGames", {{"user_id", ann}});
    for (const auto& row : annList["all_Games"].GetArray()) EXPECT_STREQ(row["game_turn_status"].GetString(), "0");

    ASSERT_TRUE(post("/game/deleteGame", {{"game_id", game}, {"user_id", ann}, {"game_mode", "1"}}).ok());
    // The first concession ended the game, so the same request is now refused.
    EXPECT_FALSE(post("/game/deleteGame", {{"game_id", game}, {"user_id", ann}, {"game_mode", "1"}}).ok());
    const Answer after = post("/game/getMyGames", {{"user_id", bob}});
    for (const auto& row : after["all_Games"].GetArray()) {
        if (std::string(row["game_id"].GetString()) == game) {
            EXPECT_STREQ(row["game_status"].GetString(), "1");
        }
    }
    EXPECT_EQ(post("/game/get_my_result", {{"game_id", game}, {"user_id", bob}}).text("game_result"), "1");
    const Answer stats = post("/game/gameStatsByCandidateAndCategory", {{"user_id", ann}});
    // Both of Ann's games count under her candidate, even the Super Tuesday one that Bob has not
    // played yet, but just the conceded one is a loss.
    EXPECT_STREQ(stats["GameStats"][0]["totalGamewithThisCandidate"].GetString(), "2");
    EXPECT_STREQ(stats["GameStats"][0]["totalLoss"].GetString(), "1");
}

TEST_F(Games, RematchStartsANewGameWithTheSamePlayersOnceTheOldOneIsOver) {
    const std::string me = registerEmail("again@example.com");
    const Answer first = createGame(me, "1");
    const std::string id = first.text("game_id");
    const Members rematch = {{"game_id", id}, {"user_id", me}, {"game_mode", "1"}, {"appid", "2"}};
    // The same request is sent twice: it is refused while the first game is open and accepted once
    // the concession has ended it.
    EXPECT_FALSE(post("/game/replayGame", rematch).ok());
    ASSERT_TRUE(post("/game/deleteGame", {{"game_id", id}, {"user_id", me}}).ok());
    const Answer second = post("/game/replayGame", rematch);
    ASSERT_TRUE(second.ok()) << second.body;
    EXPECT_NE(second.text("game_id"), id);
    EXPECT_EQ(second.text("opponent_username"), first.text("opponent_username"));
    EXPECT_EQ(second.text("user_candidate_id"), "1");
    EXPECT_EQ(second.text("game_turn_status"), "1");
}

TEST_F(Games, ABotsUserIdActsOnNoGame) {
    // Bots are nobody's account: a request that names one may not play, concede or rematch for
    // it, which would change the person's game.
    const std::string me = registerEmail("botname@example.com");
    const std::string id = createGame(me, "1").text("game_id");
    // The id is joined into the SQL text below, so it must consist of digits alone.
    ASSERT_EQ(id.find_first_not_of("0123456789"), std::string::npos) << id;
    const std::string bot = storedValue("SELECT player2 FROM games WHERE id = " + id);
    ASSERT_FALSE(bot.empty());

    const Members asBot = {{"game_id", id}, {"user_id", bot}, {"game_mode", "1"}, {"appid", "2"}};
    // Each path gets the bot's real id together with a game it does play in, so the refusal can
    // only come from whose id it is.
    for (const char* path : {"/game/deleteGame", "/game/replayGame", "/game/playYourGame", "/game/get_my_result",
                             "/game/getMyGames"}) {
        EXPECT_FALSE(post(path, asBot).ok()) << path;
    }
    // A concession made for the bot would have set the status to 1, and a rematch would have added
    // a second row to the list.
    const Answer game = open(me, id);
    ASSERT_TRUE(game.ok());
    EXPECT_EQ(game.text("game_status"), "0");
    EXPECT_EQ(post("/game/getMyGames", {{"user_id", me}})["all_Games"].Size(), 1u);
}

TEST_F(Games, ARandomOpponentIsAWaitingPlayerElseABot) {
    const std::string ann = registerEmail("ann@example.com");
    const std::string bob = registerEmail("bob@example.com");
    const Answer annGame = createGame(ann, "1");
    EXPECT_NE(annGame.text("opponent_username"), "Player " + bob);  // nobody waited: a bot
    // Ann got a bot, yet her request left her waiting, so Bob's request is paired with her. He
    // asked last and still has the first turn in the new game.
    const Answer bobGame = createGame(bob, "1");
    ASSERT_TRUE(bobGame.ok());
    EXPECT_EQ(bobGame.text("opponent_username"), "Player " + ann);
    EXPECT_EQ(bobGame.text("game_turn_status"), "1");
    // Ann was matched once; the next request waits for someone else.
    const Answer bobAgain = createGame(bob, "1");
    EXPECT_NE(bobAgain.text("opponent_username"), "Player " + ann);
}

TEST_F(Games, SmallRequestsAnswerWithTheEnvelope) {
    const std::string me = registerEmail("env@example.com");
    // One set of members serves every path below, so each must accept members that it may not
    // need.
    const Members user = {{"user_id", me}, {"appid", "2"}, {"build_number", "1"}, {"version_number", "1.0"}};
    for (const char* path : {"/game/getMyGames", "/game/gameStatsByCandidateAndCategory", "/game/badgeCountToZero",
                             "/user/getLatestVersion", "/game/checkAppDetail", "/user/getParties_Candidates",
                             "/game/getQuestions"}) {
        const Answer a = post(path, user);
        EXPECT_TRUE(a.ok()) << path << " " << a.body;
        EXPECT_TRUE(a["successText"].IsString()) << path;
    }
}

// The list holds at most 100 games: the open ones first, then the finished ones, each newest
// first; a player's oldest open game is listed even behind 100 newer finished ones.
TEST_F(Games, TheListShowsOpenGamesFirstThenTheNewestOfTheRest) {
    // With no match window each opponent is a bot, so no game depends on a second person. The
    // setting has to be in place before the server starts.
    config.matchWindowSeconds = 0;
    startServer();
    const std::string me = registerEmail("many@example.com");
    const std::string open = createGame(me, "1").text("game_id");
    // One open game and 101 finished ones make 102, two more than the list holds. Each game is
    // conceded before the next is created, so finished runs from oldest to newest.
    std::vector<std::string> finished;
    for (int i = 0; i < 101; ++i) {
        finished.push_back(createGame(me, "1").text("game_id"));
        ASSERT_TRUE(post("/game/deleteGame", {{"user_id", me}, {"game_id", finished.back()}, {"game_mode", "1"}}).ok());
    }
    const Answer list = post("/game/getMyGames", {{"user_id", me}});
    ASSERT_TRUE(list.ok()) << list.body.substr(0, 200);
    const auto& rows = list["all_Games"];
    ASSERT_EQ(rows.Size(), 100u);
    EXPECT_STREQ(rows[0]["game_id"].GetString(), open.c_str());
    // Then the finished ones, newest first; the oldest two no longer fit.
    for (rapidjson::SizeType i = 1; i < rows.Size(); ++i) {
        // Row 0 is the open game, so row 1 is finished[100], the newest, and row 99 is
        // finished[2]. The entries 0 and 1 are the two left out.
        EXPECT_STREQ(rows[i]["game_id"].GetString(), finished[finished.size() - i].c_str()) << "row " << i;
    }
}

}  // namespace
}  // namespace server_tests
