// Two caucora-server processes on one PostgreSQL database. Players sign up on one and play on
// both; reports of the same games race from both, and every request is sent again, with its
// key, to the other process. The rules still hold: each game is exactly what its accepted moves
// make of it (replayed here with the rules themselves), nothing is counted twice or lost, a
// conceded game stays conceded, statistics and coins agree, and a session is one session on
// both processes.

#include <pqxx/pqxx>

#include <array>
#include <atomic>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <random>
#include <thread>

#include "Content.hpp"
#include "Errors.hpp"
#include "GameRules.hpp"
#include "Games.hpp"
#include "ServerFixture.hpp"
#include "ServerProcess.hpp"
#include "TestBackend.hpp"

namespace server_tests {
namespace {

using caucora::server::Game;

std::string newIdempotencyKey() {
    static const char* digits = "0123456789abcdef";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::string key;
    for (int i = 0; i < 32; ++i) key += digits[random() % 16];
    return key;
}

struct Player {
    std::string id;
    std::string token;
};

// A request as the client sends it, to the process listening on `port`; status 0 when no reply came.
Answer send(int port, const std::string& path, const std::string& text, const std::string& token,
            const std::string& key = newIdempotencyKey()) {
    httplib::Client client("127.0.0.1", port);
    client.set_read_timeout(30, 0);
    httplib::Headers headers{{"Idempotency-Key", key}};
    if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
    Answer answer;
    if (auto result = client.Post(path.c_str(), headers, text, "application/json; charset=utf-8")) {
        answer.status = result->status;
        answer.body = result->body;
        answer.json.Parse(answer.body.c_str());
    }
    return answer;
}

std::string reportBody(const Player& p, const std::string& game, bool right, int category) {
    return body({{"user_id", p.id}, {"appid", "2"}, {"game_id", game}, {"score", right ? "2" : "0"},
                 {"state_id", ""}, {"rightOrwrong", right ? "1" : "0"}, {"category_id", std::to_string(category)},
                 {"completeBit", "0"}, {"game_mode", "1"}, {"game_time", "0"}, {"result_bit", "0"}},
                {{"correct_incorrect_stat", "[{}]"}});
}

const caucora::server::Content& content() {
    static const caucora::server::Content loaded = caucora::server::loadContent(caucora::server::defaultContentFolder());
    return loaded;
}

// A game between two people and what the rules make of the moves the servers accepted.
struct SharedGame {
    std::string id;
    std::array<Player, 2> seats;
    Game model;
};

// Answers counted per player and category, as the statistics must show them.
struct AnswerCounts {
    std::mutex mutex;
    std::map<std::pair<std::string, int>, std::pair<int, int>> answeredAndRight;

    void add(const std::string& user, int category, bool right) {
        std::lock_guard<std::mutex> lock(mutex);
        auto& [answered, rightOnes] = answeredAndRight[{user, category}];
        ++answered;
        rightOnes += right ? 1 : 0;
    }
};

class SharedDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        cluster_ = postgresTestCluster();
        if (!cluster_) GTEST_SKIP() << "no PostgreSQL test cluster: CAUCORA_SERVER_TEST_POSTGRES_DIR is not set";
        if (!cluster_->unavailable().empty()) GTEST_SKIP() << cluster_->unavailable();
        database_ = cluster_->createDatabase();
        folder_ = std::filesystem::temp_directory_path() / ("caucora-shared-" + newIdempotencyKey().substr(0, 12));
        // The full calendar, so that a game lasts through every race; started together, as a
        // deployment starts them, on one empty database.
        const std::vector<std::string> options{"--database", cluster_->url(database_), "--bot-seed", "1",
                                               "--threads", "16"};
        auto startA = std::async(std::launch::async, [&] { return std::make_unique<server_test_support::ServerProcess>(folder_ / "a", options); });
        auto startB = std::async(std::launch::async, [&] { return std::make_unique<server_test_support::ServerProcess>(folder_ / "b", options); });
        a_ = startA.get();
        b_ = startB.get();
        ports_ = {a_->port(), b_->port()};
    }

    void TearDown() override {
        a_.reset();
        b_.reset();
        if (!database_.empty()) cluster_->dropDatabase(database_);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    Answer signUpReply(int port, const std::string& facebookId) {
        return send(port, "/user/register",
                              body({{"first_name", facebookId}, {"last_name", "Tester"}, {"email", ""},
                                    {"password", ""}, {"facebook_id", facebookId}, {"appid", "2"},
                                    {"candidate_id", "2"}, {"device_token", ""}, {"device_type", "0"},
                                    {"access_token", "fb-token-" + facebookId}, {"loginwith", "1"}}),
                    "");
    }
    Player signUp(int port, const std::string& facebookId) {
        const Answer a = signUpReply(port, facebookId);
        EXPECT_TRUE(a.ok()) << a.body;
        return {a.text("user_id"), a.text("session_token")};
    }

    // Seat 0 creates the game on `port` against seat 1's Facebook id.
    SharedGame newGame(int port, const Player& creator, const Player& opponent, const std::string& opponentFacebookId) {
        const Answer created = send(port, "/game/createGame",
                                    body({{"user_id", creator.id}, {"candidate_id", "1"},
                                          {"facebook_id", opponentFacebookId}, {"game_mode", "1"}, {"appid", "2"}}),
                                    creator.token);
        EXPECT_TRUE(created.ok()) << created.body;
        return {created.text("game_id"), {creator, opponent},
                caucora::server::newFullPrimary(content().fullCalendar, {1, 2}, {1, 2})};
    }

    // The game as the server at `port` shows it to seat 0 agrees with the replayed model.
    void expectAgrees(int port, const SharedGame& g) {
        const Answer view = send(port, "/game/playYourGame",
                                 body({{"user_id", g.seats[0].id}, {"game_id", g.id}, {"game_mode", "1"}, {"appid", "2"}}),
                                 g.seats[0].token);
        ASSERT_TRUE(view.ok()) << view.body;
        EXPECT_EQ(view.text("UserTotalScoreForThisGame"), std::to_string(g.model.total[0])) << "game " << g.id;
        EXPECT_EQ(view.text("OpponentTotalScoreForThisGame"), std::to_string(g.model.total[1])) << "game " << g.id;
        EXPECT_EQ(view.text("game_status"), g.model.completed ? "1" : "0") << "game " << g.id;
        if (!g.model.completed) {
            EXPECT_EQ(view.text("game_turn_status"), g.model.turn == 0 ? "1" : "0") << "game " << g.id;
        }
    }

    long coins(const Player& p) {
        pqxx::connection connection(cluster_->url(database_));
        pqxx::nontransaction read(connection);
        return read.exec("SELECT coins FROM users WHERE id = " + read.quote(p.id) + "::bigint")[0][0].as<long>();
    }

    server_test_support::PostgresTestCluster* cluster_ = nullptr;
    std::string database_;
    std::filesystem::path folder_;
    std::unique_ptr<server_test_support::ServerProcess> a_, b_;
    std::array<int, 2> ports_{};
};

constexpr int kRacers = 4;  // per move: half send to each process first

// Every racer reports the same move of the player on turn, each with a key of its own, to one
// process, then sends the very same request again to the other process. Returns the moves
// accepted; each retry must be answered as its first send was.
int raceOneMove(const std::array<int, 2>& ports, SharedGame& g, bool right, AnswerCounts& counts) {
    const int seat = g.model.turn;
    const Player& player = g.seats[static_cast<size_t>(seat)];
    std::atomic<int> accepted{0};
    std::vector<std::thread> racers;
    for (int r = 0; r < kRacers; ++r) {
        racers.emplace_back([&, r] {
            const int category = r % caucora::server::kCategoryCount + 1;
            const std::string text = reportBody(player, g.id, right, category);
            const std::string key = newIdempotencyKey();
            const Answer first = send(ports[static_cast<size_t>(r % 2)], "/game/turnChange_After_WrongAnswer", text,
                                      player.token, key);
            const Answer retry = send(ports[static_cast<size_t>(1 - r % 2)], "/game/turnChange_After_WrongAnswer",
                                      text, player.token, key);
            EXPECT_EQ(first.status, 200) << first.body;
            EXPECT_EQ(retry.body, first.body) << "a retry at the other process was not answered as the first send";
            if (first.ok()) {
                ++accepted;
                counts.add(player.id, category, right);
            }
        });
    }
    for (auto& t : racers) t.join();
    return accepted.load();
}

TEST_F(SharedDatabase, ReportsRacingFromBothProcessesCountOnceAndEveryGameFollowsTheRules) {
    const Player ann = signUp(ports_[0], "fb-ann");
    const Player bob = signUp(ports_[1], "fb-bob");
    const Player carl = signUp(ports_[0], "fb-carl");
    const Player dana = signUp(ports_[1], "fb-dana");
    std::array<SharedGame, 2> games{newGame(ports_[0], ann, bob, "fb-bob"), newGame(ports_[1], dana, carl, "fb-carl")};
    AnswerCounts counts;

    // Right answers keep the turn, a wrong one passes it: two rights, a wrong, in each round.
    for (int round = 0; round < 9; ++round) {
        const bool right = round % 3 != 2;
        std::vector<std::thread> perGame;
        std::array<int, 2> accepted{};
        for (size_t i = 0; i < games.size(); ++i) {
            perGame.emplace_back([&, i] { accepted[i] = raceOneMove(ports_, games[i], right, counts); });
        }
        for (auto& t : perGame) t.join();
        for (size_t i = 0; i < games.size(); ++i) {
            // What the rules accept of the racing moves, one at a time: every right answer while
            // the game is open, one wrong answer (it passes the turn).
            SharedGame& g = games[i];
            const int seat = g.model.turn;
            int allowed = 0;
            for (; allowed < kRacers; ++allowed) {
                try {
                    caucora::server::answerQuestion(g.model, seat, right);
                } catch (const caucora::server::Refusal&) {
                    break;
                }
            }
            EXPECT_EQ(accepted[i], allowed) << "round " << round << ", game " << g.id;
            expectAgrees(ports_[round % 2], g);
        }
    }

    // The statistics count each accepted answer once, whichever process took it.
    for (const Player& p : {ann, bob, carl, dana}) {
        const Answer stats = send(ports_[1], "/game/gameStatsByCandidateAndCategory",
                                  body({{"user_id", p.id}, {"appid", "2"}}), p.token);
        ASSERT_TRUE(stats.ok()) << stats.body;
        ASSERT_EQ(stats["CategoryStats"].Size(), static_cast<rapidjson::SizeType>(caucora::server::kCategoryCount));
        for (int c = 1; c <= caucora::server::kCategoryCount; ++c) {
            const auto [answered, right] = counts.answeredAndRight[{p.id, c}];
            const auto& row = stats["CategoryStats"][static_cast<rapidjson::SizeType>(c - 1)];
            EXPECT_EQ(std::string(row["totalGameofThisCat"].GetString()), std::to_string(answered)) << p.id << " " << c;
            EXPECT_EQ(std::string(row["totalRightAnsOfCat"].GetString()), std::to_string(right)) << p.id << " " << c;
        }
    }

    // Ann's session came from one process and worked on both; her logout on the other ends it on both.
    const Members mine = {{"user_id", ann.id}, {"appid", "2"}};
    ASSERT_TRUE(send(ports_[1], "/user/UserLogout", body({{"user_id", ann.id}, {"device_token", ""}}), ann.token).ok());
    for (int port : ports_) {
        EXPECT_FALSE(send(port, "/game/getMyGames", body(mine), ann.token).ok()) << "port " << port;
        EXPECT_TRUE(send(port, "/game/getMyGames", body({{"user_id", bob.id}}), bob.token).ok()) << "port " << port;
    }
}

// A concession on one process while the other player's reports keep coming to both: each
// report lands before the concession or is refused, and the game stays conceded.
TEST_F(SharedDatabase, AConcessionRacingReportsFromBothProcessesIsNeverUndone) {
    const Player ann = signUp(ports_[0], "fb-ann");
    const Player bob = signUp(ports_[1], "fb-bob");
    SharedGame g = newGame(ports_[0], ann, bob, "fb-bob");
    const long annCoins = coins(ann);
    const long bobCoins = coins(bob);

    std::atomic<int> accepted{0};
    std::atomic<int> acceptedAfterConcession{0};
    std::atomic<bool> conceded{false};
    std::vector<std::thread> reporters;
    for (int r = 0; r < kRacers; ++r) {
        reporters.emplace_back([&, r] {
            for (int i = 0; i < 40; ++i) {
                const bool concededBefore = conceded.load();
                const Answer a = send(ports_[static_cast<size_t>(r % 2)], "/game/turnChange_After_WrongAnswer",
                                      reportBody(ann, g.id, true, 1), ann.token);
                if (!a.ok()) break;
                ++accepted;
                if (concededBefore) ++acceptedAfterConcession;
            }
        });
    }
    // Bounded, so that reports refused early fail the test instead of hanging it.
    for (int i = 0; i < 200000 && accepted.load() < 5; ++i) std::this_thread::yield();
    const std::string key = newIdempotencyKey();
    const std::string concession = body({{"game_id", g.id}, {"user_id", bob.id}, {"game_mode", "1"}});
    const Answer conceding = send(ports_[1], "/game/deleteGame", concession, bob.token, key);
    conceded = true;
    for (auto& t : reporters) t.join();
    ASSERT_TRUE(conceding.ok()) << conceding.body;
    EXPECT_EQ(send(ports_[0], "/game/deleteGame", concession, bob.token, key).body, conceding.body);
    EXPECT_GE(accepted.load(), 5);
    EXPECT_EQ(acceptedAfterConcession.load(), 0);
    EXPECT_FALSE(send(ports_[0], "/game/turnChange_After_WrongAnswer", reportBody(ann, g.id, true, 1), ann.token).ok());

    // The accepted answers, then the concession, make the game both processes show.
    for (int i = 0; i < accepted.load(); ++i) caucora::server::answerQuestion(g.model, 0, true);
    caucora::server::concede(g.model, 1);
    for (int port : ports_) {
        expectAgrees(port, g);
        const Answer result = send(port, "/game/get_my_result", body({{"game_id", g.id}, {"user_id", ann.id}}), ann.token);
        EXPECT_EQ(result.text("game_result"), "1") << result.body;
    }
    // The win paid Ann once, though the concession was sent twice.
    EXPECT_EQ(coins(ann), annCoins + caucora::server::kCoinsForWin);
    EXPECT_EQ(coins(bob), bobCoins);
}

// Two people, or one person twice, signing up with one e-mail or Facebook id at both processes
// at once make one account, never two.
TEST_F(SharedDatabase, ASignUpAtBothProcessesAtOnceMakesOneAccount) {
    for (int i = 0; i < 6; ++i) {
        const std::string facebookId = "fb-twice-" + std::to_string(i);
        const std::string email = "twice" + std::to_string(i) + "@example.com";
        std::vector<std::thread> senders;
        std::array<Answer, 4> replies;
        for (size_t p = 0; p < 2; ++p) {
            senders.emplace_back([&, p] { replies[p] = signUpReply(ports_[p], facebookId); });
            senders.emplace_back([&, p] {
                replies[p + 2] = send(ports_[p], "/user/register",
                                      body({{"email", email}, {"password", ""}, {"candidate_id", "1"},
                                            {"loginwith", "0"}, {"appid", "2"}}),
                                      "");
            });
        }
        for (auto& t : senders) t.join();
        for (const Answer& a : replies) EXPECT_EQ(a.status, 200) << a.body;
        pqxx::connection connection(cluster_->url(database_));
        pqxx::nontransaction read(connection);
        EXPECT_EQ(read.exec("SELECT count(*) FROM users WHERE facebook_id = " + read.quote(facebookId))[0][0].as<int>(), 1)
            << replies[0].body << " " << replies[1].body;
        EXPECT_EQ(read.exec("SELECT count(*) FROM users WHERE email = " + read.quote(email))[0][0].as<int>(), 1)
            << replies[2].body << " " << replies[3].body;
    }
}

}  // namespace
}  // namespace server_tests
