#pragma once
// The rules of the answer clock's one-second tick: which attention effects the SuperPack bar
// plays as the seconds run down, and when the clock blinks. The question screen applies
// them; keeping them here lets the schedule be checked second by second.

#include <string>

#include "game/GameMode.hpp"

namespace caucora {

struct TickEffects {
    bool clearEffects = false;    // stop every SuperPack effect first
    bool randomEffect = false;    // then pulse a random SuperPack (if owned)
    bool moreTimeEffect = false;  // then pulse the more-time SuperPack
    bool blinkClock = false;      // the clock blinks

    bool operator==(const TickEffects&) const = default;
};

// `secondsLeft` is the value after this tick's decrement; `maximumTime` the question's (Full
// Primary) or the game's (Super Tuesday) answer time; `tickCount` the seconds since the
// question appeared, this tick included (Super Tuesday only).
//
// Full Primary: between 0.33 and 0.8 of the maximum, a random effect every sixth second
// counted from 0.8 of it; below 0.33 the more-time effect on every tick.
// Super Tuesday: a random effect on ticks 10, 15, 20 … of each question.
// Both: the clock blinks from 10 seconds down.
TickEffects effectsForTick(GameMode mode, int secondsLeft, int maximumTime, int tickCount);

// "%02d:%02d": minutes and seconds.
std::string clockText(int seconds);

}  // namespace caucora
