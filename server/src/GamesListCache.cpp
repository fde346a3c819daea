/*
 * Stores and drops reply texts stripe by stripe under each stripe's mutex, where the forget count
 * that a miss in find hands out decides whether keep may store the text built after it.
 */
#include "GamesListCache.hpp"

namespace caucora::server {

std::shared_ptr<const std::string> GamesListCache::find(Stripe& stripe, std::int64_t userId, std::uint64_t& seen) {
    std::lock_guard<std::mutex> lock(stripe.mutex);
    auto it = stripe.replies.find(userId);
    if (it != stripe.replies.end()) return it->second;
    seen = stripe.forgets;
    return nullptr;
}

void GamesListCache::keep(Stripe& stripe, std::int64_t userId, std::uint64_t seen, const std::string& text) {
    auto kept = std::make_shared<const std::string>(text);
    std::lock_guard<std::mutex> lock(stripe.mutex);
    // A forget since `seen` may have been for a change this text was read before.
    if (stripe.forgets != seen) return;
    if (stripe.bytes + text.size() > kBytesPerStripe) {
        stripe.replies.clear();
        stripe.bytes = 0;
    }
    // When two requests built the same player's reply at once, the first text stays and its size
    // is counted once.
    auto [it, added] = stripe.replies.try_emplace(userId, std::move(kept));
    if (added) stripe.bytes += text.size();
}

void GamesListCache::forget(std::int64_t userId) {
    if (!enabled_) return;
    Stripe& stripe = stripeOf(userId);
    std::lock_guard<std::mutex> lock(stripe.mutex);
    // Counted even when no text is held, since a reply for this stripe may be being built right
    // now.
    ++stripe.forgets;
    auto it = stripe.replies.find(userId);
    if (it == stripe.replies.end()) return;
    stripe.bytes -= it->second->size();
    stripe.replies.erase(it);
}

void GamesListCache::forgetAll() {
    if (!enabled_) return;
    for (Stripe& stripe : stripes_) {
        std::lock_guard<std::mutex> lock(stripe.mutex);
        ++stripe.forgets;
        stripe.replies.clear();
        stripe.bytes = 0;
    }
}

}  // namespace caucora::server
