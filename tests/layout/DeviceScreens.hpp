#pragma once
// The three device screens of the game's resource selection, one per design size, and a
// fixture that lays the game out for one of them.

#include <string>

#include "LobbyFixture.hpp"
#include "engine/Geometry.hpp"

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
class ScreenLayoutFixture : public testing_support::LobbyFixture,
                            public testing::WithParamInterface<DeviceScreen> {
protected:
    void SetUp() override;
    // Fails the test with every problem the layout check finds on the running scene.
    void expectCleanLayout(const std::string& screenName);
};

std::string deviceScreenName(const testing::TestParamInfo<DeviceScreen>& info);

}  // namespace layout_tests
