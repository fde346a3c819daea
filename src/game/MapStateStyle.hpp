#pragma once
// How the map shows one state of the game, from the status and result the server sent.
//
//   status 1 (decided), result 1 (won)   blue overlay, counts as a state won
//   status 1, result 2 (lost)            red overlay
//   status 1, result 3 (tied)            purple overlay
//   status 1, any other result           the overlay's own colours
//   status 2 (being contested)           black overlay, the big image and the state panel
//   status 3 (not yet reached), other    not drawn: the default map shows through
//
// Codes outside the lists are tolerated as the last rows say; nothing here fails.


#include "engine/Geometry.hpp"

namespace caucora {

enum StateStatus : int {
    kStateStatusDecided = 1,
    kStateStatusContested = 2,
    kStateStatusNotReached = 3,
};

enum StateResult : int {
    kStateResultWon = 1,
    kStateResultLost = 2,
    kStateResultTied = 3,
};

namespace mapcolours {
inline constexpr engine::Color3B kWon{6, 55, 74};
inline constexpr engine::Color3B kLost{211, 0, 0};
inline constexpr engine::Color3B kTied{84, 0, 113};
inline constexpr engine::Color3B kContested{0, 0, 0};
// The overlay's own colours: multiplying by white changes nothing.
inline constexpr engine::Color3B kUntinted{255, 255, 255};
}  // namespace mapcolours

struct StateOverlayStyle {
    bool drawn = false;
    engine::Color3B colour = mapcolours::kUntinted;
    bool countsAsWon = false;
    bool contested = false;
};

StateOverlayStyle overlayStyleFor(int status, int result);

}  // namespace caucora
