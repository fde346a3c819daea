#pragma once
// Each player's games list reply as last sent (the whole text), so that a player who opens the
// menu again without anything having changed is answered without reading and writing a
// hundred rows.
//
// Exactness: an entry is dropped once a change that it shows is committed, before the
// changing request is answered:
//   - forget(player) after every commit that creates or changes a game of that player (both
//     players of the game);
//   - forgetAll() after a change of what a list shows of an opponent (a name, a Facebook id).
// A reply built from a snapshot that a change was committing past is not kept: each stripe
// counts its forgets, and a reply is kept only when its stripe's count is the one seen
// before its rows were read (the pattern of SessionCache).
//
// Only for a database that this process alone writes: where several processes share one, a
// change made by another process is never seen here, so the cache is built switched off.

#include <array>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace caucora::server {

class GamesListCache {
public:
    explicit GamesListCache(bool enabled = true) : enabled_(enabled) {}
    GamesListCache(const GamesListCache&) = delete;
    GamesListCache& operator=(const GamesListCache&) = delete;

    bool enabled() const { return enabled_; }

    // The list reply of `userId`: the kept text, or the one `build()` returns (kept when no
    // change of the player's lists was committed while it was built). Switched off, always
    // `build()`'s.
    template <typename Build>
    std::string reply(std::int64_t userId, Build&& build) {
        if (!enabled_) return build();
        Stripe& stripe = stripeOf(userId);
        std::uint64_t seen = 0;
        // The copy is made outside the stripe's lock: a list of 100 games is some 25 KB.
        if (const auto kept = find(stripe, userId, seen)) return *kept;
        std::string text = build();
        keep(stripe, userId, seen, text);
        return text;
    }

    // After a commit that created or changed a game of `userId`.
    void forget(std::int64_t userId);
    // After a commit that changed what any list may show of a player.
    void forgetAll();

private:
    // Players are spread over stripes so that lists of different players rarely share a lock.
    struct Stripe {
        std::mutex mutex;
        std::unordered_map<std::int64_t, std::shared_ptr<const std::string>> replies;
        std::uint64_t forgets = 0;  // counts forget()s that touched this stripe; never goes back
        size_t bytes = 0;           // text held in `replies`
    };
    static constexpr size_t kStripes = 64;
    // Text a stripe keeps; past this it starts again empty (64 MB in all).
    static constexpr size_t kBytesPerStripe = 1 << 20;

    Stripe& stripeOf(std::int64_t userId) { return stripes_[static_cast<std::uint64_t>(userId) % kStripes]; }
    // The kept reply, or null with the stripe's forget count in `seen`.
    static std::shared_ptr<const std::string> find(Stripe& stripe, std::int64_t userId, std::uint64_t& seen);
    static void keep(Stripe& stripe, std::int64_t userId, std::uint64_t seen, const std::string& text);

    const bool enabled_;
    std::array<Stripe, kStripes> stripes_;
};

}  // namespace caucora::server
