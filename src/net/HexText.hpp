#pragma once
// Lowercase hexadecimal text, as the channel's keys and tokens are written.

#include <cstdint>
#include <string>
#include <string_view>

namespace caucora {

// Appends the eight hex digits of `word`, most significant first.
inline void appendHex(std::string& out, std::uint32_t word) {
    constexpr char kDigits[] = "0123456789abcdef";
    for (int shift = 28; shift >= 0; shift -= 4) out.push_back(kDigits[(word >> shift) & 0xFu]);
}

// Exactly `length` characters, each 0-9 or a-f.
inline bool isLowercaseHex(std::string_view text, std::size_t length) {
    if (text.size() != length) return false;
    for (char c : text) {
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace caucora
