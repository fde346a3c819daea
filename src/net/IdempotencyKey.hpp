#pragma once
// The idempotency key of a request: 32 lowercase hex digits (16 random bytes), drawn once per
// logical request and sent in an "Idempotency-Key" header with every try of it. A server that
// has already answered a key replays that answer and changes nothing, so a retry, or a report
// re-sent after a restart with the key it was first sent with, is applied at most once.
//
// Drawn from the system's random source, not the engine's seedable generator: keys must
// differ between processes and runs even where tests or replays seed the game's randomness.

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
// 32 lowercase hex digits, nothing else.
bool isIdempotencyKey(std::string_view text);

}  // namespace caucora
