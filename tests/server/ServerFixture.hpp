#pragma once
// A server of its own for each test (short calendar, seeded bots, cheap password hashing) and
// small helpers to post protocol bodies and read the replies. The server keeps its state in
// SQLite in the test's data folder, or, in the PostgreSQL run (see TestBackend.hpp), in an
// empty database of the test cluster made for the test and dropped after it.

#include <gtest/gtest.h>
#include <httplib.h>
#include <rapidjson/document.h>

#include <filesystem>
#include <initializer_list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "Server.hpp"

namespace server_tests {

// A parsed reply with its HTTP status.
struct Answer {
    int status = 0;
    std::string body;
    rapidjson::Document json;

    bool ok() const;                       // "successCode" is the integer 1
    std::string text(const char* name) const;  // a string member, "" when absent
    const rapidjson::Value& operator[](const char* name) const;
};

using Members = std::vector<std::pair<std::string, std::string>>;

// Writes a JSON object of string members (escaped), optionally with raw JSON members after.
std::string body(const Members& members, const Members& rawMembers = {});

class ServerTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts (or restarts) the server; tests may change `config` first.
    void startServer();

    // Posts as the client does: with the session of the player the body names (the last one
    // a reply handed out for that player), if there is one. A reply's "session_token" is kept.
    Answer post(const std::string& path, const std::string& text);
    Answer post(const std::string& path, const Members& members) { return post(path, body(members)); }
    // Posts with exactly these headers and keeps no session from the reply.
    Answer postWith(const std::string& path, const std::string& text, const httplib::Headers& headers);
    httplib::Result get(const std::string& path);

    // Registers an e-mail account (empty password, as the client does) and returns its id.
    std::string registerEmail(const std::string& email, const std::string& candidate = "1");
    // Registers a Facebook account and returns its id.
    std::string registerFacebook(const std::string& facebookId, const std::string& firstName);
    // Creates a game; `friendFacebookId` empty for a random opponent.
    Answer createGame(const std::string& userId, const std::string& mode, const std::string& friendFacebookId = "");
    // A Full Primary turn-end report as the client sends it.
    Answer reportAnswer(const std::string& userId, const std::string& gameId, bool right,
                        const std::string& stateId = "", const std::string& category = "1");
    // A Super Tuesday report of `right` answers, all in category 1, after `seconds`.
    Answer reportRun(const std::string& userId, const std::string& gameId, int right, int seconds);

    std::vector<std::string> logLines();

    // What the server stored, read behind its back for the tests that check it: the first
    // column of each row of `sql` run on the store of this run (the SQLite file or the test's
    // PostgreSQL database), as text ("" for NULL). Plain SQL that both speak.
    std::vector<std::string> storedColumn(const std::string& sql);
    std::string storedValue(const std::string& sql);  // the first row's, "" when there is none
    // Changes the store behind the server's back (ages a record, sets a value near a limit).
    void changeStore(const std::string& sql);

    // The session token the fixture holds for a user id, "" for none.
    std::string sessionOf(const std::string& userId) const;
    static httplib::Headers bearer(const std::string& token) { return {{"Authorization", "Bearer " + token}}; }
    std::map<std::string, std::string> sessions;  // user id -> token, as the replies handed them out

    std::filesystem::path dataFolder;
    std::string postgresDatabase;  // the test's database in the PostgreSQL run, else empty
    caucora::server::ServerConfig config;
    std::unique_ptr<caucora::server::Server> server;

private:
    std::mutex logMutex_;
    std::vector<std::string> log_;
};

// The contested state of a game object, or nullptr.
const rapidjson::Value* contestedState(const rapidjson::Value& game);

}  // namespace server_tests
