#pragma once
// The three device screens of the game's resource selection, one per design size, and a
// fixture that lays the game out for one of them.

#include <memory>
#include <ostream>
#include <string>

#include "LobbyFixture.hpp"
#include "engine/Geometry.hpp"
#include "gl/GlRenderer.hpp"

namespace layout_tests {

struct DeviceScreen {
    const char* name;
    engine::Size frame;
};

inline constexpr DeviceScreen kDeviceScreens[] = {
    {"Tablet768x1024", {768, 1024}},
    {"Phone640x960", {640, 960}},
    {"TallPhone640x1136", {640, 1136}},
};

// The lobby fixture (logged-in player, candidates, sheets) on the device screen of the test's
// parameter: design size, search paths and sprite sheets chosen for it as at launch.
//
// Each checked screen is also drawn on the software GL, where no picture may be missing (a
// placeholder drawn). With CAUCORA_GALLERY_DIR set, the drawing is written there as
// "<screen>-<device screen>.png" (the gallery of screens the robot does not reach).
class ScreenLayoutFixture : public testing_support::LobbyFixture,
                            public testing::WithParamInterface<DeviceScreen> {
protected:
    void SetUp() override;
    void TearDown() override;
    // Fails the test with every problem the layout check finds on the running scene, and
    // with any placeholder drawn for it.
    void expectCleanLayout(const std::string& screenName);

private:
    void expectNoPlaceholder(const std::string& screenName);
    std::unique_ptr<platform::GlRenderer> renderer_;  // null when no GL context can be made
};

std::string deviceScreenName(const testing::TestParamInfo<DeviceScreen>& info);
inline void PrintTo(const DeviceScreen& screen, std::ostream* out) { *out << screen.name; }

}  // namespace layout_tests
