// The `caucora` program: boots the game with the real HTTP client and the desktop host and
// runs the frame loop until asked to quit (or until the time limit). Headless: it prints each
// scene change, message box, host message and log line.

#include <cxxabi.h>
#include <signal.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <typeinfo>

#include "DesktopHost.hpp"
#include "RunnerOptions.hpp"
#include "app/Config.hpp"
#include "app/GameApplication.hpp"
#include "app/NativeBridge.hpp"
#include "engine/Director.hpp"
#include "engine/FileUtils.hpp"
#include "engine/HttpClient.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Scene.hpp"

namespace {

volatile sig_atomic_t quitRequested = 0;
void onSignal(int) { quitRequested = 1; }

std::string readableTypeName(const engine::Scene* scene) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> name(abi::__cxa_demangle(typeid(*scene).name(), nullptr, nullptr, &status),
                                                std::free);
    std::string text = status == 0 && name ? name.get() : typeid(*scene).name();
    if (text.rfind("caucora::", 0) == 0) text = text.substr(9);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    auto options = caucora::desktop::parseRunnerOptions(std::vector<std::string>(argv + 1, argv + argc), error);
    if (!options) {
        std::fprintf(stderr, "caucora: %s\n%s", error.c_str(), caucora::desktop::runnerUsage().c_str());
        return 2;
    }
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    signal(SIGINT, onSignal);
    signal(SIGTERM, onSignal);

    engine::setLogSink([](const std::string& line) { std::printf("log: %s\n", line.c_str()); });
    engine::setMessageBoxPresenter([](const engine::MessageBoxShown& box) {
        std::printf("message box [%s]: %s\n", box.title.c_str(), box.text.c_str());
    });

    auto* files = engine::FileUtils::getInstance();
    if (!files->createDirectory(options->dataDir)) {
        std::fprintf(stderr, "caucora: cannot create the data folder %s\n", options->dataDir.c_str());
        return 1;
    }
    files->setWritablePath(options->dataDir);
    files->setResourceRoot(options->assetsDir.empty() ? std::string(CAUCORA_ASSETS_DIR) : options->assetsDir);
    if (!options->serverUrl.empty()) caucora::config::setServerBaseUrl(options->serverUrl);

    caucora::DesktopHost::Options hostOptions;
    hostOptions.dataDir = options->dataDir;
    hostOptions.serverBaseUrl = caucora::config::serverBaseUrl();
    hostOptions.facebookProfilePath = options->facebookProfile;
    hostOptions.openExternalPrograms = options->openExternalPrograms && !options->autoplay;
    caucora::DesktopHost host(hostOptions);
    host.setMessageObserver([](const caucora::HostMessage& message) {
        std::printf("host: %s\n", caucora::DesktopHost::describe(message).c_str());
    });
    caucora::NativeBridge::shared()->setHost(&host);

    engine::Director* director = engine::Director::getInstance();
    director->setSceneChangeObserver(
        [](engine::Scene* scene) { std::printf("scene: %s\n", readableTypeName(scene).c_str()); });

    int exitCode = 0;
    {
        caucora::GameApplication app;
        if (!app.run()) {
            std::fprintf(stderr, "caucora: launch failed\n");
            return 1;
        }
        host.startNetworkProbe();
        std::printf("caucora ready (data %s, server %s)\n", options->dataDir.c_str(),
                    caucora::config::serverBaseUrl().c_str());

        const float dt = 1.0f / 60.0f;
        auto nextFrame = std::chrono::steady_clock::now();
        while (!quitRequested && !director->isEndRequested()) {
            if (options->timeLimitSeconds > 0 && director->getGameTime() >= options->timeLimitSeconds) {
                std::printf("caucora: time limit reached\n");
                break;
            }
            director->mainLoop(dt);
            if (!options->fast) {
                nextFrame += std::chrono::microseconds(16667);
                std::this_thread::sleep_until(nextFrame);
            }
        }
    }

    engine::HttpClient::destroyInstance();
    engine::Director::destroyInstance();
    return exitCode;
}
