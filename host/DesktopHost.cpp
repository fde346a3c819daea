/*
 * Answers the game's host messages on a desktop. onMessage picks a branch by message name; answers
 * are built locally and go through reply, which queues them on the scheduler for the main thread,
 * while mail and the web site start an external program. A scheduled probe asks the server for a
 * page and passes a change of reachability straight to the game. The device token and the made-up
 * profile are kept in files under the data folder, so later runs reuse them.
 */
#include "DesktopHost.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <rapidjson/document.h>

#include <cstdio>
#include <random>
#include <thread>

#include "app/NativeBridge.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/HttpResponse.hpp"
#include "engine/Log.hpp"
#include "engine/Scheduler.hpp"

extern char** environ;

namespace caucora {
namespace {

constexpr const char* kAppVersion = CAUCORA_APP_VERSION;
constexpr const char* kBuildNumber = CAUCORA_BUILD_NUMBER;

// Two digits per byte, high half first: 0x3f adds "3f", so 32 bytes give 64 characters.
std::string randomHex(std::size_t bytes) {
    std::random_device device;
    std::string text;
    static const char* digits = "0123456789abcdef";
    for (std::size_t i = 0; i < bytes; ++i) {
        const unsigned value = device() & 0xffu;
        text += digits[value >> 4];
        text += digits[value & 0xfu];
    }
    return text;
}

std::string urlEncode(const std::string& text) {
    std::string out;
    // Unsigned, because isalnum accepts only that range or EOF, and a negative char would print as
    // a long sign-extended number.
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '_' || c == '.' || c == '~' || c == '@') {
            out += static_cast<char>(c);
        } else {
            // Room for the percent sign, two digits and the terminator: a space becomes "%20".
            char buffer[4];
            std::snprintf(buffer, sizeof buffer, "%%%02X", c);
            out += buffer;
        }
    }
    return out;
}

bool isSecretKey(const std::string& key) {
    return key == "FB_ACCESS_TOKEN" || key == "TOKEN_ID" || key == "password" || key == "Password";
}

// Writes a file readable only by its owner (it may hold a token).
bool writePrivateFile(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) return false;
    // A short write counts as a failure too, so the callers log that the value was not kept.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    return written;
}

}  // namespace

DesktopHost::DesktopHost(Options options) : options_(std::move(options)) {}

DesktopHost::~DesktopHost() {
    // The scheduled probe captures this, so it has to be removed before the host goes; the
    // director may already be gone by then.
    if (engine::Director* director = engine::Director::getInstanceIfExists()) {
        director->getScheduler()->unscheduleAllForTarget(this);
    }
}

std::string DesktopHost::describe(const HostMessage& message) {
    std::string line = message.name;
    if (message.params) {
        line += " {";
        bool first = true;
        for (const auto& [key, value] : *message.params) {
            line += first ? "" : ", ";
            line += key + ": " + (isSecretKey(key) ? std::string("***") : value);
            first = false;
        }
        line += "}";
    }
    return line;
}

void DesktopHost::reply(const std::string& name, HostParams params) {
    // The closure owns its name and parameters and does not capture the host, so a queued reply
    // can still run after the host is destroyed.
    engine::Director::getInstance()->getScheduler()->performFunctionInMainThread(
        [name, params = std::move(params)] { NativeBridge::shared()->deliverReply(name, params); });
}

void DesktopHost::onMessage(const HostMessage& message) {
    // The observer gets the message before any branch acts on it, with its secrets unmasked;
    // describe does the masking.
    if (observer_) observer_(message);
    const std::string& name = message.name;
    const HostParams params = message.params.value_or(HostParams{});
    if (name == "currentAppAndBuildVersion") {
        reply("appDetail", {{"Key_App_Version", kAppVersion}, {"Key_Build_Version", kBuildNumber}});
    } else if (name == "getTokenIDOfPhone") {
        reply("setTokenIDOfPhone", {{"TOKEN_ID", deviceToken()}});
    } else if (name == "getNetworkStatus") {
        reply("networkStatusUpdate", {{"Connection", connected_ ? "true" : "false"}});
    } else if (name == "facebookLogin") {
        reply("loginDetailViaFacebook", facebookProfile());
    } else if (name == "facebookAccessToken") {
        // The profile may come back empty; operator[] then adds empty texts, so the reply still
        // carries both keys.
        HostParams profile = facebookProfile();
        reply("sendAccessToken", {{"id", profile["id"]}, {"FB_ACCESS_TOKEN", profile["FB_ACCESS_TOKEN"]}});
    } else if (name == "launchMailAppOnDevice") {
        open(mailCommand(params));
    } else if (name == "openWebsite") {
        open({"xdg-open", options_.webSite});
    } else {
        // clearNotification, facebookLogout, facebookPost, loginWithTwitter, logEvent,
        // getReviewUrlByAppId: nothing to do on a desktop beyond the transcript line.
        engine::log("Host: %s", describe(message).c_str());
    }
}

std::vector<std::string> DesktopHost::mailCommand(const HostParams& params) {
    auto value = [&](const char* key) {
        auto it = params.find(key);
        return it == params.end() ? std::string() : it->second;
    };
    // Each value is encoded, so an ampersand in the subject becomes %26 and cannot start another
    // field. A subject "Hi there" without a body gives "?subject=Hi%20there&body=".
    std::string url = "mailto:" + urlEncode(value("link")) + "?subject=" + urlEncode(value("subject")) +
                      "&body=" + urlEncode(value("body"));
    return {"xdg-open", url};
}

void DesktopHost::open(const std::vector<std::string>& argv) {
    if (!options_.openExternalPrograms) {
        engine::log("Host: would run %s %s", argv[0].c_str(), argv.size() > 1 ? argv[1].c_str() : "");
        return;
    }
    // posix_spawnp wants a null-terminated array of mutable pointers; these point into argv, which
    // outlives the call.
    std::vector<char*> args;
    for (const auto& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) {
        engine::log("Host: cannot start %s", argv[0].c_str());
        return;
    }
    // Reaps the child, which would otherwise stay a zombie. waitpid blocks until the program
    // exits, hence a thread of its own with a copy of pid.
    std::thread([pid] { ::waitpid(pid, nullptr, 0); }).detach();
}

std::string DesktopHost::deviceToken() {
    const std::string path = options_.dataDir + "device-token";
    std::string token = engine::FileUtils::getInstance()->getStringFromFile(path);
    while (!token.empty() && (token.back() == '\n' || token.back() == ' ')) token.pop_back();
    // Any other length counts as no stored token and is replaced; 32 random bytes give exactly the
    // 64 characters expected.
    if (token.size() == 64) return token;
    token = randomHex(32);
    if (!writePrivateFile(path, token)) engine::log("Host: cannot keep the device token in %s", path.c_str());
    return token;
}

HostParams DesktopHost::facebookProfile() {
    std::string path = options_.facebookProfilePath;
    if (path.empty()) {
        // A path given in the options is only read. A profile is made up only for this default
        // path, and only when the file is absent, so the same player returns on the next run.
        path = options_.dataDir + "facebook-profile.json";
        if (!engine::FileUtils::getInstance()->isFileExist(path)) {
            // Ranges from 100000000 to 999999999, so the id has nine digits whatever is drawn.
            const std::string id = std::to_string(100000000 + std::random_device{}() % 900000000);
            const std::string profile = "{\"id\":\"" + id +
                                        "\",\"first_name\":\"Desk\",\"last_name\":\"Player\",\"email\":\"desk" + id +
                                        "@caucora.example\",\"gender\":\"\",\"FB_ACCESS_TOKEN\":\"" + randomHex(24) +
                                        "\"}";
            if (!writePrivateFile(path, profile)) engine::log("Host: cannot keep the Facebook profile in %s", path.c_str());
        }
    }
    HostParams profile;
    rapidjson::Document document;
    const std::string text = engine::FileUtils::getInstance()->getStringFromFile(path);
    // Iterative: a stored file nested however deep cannot exhaust the stack.
    if (document.Parse<rapidjson::kParseIterativeFlag>(text.c_str()).HasParseError() || !document.IsObject()) {
        engine::log("Host: the Facebook profile %s is not a JSON object", path.c_str());
        return profile;
    }
    // Indexed: RapidJSON's iterator comparison is ambiguous under C++20's reversed operators.
    for (rapidjson::SizeType i = 0; i < document.MemberCount(); ++i) {
        const auto& member = document.MemberBegin()[i];
        // Numbers, nulls and nested values are dropped: an id has to be stored as a string to be
        // kept.
        if (member.value.IsString()) profile[member.name.GetString()] = member.value.GetString();
    }
    return profile;
}

void DesktopHost::startNetworkProbe() {
    if (probing_) return;
    probing_ = true;
    // The first probe goes out at once instead of after a full interval.
    probe();
    engine::Director::getInstance()->getScheduler()->schedule([this](float) { probe(); }, this,
                                                              options_.networkProbeInterval, false, "networkProbe");
}

void DesktopHost::probe() {
    // One request at a time, so a server slower than the interval does not pile up probes. Without
    // a base URL nothing is sent and connected_ keeps its initial true.
    if (probeInFlight_ || options_.serverBaseUrl.empty()) return;
    probeInFlight_ = true;
    auto* request = engine::HttpRequest::create();
    request->setMethod(engine::HttpRequest::Method::GET);
    request->setUrl(options_.serverBaseUrl + "/game/privacy_policy");
    request->setTag("networkProbe");
    // The client keeps the completion after this host may be gone: only a live host is told.
    request->setCompletion([this, alive = std::weak_ptr<const bool>(alive_)](engine::HttpClient*,
                                                                           engine::HttpResponse* response) {
        if (alive.expired()) return;
        probeInFlight_ = false;
        // Any status counts as up, 404 and 500 included; only the lack of a reply means down.
        reportConnection(response && response->getStatusCode() != engine::HttpResponse::kNoReply);
    });
    engine::HttpClient::getInstance()->sendImmediate(request);
}

void DesktopHost::reportConnection(bool connected) {
    // connected_ starts as true, so a first probe that succeeds reports nothing, while a first one
    // that fails does.
    if (connected == connected_) return;
    connected_ = connected;
    engine::log("Host: network %s", connected ? "up" : "down");
    NativeBridge::shared()->deliverReply("networkStatusUpdate", {{"Connection", connected ? "true" : "false"}});
}

}  // namespace caucora
