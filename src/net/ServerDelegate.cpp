#include "net/ServerDelegate.hpp"

#include "net/ServerListener.hpp"

namespace caucora {

void ServerDelegate::stopListening() {
    if (ServerListener* listener = ServerListener::getInstanceIfExists()) listener->forgetDelegate(this);
}

ServerDelegate::~ServerDelegate() { stopListening(); }

}  // namespace caucora
