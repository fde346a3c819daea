// The `caucora` program: boots the game with the real HTTP client and the desktop host and
// runs the frame loop until asked to quit (or until the time limit), in a window or headless.
// Either way it prints each scene change, message box, host message and log line.

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>

#include "DesktopHost.hpp"
#include "Robot.hpp"
#include "RunnerOptions.hpp"
#include "ScreenshotRecorder.hpp"
#include "sdl/SdlAudio.hpp"
#include "WindowFrontend.hpp"
#include "app/Config.hpp"
#include "app/GameApplication.hpp"
#include "app/GameSlots.hpp"
#include "app/NativeBridge.hpp"
#include "lobby/GameScreens.hpp"
#include "engine/Director.hpp"
#include "engine/Audio.hpp"
#include "engine/FileUtils.hpp"
#include "engine/GLView.hpp"
#include "engine/Log.hpp"
#include "engine/MessageBox.hpp"
#include "engine/Scene.hpp"

namespace {

volatile sig_atomic_t quitRequested = 0;
void onSignal(int) { quitRequested = 1; }

// A robot that restarts the app hands its round to the next run through this file in the
// data folder; the variable tells the next run to take it up.
constexpr const char* kRobotStateFile = "robot-round.txt";
constexpr const char* kResumeVariable = "CAUCORA_ROBOT_RESUME";

// The same program with the same arguments, on the same data folder: a new process, as when
// the system ends the app and the player opens it again. Nothing is torn down first (a screen
// left in an orderly way would forget its visit); stored settings are durable already.
void restartAsKilled(char** argv) {
    std::fflush(stdout);
    setenv(kResumeVariable, "1", 1);
    execv("/proc/self/exe", argv);
    std::fprintf(stderr, "caucora: cannot start again\n");
}

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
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
    std::unique_ptr<caucora::desktop::ScreenshotRecorder> screenshots;
    director->setSceneChangeObserver([&screenshots](engine::Scene* scene) {
        std::printf("scene: %s\n", caucora::desktop::Robot::sceneName(scene).c_str());
        if (screenshots) screenshots->sceneChanged(scene);
    });

    // The device screen the game lays itself out for.
    const bool exactSize = options->windowWidth > 0;
    const engine::Size frame = exactSize ? engine::Size{float(options->windowWidth), float(options->windowHeight)}
                                         : engine::Size{640, 1136};
    director->setOpenGLView(engine::GLView::createWithRect("My Game", engine::Rect{engine::Vec2{0, 0}, frame}));

    std::unique_ptr<caucora::desktop::WindowFrontend> frontend;
    if (options->window) {
        frontend = caucora::desktop::WindowFrontend::open(frame, exactSize, error);
        if (!frontend) {
            std::fprintf(stderr, "caucora: %s (--headless runs without a window)\n", error.c_str());
            return 1;
        }
        // No sound device leaves the silent engine in place.
        if (auto audio = platform::SdlAudio::open()) engine::AudioEngine::setInstance(std::move(audio));
    }
    if (!options->screenshotsDir.empty()) {
        screenshots = frontend ? caucora::desktop::ScreenshotRecorder::forWindow(options->screenshotsDir,
                                                                                  frontend->renderer(), error)
                               : caucora::desktop::ScreenshotRecorder::headless(options->screenshotsDir, frame, error);
        if (!screenshots) {
            std::fprintf(stderr, "caucora: %s\n", error.c_str());
            return 1;
        }
    }

    caucora::GameScreens::install();
    int exitCode = 0;
    const std::string robotStatePath = options->dataDir + kRobotStateFile;
    {
        caucora::GameApplication app;
        if (!app.run()) {
            std::fprintf(stderr, "caucora: launch failed\n");
            return 1;
        }
        host.startNetworkProbe();
        std::printf("caucora ready (data %s, server %s)\n", options->dataDir.c_str(),
                    caucora::config::serverBaseUrl().c_str());

        std::unique_ptr<caucora::desktop::Robot> robot;
        if (options->autoplay) {
            caucora::desktop::Robot::Options robotOptions;
            robotOptions.seed = options->robotSeed;
            robotOptions.knowledge = options->robotKnowledge;
            robotOptions.timeLimitSeconds = options->timeLimitSeconds;
            robotOptions.transcript = [](const std::string& line) { std::printf("%s\n", line.c_str()); };
            robotOptions.sendToBackgroundAndBack = [&app] {
                app.applicationDidEnterBackground();
                app.applicationWillEnterForeground();
            };
            robotOptions.restartApp = [] {};  // the loop below ends and the runner starts again
            robot = std::make_unique<caucora::desktop::Robot>(robotOptions);
            const char* resume = std::getenv(kResumeVariable);
            if (resume && std::string(resume) == "1") {
                if (robot->loadState(readFile(robotStatePath))) {
                    std::printf("robot: carrying on with its round after a restart\n");
                } else {
                    std::printf("robot: no round to carry on in %s, starting afresh\n", robotStatePath.c_str());
                }
            }
            std::printf("robot: playing as %s\n", robot->email().c_str());
        }

        const float dt = 1.0f / 60.0f;
        auto nextFrame = std::chrono::steady_clock::now();
        while (!quitRequested && !director->isEndRequested()) {
            // The robot judges its own time limit, in real seconds (it fails the round);
            // without it the limit, in game time, simply ends the run.
            if (!robot && options->timeLimitSeconds > 0 && director->getGameTime() >= options->timeLimitSeconds) {
                std::printf("caucora: time limit reached\n");
                break;
            }
            if (frontend && !frontend->pumpEvents(app)) break;
            director->mainLoop(dt);
            if (robot) robot->step();
            // After the robot: a screen it is leaving is shot before the switch.
            if (screenshots) screenshots->afterFrame();
            // In the background nothing is drawn: the window keeps its last picture.
            if (frontend && director->isAnimating()) frontend->present();
            if (robot) {
                if (robot->finished()) break;
                if (robot->restartRequested()) {
                    std::ofstream(robotStatePath, std::ios::trunc) << robot->saveState();
                    restartAsKilled(argv);
                    return 1;
                }
            }
            if (!options->fast) {
                nextFrame += std::chrono::microseconds(16667);
                // After a stall (a dragged window, a slow frame) resume the pace, don't race.
                const auto now = std::chrono::steady_clock::now();
                if (nextFrame < now - std::chrono::milliseconds(100)) nextFrame = now;
                std::this_thread::sleep_until(nextFrame);
            }
        }
        if (robot) {
            if (!robot->finished()) std::printf("robot: stopped before the end of its round\n");
            exitCode = robot->exitCode();
        }
    }

    if (screenshots) std::printf("caucora: %d screenshots in %s\n", screenshots->shotsWritten(), options->screenshotsDir.c_str());
    // Both hold GL objects: they go while the director they are attached to still exists.
    screenshots.reset();
    frontend.reset();
    // Everything goes in its declared order; closing the settings flushes their log into the file.
    caucora::resetProcessState();
    return exitCode;
}
