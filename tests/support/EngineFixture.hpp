#pragma once
// The base fixture of every test: a fresh director, an empty autorelease pool, a captured
// log, and helpers to drive the frame loop by hand.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Geometry.hpp"

namespace engine {
class Node;
class Scene;
}  // namespace engine

namespace testing_support {

class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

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

private:
    std::vector<std::string> logLines_;
};

}  // namespace testing_support
