/*
 * Sending puts this delegate in the listener's single slot and then forwards the call;
 * deregistering empties that slot.
 */
#include "net/ServerDelegate.hpp"

#include "net/ServerListener.hpp"

namespace caucora {

// Looks the listener up without creating one, so a late destructor cannot bring it back; a slot
// already taken by another delegate stays as it is.
void ServerDelegate::stopListening() {
    if (ServerListener* listener = ServerListener::getInstanceIfExists()) listener->forgetDelegate(this);
}

ServerDelegate::~ServerDelegate() { stopListening(); }

// Displaces the previous delegate even when the request is then dropped; replies to its earlier
// requests come here.
void ServerDelegate::requestForRegisterAndListen(engine::ValueMap values, ServerRequest kind) {
    ServerListener* listener = ServerListener::getInstance();
    listener->setServerDelegate(this);
    listener->requestForRegister(std::move(values), kind);
}

void ServerDelegate::requestForGameAndListen(engine::ValueMap values, std::string body, ServerRequest kind) {
    ServerListener* listener = ServerListener::getInstance();
    listener->setServerDelegate(this);
    listener->requestForGame(std::move(values), std::move(body), kind);
}

void ServerDelegate::downloadImageAndListen(const std::string& name, ImageType type) {
    ServerListener* listener = ServerListener::getInstance();
    listener->setServerDelegate(this);
    listener->downloadImage(name, type);
}

}  // namespace caucora
