/*
 * Decides per key whether another attempt may go ahead. allow() finds or creates the key's bucket,
 * credits the time passed and spends one token, all under one mutex that refill() and forgetSome()
 * rely on their caller to hold. No timer runs: tokens are worked out when a bucket is looked at.
 */
#include "RateLimiter.hpp"

#include <algorithm>
#include <vector>

namespace caucora::server {

// The floors turn a negative capacity into 0 and keep a zero period from dividing by zero. A
// capacity of 10 per 60 seconds earns about 0.167 tokens a second.
RateLimiter::RateLimiter(double capacity, Clock::duration period, std::size_t maxKeys)
    : capacity_(std::max(0.0, capacity)),
      perSecond_(capacity_ / std::max(1e-9, std::chrono::duration<double>(period).count())),
      maxKeys_(std::max<std::size_t>(1, maxKeys)) {}

void RateLimiter::refill(Bucket& bucket, Clock::time_point now) const {
    // The default now is taken before the lock, so calls can arrive out of order; moving updated
    // back would credit the same time twice.
    if (now <= bucket.updated) return;
    const double earned = std::chrono::duration<double>(now - bucket.updated).count() * perSecond_;
    bucket.tokens = std::min(capacity_, bucket.tokens + earned);
    bucket.updated = now;
}

bool RateLimiter::allow(const std::string& key, Clock::time_point now) {
    if (capacity_ <= 0) return true;
    std::lock_guard<std::mutex> lock(mutex_);
    auto it = buckets_.find(key);
    if (it == buckets_.end()) {
        if (buckets_.size() >= maxKeys_) forgetSome(now);
        it = buckets_.emplace(key, Bucket{capacity_, now}).first;
    } else {
        refill(it->second, now);
    }
    // A refused attempt costs nothing, so the fraction already earned is kept.
    if (it->second.tokens < 1.0) return false;
    it->second.tokens -= 1.0;
    return true;
}

void RateLimiter::forgetSome(Clock::time_point now) {
    for (auto it = buckets_.begin(); it != buckets_.end();) {
        refill(it->second, now);
        it = it->second.tokens >= capacity_ ? buckets_.erase(it) : std::next(it);
    }
    if (buckets_.size() < maxKeys_) return;
    // Every bucket is in use: forget the half touched longest ago.
    std::vector<decltype(buckets_)::iterator> byAge;
    byAge.reserve(buckets_.size());
    for (auto it = buckets_.begin(); it != buckets_.end(); ++it) byAge.push_back(it);
    const auto half = byAge.begin() + static_cast<std::ptrdiff_t>(byAge.size() / 2);
    std::nth_element(byAge.begin(), half, byAge.end(),
                     [](const auto& a, const auto& b) { return a->second.updated < b->second.updated; });
    for (auto it = byAge.begin(); it != half; ++it) buckets_.erase(*it);
}

}  // namespace caucora::server
