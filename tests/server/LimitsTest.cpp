// Attempt limits and the password-hash budget under scripted bursts: attempts past a limit
// are refused with the envelope before any work, others are not held back by them, and only
// as many hashes run at once as the memory budget allows.

#include <atomic>
#include <latch>
#include <thread>

#include "Errors.hpp"
#include "PasswordHasher.hpp"
#include "RateLimiter.hpp"
#include "ServerFixture.hpp"

namespace server_tests {
namespace {

using namespace std::chrono_literals;
using caucora::server::RateLimiter;

bool limited(const Answer& a) { return !a.ok() && a.text("successText").find("Too many attempts") != std::string::npos; }

class Limits : public ServerTest {};

TEST_F(Limits, EachLimitedRequestIsCountedPerAccount) {
    config.attempts.perAccountPerHour = 3;
    config.attempts.perAddressPerHour = 0;
    startServer();
    struct Case {
        const char* path;
        std::function<Members(const std::string& account)> body;
    };
    const Case cases[] = {
        {"/user/login", [](const std::string& a) { return Members{{"email", a}, {"password", "wrong"}}; }},
        {"/user/resetPassword", [](const std::string& a) { return Members{{"email", a}}; }},
        {"/user/register",
         [](const std::string& a) { return Members{{"email", a}, {"candidate_id", "1"}, {"loginwith", "0"}}; }},
        {"/user/setPassword",
         [](const std::string& a) {
             return Members{{"userid", a == "other@example.com" ? "998" : "999"}, {"password", "pw"}};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        for (int i = 0; i < 5; ++i) {
            // The same account in other letter cases counts as the same account.
            const Answer a = post(c.path, c.body(i % 2 ? "Burst@Example.com" : "burst@example.com"));
            EXPECT_EQ(limited(a), i >= 3) << i << ": " << a.body;
        }
        EXPECT_FALSE(limited(post(c.path, c.body("other@example.com"))));
    }
    EXPECT_TRUE(post("/user/getLatestVersion", "{}").ok());

    // The reset page's form counts by the token it posts.
    httplib::Client client("127.0.0.1", server->port());
    const std::string token(64, 'a');
    for (int i = 0; i < 5; ++i) {
        auto r = client.Post("/user/reset_password", httplib::Params{{"token", token}, {"password", "new-one"}});
        ASSERT_TRUE(r);
        EXPECT_EQ(r->body.find("Too many attempts") != std::string::npos, i >= 3) << i;
    }
}

TEST_F(Limits, AttemptsAreCountedPerClientAddressAcrossAccounts) {
    config.attempts.perAccountPerHour = 0;
    config.attempts.perAddressPerHour = 4;
    startServer();
    for (int i = 0; i < 6; ++i) {
        const Answer a = post("/user/login", {{"email", "user" + std::to_string(i) + "@example.com"}, {"password", "x"}});
        EXPECT_EQ(limited(a), i >= 4) << i;
    }
    // Other request kinds, and other limited kinds, keep their own counts.
    EXPECT_FALSE(limited(post("/user/resetPassword", {{"email", "user0@example.com"}})));
    EXPECT_TRUE(post("/user/getLatestVersion", "{}").ok());
}

TEST_F(Limits, AConcurrentBurstGetsExactlyTheLimit) {
    config.attempts.perAccountPerHour = 10;
    startServer();
    registerEmail("target@example.com");
    std::atomic<int> answered{0};
    std::atomic<int> refusedByLimit{0};
    std::vector<std::thread> threads;
    std::latch go(8);
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            httplib::Client client("127.0.0.1", server->port());
            go.arrive_and_wait();
            for (int i = 0; i < 5; ++i) {
                auto r = client.Post("/user/login", body({{"email", "target@example.com"}, {"password", "guess"}}),
                                     "application/json");
                if (!r) continue;
                ++answered;
                if (r->body.find("Too many attempts") != std::string::npos) ++refusedByLimit;
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_EQ(answered.load(), 40);
    EXPECT_EQ(refusedByLimit.load(), 30);
}

TEST(RateLimiter, BucketsRefillAtTheirRateUpToTheirCapacity) {
    RateLimiter limiter(3, 3s);  // three at once, one more each second
    const auto t0 = RateLimiter::Clock::time_point{} + 100s;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("a", t0));
    EXPECT_FALSE(limiter.allow("a", t0));
    EXPECT_TRUE(limiter.allow("b", t0));  // another key, its own bucket
    EXPECT_FALSE(limiter.allow("a", t0 + 500ms));
    EXPECT_TRUE(limiter.allow("a", t0 + 1s));
    EXPECT_FALSE(limiter.allow("a", t0 + 1s));
    int afterLongPause = 0;
    while (limiter.allow("a", t0 + 60s)) ++afterLongPause;
    EXPECT_EQ(afterLongPause, 3);

    RateLimiter off(0, 1s);
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(off.allow("a", t0));
}

TEST(RateLimiter, PastItsKeyBoundItForgetsRefilledKeysFirst) {
    RateLimiter limiter(1, 1h, 4);
    const auto t0 = RateLimiter::Clock::time_point{} + 100s;
    for (int i = 0; i < 3; ++i) EXPECT_TRUE(limiter.allow("old" + std::to_string(i), t0));
    EXPECT_TRUE(limiter.allow("hot", t0 + 2h));
    EXPECT_TRUE(limiter.allow("new", t0 + 2h + 1s));  // the table is full: the refilled old keys go
    EXPECT_FALSE(limiter.allow("hot", t0 + 2h + 2s));
    // Any number of keys past the bound: each new one still gets its first attempt.
    for (int i = 0; i < 100; ++i) EXPECT_TRUE(limiter.allow("many" + std::to_string(i), t0 + 2h + 3s));
}

TEST(PasswordHashBudget, SlotsFitTheBudget) {
    using caucora::server::HashBudget;
    using caucora::server::HashCost;
    using caucora::server::PasswordHasher;
    const std::size_t mib = 1024 * 1024;
    const std::pair<std::size_t, int> cases[] = {{512 * mib, 8}, {64 * mib, 1}, {1 * mib, 1}, {1024 * mib, 16}};
    for (const auto& [budget, slots] : cases) {
        // A check runs at the stored cost, so slots count at the interactive cost either way.
        EXPECT_EQ(PasswordHasher(HashCost::Minimum, HashBudget{budget, 0ms}).concurrentHashes(), slots) << budget;
    }
}

TEST(PasswordHashBudget, ABurstBeyondTheSlotsWaitsOrIsRefused) {
    using caucora::server::HashBudget;
    using caucora::server::HashCost;
    using caucora::server::PasswordHasher;
    const std::string stored = PasswordHasher(HashCost::Interactive).hash("secret");
    struct Case {
        std::chrono::milliseconds wait;
        bool someRefused;
    };
    for (const Case& c : {Case{0ms, true}, Case{60s, false}}) {
        SCOPED_TRACE(c.wait.count());
        const PasswordHasher hasher(HashCost::Interactive, HashBudget{64u * 1024 * 1024, c.wait});
        std::atomic<int> verified{0};
        std::atomic<int> refused{0};
        std::latch go(6);
        std::vector<std::thread> threads;
        for (int i = 0; i < 6; ++i) {
            threads.emplace_back([&] {
                go.arrive_and_wait();
                try {
                    if (hasher.verify(stored, "secret")) ++verified;
                } catch (const caucora::server::Refusal&) {
                    ++refused;
                }
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(verified + refused, 6);
        EXPECT_GE(verified.load(), 1);
        EXPECT_EQ(refused.load() > 0, c.someRefused);
    }
}

}  // namespace
}  // namespace server_tests
