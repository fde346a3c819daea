#pragma once
// Token buckets by key: each key (an account, a client address) may spend `capacity`
// attempts at once and earns them back at `capacity` per `period`. A key seen for the first
// time starts full. Thread-safe.
//
// Memory stays bounded: past `maxKeys` keys, buckets that have refilled are forgotten (a
// full bucket says nothing a new one would not), then, if that is not enough, the ones
// touched longest ago.

#include <chrono>
#include <cstddef>
#include <mutex>
#include <string>
#include <unordered_map>

namespace caucora::server {

class RateLimiter {
public:
    using Clock = std::chrono::steady_clock;

    // `capacity` 0 turns the limit off (every attempt allowed).
    RateLimiter(double capacity, Clock::duration period, std::size_t maxKeys = 100'000);

    // Takes one attempt from `key`'s bucket; false when it is empty.
    bool allow(const std::string& key, Clock::time_point now = Clock::now());

private:
    struct Bucket {
        double tokens;  // invariant: 0 <= tokens <= capacity_
        Clock::time_point updated;
    };

    void refill(Bucket& bucket, Clock::time_point now) const;
    void forgetSome(Clock::time_point now);

    const double capacity_;
    const double perSecond_;
    const std::size_t maxKeys_;
    std::mutex mutex_;
    std::unordered_map<std::string, Bucket> buckets_;
};

}  // namespace caucora::server
