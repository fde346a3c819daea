#pragma once
// Passwords are kept only as salted, deliberately slow hashes (Argon2id through libsodium's
// crypto_pwhash_str, whose text carries its own salt and cost). The cost is a setting: the
// server uses libsodium's interactive limits; tests may choose the minimum to stay fast.

#include <string>
#include <string_view>

namespace caucora::server {

enum class HashCost { Interactive, Minimum };

class PasswordHasher {
public:
    explicit PasswordHasher(HashCost cost);

    std::string hash(std::string_view password) const;
    bool verify(const std::string& storedHash, std::string_view password) const;

private:
    unsigned long long opsLimit_;
    size_t memLimit_;
};

// A random token of 32 bytes in hex, and the digest under which it is stored.
std::string randomToken();
std::string tokenDigest(std::string_view token);

}  // namespace caucora::server
