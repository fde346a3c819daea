// Retries: a request sent again with the same Idempotency-Key is answered as the first time and
// changes nothing, whether the copies come one after the other or at once.

#include <atomic>
#include <thread>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class Idempotency : public ServerTest {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        ann = registerEmail("ann@example.com");
        bob = registerEmail("bob@example.com");
    }

    // Posts as Ann's (or `user`'s) client with `key`.
    Answer send(const std::string& path, const Members& members, const std::string& key, std::string user = "") {
        if (user.empty()) user = ann;
        httplib::Headers headers = bearer(sessionOf(user));
        headers.emplace("Idempotency-Key", key);
        return postWith(path, body(members), headers);
    }
    std::string coins(const std::string& user);

    std::string ann, bob;
};

std::string Idempotency::coins(const std::string& user) {
    return storedValue("SELECT coins FROM users WHERE id = " + user);
}

const std::string kKey = "0123456789abcdef0123456789abcdef";

TEST_F(Idempotency, APurchaseSentAgainIsAppliedOnce) {
    const Members purchase = {{"user_id", ann}, {"coins", "30"}, {"plusminus", "0"}};
    const Answer first = send("/user/updateUserPowers", purchase, kKey);
    ASSERT_TRUE(first.ok()) << first.body;
    for (int i = 0; i < 3; ++i) EXPECT_EQ(send("/user/updateUserPowers", purchase, kKey).body, first.body);
    EXPECT_EQ(coins(ann), "70");
    // Another key is another purchase.
    ASSERT_TRUE(send("/user/updateUserPowers", purchase, "ffffffffffffffffffffffffffffffff").ok());
    EXPECT_EQ(coins(ann), "40");
}

TEST_F(Idempotency, CopiesArrivingAtOnceApplyOnce) {
    const Members purchase = {{"user_id", ann}, {"coins", "1"}, {"plusminus", "0"}};
    std::vector<std::thread> threads;
    std::atomic<int> same{0};
    const std::string token = sessionOf(ann);
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", server->port());
            auto r = client.Post("/user/updateUserPowers",
                                 {{"Authorization", "Bearer " + token}, {"Idempotency-Key", kKey}}, body(purchase),
                                 "application/json");
            if (r && r->status == 200 && r->body.find("\"successCode\":1") != std::string::npos) ++same;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(same.load(), 8);
    EXPECT_EQ(coins(ann), "99");
}

TEST_F(Idempotency, AReportAndACreateGameSentAgainApplyOnce) {
    const Answer created = send("/game/createGame", {{"user_id", ann}, {"candidate_id", "1"}, {"game_mode", "1"}}, kKey);
    ASSERT_TRUE(created.ok()) << created.body;
    const Answer again = send("/game/createGame", {{"user_id", ann}, {"candidate_id", "1"}, {"game_mode", "1"}}, kKey);
    EXPECT_EQ(again.text("game_id"), created.text("game_id"));
    EXPECT_EQ(post("/game/getMyGames", {{"user_id", ann}})["all_Games"].Size(), 1u);

    // A right answer reported twice counts once: same delegates, same reply.
    const std::string game = created.text("game_id");
    const Members report = {{"user_id", ann}, {"game_id", game}, {"rightOrwrong", "1"}, {"category_id", "2"},
                            {"game_mode", "1"}};
    const std::string reportKey = "abcdefabcdefabcdefabcdefabcdef00";
    const Answer first = send("/game/turnChange_After_WrongAnswer", report, reportKey);
    ASSERT_TRUE(first.ok()) << first.body;
    const std::string after = post("/game/playYourGame", {{"user_id", ann}, {"game_id", game}}).text("UserTotalScoreForThisGame");
    EXPECT_EQ(send("/game/turnChange_After_WrongAnswer", report, reportKey).body, first.body);
    EXPECT_EQ(post("/game/playYourGame", {{"user_id", ann}, {"game_id", game}}).text("UserTotalScoreForThisGame"), after);
    const Answer stats = post("/game/gameStatsByCandidateAndCategory", {{"user_id", ann}});
    EXPECT_STREQ(stats["CategoryStats"][1]["totalGameofThisCat"].GetString(), "1");
}

TEST_F(Idempotency, ARefusalIsRepliedAgainAndAKeyServesOneRequestOfOnePlayer) {
    // Refused the first time (no such game): refused again, even once the request could run.
    const Members concede = {{"user_id", ann}, {"game_id", "999"}, {"game_mode", "1"}};
    const Answer refused = send("/game/deleteGame", concede, kKey);
    EXPECT_FALSE(refused.ok());
    EXPECT_EQ(send("/game/deleteGame", concede, kKey).body, refused.body);

    // The key of Ann's request, sent by Bob or to another path, runs nothing.
    EXPECT_FALSE(send("/user/updateUserPowers", {{"user_id", bob}, {"coins", "5"}, {"plusminus", "0"}}, kKey, bob).ok());
    EXPECT_FALSE(send("/user/updateUserPowers", {{"user_id", ann}, {"coins", "5"}, {"plusminus", "0"}}, kKey).ok());
    EXPECT_EQ(coins(ann), "100");
    EXPECT_EQ(coins(bob), "100");

    // A key that is not 32 lowercase hex characters is a malformed request.
    for (const std::string& bad : {std::string("short"), std::string("0123456789ABCDEF0123456789ABCDEF"), std::string(33, 'a')}) {
        EXPECT_EQ(send("/user/updateUserPowers", {{"user_id", ann}, {"coins", "5"}, {"plusminus", "0"}}, bad).status,
                  400);
    }
    EXPECT_EQ(coins(ann), "100");
}

TEST_F(Idempotency, ALoginSentAgainGetsAFreshSessionAndNoTokenIsStored) {
    ASSERT_TRUE(post("/user/setPassword", {{"password", "pw"}, {"userid", ann}}).ok());
    const Members login = {{"email", "ann@example.com"}, {"password", "pw"}};
    httplib::Headers headers{{"Idempotency-Key", kKey}};
    const Answer first = postWith("/user/login", body(login), headers);
    const Answer again = postWith("/user/login", body(login), headers);
    ASSERT_TRUE(again.ok()) << again.body;
    EXPECT_EQ(again.text("user_id"), ann);
    const std::string token = again.text("session_token");
    EXPECT_EQ(token.size(), 64u);
    EXPECT_NE(token, first.text("session_token"));
    EXPECT_TRUE(postWith("/game/getMyGames", body({{"user_id", ann}}), bearer(token)).ok());

    EXPECT_EQ(storedValue("SELECT COUNT(*) FROM idempotency_keys WHERE reply LIKE '%session_token%'"), "0");
}

TEST_F(Idempotency, AKeyIsForgottenAfterADay) {
    const Members purchase = {{"user_id", ann}, {"coins", "10"}, {"plusminus", "0"}};
    ASSERT_TRUE(send("/user/updateUserPowers", purchase, kKey).ok());
    changeStore("UPDATE idempotency_keys SET created_at = created_at - 86401");
    ASSERT_TRUE(send("/user/updateUserPowers", purchase, kKey).ok());
    EXPECT_EQ(coins(ann), "80");
}

// The password set ends the session it came with: its retry (same key, same old token) still
// gets its reply, with a fresh working session, while the old token opens nothing else.
TEST_F(Idempotency, ARetryOfARequestThatEndedItsSessionIsStillAnswered) {
    const std::string old = sessionOf(ann);
    const Members set = {{"userid", ann}, {"password", "new pw"}};
    const Answer first = send("/user/setPassword", set, kKey);
    ASSERT_TRUE(first.ok()) << first.body;
    const Answer retry = send("/user/setPassword", set, kKey);
    ASSERT_TRUE(retry.ok()) << retry.body;
    const std::string fresh = retry.text("session_token");
    EXPECT_EQ(fresh.size(), 64u);
    EXPECT_TRUE(postWith("/game/getMyGames", body({{"user_id", ann}}), bearer(fresh)).ok());
    EXPECT_FALSE(postWith("/game/getMyGames", body({{"user_id", ann}}), bearer(old)).ok());
    // The same key with the old token on another request is still refused.
    httplib::Headers headers = bearer(old);
    headers.emplace("Idempotency-Key", kKey);
    EXPECT_FALSE(postWith("/user/updateUserPowers", body({{"user_id", ann}, {"coins", "5"}, {"plusminus", "0"}}), headers).ok());
    EXPECT_EQ(coins(ann), "100");
}

}  // namespace
}  // namespace server_tests
