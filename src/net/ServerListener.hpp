#pragma once
// The one channel between the game and its server.
//
// A screen registers itself as the delegate, fills a value map and calls a builder:
// `requestForRegister` (account requests) or `requestForGame` (game requests). The builder
// writes the JSON body member by member, posts it through the HTTP client's queue, and shows
// the waiting pop-up (tag 54321) unless the kind is silent or the one-shot show flag was
// cleared. The reply's envelope ("successCode", "successText") is routed to the delegate
// registered when it arrives. A request that never reached the server (status −1) is sent
// again, at most three more times. Picture downloads use immediate transfers instead.
// Everything runs on the main thread.

#include <map>
#include <string>

#include "engine/Node.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Value.hpp"
#include "net/ServerDelegate.hpp"
#include "net/ServerRequest.hpp"

namespace engine {
class HttpClient;
class HttpResponse;
}  // namespace engine

namespace caucora {

class CMCandidates;

class ServerListener : public engine::Node {
public:
    static ServerListener* getInstance();
    static void destroyInstance();

    virtual ServerDelegate* getServerDelegate() const { return serverDelegate_; }
    virtual void setServerDelegate(ServerDelegate* delegate) { serverDelegate_ = delegate; }
    // false silences the waiting pop-up of the next request only.
    virtual bool getShowWaitingScreen() const { return showWaitingScreen_; }
    virtual void setShowWaitingScreen(bool show) { showWaitingScreen_ = show; }
    virtual void onHttpRetrieveRequestCompleted(engine::HttpClient* client, engine::HttpResponse* response);

    void requestForRegister(engine::ValueMap values, ServerRequest kind);
    // `body` is the whole JSON body for kind 14 and ignored by every other kind.
    void requestForGame(engine::ValueMap values, std::string body, ServerRequest kind);

    void showWaitingScreenUI(ServerRequest kind);
    void removeWatingScreen(int kind);

    void downloadImage(const std::string& name, ImageType type);
    void onImageDownLoaded(engine::HttpClient* client, engine::HttpResponse* response);
    void onImageDownLoadedFromFacebook(engine::HttpClient* client, engine::HttpResponse* response);

    // Called by a delegate's destructor and by ServerDelegate::stopListening.
    void forgetDelegate(const ServerDelegate* delegate) {
        if (serverDelegate_ == delegate) serverDelegate_ = nullptr;
    }
    static ServerListener* getInstanceIfExists();

    // The party's running and withdrawn candidates, keyed "0", "1", … in the server's order.
    std::map<std::string, engine::RefPtr<CMCandidates>> allCandidates;
    std::map<std::string, engine::RefPtr<CMCandidates>> withdrawnCandidates;

    // Describe the most recently sent request (kept for the log and for tests).
    static int retryCount;
    static std::string jsonsting;
    static std::string requestUrlJson;
    static int requestTypeForJson;

private:
    ServerDelegate* serverDelegate_ = nullptr;  // not owned; cleared when the delegate dies
    bool showWaitingScreen_ = true;
};

}  // namespace caucora
