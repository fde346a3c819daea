/*
 * Sets the engine up afresh around each test and plays the part of the platform: it drives the
 * main loop with chosen time steps and sends touches straight to the dispatcher. SetUp() resets
 * the process state before it installs the log sink, folder, audio and message box, and TearDown()
 * resets it again before taking the sink and presenter away.
 */
#include "support/EngineFixture.hpp"

#include <cstdlib>
#include <filesystem>

#include "engine/Director.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/FileUtils.hpp"
#include "engine/Log.hpp"
#include "engine/Node.hpp"
#include "engine/ProcessState.hpp"
#include "engine/Random.hpp"
#include "engine/Scene.hpp"

namespace testing_support {

void EngineFixture::resetProcessState() { engine::ProcessState::reset(); }

void EngineFixture::SetUp() {
    resetProcessState();
    logLines_.clear();
    // The sink holds `this`, so TearDown() has to replace it before the fixture goes.
    engine::setLogSink([this](const std::string& line) { logLines_.push_back(line); });

    std::string pattern = (std::filesystem::temp_directory_path() / "caucora-test-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    writableDir_ = pattern + "/";
    engine::FileUtils::getInstance()->setWritablePath(writableDir_);

    auto audio = std::make_unique<engine::RecordingAudioEngine>();
    // The plain pointer is taken before the move hands ownership to AudioEngine; audio() is valid
    // only as long as that instance stays installed.
    audio_ = audio.get();
    engine::AudioEngine::setInstance(std::move(audio));
    messageBoxes_.shown.clear();
    messageBoxes_.install();
    // A fixed seed gives each test the same sequence of shared random numbers on every run.
    engine::seedSharedRandom(12345u);
}

void EngineFixture::TearDown() {
    resetProcessState();
    engine::setMessageBoxPresenter({});
    engine::setLogSink({});
    std::error_code ignored;
    std::filesystem::remove_all(writableDir_, ignored);
}

std::string EngineFixture::assetsDir() { return std::string(CAUCORA_SOURCE_DIR) + "/assets/"; }
std::string EngineFixture::fixturesDir() { return std::string(CAUCORA_FIXTURE_DIR) + "/"; }

void EngineFixture::frame(float dt) { engine::Director::getInstance()->mainLoop(dt); }

void EngineFixture::advance(float seconds) {
    // Rounds to the nearest frame: 0.1 s is 6 frames, while 0.005 s is 0.3 of a frame, rounds to 0
    // and is raised to 1.
    int frames = static_cast<int>(seconds / kFrame + 0.5f);
    if (frames < 1) frames = 1;
    for (int i = 0; i < frames; ++i) frame(kFrame);
}

void EngineFixture::runScene(engine::Scene* scene) {
    engine::Director::getInstance()->runWithScene(scene);
    frame();
}

void EngineFixture::tapAt(engine::Vec2 worldPoint) {
    auto* dispatcher = engine::Director::getInstance()->getEventDispatcher();
    dispatcher->dispatchTouch(engine::EventTouch::Phase::Began, 0, worldPoint);
    // Both phases carry touch id 0 and the same point, and no frame runs between or after them; a
    // test that waits for scheduled work calls frame() itself.
    dispatcher->dispatchTouch(engine::EventTouch::Phase::Ended, 0, worldPoint);
}

void EngineFixture::tapNode(const engine::Node* node) {
    ASSERT_NE(node, nullptr);
    const engine::Size size = node->getContentSize();
    // Half the content size is the centre in the node's own coordinates; the conversion then
    // applies the node's place in the world.
    tapAt(node->convertToWorldSpace(engine::Vec2{size.width / 2, size.height / 2}));
}

bool EngineFixture::logContains(const std::string& fragment) const {
    for (const auto& line : logLines_) {
        if (line.find(fragment) != std::string::npos) return true;
    }
    return false;
}

}  // namespace testing_support
