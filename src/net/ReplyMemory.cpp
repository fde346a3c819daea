/*
 * Lends the kept pool and text to one lease at a time; a lease begun meanwhile uses its own.
 * Ending a lease only clears the flag: emptying and regrowing wait until the next one starts.
 */
#include "net/ReplyMemory.hpp"

#include <algorithm>

namespace caucora {

ReplyMemory::Lease::Lease(ReplyMemory& memory) {
    if (memory.leased_) {
        pool_ = &ownPool_.emplace();
        text_ = &ownText_;
        return;
    }
    kept_ = &memory;
    memory.prepare();
    pool_ = &*memory.pool_;
    text_ = &memory.text_;
}

ReplyMemory::Lease::~Lease() {
    if (kept_) kept_->release();
}

void ReplyMemory::prepare() {
    leased_ = true;
    text_.clear();
    if (!pool_) pool_.emplace();
    // Chunks beyond the kept buffer mean the buffer was too small: keep one that fits.
    const std::size_t needed = std::min(pool_->Capacity(), kMaxKeptBytes);
    if (needed > bufferSize_) {
        // The pool lives inside the old buffer, so it must go before that buffer is replaced.
        pool_.reset();
        buffer_ = std::make_unique<char[]>(needed);
        bufferSize_ = needed;
        pool_.emplace(buffer_.get(), bufferSize_);
    } else {
        pool_->Clear();
    }
}

void ReplyMemory::release() { leased_ = false; }

}  // namespace caucora
