/*
 * Turns the server's two codes into one drawing style, starting from an undrawn, untinted default.
 */
#include "game/MapStateStyle.hpp"

namespace caucora {

StateOverlayStyle overlayStyleFor(int status, int result) {
    StateOverlayStyle style;
    // Contested is settled first, so the result code has no influence on it.
    if (status == kStateStatusContested) {
        style.drawn = true;
        style.colour = mapcolours::kContested;
        style.contested = true;
        return style;
    }
    if (status != kStateStatusDecided) return style;
    style.drawn = true;
    switch (result) {
        case kStateResultWon:
            style.colour = mapcolours::kWon;
            style.countsAsWon = true;
            break;
        case kStateResultLost: style.colour = mapcolours::kLost; break;
        case kStateResultTied: style.colour = mapcolours::kTied; break;
        // The overlay is still drawn, untinted and not counted as won.
        default: break;
    }
    return style;
}

}  // namespace caucora
