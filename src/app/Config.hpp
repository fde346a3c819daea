#pragma once
// Build-time configuration: settings that are not user data, with their defaults. The desktop
// runner may override the runtime ones by flags (and tests point them at their fakes);
// nothing here is a secret.

#include <string>

namespace caucora::config {

// Where "Report Question" mails go (the host's mail composer opens it).
inline constexpr const char* kSupportMail = "support@caucora.example";
// The app's page in the store, linked from the victory post.
inline constexpr const char* kStorePageLink = "https://store.caucora.example/app/caucora-democratic-primary";

// The game server: scheme and host (and port), no trailing separator; request paths such as
// "/user/login" are appended to it.
inline constexpr const char* kDefaultServerBaseUrl = "https://game.caucora.example";
// The Graph API host that serves Facebook profile pictures.
inline constexpr const char* kDefaultGraphHost = "https://graph.facebook.com";
// The store's identifier of the app, sent with "getReviewUrlByAppId".
inline constexpr const char* kDefaultStoreAppId = "1000000001";
// The maker's web site, shown on the About page (the host opens it on "openWebsite").
inline constexpr const char* kMakerWebSite = "www.caucora.example";

namespace detail {
struct RuntimeSettings {
    std::string serverBaseUrl = kDefaultServerBaseUrl;
    std::string graphHost = kDefaultGraphHost;
    std::string storeAppId = kDefaultStoreAppId;
};
inline RuntimeSettings& runtimeSettings() {
    static RuntimeSettings settings;
    return settings;
}
}  // namespace detail

inline const std::string& serverBaseUrl() { return detail::runtimeSettings().serverBaseUrl; }
inline void setServerBaseUrl(std::string url) { detail::runtimeSettings().serverBaseUrl = std::move(url); }
inline const std::string& graphHost() { return detail::runtimeSettings().graphHost; }
inline void setGraphHost(std::string host) { detail::runtimeSettings().graphHost = std::move(host); }
inline const std::string& storeAppId() { return detail::runtimeSettings().storeAppId; }
inline void setStoreAppId(std::string id) { detail::runtimeSettings().storeAppId = std::move(id); }
// Back to the defaults above (every test starts from them).
inline void resetRuntimeSettings() { detail::runtimeSettings() = detail::RuntimeSettings{}; }

}  // namespace caucora::config
