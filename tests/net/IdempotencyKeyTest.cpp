// Idempotency keys: 32 hex digits that sort as the times they were drawn at, and differ even
// when drawn in the same millisecond.

#include <gtest/gtest.h>

#include <chrono>
#include <set>
#include <string>

#include "net/IdempotencyKey.hpp"

namespace caucora {
namespace {

using std::chrono::milliseconds;
using std::chrono::system_clock;

system_clock::time_point at(long long millisSince1970) { return system_clock::time_point(milliseconds(millisSince1970)); }

TEST(IdempotencyKey, StartsWithTheMillisecondsItWasDrawnAt) {
    const struct {
        long long millis;
        const char* prefix;
    } cases[] = {
        {0, "000000000000"},
        {1, "000000000001"},
        {1798156800123, "01a2aa7f507b"},  // 2026-12-25, past 32 bits
        {9'000'000'000'000, "082f79cd9000"},  // 2255, near the end of the clock's range
    };
    for (const auto& c : cases) {
        const std::string key = newIdempotencyKey(at(c.millis));
        EXPECT_TRUE(isIdempotencyKey(key)) << key;
        EXPECT_EQ(key.substr(0, 12), c.prefix) << c.millis;
    }
}

TEST(IdempotencyKey, ALaterKeySortsAfterAnEarlierOne) {
    const long long start = 1798156800123;
    std::string previous = newIdempotencyKey(at(start));
    for (long long step : {1LL, 15LL, 1000LL, 86'400'000LL, 1LL << 40}) {
        const std::string next = newIdempotencyKey(at(start + step));
        EXPECT_LT(previous, next) << "step " << step;
        previous = next;
    }
}

TEST(IdempotencyKey, KeysOfOneMillisecondDiffer) {
    std::set<std::string> keys;
    for (int i = 0; i < 1000; ++i) keys.insert(newIdempotencyKey(at(1798156800123)));
    EXPECT_EQ(keys.size(), 1000u);
    for (const std::string& key : keys) EXPECT_TRUE(isIdempotencyKey(key)) << key;
}

}  // namespace
}  // namespace caucora
