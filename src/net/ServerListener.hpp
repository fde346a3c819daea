#pragma once
// The one channel between the game and its server.
//
// A screen fills a value map and calls a builder, `requestForRegister` (account requests) or
// `requestForGame` (game requests), with itself registered as the delegate: the
// ServerDelegate helpers `…AndListen` do both in one call. Offline (the shared node's
// network status is false) nothing is sent, shown or delivered. Otherwise the builder shows
// the waiting pop-up (kWaitingPopUpTag) unless the kind is silent or the one-shot show flag
// was cleared, writes the JSON body (RequestBody.hpp), logs it with its secrets masked, and
// posts it through the HTTP client's queue. The show flag is a one-shot for the next request
// made: a request dropped (offline, or a kind given to the builder that does not own it) sets
// it back to true, so it never silences a later one.
//
// Every request carries, beside the JSON header:
//  - "Idempotency-Key: <32 lowercase hex>" (IdempotencyKey.hpp), new for each logical
//    request and the same for each of its tries; a caller that sends a request again after a
//    restart passes the key it was first sent with in the value map, under
//    `kIdempotencyKeyValue`, and the server answers it once;
//  - "Authorization: Bearer <token>" while the client holds a session (SessionToken.hpp).
//    A successful login, sign-up or password-set reply that carries a well-formed
//    "session_token" replaces the token before the delegate hears of the reply; a successful
//    logout forgets it; a reply without one changes nothing.
//
// Routing a reply, to the delegate registered when it arrives (none: nobody is told):
//  - status −1 (the request provably never reached a server): sent again with the same key,
//    at most three more times (four tries in all); when the fourth try gets −1 too, the give-up
//    reaches the delegate as `serverListenerResponseFaliure`. Every try is its own, so a
//    request that fails never makes another one be re-sent;
//  - status 0 (it went out, no complete reply came back) or any other HTTP failure:
//    `serverListenerResponseFaliure`, never a silent re-send; then the body, if any, is
//    routed like any other;
//  - an empty body: `serverListenerResponseFaliure` (once: not again after a failed status);
//    a body that is not JSON: `serverListenerResponseFaliure`;
//  - kind 0: `serverResponseComplete(body, "", 0)` whatever its envelope; kinds 13 and 14: no
//    call; otherwise "successCode" non-zero → `serverResponseComplete(body, successText,
//    kind)`, zero → `serverResponseError(kind, successText)`;
//  - in every case but a missing response, the waiting pop-up of a non-silent kind goes.
// A reply is parsed once, here (iteratively: no nesting exhausts the stack); the delegate
// reads it with `readReply`, which takes that document over (ReplyHandOver.hpp). The
// text handed on and the document's pool are memory kept from one reply to the next
// (ReplyMemory.hpp), so a delivery allocates nothing once replies stop growing. The
// reply is logged, when the log prints at all, with every "password", "access_token",
// "device_token" and "session_token" value masked, as are the bodies sent and re-sent;
// headers are never logged.
//
// Picture downloads (PictureDownload.cpp) use immediate transfers instead: see
// `downloadImage`.
//
// Main thread only. The listener is never put into a scene.

#include <rapidjson/document.h>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/BackgroundQueue.hpp"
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
    // Re-sends of one request while it provably reaches no server: four tries in all.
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
    // delivered as `serverResponseComplete("", name, kImageDownloadedTag)` while the splash or
    // the friends scene is on screen, or `serverResponseComplete("", tag, kImageDownloadedTag)`
    // while the menu scene shows its settings screen; elsewhere it is only saved. A candidate portrait that does
    // not arrive (or does not decode as a picture) is asked again after a growing pause; a
    // Facebook picture that does not is dropped. Decoding and saving run on a worker thread;
    // deliveries come on the main thread, in the order the downloads finished.
    void downloadImage(const std::string& name, ImageType type);
    void onImageDownLoaded(engine::HttpClient* client, engine::HttpResponse* response);
    void onImageDownLoadedFromFacebook(engine::HttpClient* client, engine::HttpResponse* response);
    // The pause before asking again for a portrait that failed `failures` times in a row:
    // 0.5 s doubling, at most 30 s.
    static float portraitRetryDelay(int failures);
    // Waits for every picture being decoded and saved and delivers them now (tests, shutdown).
    void finishPictureSaves();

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
    void sendRequest(const std::string& body, ServerRequest kind, const std::string& idempotencyKey);
    void post(const std::string& url, const std::string& body, int kind, int retries, const std::string& idempotencyKey);
    // False when the request has had all its tries.
    bool retryForRequest(engine::HttpRequest* request, int retries, const std::string& idempotencyKey);
    void routeReply(engine::HttpResponse* response);
    // Takes the session a successful reply of `kind` hands out, or forgets it at logout.
    void keepSession(int kind, const rapidjson::Value& reply);

    void requestPicture(const std::string& url, const std::string& tag, ImageType type);
    void portraitFailed(const std::string& url);
    void deliverPicture(const std::string& name, const std::string& tag);
    void savePictureInBackground(const engine::HttpResponse& response, const std::string& fileName,
                                 std::function<void(bool saved)> then);
    void deliverSavedPictures();

    ServerDelegate* serverDelegate_ = nullptr;  // not owned; cleared when the delegate dies
    bool showWaitingScreen_ = true;
    // Each JSON request on its way, keyed by the request (kept alive here so that its address
    // is not reused while listed): the retries made so far and the key every try carries.
    struct InFlight {
        engine::RefPtr<engine::HttpRequest> request;
        int retries = 0;
        std::string idempotencyKey;
    };
    std::map<const engine::HttpRequest*, InFlight> inFlight_;
    // The reply's log line, kept to be reused: replies run to tens of kilobytes.
    std::string logLine_;
    // The delivered text and the pool of the reply's document, kept to be reused likewise.
    ReplyMemory replyMemory_;
    // The reply being told now (a stack variable of the delivery; nested deliveries restore
    // the outer one), or nullptr.
    ReplyHandOver* delivering_ = nullptr;
    // Failures in a row of each portrait URL being asked again.
    std::map<std::string, int> portraitFailures_;
    // Made with the first download; destroyed with the listener, which waits for the save in
    // progress and drops what was not delivered.
    std::unique_ptr<engine::BackgroundQueue> pictureSaves_;
};

}  // namespace caucora
