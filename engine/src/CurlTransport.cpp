/*
 * Carries out HTTP transfers on one network thread with curl's multi interface. begin() queues a
 * transfer and wakes the thread, which sets it up, drives it together with the others and calls
 * its completion with the outcome. Completions therefore run on the network thread, except when
 * the transport itself could not be set up; then begin() calls them directly. Destroying the
 * transport stops the thread and drops what is unfinished.
 */
#include "engine/CurlTransport.hpp"

#include <curl/curl.h>
#include <strings.h>

#include <cstdio>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "engine/Log.hpp"

namespace engine {
namespace {

constexpr int kPollMilliseconds = 1000;  // an upper bound only: begin and shut-down wake the poll

void initialiseCurlOnce() {
    static std::once_flag once;
    // Several transports may be created, even at the same time, but the global set-up must run
    // only once.
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            log("HTTP: curl_global_init failed");
        }
    });
}

// One transfer on the network thread: the copy it sends from and what it receives.
struct Active {
    HttpTransfer transfer;
    HttpTransport::Done done;
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    std::vector<char> received;
    bool tooLarge = false;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    Active(HttpTransfer t, HttpTransport::Done d) : transfer(std::move(t)), done(std::move(d)) {}
    // curl keeps pointers to this object, its error buffer and its request body, so it must stay
    // at one address until the easy handle is gone.
    Active(const Active&) = delete;
    Active& operator=(const Active&) = delete;
    ~Active() {
        // The easy handle still refers to the header list, so it goes first.
        if (easy) curl_easy_cleanup(easy);
        if (headers) curl_slist_free_all(headers);
    }
};

std::size_t receiveBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* active = static_cast<Active*>(user);
    const std::size_t bytes = size * count;
    // Counts what really arrives, since a reply may come without a declared length. With a limit
    // of 100 and 90 received, a piece of 10 fits and one of 11 ends the transfer.
    if (active->received.size() + bytes > active->transfer.maxResponseBytes) {
        active->tooLarge = true;
        return 0;  // any other count aborts the transfer
    }
    active->received.insert(active->received.end(), data, data + bytes);
    return bytes;
}

// Returns false (with the error in the buffer) when curl refuses an option.
bool configure(Active& active) {
    CURL* easy = active.easy;
    const HttpTransfer& transfer = active.transfer;
    for (const std::string& line : transfer.headers) {
        // On failure the old list remains valid and stays in active.headers, where the destructor
        // frees it.
        curl_slist* grown = curl_slist_append(active.headers, line.c_str());
        if (!grown) return false;
        active.headers = grown;
    }
    // Without this curl adds "Expect: 100-continue" to larger bodies and waits for the server.
    if (transfer.method == HttpRequest::Method::POST) {
        curl_slist* grown = curl_slist_append(active.headers, "Expect:");
        if (!grown) return false;
        active.headers = grown;
    }

    CURLcode code = CURLE_OK;
    // After the first refusal the remaining options are skipped, so `code` keeps the first error.
    // The value goes to a variadic function unchecked, so its type must be exactly what the option
    // expects, hence the 1L and the casts.
    auto set = [&](CURLoption option, auto value) {
        if (code == CURLE_OK) code = curl_easy_setopt(easy, option, value);
    };
    set(CURLOPT_ERRORBUFFER, active.errorBuffer);
    set(CURLOPT_URL, transfer.url.c_str());
    set(CURLOPT_PROTOCOLS_STR, "http,https");
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(transfer.connectTimeout.count()));
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(transfer.totalTimeout.count()));
    set(CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(transfer.maxResponseBytes));
    set(CURLOPT_WRITEFUNCTION, &receiveBody);
    set(CURLOPT_WRITEDATA, static_cast<void*>(&active));
    if (active.headers) set(CURLOPT_HTTPHEADER, active.headers);
    // curl does not copy the POST body; it reads it from the transfer held by Active. A redirect
    // in answer to a POST is handed back as the reply, while a GET follows up to kMaxRedirects of
    // them.
    if (transfer.method == HttpRequest::Method::POST) {
        set(CURLOPT_POST, 1L);
        set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(transfer.body.size()));
        set(CURLOPT_POSTFIELDS, transfer.body.empty() ? "" : transfer.body.data());
        set(CURLOPT_FOLLOWLOCATION, 0L);
    } else {
        set(CURLOPT_HTTPGET, 1L);
        set(CURLOPT_FOLLOWLOCATION, 1L);
        set(CURLOPT_MAXREDIRS, CurlTransport::kMaxRedirects);
        // A transfer that started encrypted never continues in the clear.
        set(CURLOPT_REDIR_PROTOCOLS_STR, ::strncasecmp(transfer.url.c_str(), "https://", 8) == 0 ? "https" : "http,https");
    }
    // Not every refused option fills the buffer, so the general text for the code stands in.
    if (code != CURLE_OK && active.errorBuffer[0] == '\0') {
        std::snprintf(active.errorBuffer, sizeof active.errorBuffer, "%s", curl_easy_strerror(code));
    }
    return code == CURLE_OK;
}

// Whether a failed transfer provably never reached a server, so that sending it again cannot
// make the server act twice: not one request byte left, and the error is one that comes
// before sending (name look-up, connection, TLS handshake, set-up) or curl never got as far
// as beginning the request (a time-out while connecting).
bool neverSent(CURL* easy, CURLcode result) {
    long requestBytes = 0;
    curl_off_t uploaded = 0;
    curl_off_t pretransfer = 0;
    if (curl_easy_getinfo(easy, CURLINFO_REQUEST_SIZE, &requestBytes) != CURLE_OK ||
        curl_easy_getinfo(easy, CURLINFO_SIZE_UPLOAD_T, &uploaded) != CURLE_OK ||
        curl_easy_getinfo(easy, CURLINFO_PRETRANSFER_TIME_T, &pretransfer) != CURLE_OK) {
        // Without these figures nothing is proved, so the request counts as possibly sent.
        return false;
    }
    if (requestBytes != 0 || uploaded != 0) return false;
    switch (result) {
        case CURLE_UNSUPPORTED_PROTOCOL:
        case CURLE_FAILED_INIT:
        case CURLE_URL_MALFORMAT:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_CONNECT:
        case CURLE_SSL_CONNECT_ERROR:
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CERTPROBLEM:
        case CURLE_SSL_CIPHER:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_ISSUER_ERROR:
        case CURLE_SSL_PINNEDPUBKEYNOTMATCH:
        case CURLE_SSL_INVALIDCERTSTATUS: return true;
        // Covers time-outs, for example. One during connecting leaves the pre-transfer time at 0
        // and counts as never sent; one while waiting for the reply has request bytes and was
        // ruled out above.
        default: return pretransfer == 0;
    }
}

// Any complete reply counts as success here, also one with status 404. Other results get one of
// two special status codes, which tell the caller whether sending again is harmless; a partly
// received body is not passed on.
HttpOutcome outcomeOf(Active& active, CURLcode result) {
    HttpOutcome outcome;
    if (result == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(active.easy, CURLINFO_RESPONSE_CODE, &status);
        outcome.statusCode = status;
        outcome.body = std::move(active.received);
        return outcome;
    }
    outcome.statusCode = neverSent(active.easy, result) ? HttpOutcome::kNeverSent : HttpOutcome::kNoCompleteReply;
    // Checked first, because an abort by receiveBody() reaches us as a write error whose text
    // would hide the real cause.
    if (active.tooLarge || result == CURLE_FILESIZE_EXCEEDED) {
        outcome.error = formatString("reply larger than %zu bytes", active.transfer.maxResponseBytes);
    } else if (active.errorBuffer[0] != '\0') {
        outcome.error = active.errorBuffer;
    } else {
        outcome.error = curl_easy_strerror(result);
    }
    return outcome;
}

}  // namespace

// The mutex guards `arriving` and `stopping`. `multi` is set before the thread starts; until the
// thread is joined, other threads use it only to wake the poll.
struct CurlTransport::Network {
    CURLM* multi = nullptr;
    std::mutex mutex;
    std::vector<std::unique_ptr<Active>> arriving;  // begun, not yet handed to curl
    bool stopping = false;
    std::thread thread;

    std::map<CURL*, std::unique_ptr<Active>> running;  // network thread only

    void run();
    void adopt(std::unique_ptr<Active> active);
    void finishDone();
};

CurlTransport::CurlTransport() : network_(std::make_unique<Network>()) {
    initialiseCurlOnce();
    network_->multi = curl_multi_init();
    if (!network_->multi) {
        log("HTTP: curl_multi_init failed");
        return;
    }
    // Started last, when `multi` is ready. The plain pointer stays valid because the destructor
    // joins the thread before network_ is freed.
    network_->thread = std::thread([network = network_.get()] { network->run(); });
}

CurlTransport::~CurlTransport() {
    {
        std::lock_guard lock(network_->mutex);
        // Set before the wake-up, so the thread finds it when the poll returns.
        network_->stopping = true;
    }
    // Without a multi handle no thread was started.
    if (!network_->multi) return;
    curl_multi_wakeup(network_->multi);
    network_->thread.join();
    // Abandoned transfers: their completions are not called.
    for (auto& [easy, active] : network_->running) curl_multi_remove_handle(network_->multi, easy);
    // With the thread joined, this map may be touched here. Each easy handle has left the multi
    // handle before it is cleaned up, and the multi handle goes last.
    network_->running.clear();
    network_->arriving.clear();
    curl_multi_cleanup(network_->multi);
}

void CurlTransport::begin(HttpTransfer transfer, Done done) {
    if (!network_->multi) {
        HttpOutcome outcome;
        outcome.error = "the HTTP transport could not be set up";
        done(std::move(outcome));
        return;
    }
    {
        std::lock_guard lock(network_->mutex);
        network_->arriving.push_back(std::make_unique<Active>(std::move(transfer), std::move(done)));
    }
    // A wake-up that comes before the thread reaches its poll is not lost: the next poll returns
    // at once.
    curl_multi_wakeup(network_->multi);
}

// Each round takes in new transfers, lets curl do what it can without blocking, reports the
// finished ones and then sleeps until there is network activity, a wake-up or the time limit.
void CurlTransport::Network::run() {
    while (true) {
        std::vector<std::unique_ptr<Active>> adopted;
        {
            std::lock_guard lock(mutex);
            if (stopping) return;
            // Taken out under the lock but set up outside it, because a completion called from
            // adopt() may call begin(), which locks the same mutex.
            adopted.swap(arriving);
        }
        for (auto& active : adopted) adopt(std::move(active));

        int stillRunning = 0;
        curl_multi_perform(multi, &stillRunning);
        finishDone();
        curl_multi_poll(multi, nullptr, 0, kPollMilliseconds, nullptr);
    }
}

// Either the transfer ends up in `running`, or its completion is called here with the error; it
// never gets lost in between.
void CurlTransport::Network::adopt(std::unique_ptr<Active> active) {
    active->easy = curl_easy_init();
    bool ready = active->easy && configure(*active);
    if (ready && curl_multi_add_handle(multi, active->easy) != CURLM_OK) ready = false;
    if (!ready) {
        HttpOutcome outcome;
        outcome.error = active->errorBuffer[0] ? active->errorBuffer : "could not start the transfer";
        Done done = std::move(active->done);
        // Frees the handle and buffers before the completion runs; `done` was moved out for that
        // reason.
        active.reset();
        done(std::move(outcome));
        return;
    }
    // Read before the move leaves `active` empty.
    CURL* easy = active->easy;
    running.emplace(easy, std::move(active));
}

void CurlTransport::Network::finishDone() {
    int left = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &left)) {
        if (message->msg != CURLMSG_DONE) continue;
        // Handle and result are copied first, since the message is no longer valid once the handle
        // is removed.
        CURL* easy = message->easy_handle;
        const CURLcode result = message->data.result;
        auto found = running.find(easy);
        if (found == running.end()) continue;
        std::unique_ptr<Active> active = std::move(found->second);
        running.erase(found);
        // The handle must leave the multi handle before Active's destructor cleans it up.
        curl_multi_remove_handle(multi, easy);
        // Needs the live easy handle for status and byte counts, so it comes before the reset.
        HttpOutcome outcome = outcomeOf(*active, result);
        Done done = std::move(active->done);
        active.reset();
        done(std::move(outcome));
    }
}

}  // namespace engine
