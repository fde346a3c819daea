#include "net/IdempotencyKey.hpp"

#include <cstdint>
#include <random>

#include "net/HexText.hpp"

namespace caucora {

std::string newIdempotencyKey() { return newIdempotencyKey(std::chrono::system_clock::now()); }

std::string newIdempotencyKey(std::chrono::system_clock::time_point now) {
    // One device for the process: opening it for every request costs a file descriptor each time.
    static std::random_device device;
    const auto since1970 = std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count();
    const auto millis = static_cast<std::uint64_t>(since1970 < 0 ? 0 : since1970);
    std::string key;
    key.reserve(kIdempotencyKeyLength + 8);
    // The time's low 48 bits in 12 digits, most significant first, so that keys sort as their
    // times do (48 bits of milliseconds last until the year 10889).
    appendHex(key, static_cast<std::uint32_t>(millis >> 32));
    key.erase(0, 4);  // the top 16 bits of the high word
    appendHex(key, static_cast<std::uint32_t>(millis));
    while (key.size() < kIdempotencyKeyLength) appendHex(key, device());
    key.resize(kIdempotencyKeyLength);
    return key;
}

bool isIdempotencyKey(std::string_view text) { return isLowercaseHex(text, kIdempotencyKeyLength); }

}  // namespace caucora
