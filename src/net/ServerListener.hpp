#pragma once
// The one channel between the game and its server.
//
// A screen fills a value map and calls a builder, `requestForRegister` (account requests) or
// `requestForGame` (game requests), with itself registered as the delegate: the
// ServerDelegate helpers `…AndListen` do both in one call. Offline (the shared node's
// network status is false) nothing happens at all. Otherwise the builder shows the waiting
// pop-up (kWaitingPopUpTag) unless the kind is silent or the one-shot show flag was
// cleared, writes the JSON body (RequestBody.hpp), logs it with its secrets masked, and posts
// it through the HTTP client's queue.
//
// Routing a reply, to the delegate registered when it arrives (none: nobody is told):
//  - status −1 (no server reached): the request is sent again, at most three more times (four
//    tries in all), then given up without a call; every try is its own, so a request that
//    fails never makes another one be re-sent;
//  - an HTTP failure with a status: `serverListenerResponseFaliure`, then the body is routed
//    like any other;
//  - an empty body: no call; a body that is not JSON: `serverListenerResponseFaliure`;
//  - kind 0: `serverResponseComplete(body, "", 0)` whatever its envelope; kinds 13 and 14: no
//    call; otherwise "successCode" non-zero → `serverResponseComplete(body, successText,
//    kind)`, zero → `serverResponseError(kind, successText)`;
//  - in every case but a missing response, the waiting pop-up of a non-silent kind goes.
// A reply is parsed once, here (iteratively: no nesting exhausts the stack); the delegate
// reads it with `readReply`, which takes that document over (ReplyHandOver.hpp). The
// text handed on and the document's pool are memory kept from one reply to the next
// (ReplyMemory.hpp), so a delivery allocates nothing once replies stop growing. The
// reply is logged, when the log prints at all, with every "password", "access_token" and
// "device_token" value masked, as are the bodies sent and re-sent.
//
// Picture downloads (PictureDownload.cpp) use immediate transfers instead: see
// `downloadImage`.
//
// Main thread only. The listener is never put into a scene.

#include <map>
#include <string>

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Value.hpp"
#include "net/ReplyHandOver.hpp"
#include "net/ReplyMemory.hpp"
#include "net/ServerDelegate.hpp"
#include "net/ServerRequest.hpp"

namespace engine {
class HttpClient;
class HttpRequest;
class HttpResponse;
}  // namespace engine

namespace caucora {

class CMCandidates;

class ServerListener : public engine::Node {
public:
    // Tries of one request in all while the server cannot be reached.
    static constexpr int kMaxRetries = 3;

    static ServerListener* getInstance();
    static ServerListener* getInstanceIfExists();
    // Forgets the singleton; replies still on their way then reach nobody.
    static void destroyInstance();

    virtual ServerDelegate* getServerDelegate() const { return serverDelegate_; }
    virtual void setServerDelegate(ServerDelegate* delegate) { serverDelegate_ = delegate; }
    // false silences the waiting pop-up of the next request only.
    virtual bool getShowWaitingScreen() const { return showWaitingScreen_; }
    virtual void setShowWaitingScreen(bool show) { showWaitingScreen_ = show; }
    // The completion of every request and retry.
    virtual void onHttpRetrieveRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    // How a delegate reads the reply it is being told: during the delivery of `json`, the
    // first reader's `document` takes over the document the listener parsed; at any other
    // time, or for another text, `json` is parsed here. True when it is a JSON object.
    static bool readReply(const std::string& json, rapidjson::Document& document);

    void requestForRegister(engine::ValueMap values, ServerRequest kind);
    // `body` is the whole JSON body for kind 14 and ignored by every other kind.
    void requestForGame(engine::ValueMap values, std::string body, ServerRequest kind);

    void showWaitingScreenUI(ServerRequest kind);
    void removeWatingScreen(int kind);

    // Picture downloads: the file "<picture folder><name>.png". `name` must be a plain file
    // name (not empty, no separator, no ".."); others are refused with a log line, and so is
    // a picture whose file exists already. Type 1 (a Facebook id) comes from the Graph host,
    // type 2 (a candidate id) from the game server. A finished download is saved as a PNG and
    // delivered as `serverResponseComplete("", name, 768)` while the splash or the friends
    // scene is on screen, or `serverResponseComplete("", tag, 768)` while the menu scene
    // shows its settings screen; elsewhere it is only saved. A candidate portrait that does
    // not arrive (or does not decode as a picture) is asked again after a growing pause; a
    // Facebook picture that does not is dropped.
    void downloadImage(const std::string& name, ImageType type);
    void onImageDownLoaded(engine::HttpClient* client, engine::HttpResponse* response);
    void onImageDownLoadedFromFacebook(engine::HttpClient* client, engine::HttpResponse* response);
    // The pause before asking again for a portrait that failed `failures` times in a row:
    // 0.5 s doubling, at most 30 s.
    static float portraitRetryDelay(int failures);

    // Called by a delegate's destructor and by ServerDelegate::stopListening.
    void forgetDelegate(const ServerDelegate* delegate) {
        if (serverDelegate_ == delegate) serverDelegate_ = nullptr;
    }

    // The party's running and withdrawn candidates, keyed "0", "1", … in the server's order.
    std::map<std::string, engine::RefPtr<CMCandidates>> allCandidates;
    std::map<std::string, engine::RefPtr<CMCandidates>> withdrawnCandidates;

    // Describe the most recently sent request or retry, for the log and for tests
    // (`retryCount` is that request's number of retries so far).
    static int retryCount;
    static std::string jsonsting;
    static std::string requestUrlJson;
    static int requestTypeForJson;

    // Public so that the factory can build it; use `getInstance`.
    ServerListener() = default;
    ~ServerListener() override;

private:
    // Clears the statics above.
    static void forgetLastRequest();
    void sendRequest(const std::string& body, ServerRequest kind);
    void post(const std::string& url, const std::string& body, int kind, int retries);
    void retryForRequest(engine::HttpRequest* request, int retries);
    void routeReply(engine::HttpResponse* response);

    void requestPicture(const std::string& url, const std::string& tag, ImageType type);
    void portraitFailed(const std::string& url);
    void deliverPicture(const std::string& name, const std::string& tag);

    ServerDelegate* serverDelegate_ = nullptr;  // not owned; cleared when the delegate dies
    bool showWaitingScreen_ = true;
    // Retries made so far by each JSON request on its way, keyed by the request (kept alive
    // here so that its address is not reused while listed).
    std::map<const engine::HttpRequest*, std::pair<engine::RefPtr<engine::HttpRequest>, int>> retriesInFlight_;
    // The reply's log line, kept to be reused: replies run to tens of kilobytes.
    std::string logLine_;
    // The delivered text and the pool of the reply's document, kept to be reused likewise.
    ReplyMemory replyMemory_;
    // The reply being told now (a stack variable of the delivery; nested deliveries restore
    // the outer one), or nullptr.
    ReplyHandOver* delivering_ = nullptr;
    // Failures in a row of each portrait URL being asked again.
    std::map<std::string, int> portraitFailures_;
};

}  // namespace caucora
