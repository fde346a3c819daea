#pragma once
// What travels between the game and the host side: a message name and its value, which is
// either nothing or a map of strings.

#include <map>
#include <optional>
#include <string>

namespace caucora {

using HostParams = std::map<std::string, std::string>;

struct HostMessage {
    std::string name;
    std::optional<HostParams> params;  // nullopt: the message carries no value
};

}  // namespace caucora
