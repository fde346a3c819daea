/*
 * Keeps one Mersenne Twister for the whole process; the same seed replays the same sequence.
 */
#include "engine/Random.hpp"

namespace engine {

std::mt19937& sharedRandomEngine() {
    static std::mt19937 engine{5489u};
    return engine;
}

void seedSharedRandom(std::uint32_t seed) { sharedRandomEngine().seed(seed); }

// Dropping one of the 32 bits leaves 0 to 2^31 - 1, which fits an int.
int randomNonNegative() { return static_cast<int>(sharedRandomEngine()() >> 1); }

}  // namespace engine
