// Many clients at once: separate games stay consistent, and racing changes of one game are
// judged one at a time.

#include <atomic>
#include <chrono>
#include <thread>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class Concurrency : public ServerTest {};

TEST_F(Concurrency, ManyPlayersPlayTheirGamesAtTheSameTime) {
    config.matchWindowSeconds = 0;  // every random opponent is a bot, so nobody waits for a turn
    startServer();
    constexpr int kPlayers = 12;
    std::vector<std::string> ids;
    for (int i = 0; i < kPlayers; ++i) ids.push_back(registerEmail("p" + std::to_string(i) + "@example.com"));
    std::atomic<int> failures{0};
    std::atomic<int> finished{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kPlayers; ++i) {
        threads.emplace_back([&, i] {
            httplib::Client client("127.0.0.1", server->port());
            const auto headers = bearer(sessionOf(ids[static_cast<size_t>(i)]));
            auto call = [&](const std::string& path, const std::string& text) {
                auto r = client.Post(path.c_str(), headers, text, "application/json");
                rapidjson::Document d;
                if (!r || r->status != 200) {
                    ++failures;
                    return d;
                }
                d.Parse(r->body.c_str());
                return d;
            };
            rapidjson::Document game = call("/game/createGame", body({{"user_id", ids[static_cast<size_t>(i)]},
                                                                       {"candidate_id", "2"}, {"game_mode", "1"}}));
            for (int turn = 0; turn < 300 && game.IsObject() && game.HasMember("game_status") &&
                               std::string(game["game_status"].GetString()) == "0";
                 ++turn) {
                game = call("/game/turnChange_After_WrongAnswer",
                            body({{"user_id", ids[static_cast<size_t>(i)]}, {"game_id", game["game_id"].GetString()},
                                  {"rightOrwrong", turn % 2 ? "1" : "0"}, {"category_id", "4"}, {"game_mode", "1"}},
                                 {{"correct_incorrect_stat", "[{}]"}}));
                if (!game.IsObject() || game["successCode"].GetInt() != 1) ++failures;
            }
            if (game.IsObject() && game.HasMember("game_status") && std::string(game["game_status"].GetString()) == "1") {
                ++finished;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(finished.load(), kPlayers);
}

TEST_F(Concurrency, RacingReportsOfOneTurnCountOnce) {
    const std::string ann = registerFacebook("fb-r1", "Ann");
    registerFacebook("fb-r2", "Bob");
    const std::string game = createGame(ann, "1", "fb-r2").text("game_id");
    std::atomic<int> accepted{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", server->port());
            auto r = client.Post("/game/turnChange_After_WrongAnswer", bearer(sessionOf(ann)),
                                 body({{"user_id", ann}, {"game_id", game}, {"rightOrwrong", "0"}, {"game_mode", "1"}}),
                                 "application/json");
            rapidjson::Document d;
            if (r) d.Parse(r->body.c_str());
            if (d.IsObject() && d["successCode"].GetInt() == 1) ++accepted;
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(accepted.load(), 1);
}

// Reports are judged outside the database's writer; a concession racing them must neither be
// overwritten by a report judged before it nor let a report through after it.
TEST_F(Concurrency, AConcessionRacingReportsIsNeverUndone) {
    config.shortCalendar = false;  // enough right answers to go on reporting while Bob concedes
    startServer();
    const std::string ann = registerFacebook("fb-c1", "Ann");
    const std::string bob = registerFacebook("fb-c2", "Bob");
    const std::string game = createGame(ann, "1", "fb-c2").text("game_id");
    std::atomic<int> reported{0};
    std::atomic<int> acceptedAfterConcession{0};
    std::atomic<bool> conceded{false};
    std::thread reporter([&] {
        httplib::Client client("127.0.0.1", server->port());
        for (int i = 0; i < 60; ++i) {
            const bool concededBefore = conceded.load();
            auto r = client.Post("/game/turnChange_After_WrongAnswer", bearer(sessionOf(ann)),
                                 body({{"user_id", ann}, {"game_id", game}, {"rightOrwrong", "1"}, {"game_mode", "1"}}),
                                 "application/json");
            rapidjson::Document d;
            if (r) d.Parse(r->body.c_str());
            if (!d.IsObject() || d["successCode"].GetInt() != 1) break;
            if (concededBefore) ++acceptedAfterConcession;
            ++reported;
        }
    });
    // Bounded in time, so that a reporter refused early fails the test instead of hanging it
    // (a count of yields runs out first on a loaded machine with a slower store).
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (reported.load() < 5 && std::chrono::steady_clock::now() < deadline) std::this_thread::yield();
    if (reported.load() < 5) reporter.join();
    ASSERT_GE(reported.load(), 5) << "Ann's reports were refused";
    const Answer concession = post("/game/deleteGame", {{"game_id", game}, {"user_id", bob}, {"game_mode", "1"}});
    conceded = true;
    reporter.join();
    ASSERT_TRUE(concession.ok()) << concession.body;
    EXPECT_EQ(acceptedAfterConcession.load(), 0);
    const Answer result = post("/game/get_my_result", {{"game_id", game}, {"user_id", ann}});
    EXPECT_EQ(result.text("game_status"), "1");
    EXPECT_EQ(result.text("game_result"), "1");
}

}  // namespace
}  // namespace server_tests
