#include "net/ServerListener.hpp"

#include "app/Config.hpp"
#include "app/GameSlots.hpp"
#include "app/Utility.hpp"
#include "data/CMCandidates.hpp"
#include "engine/Director.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpRequest.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Log.hpp"
#include "engine/Scheduler.hpp"
#include "net/IdempotencyKey.hpp"
#include "net/JsonRead.hpp"
#include "net/ReplyEnvelope.hpp"
#include "net/ReplyHandOver.hpp"
#include "net/ReplyMemory.hpp"
#include "net/RequestBody.hpp"
#include "net/SecretMask.hpp"
#include "net/SessionToken.hpp"
#include "net/SharedNode.hpp"

namespace caucora {
namespace {

// Makes `offer` the reply being told for one delivery, and puts back the outer one after.
class DeliveryScope {
public:
    DeliveryScope(ReplyHandOver*& slot, ReplyHandOver& offer) : slot_(slot), outer_(std::exchange(slot, &offer)) {}
    ~DeliveryScope() { slot_ = outer_; }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    ReplyHandOver*& slot_;
    ReplyHandOver* outer_;
};

constexpr const char* kJsonHeader = "Content-Type: application/json; charset=utf-8";

// The key a caller gave for this logical request (a well-formed one only), else a new one.
std::string idempotencyKeyFor(const engine::ValueMap& values) {
    if (auto found = values.find(kIdempotencyKeyValue); found != values.end()) {
        const std::string given = found->second.asString();
        if (isIdempotencyKey(given)) return given;
        engine::log("Ignoring a malformed idempotency key");
    }
    return newIdempotencyKey();
}

// The replies that hand out a session: login, sign-up (e-mail or Facebook), password set.
bool opensSession(int kind) {
    return kind == kRequestLogin || kind == kRequestRegister || kind == kRequestSetPassword;
}
}  // namespace

int ServerListener::retryCount = 0;
std::string ServerListener::jsonsting;
std::string ServerListener::requestUrlJson;
int ServerListener::requestTypeForJson = 0;

ServerListener* ServerListener::getInstance() {
    if (ServerListener* listener = getInstanceIfExists()) return listener;
    ServerListener* made = engine::ProcessState::adopt(kServerListenerSlot, new ServerListener(), [](ServerListener* gone) {
        gone->release();
        forgetLastRequest();
    });
    made->init();
    return made;
}

ServerListener* ServerListener::getInstanceIfExists() {
    return engine::ProcessState::find<ServerListener>(kServerListenerSlot);
}

bool ServerListener::readReply(const std::string& json, rapidjson::Document& document) {
    ServerListener* listener = getInstanceIfExists();
    if (listener && listener->delivering_ && listener->delivering_->take(json, document)) return document.IsObject();
    return json::parseObject(json, document);
}

void ServerListener::destroyInstance() {
    engine::ProcessState::destroy(kServerListenerSlot);
    forgetLastRequest();
}

void ServerListener::forgetLastRequest() {
    retryCount = 0;
    jsonsting.clear();
    requestUrlJson.clear();
    requestTypeForJson = 0;
}

ServerListener::~ServerListener() {
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

// ---- sending ----

void ServerListener::requestForRegister(engine::ValueMap values, ServerRequest kind) {
    const std::optional<std::string> body = accountRequestBody(values, kind);
    if (!body) {
        engine::log("requestForRegister: kind %d is not an account request", static_cast<int>(kind));
        showWaitingScreen_ = true;  // the silencing was meant for a request that never went
        return;
    }
    sendRequest(*body, kind, idempotencyKeyFor(values));
}

void ServerListener::requestForGame(engine::ValueMap values, std::string body, ServerRequest kind) {
    const std::optional<std::string> built = gameRequestBody(values, body, kind);
    if (!built) {
        engine::log("requestForGame: kind %d is not a game request", static_cast<int>(kind));
        showWaitingScreen_ = true;  // the silencing was meant for a request that never went
        return;
    }
    sendRequest(*built, kind, idempotencyKeyFor(values));
}

void ServerListener::sendRequest(const std::string& body, ServerRequest kind, const std::string& idempotencyKey) {
    if (!SharedNode::getInstance()->getNetworkStatus()) {
        showWaitingScreen_ = true;  // the silencing was meant for a request that never went
        return;
    }
    showWaitingScreenUI(kind);
    const std::string url = config::serverBaseUrl() + pathForRequest(kind);
    engine::logLine(maskSecrets(body));
    post(url, body, kind, 0, idempotencyKey);
}

void ServerListener::post(const std::string& url, const std::string& body, int kind, int retries,
                          const std::string& idempotencyKey) {
    jsonsting = body;
    requestUrlJson = url;
    requestTypeForJson = kind;
    retryCount = retries;

    engine::RefPtr<engine::HttpRequest> request = engine::HttpRequest::create();
    request->setMethod(engine::HttpRequest::Method::POST);
    request->setUrl(url);
    std::vector<std::string> headers{kJsonHeader, std::string(kIdempotencyKeyHeader) + ": " + idempotencyKey};
    if (const std::string session = SessionToken::current(); !session.empty()) {
        headers.push_back(SessionToken::headerLine(session));
    }
    request->setHeaders(std::move(headers));
    request->setBody(body);
    request->setTag(engine::formatString("%i", kind));
    request->setCompletion([](engine::HttpClient* client, engine::HttpResponse* response) {
        if (ServerListener* listener = getInstanceIfExists()) listener->onHttpRetrieveRequestCompleted(client, response);
    });
    inFlight_[request.get()] = InFlight{request, retries, idempotencyKey};
    engine::HttpClient::getInstance()->send(request.get());
}

bool ServerListener::retryForRequest(engine::HttpRequest* request, int retries, const std::string& idempotencyKey) {
    const std::vector<char>& bytes = request->getBody();
    const std::string body(bytes.begin(), bytes.end());
    if (retries > kMaxRetries) {
        engine::log("Giving up call url:%s after %d retries", request->getUrl().c_str(), kMaxRetries);
        return false;
    }
    engine::log("Repeating call json:%s, url:%s", maskSecrets(body).c_str(), request->getUrl().c_str());
    post(request->getUrl(), body, engine::leadingInt(request->getTag()), retries, idempotencyKey);
    return true;
}

// ---- the waiting pop-up ----

void ServerListener::showWaitingScreenUI(ServerRequest kind) {
    if (showWaitingScreen_ && !isSilentRequest(kind)) Utility::addWatingScreen();
    showWaitingScreen_ = true;
}

void ServerListener::removeWatingScreen(int kind) {
    if (!isSilentRequest(kind)) Utility::removeWatingScreen();
}

// ---- routing ----

void ServerListener::onHttpRetrieveRequestCompleted(engine::HttpClient* /*client*/, engine::HttpResponse* response) {
    if (!response) {
        if (serverDelegate_) serverDelegate_->serverListenerResponseFaliure();
        return;
    }
    // A delegate may forget the listener while it is told; the reply's memory lives here.
    const engine::RefPtr<ServerListener> keepAlive(this);
    routeReply(response);
    removeWatingScreen(engine::leadingInt(response->getRequest()->getTag()));
}

void ServerListener::routeReply(engine::HttpResponse* response) {
    engine::HttpRequest* request = response->getRequest();
    int retriesMade = 0;
    std::string idempotencyKey;
    if (auto found = inFlight_.find(request); found != inFlight_.end()) {
        retriesMade = found->second.retries;
        idempotencyKey = std::move(found->second.idempotencyKey);
        inFlight_.erase(found);  // `response` still holds the request
    }
    const std::string& tag = request->getTag();
    const std::string statusLine = engine::formatString("HTTP Status Code: %ld, tag = %s", response->getStatusCode(), tag.c_str());

    if (response->getStatusCode() == engine::HttpResponse::kNoReply) {
        engine::log("%s", statusLine.c_str());
        if (idempotencyKey.empty()) idempotencyKey = newIdempotencyKey();  // not sent by this listener
        // Given up, the waiting screen must hear of it: silence would leave it waiting for ever.
        if (!retryForRequest(request, retriesMade + 1, idempotencyKey) && serverDelegate_) {
            serverDelegate_->serverListenerResponseFaliure();
        }
        return;
    }
    const bool failed = !response->isSucceeded();
    if (failed) {
        engine::log("response failed");
        engine::log("error buffer: %s", response->getErrorText().c_str());
        if (serverDelegate_) serverDelegate_->serverListenerResponseFaliure();
    }

    // Replies run to tens of kilobytes: read where the response keeps them, logged as built
    // text (not through printf), and parsed and handed on in memory kept between replies.
    const std::vector<char>& bytes = response->getBody();
    const std::string_view body(bytes.data(), bytes.size());
    if (engine::logWillPrint()) {
        logLine_ = "json : ";
        appendMaskedSecrets(logLine_, body);
        logLine_ += " status : ";
        logLine_ += statusLine;
        engine::logLine(logLine_);
    }
    if (body.empty()) {
        // No reply to act on: a failure, told once (a failed status has been told already).
        if (!failed && serverDelegate_) serverDelegate_->serverListenerResponseFaliure();
        return;
    }

    ReplyMemory::Lease memory(replyMemory_);
    rapidjson::Document document(&memory.pool());
    const ReplyEnvelope envelope = readReplyEnvelope(body, document);
    if (!envelope.isJson) {
        engine::log("Parser Error");
        if (serverDelegate_) serverDelegate_->serverListenerResponseFaliure();
        return;
    }

    const int kind = engine::leadingInt(tag);
    // Before the delegate hears of it: the screen may send its next request at once.
    if (!failed && envelope.successCode != 0) keepSession(kind, document);
    std::string& text = memory.text();
    text.assign(body);
    // The delegate reads the reply through readReply and gets this document.
    ReplyHandOver offer(text, std::move(document));
    const DeliveryScope delivery(delivering_, offer);
    // The delegate is read again before each call: a call may have destroyed the last one.
    if (kind == kRequestGetQuestions) {
        if (serverDelegate_) serverDelegate_->serverResponseComplete(text, "", kind);
    } else if (kind == kRequestBadgeCountToZero || kind == kRequestUpdateUserPowers) {
        // Fire and forget.
    } else if (envelope.successCode != 0) {
        if (serverDelegate_) serverDelegate_->serverResponseComplete(text, envelope.successText, kind);
    } else {
        if (serverDelegate_) serverDelegate_->serverResponseError(kind, envelope.successText);
    }
}

void ServerListener::keepSession(int kind, const rapidjson::Value& reply) {
    if (kind == kRequestUserLogout) {
        SessionToken::forget();
        return;
    }
    if (!opensSession(kind) || !reply.IsObject()) return;
    // A peer that hands out no session changes nothing; a malformed token is no token.
    if (!json::hasString(reply, "session_token")) return;
    const rapidjson::Value& member = *json::findMember(reply, "session_token");
    if (!SessionToken::replace(std::string_view(member.GetString(), member.GetStringLength()))) {
        engine::log("Ignoring a session token that cannot be kept");
    }
}

}  // namespace caucora
