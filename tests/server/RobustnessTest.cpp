// Bad input: malformed, oversized and wrongly typed bodies, SQL-looking text, unknown paths.
// Every one gets the envelope with "successCode" 0, and the server keeps serving.

#include <sqlite3.h>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class Robustness : public ServerTest {};

TEST_F(Robustness, MalformedBodiesGetAnErrorEnvelope) {
    struct Case {
        const char* path;
        std::string body;
        int status;
    };
    const Case cases[] = {
        {"/user/login", "", 400},
        {"/user/login", "not json", 400},
        {"/user/login", "[1, 2]", 400},
        {"/user/login", "\"text\"", 400},
        {"/user/login", "{\"email\": 5}", 400},
        {"/user/login", "{\"email\": {\"nested\": true}}", 400},
        {"/user/login", "{\"email\": \"a@b.co\"", 400},
        {"/user/login", "{\"email\": \"\xff\xfe\"}", 400},
        {"/game/getMyGames", "{\"user_id\": \"abc\"}", 400},
        {"/game/getMyGames", "{\"user_id\": \"-1\"}", 400},
        {"/game/getMyGames", "{\"user_id\": \"99999999999999999999999\"}", 400},
        {"/game/createGame", "{\"user_id\": \"7\", \"candidate_id\": \"1\", \"game_mode\": \"3\"}", 400},
        {"/game/turnChange_After_WrongAnswer", "{\"user_id\": \"7\", \"game_id\": \"1\", \"rightOrwrong\": \"yes\"}", 400},
        {"/game/turnChange_After_WrongAnswer",
         "{\"user_id\": \"7\", \"game_id\": \"1\", \"game_mode\": \"2\", \"correct_incorrect_stat\": [{\"9\": {}}]}", 400},
        {"/game/turnChange_After_WrongAnswer",
         "{\"user_id\": \"7\", \"game_id\": \"1\", \"game_mode\": \"2\", \"correct_incorrect_stat\": \"[]\"}", 400},
        {"/game/nothing_here", "{}", 404},
        {"/game/getMyGames", std::string(200 * 1024, ' '), 413},
    };
    // The cases that name user 7 name a signed-in player, so that only the body is wrong.
    const std::string signedIn = registerEmail("malformed@example.com");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body.substr(0, 80));
        std::string text = c.body;
        if (const auto at = text.find("\"7\""); at != std::string::npos) text.replace(at, 3, "\"" + signedIn + "\"");
        const Answer a = post(c.path, text);
        EXPECT_EQ(a.status, c.status);
        EXPECT_TRUE(a["successCode"].IsInt());
        EXPECT_EQ(a["successCode"].GetInt(), 0);
        EXPECT_TRUE(a["successText"].IsString());
    }
    EXPECT_TRUE(post("/user/getLatestVersion", "{}").ok());
}

TEST_F(Robustness, ACandidateIdPastTheIntRangeNamesNoCandidate) {
    // 4294967297 is 2^32 + 1: cut down to an int it would read as candidate 1.
    const std::string me = registerEmail("wide@example.com");
    const Answer registered =
        post("/user/register", {{"email", "wide2@example.com"}, {"candidate_id", "4294967297"}, {"loginwith", "0"}});
    EXPECT_FALSE(registered.ok()) << registered.body;
    const Answer updated = post("/user/updateProfile", {{"email", "wide@example.com"}, {"password", "pw"},
                                                        {"username", "w"}, {"user_id", me}, {"candidate_id", "4294967297"}});
    EXPECT_FALSE(updated.ok()) << updated.body;
    const Answer created = post("/game/createGame", {{"user_id", me}, {"candidate_id", "4294967297"}, {"game_mode", "1"}});
    EXPECT_FALSE(created.ok()) << created.body;
}

TEST_F(Robustness, AnotherEditionOfTheAppIsRefused) {
    EXPECT_FALSE(post("/user/getLatestVersion", {{"appid", "1"}}).ok());
    EXPECT_FALSE(post("/user/getParties_Candidates", {{"party_id", "1"}}).ok());
}

TEST_F(Robustness, SqlLookingTextIsStoredAsTextAndChangesNothingElse) {
    const std::string id = registerEmail("bobby@example.com");
    const std::string name = "Robert'); DROP TABLE users; --";
    const Answer a = post("/user/updateProfile",
                          {{"email", "bobby@example.com"}, {"password", "pw' OR '1'='1"}, {"username", name},
                           {"city", "\" OR 1=1 --"}, {"user_id", id}, {"candidate_id", "1"}});
    ASSERT_TRUE(a.ok()) << a.body;
    EXPECT_EQ(a.text("username"), name);
    EXPECT_EQ(a.text("city"), "\" OR 1=1 --");
    EXPECT_FALSE(post("/user/login", {{"email", "bobby@example.com' --"}, {"password", "x"}}).ok());
    EXPECT_FALSE(post("/user/login", {{"email", "bobby@example.com"}, {"password", "' OR '1'='1"}}).ok());
    EXPECT_TRUE(post("/user/login", {{"email", "bobby@example.com"}, {"password", "pw' OR '1'='1"}}).ok());
    EXPECT_EQ(post("/game/getMyGames", {{"user_id", id + " OR 1=1"}}).status, 400);
    const Answer friends = post("/user/facebookFriendsOfUser", {{"user_id", id}, {"facebook_id", "x' OR 'a'='a"}});
    ASSERT_TRUE(friends.ok());
    EXPECT_EQ(friends["FBFriends"].Size(), 0u);

    sqlite3* db = nullptr;
    sqlite3_open_v2(server->databaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr);
    sqlite3_stmt* st = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM users WHERE bot_accuracy IS NULL", -1, &st, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_step(st), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(st, 0), 1);
    sqlite3_finalize(st);
    sqlite3_close(db);
}

TEST_F(Robustness, TheInterruptedVisitReportOfTheClientIsRead) {
    // The client writes the statistics of an interrupted Full Primary question as {[]}.
    const std::string me = registerEmail("gone@example.com");
    const Answer game = createGame(me, "1");
    const std::string text = "{\"user_id\":\"" + me + "\",\"appid\":\"2\",\"game_id\":\"" + game.text("game_id") +
                             "\",\"score\":\"0\",\"state_id\":\"\",\"rightOrwrong\":\"0\",\"category_id\":\"3\","
                             "\"completeBit\":\"0\",\"game_mode\":\"1\",\"game_time\":\"0\",\"result_bit\":\"0\","
                             "\"correct_incorrect_stat\":{[]},\"all_state_completed\":\"0\",\"build_number\":\"1\","
                             "\"version_number\":\"1.0\"}";
    const Answer a = post("/game/turnChange_After_WrongAnswer", text);
    EXPECT_TRUE(a.ok()) << a.body;
}

TEST_F(Robustness, DataSurvivesARestart) {
    const std::string id = registerEmail("keep@example.com");
    const std::string game = createGame(id, "1").text("game_id");
    startServer();
    EXPECT_EQ(post("/user/checkEmailExist", {{"email", "keep@example.com"}})["registerBit"].GetInt(), 0);
    EXPECT_TRUE(post("/game/playYourGame", {{"user_id", id}, {"game_id", game}}).ok());
}

}  // namespace
}  // namespace server_tests
