#include "net/IdempotencyKey.hpp"

#include <random>

#include "net/HexText.hpp"

namespace caucora {

std::string newIdempotencyKey() {
    // One device for the process: opening it for every request costs a file descriptor each time.
    static std::random_device device;
    std::string key;
    key.reserve(kIdempotencyKeyLength);
    while (key.size() < kIdempotencyKeyLength) appendHex(key, device());
    key.resize(kIdempotencyKeyLength);
    return key;
}

bool isIdempotencyKey(std::string_view text) { return isLowercaseHex(text, kIdempotencyKeyLength); }

}  // namespace caucora
