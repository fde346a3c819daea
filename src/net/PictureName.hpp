#pragma once
// Picture names from the server or the host become file names ("<name>.png" in the picture
// folder) and URL path segments, so only plain names are accepted: 1 to 128 characters from
// letters, digits, '-', '_' and '.', and never "..". Ids, the names actually used, pass.

#include <string_view>

namespace caucora {

inline bool isSafePictureName(std::string_view name) {
    if (name.empty() || name.size() > 128 || name.find("..") != std::string_view::npos) return false;
    for (char c : name) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '_' || c == '.';
        if (!plain) return false;
    }
    return true;
}

}  // namespace caucora
