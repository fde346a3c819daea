// The games list shows every committed change at once, whether the server keeps the lists
// between requests (the default) or builds each one anew (as with a shared database).

#include <atomic>
#include <string>
#include <thread>

#include "GamesListCache.hpp"
#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class GamesListCache : public ServerTest, public ::testing::WithParamInterface<bool> {
protected:
    void SetUp() override {
        ServerTest::SetUp();
        config.cacheGamesLists = GetParam();
        startServer();
    }

    Answer list(const std::string& userId) {
        Answer a = post("/game/getMyGames", {{"user_id", userId}, {"appid", "2"}});
        EXPECT_TRUE(a.ok()) << a.body;
        return a;
    }

    // A member of the list's row for `gameId`, "(missing)" when the list has no such row.
    std::string member(const std::string& userId, const std::string& gameId, const char* name) {
        const Answer a = list(userId);
        for (const auto& row : a["all_Games"].GetArray()) {
            if (gameId == row["game_id"].GetString()) return row[name].GetString();
        }
        return "(missing)";
    }

    size_t rows(const std::string& userId) { return list(userId)["all_Games"].Size(); }
};

TEST_P(GamesListCache, EveryChangeOfEitherPlayerShowsInTheNextList) {
    const std::string ann = registerFacebook("fb-ann", "Ann");
    const std::string bob = registerFacebook("fb-bob", "Bob");
    EXPECT_EQ(rows(ann), 0u);
    EXPECT_EQ(rows(bob), 0u);

    // A new game shows for both players.
    const std::string game = createGame(ann, "1", "fb-bob").text("game_id");
    EXPECT_EQ(member(ann, game, "game_turn_status"), "1");
    EXPECT_EQ(member(bob, game, "game_turn_status"), "0");

    // A report by either player passes the turn on both lists.
    ASSERT_TRUE(reportAnswer(ann, game, false).ok());
    EXPECT_EQ(member(ann, game, "game_turn_status"), "0");
    EXPECT_EQ(member(bob, game, "game_turn_status"), "1");
    ASSERT_TRUE(reportAnswer(bob, game, false).ok());
    EXPECT_EQ(member(ann, game, "game_turn_status"), "1");
    EXPECT_EQ(member(bob, game, "game_turn_status"), "0");

    // The opponent's new name.
    EXPECT_EQ(member(ann, game, "opponent_username"), "Bob T.");
    const Answer renamed = post("/user/updateProfile", {{"user_id", bob}, {"email", "bob@example.com"},
                                                        {"password", "secret-1"}, {"username", "Robert"}});
    ASSERT_TRUE(renamed.ok()) << renamed.body;
    EXPECT_EQ(member(ann, game, "opponent_username"), "Robert");

    // A concession ends the game for both.
    ASSERT_TRUE(post("/game/deleteGame", {{"game_id", game}, {"user_id", ann}, {"game_mode", "1"}}).ok());
    EXPECT_EQ(member(ann, game, "game_status"), "1");
    EXPECT_EQ(member(bob, game, "game_status"), "1");

    // A rematch is a new game on both lists.
    const Answer rematch = post("/game/replayGame", {{"game_id", game}, {"user_id", bob}, {"game_mode", "1"}});
    ASSERT_TRUE(rematch.ok()) << rematch.body;
    const std::string again = rematch.text("game_id");
    EXPECT_EQ(member(ann, again, "game_status"), "0");
    EXPECT_EQ(member(bob, again, "game_status"), "0");
    EXPECT_EQ(rows(ann), 2u);
    EXPECT_EQ(rows(bob), 2u);
}

TEST_P(GamesListCache, AnOpponentLinkingFacebookShowsInTheList) {
    const std::string ann = registerFacebook("fb-ann", "Ann");
    const std::string dan = registerEmail("dan@example.com");
    const std::string game = createGame(dan, "1", "fb-ann").text("game_id");
    EXPECT_EQ(member(ann, game, "fbID"), "");
    const Answer linked = post("/user/updateFBIdBetweenLogin",
                               {{"user_id", dan}, {"facebook_id", "fb-dan"}, {"access_token", "token-dan"}});
    ASSERT_TRUE(linked.ok()) << linked.body;
    EXPECT_EQ(member(ann, game, "fbID"), "fb-dan");
    EXPECT_EQ(member(ann, game, "fbFlagBit"), "1");
}

// Lists read by another connection all the while: a list built from a snapshot that a report
// was committing past must not be kept, or the reporter's next list would show the old game.
TEST_P(GamesListCache, NothingStaleAcrossListsReadDuringChanges) {
    const std::string me = registerEmail("racer@example.com");
    const httplib::Headers session = bearer(sessionOf(me));
    const std::string listBody = body({{"user_id", me}, {"appid", "2"}});
    std::atomic<bool> stop{false};
    std::thread reader([&] {
        while (!stop) postWith("/game/getMyGames", listBody, session);
    });
    std::string game;
    bool right = false;
    for (int i = 0; i < 120 && !HasFailure(); ++i) {
        if (game.empty()) {
            game = createGame(me, "1").text("game_id");
            ASSERT_EQ(member(me, game, "game_status"), "0");
            continue;
        }
        right = !right;
        const Answer standing = reportAnswer(me, game, right);
        ASSERT_TRUE(standing.ok()) << standing.body;
        EXPECT_EQ(member(me, game, "user_total_delegates"), standing.text("UserTotalScoreForThisGame"));
        EXPECT_EQ(member(me, game, "opponent_total_delegates"), standing.text("OpponentTotalScoreForThisGame"));
        EXPECT_EQ(member(me, game, "game_status"), standing.text("game_status"));
        if (standing.text("game_status") == "1") game.clear();
    }
    stop = true;
    reader.join();
}

// The rule that keeps a racing change from leaving a stale list, without the race: a change
// committed while a list was being built (the build forgets the player) keeps that list out.
TEST(GamesListKeeping, AListBuiltWhileAChangeCommittedIsNotKept) {
    using Cache = caucora::server::GamesListCache;
    struct Case {
        const char* name;
        bool enabled;
        void (*duringFirstBuild)(Cache&);
        int buildsForThreeLists;
    };
    const Case cases[] = {
        {"nothing changes", true, [](Cache&) {}, 1},
        {"the player's game changes", true, [](Cache& c) { c.forget(7); }, 2},
        {"a name changes", true, [](Cache& c) { c.forgetAll(); }, 2},
        {"switched off", false, [](Cache&) {}, 3},
    };
    for (const Case& test : cases) {
        Cache cache(test.enabled);
        int builds = 0;
        for (int i = 0; i < 3; ++i) {
            const std::string text = cache.reply(7, [&] {
                if (builds++ == 0) test.duringFirstBuild(cache);
                return "list " + std::to_string(builds);
            });
            EXPECT_EQ(text, "list " + std::to_string(builds)) << test.name;
        }
        EXPECT_EQ(builds, test.buildsForThreeLists) << test.name;
        // A forget after a list was kept drops it.
        cache.forget(7);
        cache.reply(7, [&] { return std::to_string(++builds); });
        EXPECT_EQ(builds, test.buildsForThreeLists + 1) << test.name;
    }
}

INSTANTIATE_TEST_SUITE_P(CacheOnAndOff, GamesListCache, ::testing::Bool(),
                         [](const ::testing::TestParamInfo<bool>& info) { return info.param ? "Kept" : "Off"; });

}  // namespace
}  // namespace server_tests
