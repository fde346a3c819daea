// Retries across processes: with a shared store, copies of one Idempotency-Key that reach two
// servers at the same moment are answered alike and applied once.

#include <atomic>
#include <thread>

#include "ServerFixture.hpp"

namespace server_tests {
namespace {

class SharedStoreRetries : public ServerTest {};

TEST_F(SharedStoreRetries, CopiesArrivingAtTwoServersAtOnceApplyOnce) {
    if (config.databaseUrl.empty()) GTEST_SKIP() << "two servers share a store only on PostgreSQL";
    // Built from the fixture's own config, so both servers open the database at the same
    // databaseUrl.
    caucora::server::Server other(config);
    const int ports[2] = {server->port(), other.start()};
    const std::string ann = registerEmail("ann@example.com");
    const std::string token = sessionOf(ann);
    const std::string purchase = body({{"user_id", ann}, {"coins", "1"}, {"plusminus", "0"}});
    for (const std::string key : {"0123456789abcdef0123456789abcdef", "fedcba9876543210fedcba9876543210"}) {
        std::vector<std::thread> threads;
        std::atomic<int> done{0};
        for (int i = 0; i < 8; ++i) {
            threads.emplace_back([&, i] {
                // Even i goes to the fixture's server and odd i to the other, so each gets four of
                // the eight copies.
                httplib::Client client("127.0.0.1", ports[i % 2]);
                auto r = client.Post("/user/updateUserPowers", {{"Authorization", "Bearer " + token}, {"Idempotency-Key", key}},
                                     purchase, "application/json");
                // Status 200 alone does not show success; the body's successCode tells whether the
                // purchase went through.
                if (r && r->status == 200 && r->body.find("\"successCode\":1") != std::string::npos) ++done;
            });
        }
        for (auto& t : threads) t.join();
        EXPECT_EQ(done.load(), 8) << key;
    }
    // Sixteen requests under two keys spend two coins in all, 100 down to 98; counting every copy
    // would have left 84.
    EXPECT_EQ(storedValue("SELECT coins FROM users WHERE id = " + ann), "98");
}

}  // namespace
}  // namespace server_tests
