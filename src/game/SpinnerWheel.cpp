/*
 * Keeps the wheel's arithmetic apart from its nodes: a draw becomes a turn, the turn a whole
 * angle, and the angle a category or a click.
 */
#include "game/SpinnerWheel.hpp"

#include <array>

namespace caucora::spinner {

std::string categoryName(int category) {
    static const std::array<const char*, kCategoryCount> names{"Foreign Policy", "Geography", "State Trivia",
                                                               "Candidates", "US History"};
    if (category < 1 || category > kCategoryCount) return {};
    return names[static_cast<std::size_t>(category - 1)];
}

float restingRotationFor(int storedCategory) { return static_cast<float>(storedCategory - 1) * kSectorDegrees; }

int wholeDegrees(float rotation) {
    // The remainder keeps the sign in C++, so -72 stays -72 here and becomes 288 below.
    const int r = static_cast<int>(rotation) % 360;
    return r < 0 ? r + 360 : r;
}

int categoryAtAngle(int r) {
    // Each sector reaches about 36 degrees either side of its resting angle, so 72 sits in the
    // middle of this one.
    if (r >= 37 && r <= 108) return 2;
    if (r >= 109 && r <= 180) return 3;
    if (r >= 181 && r <= 252) return 4;
    if (r >= 253 && r <= 324) return 5;
    return 1;
}

bool pointerClicksAt(int r) {
    // Each window includes both ends and contains one sector border, such as 108 within 100 to
    // 120.
    static constexpr std::array<int, kCategoryCount> windowStarts{30, 100, 170, 240, 320};
    for (const int start : windowStarts) {
        if (r >= start && r <= start + 20) return true;
    }
    return false;
}

int drawSectorSteps(std::mt19937& generator) {
    std::uniform_int_distribution<int> steps(0, kCategoryCount - 1);
    return steps(generator);
}

float spinDegrees(int k) { return 1800.0f + kSectorDegrees * static_cast<float>(k + 1); }

}  // namespace caucora::spinner
