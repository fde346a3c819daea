#include "IdempotencyStore.hpp"

#include "Users.hpp"

namespace caucora::server {

std::optional<StoredReply> findStoredReply(Connection& c, std::string_view key) {
    Statement& s = c.prepare(
        "SELECT path, caller_id, reply, session_for, sender_hash FROM idempotency_keys "
        "WHERE key = ?1 AND created_at >= ?2");
    s.bind(1, key).bind(2, nowSeconds() - kIdempotencyKeySeconds);
    if (!s.step()) return std::nullopt;
    return StoredReply{s.text(0), s.integer(1), s.text(2), s.integer(3), s.text(4)};
}

void storeReply(Connection& c, std::string_view key, const StoredReply& stored) {
    // SQLite replaces a row of the same key by a new row at the end of the table, which keeps
    // the table in the order of storing (see pruneStoredReplies). PostgreSQL updates it in place.
    Statement& s = c.dialect() == SqlDialect::Sqlite
                       ? c.prepare("INSERT OR REPLACE INTO idempotency_keys "
                                   "(key, path, caller_id, reply, session_for, sender_hash, created_at) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7)")
                       : c.prepare("INSERT INTO idempotency_keys "
                                   "(key, path, caller_id, reply, session_for, sender_hash, created_at) "
                                   "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7) "
                                   "ON CONFLICT (key) DO UPDATE SET path = excluded.path, caller_id = excluded.caller_id, "
                                   "reply = excluded.reply, session_for = excluded.session_for, "
                                   "sender_hash = excluded.sender_hash, created_at = excluded.created_at");
    s.bind(1, key)
        .bind(2, stored.path)
        .bind(3, stored.callerId)
        .bind(4, stored.reply)
        .bind(5, stored.sessionFor)
        .bind(6, stored.senderDigest)
        .bind(7, nowSeconds())
        .run();
}

bool claimReply(Connection& c, std::string_view key) {
    const std::int64_t now = nowSeconds();
    c.prepare("INSERT INTO idempotency_keys (key, path, caller_id, reply, session_for, sender_hash, created_at) "
              "VALUES (?1, '', 0, '', 0, '', ?2) "
              "ON CONFLICT (key) DO UPDATE SET path = '', caller_id = 0, reply = '', session_for = 0, "
              "sender_hash = '', created_at = excluded.created_at "
              "WHERE idempotency_keys.created_at < ?3 OR (idempotency_keys.reply = '' AND idempotency_keys.created_at < ?4)")
        .bind(1, key)
        .bind(2, now)
        .bind(3, now - kIdempotencyKeySeconds)
        .bind(4, now - kReplyClaimSeconds)
        .run();
    return c.changes() == 1;
}

void releaseReplyClaim(Connection& c, std::string_view key) {
    c.prepare("DELETE FROM idempotency_keys WHERE key = ?1 AND reply = ''").bind(1, key).run();
}

void pruneStoredReplies(Connection& c) {
    const std::int64_t cutoff = nowSeconds() - kIdempotencyKeySeconds;
    if (c.dialect() == SqlDialect::Postgres) {
        c.prepare("DELETE FROM idempotency_keys WHERE created_at < ?1").bind(1, cutoff).run();
        return;
    }
    // The rows are in the order they were stored in, so the expired ones are the rows before
    // the first one still young: found by reading from the table's start, in time proportional
    // to what is deleted. (Should the clock step back, a row after it may expire first; it is
    // ignored by findStoredReply and goes with a later prune.)
    c.prepare("DELETE FROM idempotency_keys WHERE rowid < IFNULL((SELECT rowid FROM idempotency_keys "
              "WHERE created_at >= ?1 ORDER BY rowid LIMIT 1), 9223372036854775807)")
        .bind(1, cutoff)
        .run();
}

}  // namespace caucora::server
