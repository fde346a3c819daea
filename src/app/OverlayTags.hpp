#pragma once
// Tags and z-orders of the overlays that are added on top of the scene on screen, and found
// again there by tag from elsewhere (the channel, the shared node, the screens, the tests).

namespace caucora {

// The network-failure pop-up: at most one on a scene.
inline constexpr int kNetworkFailurePopUpTag = 12345;
inline constexpr int kNetworkFailurePopUpZOrder = 100;

// The waiting pop-up shown while a request is on its way: at most one, above everything.
inline constexpr int kWaitingPopUpTag = 54321;
inline constexpr int kWaitingPopUpZOrder = 1000;

}  // namespace caucora
