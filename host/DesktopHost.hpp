#pragma once
// The host side on a desktop: local stand-ins for what a phone's native code provides.
//
//  - versions from the build;
//  - a push token made once and kept in the data folder;
//  - the network status from whether the game server answers, probed every few seconds and
//    reported on change (and on request);
//  - Facebook login and access token from a local stand-in profile (a JSON file given on the
//    command line, or one made once and kept in the data folder, readable only by the user);
//  - mail and the maker's web site opened with `xdg-open` through an argument vector, never a
//    shell (or only logged, when opening is off);
//  - posts, events and everything else logged.
// Replies reach the game on the main thread, in the frame after the message, as on a phone.

#include <functional>
#include <memory>
#include <string>

#include "app/Host.hpp"

namespace caucora {

class DesktopHost : public Host {
public:
    struct Options {
        std::string dataDir;             // with trailing separator
        std::string serverBaseUrl;       // probed for the network status
        std::string facebookProfilePath; // "" = make one in dataDir
        std::string webSite = "https://caucora.example/";
        bool openExternalPrograms = true;
        float networkProbeInterval = 5.0f;  // seconds of game time
    };

    explicit DesktopHost(Options options);
    ~DesktopHost() override;
    DesktopHost(const DesktopHost&) = delete;
    DesktopHost& operator=(const DesktopHost&) = delete;

    void onMessage(const HostMessage& message) override;

    // Starts probing the server; call once the director exists.
    void startNetworkProbe();
    bool lastKnownConnection() const { return connected_; }

    // Every message and its value as one line (secrets masked), for the runner's transcript.
    static std::string describe(const HostMessage& message);
    void setMessageObserver(std::function<void(const HostMessage&)> observer) { observer_ = std::move(observer); }

    // The argument vector used to open a mail composer (exposed for tests).
    static std::vector<std::string> mailCommand(const HostParams& params);

private:
    void reply(const std::string& name, HostParams params);
    void probe();
    void reportConnection(bool connected);
    HostParams facebookProfile();
    std::string deviceToken();
    void open(const std::vector<std::string>& argv);

    Options options_;
    bool connected_ = true;
    bool probing_ = false;
    bool probeInFlight_ = false;
    std::function<void(const HostMessage&)> observer_;
    // Expires with the host, so that a probe answered later does not reach it.
    std::shared_ptr<const bool> alive_ = std::make_shared<const bool>(true);
};

}  // namespace caucora
