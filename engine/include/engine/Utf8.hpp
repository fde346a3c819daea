#pragma once
// UTF-8 text as code points, for measuring and wrapping labels.
//
// Decoding never fails: a malformed or truncated sequence, an overlong form, a surrogate or a
// value above U+10FFFF becomes one U+FFFD per offending byte, so text from anywhere can be
// shown without checks by the caller.

#include <string>
#include <string_view>

namespace engine {

inline constexpr char32_t kReplacementCharacter = U'\uFFFD';

std::u32string decodeUtf8(std::string_view text);
std::string encodeUtf8(std::u32string_view codePoints);

}  // namespace engine
