#include <gtest/gtest.h>

#include "DeviceScreens.hpp"
#include "lobby/CMChallengeScene.hpp"

namespace layout_tests {
namespace {

using LobbyScreensLayoutTest = ScreenLayoutFixture;

TEST_P(LobbyScreensLayoutTest, CreateGame) {
    provideCandidates(11);
    runScene(caucora::CMChallengeScene::create());
    frame();
    expectCleanLayout("create game");
}

INSTANTIATE_TEST_SUITE_P(DeviceScreens, LobbyScreensLayoutTest, testing::ValuesIn(kDeviceScreens), deviceScreenName);

}  // namespace
}  // namespace layout_tests
