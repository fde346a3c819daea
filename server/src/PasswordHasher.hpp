#pragma once
// Passwords are kept only as salted, deliberately slow hashes (Argon2id through libsodium's
// crypto_pwhash_str, whose text carries its own salt and cost). The cost is a setting: the
// server uses libsodium's interactive limits; tests may choose the minimum to stay fast.
//
// Each hash or check holds its cost in memory for its whole run (64 MiB at the interactive
// cost), so only as many run at once as fit in `memoryBudget`; the others wait up to
// `queueWait` for a turn and are then refused (Refusal: "busy"), rather than let a burst of
// logins take the machine's memory.

#include <chrono>
#include <cstddef>
#include <memory>
#include <semaphore>
#include <string>
#include <string_view>

namespace caucora::server {

enum class HashCost { Interactive, Minimum };

struct HashBudget {
    std::size_t memoryBudget = 512u * 1024 * 1024;
    std::chrono::milliseconds queueWait{2000};
};

class PasswordHasher {
public:
    explicit PasswordHasher(HashCost cost, HashBudget budget = {});

    std::string hash(std::string_view password) const;
    bool verify(const std::string& storedHash, std::string_view password) const;

    // How many hashes may run at once: the budget over one hash's memory, at least one.
    int concurrentHashes() const { return slotCount_; }

private:
    // Holds one of the slots for its lifetime; throws Refusal when none frees in time.
    class Slot;

    unsigned long long opsLimit_;
    size_t memLimit_;
    int slotCount_;
    std::chrono::milliseconds queueWait_;
    // Shared by the const operations; the semaphore itself is thread-safe.
    std::unique_ptr<std::counting_semaphore<>> slots_;
};

// A random token of 32 bytes in hex, and the digest under which it is stored.
std::string randomToken();
std::string tokenDigest(std::string_view token);

}  // namespace caucora::server
