#pragma once
// The one modal overlay: it darkens the screen, swallows every touch, and shows one of four
// dialogs. The creator adds it to the scene on screen (with the tag and z-order of its kind);
// a button removes it.

#include "app/CMSceneParent.hpp"

namespace caucora {

enum PType : int {
    kPopUpVoting = 1,          // voting offer
    kPopUpPassword = 3,        // password offer
    kPopUpNetworkFailure = 4,  // network failure: tag 12345, z-order 100
    kPopUpWaiting = 5,         // waiting indicator: tag 54321, z-order 1000
};

inline constexpr int kWaitingPopUpTag = 54321;
inline constexpr int kWaitingPopUpZOrder = 1000;
inline constexpr int kNetworkFailurePopUpTag = 12345;
inline constexpr int kNetworkFailurePopUpZOrder = 100;

class PopUpLayer : public CMLayerParent {
public:
    static PopUpLayer* create(PType kind);
    // Implemented with the dialogs; see the source.
};

}  // namespace caucora
