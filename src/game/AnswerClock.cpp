/*
 * Decides from plain numbers what one clock tick should show, and formats the seconds for display;
 * it keeps no state between calls.
 */
#include "game/AnswerClock.hpp"

#include <cmath>

#include "engine/Log.hpp"

namespace caucora {

TickEffects effectsForTick(GameMode mode, int secondsLeft, int maximumTime, int tickCount) {
    TickEffects effects;
    if (mode == kGameModeSuperTuesday) {
        if (tickCount > 9 && tickCount % 5 == 0) effects.clearEffects = effects.randomEffect = true;
    } else {
        const double t = secondsLeft;
        const double upper = 0.8 * maximumTime;
        const double lower = 0.33 * maximumTime;
        if (lower <= t && t <= upper) {
            // With a maximum of 30 the window runs from 24 down to 9.9, and the effect falls on
            // 24, 18 and 12 seconds left (differences 0, 6 and 12).
            const auto sinceUpper = static_cast<long long>(std::floor(upper - t));
            if (sinceUpper % 6 == 0) effects.clearEffects = effects.randomEffect = true;
        }
        if (t < lower) effects.clearEffects = effects.moreTimeEffect = true;
    }
    effects.blinkClock = secondsLeft <= 10;
    return effects;
}

std::string clockText(int seconds) { return engine::formatString("%02d:%02d", seconds / 60, seconds % 60); }

}  // namespace caucora
