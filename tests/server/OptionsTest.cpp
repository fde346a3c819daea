// The command line of caucora-server.

#include <gtest/gtest.h>

#include "Options.hpp"

namespace caucora::server {
namespace {

TEST(Options, ReadsEveryOptionAndRefusesWhatItCannotUse) {
    // The list starts at the first option, with no program name in front. Zero is a real value for
    // --port, --match-window and --address-attempts and has to arrive as 0, not be taken for a
    // missing value; --io-threads 0 is refused further down.
    const Options o = parseOptions({"--data", "/tmp/x", "--port", "0", "--host", "127.0.0.2", "--short-calendar",
                                    "--bot-seed", "42", "--match-window", "0", "--threads", "8", "--verbose",
                                    "--io-threads", "3", "--account-attempts", "5", "--address-attempts", "0",
                                    "--hash-memory", "128", "--idle-timeout", "15"});
    ASSERT_TRUE(o.error.empty()) << o.error;
    EXPECT_EQ(o.config.dataFolder, "/tmp/x");
    EXPECT_EQ(o.config.port, 0);
    EXPECT_EQ(o.config.host, "127.0.0.2");
    EXPECT_TRUE(o.config.shortCalendar);
    EXPECT_EQ(o.config.botSeed, 42u);
    EXPECT_EQ(o.config.matchWindowSeconds, 0);
    EXPECT_EQ(o.config.threads, 8);
    EXPECT_TRUE(o.config.verbose);
    EXPECT_EQ(o.config.ioThreads, 3);
    EXPECT_EQ(o.config.attempts.perAccountPerHour, 5);
    EXPECT_EQ(o.config.attempts.perAddressPerHour, 0);
    // The option counts mebibytes while the configuration holds bytes: 128 << 20 is 134217728.
    EXPECT_EQ(o.config.hashBudget.memoryBudget, 128u << 20);
    EXPECT_EQ(o.config.http.idleTimeout, std::chrono::seconds(15));

    // --data is the least a start needs, so all other fields show their defaults here.
    const Options defaults = parseOptions({"--data", "d"});
    EXPECT_FALSE(defaults.config.shortCalendar);
    // An absent seed stays distinguishable from a seed of 0.
    EXPECT_FALSE(defaults.config.botSeed.has_value());
    EXPECT_EQ(defaults.config.host, "127.0.0.1");

    // The first two lists lack a usable data folder. The others carry a valid --data, so only the
    // option after it can cause the error: 70000, for one, is past the highest port, 65535.
    for (const std::vector<std::string>& bad :
         {std::vector<std::string>{}, {"--data"}, {"--data", "d", "--port", "70000"}, {"--data", "d", "--port", "x"},
          {"--data", "d", "--bot-seed", "-1"}, {"--data", "d", "--frobnicate"}, {"--data", "d", "--hash-memory", "1"},
          {"--data", "d", "--io-threads", "0"}}) {
        EXPECT_FALSE(parseOptions(bad).error.empty());
    }
    // Help is recognised even without --data.
    EXPECT_TRUE(parseOptions({"--help"}).help);
}

TEST(Options, DatabaseTakesOnlyAPostgresUrl) {
    EXPECT_TRUE(parseOptions({"--data", "d"}).config.databaseUrl.empty());
    // The second URL leaves the host part empty and names a socket folder in its query instead.
    for (const std::string url : {"postgresql://u@localhost:5432/caucora", "postgres:///caucora?host=/tmp"}) {
        const Options o = parseOptions({"--data", "d", "--database", url});
        EXPECT_TRUE(o.error.empty()) << url;
        EXPECT_EQ(o.config.databaseUrl, url);
    }
    // In turn: no text, a scheme with nothing behind it, another database's scheme, no scheme, a
    // space, a line break.
    for (const std::string url : {"", "postgresql://", "mysql://h/db", "localhost/db", "postgresql://h/db x=1",
                                  "postgresql://h/\ndb"}) {
        const Options o = parseOptions({"--data", "d", "--database", url});
        EXPECT_FALSE(o.error.empty()) << url;
    }
    EXPECT_FALSE(parseOptions({"--data", "d", "--database"}).error.empty());
    EXPECT_EQ(parseOptions({"--data", "d", "--database-connections", "4"}).config.databaseConnections, 4);
    EXPECT_FALSE(parseOptions({"--data", "d", "--database-connections", "0"}).error.empty());
}

}  // namespace
}  // namespace caucora::server
