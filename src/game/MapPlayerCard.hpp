#pragma once
// The player card of the map's top bar and of the state result: the candidate's picture in a
// round mask at the left, the player's name at the top right and the score under it.
//
//   picture: scaled by s = 0.9 × card height ÷ picture height, masked by "clip.png", centred
//            at x = 0.02 × card width + picture width × s ÷ 2, half the card height;
//   name:    "Lato-Black.ttf" 15, breaking inside words, anchored at its right middle, in a
//            box 0.85 × card width − picture width × s wide, centred text, at
//            x = card width − 0.1 × name width, y = card height − 0.75 × name height;
//   score:   "Lato-Black.ttf" 40, centred under the name at y = 0.55 × its own height.

#include <string>

namespace engine {
class Sprite;
}

namespace caucora {

// Adds the picture (when `withPicture`) and the name and score (when `withLabels`) to `card`.
void decoratePlayerCard(engine::Sprite& card, bool withPicture, const std::string& candidateId, bool withLabels,
                        const std::string& name, const std::string& score);

}  // namespace caucora
