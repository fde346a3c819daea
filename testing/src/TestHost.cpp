/*
 * Sends replies through the shared NativeBridge and answers questions about the recorded messages.
 * The queries scan the message list by exact name and leave it unchanged, so counts add up over a
 * whole test.
 */
#include "testing/TestHost.hpp"

#include <algorithm>

#include "app/NativeBridge.hpp"

namespace caucora {

bool TestHost::reply(const std::string& replyName, const HostParams& params) {
    return NativeBridge::shared()->deliverReply(replyName, params);
}

std::size_t TestHost::count(const std::string& name) const {
    return static_cast<std::size_t>(
        std::count_if(messages.begin(), messages.end(), [&](const HostMessage& m) { return m.name == name; }));
}

const HostMessage* TestHost::last(const std::string& name) const {
    // Searching from the back finds the newest first. The pointer leads into the vector, so
    // recording another message may invalidate it.
    for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
        if (it->name == name) return &*it;
    }
    return nullptr;
}

std::vector<std::string> TestHost::names() const {
    std::vector<std::string> result;
    for (const auto& message : messages) result.push_back(message.name);
    return result;
}

}  // namespace caucora
