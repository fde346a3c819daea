#pragma once
// The idempotency key of a request: 32 lowercase hex digits, drawn once per logical request
// and sent in an "Idempotency-Key" header with every try of it. A server that has already
// answered a key replays that answer and changes nothing, so a retry, or a report re-sent
// after a restart with the key it was first sent with, is applied at most once.
//
// The first 12 digits are the milliseconds since 1970 when the key was drawn, the other 20
// are random (80 bits). A server keeps its keys in an index ordered by key, so keys drawn
// later sort after the ones before them and a new key lands at the index's newest end: one
// index page takes a whole run of keys, where fully random keys would each write a page of
// their own. The server accepts any 32 hex digits; it never reads the time out of a key.
//
// The random part comes from the system's random source, not the engine's seedable
// generator: keys must differ between processes and runs even where tests or replays seed
// the game's randomness.

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>

namespace caucora {

inline constexpr std::size_t kIdempotencyKeyLength = 32;
inline constexpr const char* kIdempotencyKeyHeader = "Idempotency-Key";
// The value-map key under which a caller hands the channel the key of a request it sends
// again (a saved report after a restart); the body builders ignore it.
inline constexpr const char* kIdempotencyKeyValue = "IDEMPOTENCY_KEY";

std::string newIdempotencyKey();
// The same, drawn as if at `now`.
std::string newIdempotencyKey(std::chrono::system_clock::time_point now);
// 32 lowercase hex digits, nothing else.
bool isIdempotencyKey(std::string_view text);

}  // namespace caucora
