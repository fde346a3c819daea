#include "engine/HttpClient.hpp"

#include <optional>
#include <utility>

#include "engine/CurlTransport.hpp"
#include "engine/Director.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Log.hpp"
#include "engine/ProcessState.hpp"
#include "engine/Scheduler.hpp"

namespace engine {
namespace {
// Ids are never reused, not even by a later client, so a completion left in the main-thread
// queue by a destroyed client can never be taken for one of a new client's requests.
std::uint64_t nextRequestId = 1;

bool isSuccessStatus(long status) { return status >= 200 && status <= 299; }
}  // namespace

HttpClient* HttpClient::getInstance() {
    return ProcessState::instance<HttpClient>(kHttpClientSlot, [] { return new HttpClient(); },
                                              [](HttpClient* gone) { delete gone; });
}

HttpClient* HttpClient::getInstanceIfExists() { return ProcessState::find<HttpClient>(kHttpClientSlot); }

void HttpClient::destroyInstance() { ProcessState::destroy(kHttpClientSlot); }

HttpClient::~HttpClient() { dropEverything(); }

void HttpClient::send(HttpRequest* request) { start(request, HttpTransfer::Lane::Queued); }

void HttpClient::sendImmediate(HttpRequest* request) { start(request, HttpTransfer::Lane::Immediate); }

void HttpClient::setTransport(std::unique_ptr<HttpTransport> transport) {
    dropEverything();
    std::lock_guard lock(mutex_);
    transport_ = std::move(transport);
}

HttpTransport* HttpClient::getTransport() {
    if (!transport_) {
        auto transport = std::make_unique<CurlTransport>();
        std::lock_guard lock(mutex_);
        transport_ = std::move(transport);
    }
    return transport_.get();
}

void HttpClient::start(HttpRequest* request, HttpTransfer::Lane lane) {
    if (!request) return;
    const std::uint64_t id = nextRequestId++;
    pending_.emplace(id, RefPtr<HttpRequest>(request));

    HttpTransfer transfer;
    transfer.method = request->getMethod();
    transfer.url = request->getUrl();
    transfer.headers = request->getHeaders();
    transfer.body = request->getBody();
    transfer.tag = request->getTag();
    transfer.lane = lane;
    transfer.connectTimeout = connectTimeout_;
    transfer.totalTimeout = totalTimeout_;
    transfer.maxResponseBytes = maxResponseBytes_;

    HttpTransport* transport = getTransport();
    HttpTransport::Done done = makeDone(id, lane);
    if (lane == HttpTransfer::Lane::Queued) {
        std::lock_guard lock(mutex_);
        if (queueBusy_) {
            queue_.push_back(Waiting{std::move(transfer), std::move(done)});
            return;
        }
        queueBusy_ = true;
    }
    transport->begin(std::move(transfer), std::move(done));
}

HttpTransport::Done HttpClient::makeDone(std::uint64_t id, HttpTransfer::Lane lane) {
    // Taken on the main thread now: the transport's thread must not reach for the director.
    Scheduler* scheduler = Director::getInstance()->getScheduler();
    return [this, scheduler, id, lane](HttpOutcome outcome) {
        transferFinished(scheduler, id, lane, std::move(outcome));
    };
}

void HttpClient::transferFinished(Scheduler* scheduler, std::uint64_t id, HttpTransfer::Lane lane,
                                  HttpOutcome outcome) {
    scheduler->performFunctionInMainThread(
        [id, outcome = std::move(outcome)]() mutable { deliver(id, std::move(outcome)); });
    if (lane != HttpTransfer::Lane::Queued) return;

    std::optional<Waiting> next;
    HttpTransport* transport = nullptr;
    {
        std::lock_guard lock(mutex_);
        if (stopping_) return;
        if (queue_.empty()) {
            queueBusy_ = false;
            return;
        }
        next.emplace(std::move(queue_.front()));
        queue_.pop_front();
        transport = transport_.get();
    }
    // Outside the lock: a transport may answer at once, from inside `begin`.
    transport->begin(std::move(next->transfer), std::move(next->done));
}

void HttpClient::deliver(std::uint64_t id, HttpOutcome outcome) {
    HttpClient* client = getInstanceIfExists();
    if (!client) return;
    auto found = client->pending_.find(id);
    if (found == client->pending_.end()) return;
    RefPtr<HttpRequest> request = std::move(found->second);
    client->pending_.erase(found);

    RefPtr<HttpResponse> response = HttpResponse::create(request.get());
    const bool succeeded = isSuccessStatus(outcome.statusCode);
    response->setSucceeded(succeeded);
    response->setStatusCode(outcome.statusCode);
    response->setBody(std::move(outcome.body));
    if (!succeeded) {
        response->setErrorText(outcome.error.empty() ? formatString("HTTP status %ld", outcome.statusCode)
                                                     : std::move(outcome.error));
    }
    // A copy: the completion may replace itself on the request, or destroy the client.
    const HttpRequest::Completion completion = request->getCompletion();
    if (completion) completion(client, response.get());
}

void HttpClient::dropEverything() {
    std::unique_ptr<HttpTransport> old;
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        old = std::move(transport_);
    }
    old.reset();  // waits for its threads: no transfer finishes after this
    std::deque<Waiting> abandoned;
    {
        std::lock_guard lock(mutex_);
        abandoned.swap(queue_);
        queueBusy_ = false;
        stopping_ = false;
    }
    // Released last and from a local: a request's completion may own objects whose
    // destructors talk to this client again.
    auto dropped = std::exchange(pending_, {});
}

}  // namespace engine
