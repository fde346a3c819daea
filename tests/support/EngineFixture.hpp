#pragma once
// The base fixture of every test: a fresh director, an empty autorelease pool, a captured
// log, a fresh temporary writable directory, fresh stored settings, the recording audio
// engine and message box, a seeded random generator, and helpers to drive the frame loop.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Audio.hpp"
#include "engine/Geometry.hpp"
#include "engine/MessageBox.hpp"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Every singleton back to its state at start, in one call: the engine's here, the game's
    // too in the game fixture.
    virtual void resetProcessState();

    static constexpr float kFrame = 1.0f / 60.0f;

    // Runs frames of 1/60 s until `seconds` of game time have passed (at least one frame).
    void advance(float seconds);
    void frame(float dt = kFrame);

    // Makes `scene` the running scene (one frame).
    void runScene(engine::Scene* scene);

    // Touches the world point through the event dispatcher: began, then ended.
    void tapAt(engine::Vec2 worldPoint);
    // Taps the centre of a node's bounding box.
    void tapNode(const engine::Node* node);

    const std::vector<std::string>& logLines() const { return logLines_; }
    bool logContains(const std::string& fragment) const;

    // The writable directory of this test, with its trailing separator.
    const std::string& writableDir() const { return writableDir_; }
    engine::RecordingAudioEngine& audio() { return *audio_; }
    const std::vector<engine::MessageBoxShown>& messageBoxes() const { return messageBoxes_.shown; }

    // The repository's assets folder (fonts, sprite sheets, property lists).
    static std::string assetsDir();
    static std::string fixturesDir();

private:
    std::vector<std::string> logLines_;
    std::string writableDir_;
    engine::RecordingAudioEngine* audio_ = nullptr;  // owned by AudioEngine
    engine::RecordingMessageBox messageBoxes_;
};

}  // namespace testing_support
