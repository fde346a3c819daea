/*
 * Hashes and checks passwords with libsodium, and makes random tokens and token digests. The
 * constructor sets the cost of new hashes and turns the memory budget into a number of slots;
 * hash() and verify() each hold one slot while they run, which bounds how many run at once.
 */
#include "PasswordHasher.hpp"

#include <sodium.h>

#include <algorithm>
#include <limits>
#include <stdexcept>

#include "Errors.hpp"

namespace caucora::server {

// Holds one slot for its lifetime, also when the hashing throws. If the wait runs out the
// constructor throws, so the destructor does not run and releases nothing.
class PasswordHasher::Slot {
public:
    explicit Slot(const PasswordHasher& hasher) : slots_(*hasher.slots_) {
        if (!slots_.try_acquire_for(hasher.queueWait_)) {
            throw Refusal("The server is busy. Please try again in a moment");
        }
    }
    ~Slot() { slots_.release(); }
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

private:
    std::counting_semaphore<>& slots_;
};

PasswordHasher::PasswordHasher(HashCost cost, HashBudget budget) : queueWait_(budget.queueWait) {
    // A positive result means the library was already started, so only a negative one is a
    // failure.
    if (sodium_init() < 0) throw std::runtime_error("libsodium could not start");
    if (cost == HashCost::Interactive) {
        opsLimit_ = crypto_pwhash_OPSLIMIT_INTERACTIVE;
        memLimit_ = crypto_pwhash_MEMLIMIT_INTERACTIVE;
    } else {
        opsLimit_ = crypto_pwhash_OPSLIMIT_MIN;
        memLimit_ = crypto_pwhash_MEMLIMIT_MIN;
    }
    // A check runs at the cost stored in the hash, which is never above the interactive one,
    // so slots are sized for the larger of the two.
    const std::size_t perHash = std::max<std::size_t>(memLimit_, crypto_pwhash_MEMLIMIT_INTERACTIVE);
    const std::size_t fit = budget.memoryBudget / perHash;
    // At least one slot, even for a tiny budget. At 64 MiB per hash, 512 MiB gives 8 slots.
    slotCount_ = static_cast<int>(std::clamp<std::size_t>(fit, 1, 1024));
    slots_ = std::make_unique<std::counting_semaphore<>>(slotCount_);
}

std::string PasswordHasher::hash(std::string_view password) const {
    Slot slot(*this);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, password.data(), password.size(), opsLimit_, memLimit_) != 0) {
        throw std::runtime_error("out of memory while hashing a password");
    }
    return out;
}

bool PasswordHasher::verify(const std::string& storedHash, std::string_view password) const {
    Slot slot(*this);
    // Salt and cost come from the stored string, so hashes made at another cost still verify.
    return crypto_pwhash_str_verify(storedHash.c_str(), password.data(), password.size()) == 0;
}

std::string randomToken() {
    unsigned char bytes[32];
    randombytes_buf(bytes, sizeof bytes);
    char hex[sizeof bytes * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, bytes, sizeof bytes);
    return hex;
}

std::string tokenDigest(std::string_view token) {
    unsigned char digest[32];
    // No key or salt, so equal tokens give equal digests that can be compared.
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(token.data()), token.size(),
                       nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

}  // namespace caucora::server
