#include "net/SecretMask.hpp"

#include <algorithm>
#include <array>
#include <cstring>

namespace caucora {
namespace {

constexpr std::array<std::string_view, 4> kSecretNames{"password", "access_token", "device_token", "session_token"};
constexpr std::array<std::string_view, 4> kQuotedSecretNames{"\"password\"", "\"access_token\"", "\"device_token\"",
                                                             "\"session_token\""};

bool isWhitespace(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

// The end of the string token that opens at `open` (one past its closing quote, or the end
// of the text when it never closes).
std::size_t stringEnd(std::string_view text, std::size_t open) {
    std::size_t i = open + 1;
    while (i < text.size()) {
        if (text[i] == '\\') {
            i += 2;
        } else if (text[i] == '"') {
            return i + 1;
        } else {
            ++i;
        }
    }
    return text.size();
}

bool isSecretName(std::string_view token) {
    return std::find(kSecretNames.begin(), kSecretNames.end(), token) != kSecretNames.end();
}

constexpr std::size_t kBlock = 64;
// The longest quoted name: a name that ends in a block may have opened this far before it.
constexpr std::size_t kLongestQuotedName = std::max({kQuotedSecretNames[0].size(), kQuotedSecretNames[1].size(),
                                                     kQuotedSecretNames[2].size(), kQuotedSecretNames[3].size()});

// Whether a secret name may touch the block of kBlock bytes at `block` (which may read one
// byte past it): the opening of "password" (a quote and 'p') or the closing of a "…_token"
// (an 'n' and a quote). Two byte pairs only, branch-free, so it vectorises; replies are full
// of names opening with 'a', 'd' or 's' ("all_Games", "successCode", "state_name"), few end
// with 'n'.
bool mayTouchName(const unsigned char* block) {
    unsigned char found = 0;
    for (std::size_t k = 0; k < kBlock; ++k) {
        const unsigned char next = block[k + 1];
        found |= static_cast<unsigned char>(((block[k] == '"') & (next == 'p')) | ((block[k] == 'n') & (next == '"')));
    }
    return found != 0;
}

}  // namespace

bool mayHoldSecret(std::string_view text) {
    // Replies run to tens of kilobytes and almost never hold a secret: one pass over the text
    // for a byte pair that opens or closes one of the names, in blocks the compiler can
    // vectorise; only a block with such a pair is looked at closely, from as far before it as
    // a name that ends in it may have opened.
    const char* const data = text.data();
    const std::size_t size = text.size();
    const auto namedAt = [&](std::size_t at) {
        for (std::string_view quoted : kQuotedSecretNames) {
            if (size - at >= quoted.size() && std::memcmp(data + at, quoted.data(), quoted.size()) == 0) return true;
        }
        return false;
    };
    const auto lookBackFrom = [](std::size_t at) { return at > kLongestQuotedName ? at - kLongestQuotedName : 0; };
    std::size_t start = 0;
    for (; start + kBlock < size; start += kBlock) {
        if (!mayTouchName(reinterpret_cast<const unsigned char*>(data + start))) continue;
        for (std::size_t k = lookBackFrom(start); k < start + kBlock; ++k) {
            if (data[k] == '"' && namedAt(k)) return true;
        }
    }
    for (std::size_t k = lookBackFrom(start); k < size; ++k) {
        if (data[k] == '"' && namedAt(k)) return true;
    }
    return false;
}

std::string maskSecrets(std::string_view text) {
    std::string out;
    appendMaskedSecrets(out, text);
    return out;
}

void appendMaskedSecrets(std::string& out, std::string_view text) {
    if (!mayHoldSecret(text)) {
        out.append(text);
        return;
    }
    out.reserve(out.size() + text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '"') {
            out.push_back(text[i++]);
            continue;
        }
        const std::size_t end = stringEnd(text, i);
        const std::string_view token = text.substr(i, end - i);
        out.append(token);
        i = end;
        if (token.size() < 2 || token.back() != '"' || !isSecretName(token.substr(1, token.size() - 2))) continue;
        std::size_t j = i;
        while (j < text.size() && isWhitespace(text[j])) ++j;
        if (j >= text.size() || text[j] != ':') continue;  // the name used as a value
        ++j;
        while (j < text.size() && isWhitespace(text[j])) ++j;
        out.append(text.substr(i, j - i));
        if (j < text.size() && text[j] == '"') {
            const std::size_t valueEnd = stringEnd(text, j);
            const bool empty = valueEnd - j == 2 && text[valueEnd - 1] == '"';
            out.append(empty ? "\"\"" : "\"***\"");
            i = valueEnd;
        } else {
            std::size_t valueEnd = j;
            while (valueEnd < text.size() && text[valueEnd] != ',' && text[valueEnd] != '}' &&
                   text[valueEnd] != ']' && !isWhitespace(text[valueEnd])) {
                ++valueEnd;
            }
            if (valueEnd > j) out.append("***");
            i = valueEnd;
        }
    }
}

}  // namespace caucora
