#pragma once
// The one shared pseudo-random generator: a 32-bit Mersenne Twister. Tests seed it to make
// draws repeatable.

#include <cstdint>
#include <random>

namespace engine {

std::mt19937& sharedRandomEngine();
void seedSharedRandom(std::uint32_t seed);
// A non-negative integer in [0, 2^31).
int randomNonNegative();

}  // namespace engine
