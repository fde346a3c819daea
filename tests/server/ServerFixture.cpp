/*
 * Runs a real server inside the test process and talks to it over HTTP on the loopback address.
 * SetUp fills the configuration, then startServer builds the server from it. The request helpers
 * build bodies and go through post, which adds the named player's token, sends through postWith
 * and remembers a new token from the reply. storedColumn and changeStore bypass the server and
 * choose PostgreSQL or SQLite by whether config.databaseUrl is empty. The log is shared with the
 * server's threads and guarded by a mutex.
 */
#include "ServerFixture.hpp"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>
#include <sqlite3.h>

#include <pqxx/pqxx>

#include <random>

#include "TestBackend.hpp"

namespace server_tests {

// The checks run in this order because RapidJSON asserts on a missing member or a wrong type. A
// string "1" does not count as success.
bool Answer::ok() const {
    return json.IsObject() && json.HasMember("successCode") && json["successCode"].IsInt() &&
           json["successCode"].GetInt() == 1;
}

// A member of another type, such as a number, also gives "", so the caller cannot tell it from a
// missing one.
std::string Answer::text(const char* name) const {
    if (!json.IsObject() || !json.HasMember(name) || !json[name].IsString()) return {};
    return json[name].GetString();
}

// A missing member yields a shared null value, so callers can test its type without checking
// first. Otherwise the reference points into `json` and lives only as long as this Answer.
const rapidjson::Value& Answer::operator[](const char* name) const {
    static const rapidjson::Value null;
    if (!json.IsObject() || !json.HasMember(name)) return null;
    return json[name];
}

std::string body(const Members& members, const Members& rawMembers) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    writer.StartObject();
    for (const auto& [name, value] : members) {
        writer.Key(name.c_str());
        writer.String(value.c_str(), static_cast<rapidjson::SizeType>(value.size()));
    }
    for (const auto& [name, value] : rawMembers) {
        writer.Key(name.c_str());
        // The text goes in unescaped and unchecked, so it must be valid JSON itself; a raw string
        // has to bring its own quotes.
        writer.RawValue(value.c_str(), value.size(), rapidjson::kObjectType);
    }
    writer.EndObject();
    return buffer.GetString();
}

void ServerTest::SetUp() {
    std::random_device device;
    // Two random numbers keep test processes running side by side out of each other's folders.
    dataFolder = std::filesystem::temp_directory_path() /
                 ("caucora-server-test-" + std::to_string(device()) + "-" + std::to_string(device()));
    config.dataFolder = dataFolder;
    // Port 0 lets the system pick a free port; requests ask the server for the real one.
    config.port = 0;
    config.shortCalendar = true;
    config.botSeed = 1;
    config.hashCost = caucora::server::HashCost::Minimum;
    config.threads = 16;
    config.verbose = true;
    // The sink uses members of this fixture from server threads. They are declared after `server`
    // and so destroyed before it, which is why TearDown must end the server first.
    config.logSink = [this](const std::string& line) {
        std::lock_guard<std::mutex> lock(logMutex_);
        log_.push_back(line);
    };
    // Without a cluster databaseUrl stays empty, which means SQLite. With one, the URL has to be
    // set before startServer copies or reads the configuration.
    if (server_test_support::PostgresTestCluster* cluster = postgresTestCluster()) {
        if (!cluster->unavailable().empty()) GTEST_SKIP() << cluster->unavailable();
        postgresDatabase = cluster->createDatabase();
        config.databaseUrl = cluster->url(postgresDatabase);
    }
    startServer();
}

void ServerTest::TearDown() {
    // The server goes first so that it no longer uses the database or the files removed next.
    // After a skipped SetUp there is no server and no database name, and both steps do nothing.
    server.reset();
    if (!postgresDatabase.empty()) postgresTestCluster()->dropDatabase(postgresDatabase);
    // With an error code remove_all reports failure instead of throwing, so a leftover folder does
    // not fail the test.
    std::error_code ignored;
    std::filesystem::remove_all(dataFolder, ignored);
}

void ServerTest::startServer() {
    // On a restart the old server must be gone before the new one opens the same store. The data
    // folder and the kept sessions carry over, but the port may differ.
    server.reset();
    server = std::make_unique<caucora::server::Server>(config);
    server->start();
}

namespace {
// The player a request body names, "" for none.
std::string namedUser(const std::string& text) {
    // Read from the text, not parsed: some bodies the client sends are not quite JSON.
    for (const char* member : {"\"user_id\":", "\"userid\":"}) {
        auto at = text.find(member);
        if (at == std::string::npos) continue;
        // The search starts after the member name, past its own quotes: for "user_id": "42" it
        // finds the quotes around 42 and returns 42.
        at = text.find('"', at + std::string(member).size());
        const auto end = at == std::string::npos ? at : text.find('"', at + 1);
        if (end != std::string::npos) return text.substr(at + 1, end - at - 1);
    }
    return {};
}
}  // namespace

std::string ServerTest::sessionOf(const std::string& userId) const {
    auto it = sessions.find(userId);
    return it == sessions.end() ? std::string() : it->second;
}

Answer ServerTest::post(const std::string& path, const std::string& text) {
    const std::string user = namedUser(text);
    const std::string token = sessionOf(user);
    Answer answer = postWith(path, text, token.empty() ? httplib::Headers{} : bearer(token));
    const std::string handedOut = answer.text("session_token");
    if (!handedOut.empty()) {
        const std::string replyUser = answer.text("user_id");
        // A sign-up names no player in its request, so the reply's id is preferred and the
        // request's is the fallback. A newer token replaces the older one; a reply without a token
        // leaves the old one in place, even after a logout.
        sessions[replyUser.empty() ? user : replyUser] = handedOut;
    }
    return answer;
}

Answer ServerTest::postWith(const std::string& path, const std::string& text, const httplib::Headers& headers) {
    // A new client for each call picks up the current port after a restart.
    httplib::Client client("127.0.0.1", server->port());
    auto result = client.Post(path.c_str(), headers, text, "application/json; charset=utf-8");
    Answer answer;
    if (!result) {
        ADD_FAILURE() << "no answer to " << path;
        // The caller gets status 0 and null JSON, so ok() is false and text() is "".
        return answer;
    }
    answer.status = result->status;
    answer.body = result->body;
    answer.json.Parse(answer.body.c_str());
    // This is an EXPECT because ASSERT macros cannot be used in a function that returns a value.
    EXPECT_FALSE(answer.json.HasParseError()) << path << " answered " << answer.body;
    return answer;
}

httplib::Result ServerTest::get(const std::string& path) {
    httplib::Client client("127.0.0.1", server->port());
    return client.Get(path.c_str());
}

// The test goes on after a failed sign-up, with "" as the id. On success post has already kept the
// new player's session.
std::string ServerTest::registerEmail(const std::string& email, const std::string& candidate) {
    const Answer a = post("/user/register", {{"first_name", ""}, {"last_name", ""}, {"email", email},
                                             {"password", ""}, {"facebook_id", ""}, {"appid", "2"},
                                             {"candidate_id", candidate}, {"device_token", "device-" + email},
                                             {"device_type", "1"}, {"city", ""}, {"state", ""}, {"country", ""},
                                             {"access_token", ""}, {"gender", ""}, {"age", ""}, {"affilation", ""},
                                             {"username", ""}, {"loginwith", "0"}, {"build_number", "1"},
                                             {"version_number", "1.0"}});
    EXPECT_TRUE(a.ok()) << a.body;
    return a.text("user_id");
}

std::string ServerTest::registerFacebook(const std::string& facebookId, const std::string& firstName) {
    // The access token is derived from the id, so a test can present the same one again.
    const Answer a = post("/user/register", {{"first_name", firstName}, {"last_name", "Tester"},
                                             {"email", ""}, {"password", ""}, {"facebook_id", facebookId},
                                             {"appid", "2"}, {"candidate_id", "2"}, {"device_token", ""},
                                             {"device_type", "0"}, {"city", ""}, {"state", ""}, {"country", ""},
                                             {"access_token", "fb-token-" + facebookId}, {"gender", ""},
                                             {"age", ""}, {"affilation", ""}, {"username", ""}, {"loginwith", "1"}});
    EXPECT_TRUE(a.ok()) << a.body;
    return a.text("user_id");
}

Answer ServerTest::createGame(const std::string& userId, const std::string& mode, const std::string& friendFacebookId) {
    return post("/game/createGame", {{"user_id", userId}, {"candidate_id", "1"}, {"facebook_id", friendFacebookId},
                                     {"game_mode", mode}, {"appid", "2"}, {"build_number", "1"},
                                     {"version_number", "1.0"}});
}

Answer ServerTest::reportAnswer(const std::string& userId, const std::string& gameId, bool right,
                                const std::string& stateId, const std::string& category) {
    // The statistics are nested JSON, not a string, so they go in as a raw member.
    return post("/game/turnChange_After_WrongAnswer",
                body({{"user_id", userId}, {"appid", "2"}, {"game_id", gameId}, {"score", right ? "2" : "0"},
                      {"state_id", stateId}, {"rightOrwrong", right ? "1" : "0"}, {"category_id", category},
                      {"completeBit", "0"}, {"game_mode", "1"}, {"game_time", "0"}, {"result_bit", "0"}},
                     {{"correct_incorrect_stat", "[{}]"}}));
}

Answer ServerTest::reportRun(const std::string& userId, const std::string& gameId, int right, int seconds) {
    // The counts are made to add up to 25 questions: 18 right gives 7 wrong.
    const std::string stat = "[{\"1\":{\"totalquestion\":\"25\",\"totalcorrect\":\"" + std::to_string(right) +
                             "\",\"totalincorrect\":\"" + std::to_string(25 - right) + "\"}}]";
    return post("/game/turnChange_After_WrongAnswer",
                body({{"user_id", userId}, {"appid", "2"}, {"game_id", gameId}, {"score", std::to_string(right)},
                      {"state_id", ""}, {"rightOrwrong", "1"}, {"category_id", ""}, {"completeBit", "1"},
                      {"game_mode", "2"}, {"game_time", std::to_string(seconds)}, {"result_bit", "0"}},
                     {{"correct_incorrect_stat", stat}, {"all_state_completed", "\"1\""}}));
}

std::vector<std::string> ServerTest::logLines() {
    // The lock covers the copy, as server threads may append while the test reads its own.
    std::lock_guard<std::mutex> lock(logMutex_);
    return log_;
}

std::vector<std::string> ServerTest::storedColumn(const std::string& sql) {
    std::vector<std::string> column;
    if (!config.databaseUrl.empty()) {
        pqxx::connection connection(config.databaseUrl);
        // A nontransaction runs each statement on its own, with no commit needed.
        pqxx::nontransaction read(connection);
        for (const auto& row : read.exec(sql)) column.emplace_back(row[0].is_null() ? "" : row[0].c_str());
        return column;
    }
    sqlite3* db = nullptr;
    // Read-only mode also keeps SQLite from creating an empty file when there is none.
    if (sqlite3_open_v2(server->databaseFile().c_str(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << "cannot open " << server->databaseFile();
        // SQLite may hand back a handle even when opening fails, so it has to be closed here too.
        sqlite3_close(db);
        return column;
    }
    // The running server may hold a lock, so wait up to 5 seconds instead of failing at once.
    sqlite3_busy_timeout(db, 5000);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
        ADD_FAILURE() << sql << ": " << sqlite3_errmsg(db);
    }
    // After a failed prepare the statement is null, which skips the loop and makes the finalize
    // below harmless.
    while (statement && sqlite3_step(statement) == SQLITE_ROW) {
        const unsigned char* text = sqlite3_column_text(statement, 0);
        column.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return column;
}

std::string ServerTest::storedValue(const std::string& sql) {
    const std::vector<std::string> column = storedColumn(sql);
    return column.empty() ? std::string() : column.front();
}

void ServerTest::changeStore(const std::string& sql) {
    if (!config.databaseUrl.empty()) {
        pqxx::connection connection(config.databaseUrl);
        pqxx::nontransaction write(connection);
        write.exec(sql);
        return;
    }
    sqlite3* db = nullptr;
    // A failed ASSERT leaves only this function; the calling test continues.
    ASSERT_EQ(sqlite3_open(server->databaseFile().c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << sql << ": " << (error ? error : "");
    // sqlite3_exec allocates the message, so it is freed here; null is allowed.
    sqlite3_free(error);
    sqlite3_close(db);
}

// The result points into the caller's document, so the Answer must outlive it. The first state
// with the status string "2" is returned.
const rapidjson::Value* contestedState(const rapidjson::Value& game) {
    if (!game.IsObject() || !game.HasMember("all_states_record")) return nullptr;
    for (const auto& s : game["all_states_record"].GetArray()) {
        if (std::string(s["state_status"].GetString()) == "2") return &s;
    }
    return nullptr;
}

}  // namespace server_tests
