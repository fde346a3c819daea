/*
 * Keeps a log of transfers and a map of the completions still owed, linked by serial number. begin
 * adds to both, the find methods walk the unanswered ones, and the answering methods each build an
 * outcome and pass it to finish. finish checks that the transfer belongs here and is still open,
 * then closes it and calls its completion.
 */
#include "testing/FakeHttpTransport.hpp"

#include <memory>
#include <utility>

#include "engine/HttpClient.hpp"

namespace engine {

FakeHttpTransport& FakeHttpTransport::install(HttpClient& client) {
    auto fake = std::make_unique<FakeHttpTransport>();
    // The reference is taken before the pointer is moved away; moving a unique_ptr leaves the
    // object at the same address.
    FakeHttpTransport& installed = *fake;
    client.setTransport(std::move(fake));
    return installed;
}

FakeHttpTransport& FakeHttpTransport::install() { return install(*HttpClient::getInstance()); }

void FakeHttpTransport::begin(HttpTransfer transfer, Done done) {
    Sent& entry = sent_.emplace_back();
    // The size is read after the entry is added, so the first serial is 1 and serial n sits at
    // index n - 1, the rule pending and finish index by.
    entry.serial = sent_.size();
    entry.transfer = std::move(transfer);
    waiting_.emplace(entry.serial, std::move(done));
}

std::vector<const FakeHttpTransport::Sent*> FakeHttpTransport::pending() const {
    std::vector<const Sent*> result;
    // The map is sorted by serial, which makes the result oldest first.
    for (const auto& [serial, done] : waiting_) result.push_back(&sent_[serial - 1]);
    return result;
}

const FakeHttpTransport::Sent* FakeHttpTransport::findPendingByTag(std::string_view tag) const {
    for (const Sent* entry : pending()) {
        if (entry->tag() == tag) return entry;
    }
    return nullptr;
}

const FakeHttpTransport::Sent* FakeHttpTransport::findPendingByUrl(std::string_view fragment) const {
    for (const Sent* entry : pending()) {
        if (entry->url().find(fragment) != std::string::npos) return entry;
    }
    return nullptr;
}

bool FakeHttpTransport::answer(const Sent& transfer, long status, std::string_view body) {
    HttpOutcome outcome;
    outcome.statusCode = status;
    outcome.body.assign(body.begin(), body.end());
    return finish(&transfer, std::move(outcome));
}

bool FakeHttpTransport::fail(const Sent& transfer, std::string_view error) {
    // The status is left at the outcome's default, which is what sets this case apart from
    // failAfterSending.
    HttpOutcome outcome;
    outcome.error = error;
    return finish(&transfer, std::move(outcome));
}

bool FakeHttpTransport::failAfterSending(const Sent& transfer, std::string_view error) {
    HttpOutcome outcome;
    outcome.statusCode = HttpOutcome::kNoCompleteReply;
    outcome.error = error;
    return finish(&transfer, std::move(outcome));
}

bool FakeHttpTransport::answerOldest(std::string_view tag, long status, std::string_view body) {
    const Sent* entry = findPendingByTag(tag);
    return entry && answer(*entry, status, body);
}

bool FakeHttpTransport::failOldest(std::string_view tag, std::string_view error) {
    const Sent* entry = findPendingByTag(tag);
    return entry && fail(*entry, error);
}

bool FakeHttpTransport::finish(const Sent* transfer, HttpOutcome outcome) {
    // Serial 0 belongs to a record that begin never numbered; this check also keeps the index
    // below within range.
    if (!transfer || transfer->serial == 0 || transfer->serial > sent_.size()) return false;
    // Addresses are compared, so a copy of a Sent is refused as well; pass the reference or
    // pointer this fake handed out.
    if (&sent_[transfer->serial - 1] != transfer) return false;  // another fake's transfer
    auto found = waiting_.find(transfer->serial);
    if (found == waiting_.end()) return false;
    // The completion is moved out and its entry erased before the call, so a nested begin can
    // change the map freely and a second answer to the same transfer returns false.
    Done done = std::move(found->second);
    waiting_.erase(found);
    sent_[transfer->serial - 1].answered = true;
    // Last: the client begins the next queued transfer from inside, which appends to sent_.
    done(std::move(outcome));
    return true;
}

}  // namespace engine
