#pragma once
// What a screen implements to receive the replies of its server requests.
//
// ServerListener holds the registered delegate without owning it. A delegate that is
// destroyed deregisters itself, so a reply that arrives after its screen has gone reaches
// nobody; a screen that leaves the stage early may also call `stopListening()`.
//
// A screen sends its requests through the `…AndListen` helpers: each makes this delegate the
// one told of the reply and sends the request in the same call, so a request cannot go out
// with another screen's delegate in place.

#include <string>

#include "engine/Value.hpp"
#include "net/ServerRequest.hpp"

namespace caucora {

class ServerDelegate {
public:
    // The reply parsed and its "successCode" is non-zero, or the kind is 0; also a finished
    // picture download (empty json, the picture name, kImageDownloadedTag). `json` lives for
    // the call only (the listener reuses its memory for the next reply): copy it to keep it.
    virtual void serverResponseComplete(const std::string& json, std::string successText, int tag) = 0;
    // The exchange failed or the reply was not JSON.
    virtual void serverListenerResponseFaliure() = 0;
    // The reply parsed and its "successCode" is 0.
    virtual void serverResponseError(int tag, std::string successText) = 0;

    // No further reply reaches this delegate until it registers again.
    void stopListening();

protected:
    // ServerListener's requestForRegister, requestForGame and downloadImage, with this
    // delegate registered first.
    void requestForRegisterAndListen(engine::ValueMap values, ServerRequest kind);
    void requestForGameAndListen(engine::ValueMap values, std::string body, ServerRequest kind);
    void downloadImageAndListen(const std::string& name, ImageType type);

    ServerDelegate() = default;
    ServerDelegate(const ServerDelegate&) = default;
    ServerDelegate& operator=(const ServerDelegate&) = default;
    virtual ~ServerDelegate();
};

}  // namespace caucora
