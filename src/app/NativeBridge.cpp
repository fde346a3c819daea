/*
 * Hands the game's messages to the one host and gives each reply to the first registration with
 * its name. Registrations sit in a plain vector in the order they were added, and that order
 * decides who is served. A screen adds handlers under its group and later drops them all at once
 * with removeGroup.
 */
#include "app/NativeBridge.hpp"

#include <algorithm>

#include "app/GameSlots.hpp"
#include "engine/Log.hpp"

namespace caucora {

NativeBridge* NativeBridge::shared() {
    return engine::ProcessState::instance<NativeBridge>(kNativeBridgeSlot, [] { return new NativeBridge(); },
                                                        [](NativeBridge* gone) { delete gone; });
}

void NativeBridge::destroyInstance() {
    engine::ProcessState::destroy(kNativeBridgeSlot);
}

void NativeBridge::send(HostMessage message) {
    if (!host_) {
        engine::log("No host for message %s", message.name.c_str());
        return;
    }
    host_->onMessage(message);
}

void NativeBridge::sendMessage(const std::string& name) { send(HostMessage{name, std::nullopt}); }

void NativeBridge::sendMessage(const std::string& name, const HostParams& params) { send(HostMessage{name, params}); }

void NativeBridge::addHandler(const std::string& group, const std::string& replyName, Handler handler) {
    // A second registration of the same reply name is kept too, but gets nothing until the earlier
    // one's group is removed.
    registrations_.push_back({group, replyName, std::make_shared<Handler>(std::move(handler))});
}

void NativeBridge::removeGroup(const std::string& group) {
    std::erase_if(registrations_, [&](const Registration& r) { return r.group == group; });
}

bool NativeBridge::hasHandler(const std::string& replyName) const {
    return std::any_of(registrations_.begin(), registrations_.end(),
                       [&](const Registration& r) { return r.replyName == replyName; });
}

bool NativeBridge::deliverReply(const std::string& replyName, const HostParams& params) {
    auto found = std::find_if(registrations_.begin(), registrations_.end(),
                              [&](const Registration& r) { return r.replyName == replyName; });
    if (found == registrations_.end()) {
        engine::log("No handler for host reply %s", replyName.c_str());
        return false;
    }
    // Hold the handler: it may remove its own group while it runs.
    std::shared_ptr<Handler> handler = found->handler;
    (*handler)(params);
    // True means that a handler was found and run, even if it has since removed itself. `found`
    // must not be used here, as the handler may have changed the vector.
    return true;
}

}  // namespace caucora
