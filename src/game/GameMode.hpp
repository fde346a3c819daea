#pragma once
// The two ways to play.

namespace caucora {

enum GameMode : int {
    kGameModeFullPrimary = 1,   // "Full Primary": state by state over the map
    kGameModeSuperTuesday = 2,  // "Super Tuesday": one timed run of questions
};

}  // namespace caucora
