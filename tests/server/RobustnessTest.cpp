// Bad input: malformed, oversized and wrongly typed bodies, SQL-looking text, unknown paths,
// bodies too deep or too large (chunked too), oversized headers, clients that send slowly or
// not at all. Every request gets the envelope with "successCode" 0, and the server keeps
// serving.

#include <atomic>
#include <fstream>
#include <thread>

#include "RawConnection.hpp"
#include "ServerFixture.hpp"

namespace server_tests {
namespace {

using namespace std::chrono_literals;

// Helpers for requests written byte by byte. A chunked request is chunkedPost() followed by
// chunked(), or by single chunk() pieces when the test wants to stop partway; the replies go
// through expectEnvelope().
class Robustness : public ServerTest {
protected:
    // Ends with the blank line that closes the headers, so chunks can follow directly.
    static std::string chunkedPost(const std::string& path) {
        return "POST " + path + " HTTP/1.1\r\nHost: test\r\nContent-Type: application/json\r\n"
               "Transfer-Encoding: chunked\r\n\r\n";
    }
    // The size line is hexadecimal: 4096 bytes of data give "1000", the data, then a line break.
    // Empty data would give the chunk that ends a body.
    static std::string chunk(std::string_view data) {
        char size[32];
        std::snprintf(size, sizeof size, "%zx\r\n", data.size());
        return size + std::string(data) + "\r\n";
    }
    // Cuts the body into pieces and adds the closing zero chunk; the last piece may be shorter,
    // since substr() stops at the end of the body. With the default size, 10000 bytes become
    // chunks of 4096, 4096 and 1808.
    static std::string chunked(std::string_view body, size_t piece = 4096) {
        std::string out;
        for (size_t at = 0; at < body.size(); at += piece) out += chunk(body.substr(at, piece));
        return out + "0\r\n\r\n";
    }
    // A failed ASSERT leaves only this helper, not the calling test, so a caller that uses the
    // reply afterwards has to check it again.
    static void expectEnvelope(const std::optional<RawReply>& reply, int status) {
        ASSERT_TRUE(reply.has_value());
        EXPECT_EQ(reply->status, status);
        rapidjson::Document d;
        d.Parse(reply->body.c_str());
        ASSERT_TRUE(d.IsObject()) << reply->body;
        EXPECT_TRUE(d["successCode"].IsInt() && d["successCode"].GetInt() == 0) << reply->body;
        EXPECT_TRUE(d["successText"].IsString());
    }
    // Sent after each kind of bad input, because a correct error reply alone does not show that
    // the server survived it.
    void expectStillServing() { EXPECT_TRUE(post("/user/getLatestVersion", "{}").ok()); }
};

// The largest resident size of this process (the server runs in it) since the last reset.
long peakResidentKiB() {
    // VmHWM is the peak resident size that Linux keeps for the process, given in kB. The result is
    // -1 when the line cannot be found, which callers must treat as "not measured".
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        // The label is six characters long; stol() skips the blanks after it and stops at the
        // unit.
        if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
    }
    return -1;
}

// Writing 5 to clear_refs makes Linux reset the peak to the current resident size. The result is
// false when the file cannot be opened, and the caller then skips its memory check.
bool resetPeakResident() { return static_cast<bool>(std::ofstream("/proc/self/clear_refs") << "5"); }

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
    // The body length is cut to 80 characters in the trace only, to keep the 200 KiB case out of
    // the failure message.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.body.substr(0, 80));
        std::string text = c.body;
        // The quotes are part of the search, so a 7 inside another value is left alone. Bodies
        // without "7" go out unchanged.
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
    // The wide id is tried on registration, profile update and game creation in turn, as a check
    // in one of them would not prove the others.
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
    // Other tests send appid 2 or none at all and are served, so the refusal comes from the value
    // 1.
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
    // The text has to come back character for character, quotes and semicolon included; escaping
    // that leaked into the stored value would show here.
    EXPECT_EQ(a.text("username"), name);
    EXPECT_EQ(a.text("city"), "\" OR 1=1 --");
    EXPECT_FALSE(post("/user/login", {{"email", "bobby@example.com' --"}, {"password", "x"}}).ok());
    // The refusal means something only together with the next login: that one uses the same quoted
    // text as was stored and succeeds, so the account works and the password is compared as plain
    // text.
    EXPECT_FALSE(post("/user/login", {{"email", "bobby@example.com"}, {"password", "' OR '1'='1"}}).ok());
    EXPECT_TRUE(post("/user/login", {{"email", "bobby@example.com"}, {"password", "pw' OR '1'='1"}}).ok());
    // An id must be a number to its last character. Reading just the leading digits would accept
    // this one as the player's own id.
    EXPECT_EQ(post("/game/getMyGames", {{"user_id", id + " OR 1=1"}}).status, 400);
    const Answer friends = post("/user/facebookFriendsOfUser", {{"user_id", id}, {"facebook_id", "x' OR 'a'='a"}});
    ASSERT_TRUE(friends.ok());
    // A condition that became part of the query would be true for all rows and return other users;
    // as plain text it matches nobody.
    EXPECT_EQ(friends["FBFriends"].Size(), 0u);

    // The count can be read only if the table still exists, and 1 is the single player registered
    // here; rows with a bot_accuracy are left out.
    EXPECT_EQ(storedValue("SELECT COUNT(*) FROM users WHERE bot_accuracy IS NULL"), "1");
}

TEST_F(Robustness, TheInterruptedVisitReportOfTheClientIsRead) {
    // The client writes the statistics of an interrupted Full Primary question as {[]}.
    const std::string me = registerEmail("gone@example.com");
    const Answer game = createGame(me, "1");
    // Written by hand because {[]} is not valid JSON: an object member needs a name. The server
    // has to accept this one form although other malformed bodies get a 400.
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
    // Starting again replaces the running server, so what the next two requests find must come
    // from storage and not from memory.
    startServer();
    // A registerBit of 0 marks the address as already taken, so the account is still known.
    EXPECT_EQ(post("/user/checkEmailExist", {{"email", "keep@example.com"}})["registerBit"].GetInt(), 0);
    EXPECT_TRUE(post("/game/playYourGame", {{"user_id", id}, {"game_id", game}}).ok());
}

TEST_F(Robustness, DeeplyNestedBodiesGetAnErrorEnvelope) {
    // nested(3) gives [[[]]], so a body is twice as many bytes as it has levels.
    auto nested = [](size_t levels) { return std::string(levels, '[') + std::string(levels, ']'); };
    struct Case {
        size_t levels;
        size_t maxBodyBytes;
        int status;
        const char* text;
    };
    // 200,000 levels are past the default body limit; with a larger limit they reach the parser.
    const Case cases[] = {{200000, 64 * 1024, 413, "too large"},
                          {30000, 64 * 1024, 400, "nested too deeply"},
                          {200000, 1024 * 1024, 400, "nested too deeply"}};
    // 30000 levels make 60000 bytes, which fit under 65536, so the depth is what gets refused.
    // 200000 levels make 400000 bytes: too large for the first limit, but within 1048576, where
    // again only the depth is wrong.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.levels) + " levels, limit " + std::to_string(c.maxBodyBytes));
        // A changed limit takes effect with a new server, so a restart is needed only when the
        // case differs from the running configuration.
        if (config.http.maxBodyBytes != c.maxBodyBytes) {
            config.http.maxBodyBytes = c.maxBodyBytes;
            startServer();
        }
        RawConnection raw(server->port());
        ASSERT_TRUE(raw.connected());
        // The result of send() is ignored: the server may refuse the body and close before all of
        // it is sent, and the reply is what counts.
        raw.send(chunkedPost("/user/login") + chunked(nested(c.levels)));
        const auto reply = raw.readReply(10s);
        expectEnvelope(reply, c.status);
        // expectEnvelope() has already reported a missing reply, but the test goes on, so the
        // pointer needs its own check.
        if (reply) {
            EXPECT_NE(reply->body.find(c.text), std::string::npos) << reply->body;
        }
        expectStillServing();
    }
}

TEST_F(Robustness, AHugeChunkedBodyIsRefusedWithoutBeingKept) {
    // The peak covers the whole life of the process; without the reset, an earlier test with a
    // higher peak would hide growth caused here.
    const bool measured = resetPeakResident();
    const long before = peakResidentKiB();
    RawConnection raw(server->port());
    ASSERT_TRUE(raw.connected());
    ASSERT_TRUE(raw.send(chunkedPost("/user/login")));
    // One chunk is built once and sent again and again, up to 800 times for 50 MiB. The loop ends
    // early as soon as the server answers or the connection breaks, and the closing zero chunk is
    // never sent, so the refusal cannot depend on the body being complete.
    const std::string piece = chunk(std::string(64 * 1024, ' '));
    size_t sent = 0;
    while (sent < 50u * 1024 * 1024 && !raw.readable(0ms) && raw.send(piece)) sent += 64 * 1024;
    expectEnvelope(raw.readReply(10s), 413);
    // Where the peak could not be reset or read, only the reply is checked. Both sides are in KiB,
    // so the bound is 16 MiB.
    if (measured && before > 0) {
        // Kept whole, the body would add 50 MB; refused at the limit, the server holds almost nothing of it.
        EXPECT_LT(peakResidentKiB() - before, 16 * 1024);
    }
    expectStillServing();
}

TEST_F(Robustness, OversizedOrUnreadableHeadersGetAnErrorEnvelope) {
    // All 150 fields together take 2290 bytes, far less than the single long header of the first
    // case, so this one is refused for the number of fields and not for their size.
    std::string manyFields;
    for (int i = 0; i < 150; ++i) manyFields += "X-Field-" + std::to_string(i) + ": 1\r\n";
    struct Case {
        std::string request;
        int status;
    };
    // The third case announces 100000 bytes but sends none, so the server has to refuse it from
    // the header alone. In the last one "zz" stands where a hexadecimal chunk size belongs.
    const Case cases[] = {
        {"POST /user/login HTTP/1.1\r\nHost: t\r\nX-Long: " + std::string(20000, 'a') + "\r\n\r\n", 431},
        {"POST /user/login HTTP/1.1\r\nHost: t\r\n" + manyFields + "\r\n", 431},
        {"POST /user/login HTTP/1.1\r\nHost: t\r\nContent-Length: 100000\r\n\r\n", 413},
        {"NOT AN HTTP REQUEST\r\n\r\n", 400},
        {"POST /user/login HTTP/1.1\r\nHost: t\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\n", 400},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.request.substr(0, 60));
        // Each case gets its own connection, since bytes left over from a broken request could be
        // read as the start of the next.
        RawConnection raw(server->port());
        ASSERT_TRUE(raw.connected());
        raw.send(c.request);
        expectEnvelope(raw.readReply(10s), c.status);
    }
    expectStillServing();
}

TEST_F(Robustness, PipelinedAndContinuedRequestsAreAnsweredInOrder) {
    const std::string ask = "POST /user/getLatestVersion HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\n\r\n{}";
    const std::string unknown = "POST /nothing HTTP/1.1\r\nHost: t\r\nContent-Length: 2\r\n\r\n{}";
    RawConnection raw(server->port());
    // All three requests leave in one send, before any reply is read. The 404 in the middle shows
    // the order: swapped replies would put it first or last.
    ASSERT_TRUE(raw.send(ask + unknown + ask));
    for (int expected : {200, 404, 200}) {
        auto reply = raw.readReply(10s);
        ASSERT_TRUE(reply);
        EXPECT_EQ(reply->status, expected);
    }
    // A client that asks to be told to go on sends its body only after the interim reply.
    ASSERT_TRUE(raw.send("POST /user/getLatestVersion HTTP/1.1\r\nHost: t\r\nExpect: 100-continue\r\n"
                         "Content-Length: 2\r\n\r\n"));
    // The interim reply has no body and no Content-Length, so readReply() returns it alone and the
    // final reply is read by a separate call.
    auto interim = raw.readReply(10s);
    ASSERT_TRUE(interim);
    EXPECT_EQ(interim->status, 100);
    ASSERT_TRUE(raw.send("{}"));
    auto reply = raw.readReply(10s);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->status, 200);
}

TEST_F(Robustness, SlowAndIdleClientsNeitherDelayOthersNorStayForEver) {
    // The limits have to be set before the restart to apply to the new server. They differ so that
    // each kind of client runs into its own limit.
    config.http.headerTimeout = 2s;
    config.http.idleTimeout = 1s;
    startServer();
    std::vector<std::unique_ptr<RawConnection>> slow;
    for (int i = 0; i < 64; ++i) {
        slow.push_back(std::make_unique<RawConnection>(server->port()));
        // The blank line that ends the headers is left out, so these requests never become
        // complete.
        ASSERT_TRUE(slow.back()->send("POST /user/getLatestVersion HTTP/1.1\r\nHost: t\r\n"));
    }
    // Sends nothing at all, so only the idle limit can end it.
    RawConnection idle(server->port());
    std::atomic<bool> trickling{true};
    std::thread trickle([&] {
        while (trickling) {
            // A line every 200 ms keeps each connection well inside the one-second idle limit;
            // only the total time for the headers can close it. Sends on connections already
            // closed just return false. The list itself is not changed while this thread runs.
            for (auto& c : slow) c->send("X-Slow: 1\r\n");
            std::this_thread::sleep_for(200ms);
        }
    });
    // A normal request is answered within a second all the while.
    httplib::Client client("127.0.0.1", server->port());
    // The one-second limits are the actual check: an answer held up by the 64 slow clients makes
    // the request fail.
    client.set_connection_timeout(1s);
    client.set_read_timeout(1s);
    client.set_write_timeout(1s);
    // Five requests with pauses spread over about a second, while the slow connections are still
    // inside their two-second header limit.
    for (int i = 0; i < 5; ++i) {
        auto r = client.Post("/user/getLatestVersion", "{}", "application/json");
        EXPECT_TRUE(r && r->status == 200) << "request " << i;
        std::this_thread::sleep_for(200ms);
    }
    // The trickling connections are closed once their headers took too long, the idle one
    // once it stayed idle too long.
    for (auto& c : slow) EXPECT_TRUE(c->closedByServer(10s));
    EXPECT_TRUE(idle.closedByServer(10s));
    // Stopped only after the closes were seen, so that they happened in spite of the arriving
    // bytes. The join has to come before the list and the flag go out of scope, because the thread
    // uses both by reference.
    trickling = false;
    trickle.join();
    expectStillServing();
}

}  // namespace
}  // namespace server_tests
