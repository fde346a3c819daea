#pragma once
// Memory kept from one server reply to the next, so that routing a reply of tens of kilobytes
// allocates nothing once the first replies have shown how large they run: the text handed to
// the delegate and the pool the reply's document is built in.
//
// One delivery at a time holds it (`Lease`); a reply routed while another is being delivered
// (not expected, but safe) gets fresh memory of its own instead. A document built in the kept
// pool, also one taken over through ServerListener::readReply, is valid until its delivery ends: screens
// read their replies into locals and keep values, never the document.
//
//   ReplyMemory::Lease lease(memory);
//   rapidjson::Document document(&lease.pool());
//   lease.text().assign(bytes);

#include <rapidjson/document.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace caucora {

class ReplyMemory {
public:
    using Pool = rapidjson::MemoryPoolAllocator<rapidjson::CrtAllocator>;

    // The kept pool grows to what the largest reply so far needed, up to this size; a larger
    // reply builds the rest in chunks freed after its delivery.
    static constexpr std::size_t kMaxKeptBytes = std::size_t{4} << 20;

    ReplyMemory() = default;
    ReplyMemory(const ReplyMemory&) = delete;
    ReplyMemory& operator=(const ReplyMemory&) = delete;

    class Lease {
    public:
        explicit Lease(ReplyMemory& memory);
        ~Lease();
        Lease(const Lease&) = delete;
        Lease& operator=(const Lease&) = delete;

        // Empty, and the pool holds nothing, when the lease starts.
        Pool& pool() { return *pool_; }
        std::string& text() { return *text_; }

    private:
        ReplyMemory* kept_ = nullptr;  // null: this lease has memory of its own
        Pool* pool_ = nullptr;
        std::string* text_ = nullptr;
        std::optional<Pool> ownPool_;
        std::string ownText_;
    };

private:
    void prepare();
    void release();

    bool leased_ = false;
    std::unique_ptr<char[]> buffer_;
    std::size_t bufferSize_ = 0;
    std::optional<Pool> pool_;
    std::string text_;
};

}  // namespace caucora
