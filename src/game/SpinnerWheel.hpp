#pragma once
// The rules of the category wheel under the map.
//
// The wheel carries five sectors of 72°; category c lies under the pointer when the wheel
// is turned 72 × (c − 1) degrees clockwise. A spin draws k from 0 to 4 and turns the wheel
// from 0° by five full turns and k + 1 sectors, so it rests on category k + 2 (k = 4 wraps
// round to category 1). The pointer clicks while a sector border passes under it.

#include <random>
#include <string>

namespace caucora::spinner {

inline constexpr int kCategoryCount = 5;
inline constexpr float kSectorDegrees = 72.0f;
inline constexpr float kSpinSeconds = 3.0f;
inline constexpr float kWaitBeforeQuestionSeconds = 2.0f;
inline constexpr const char* kTickSound = "tick.mp3";

// "Foreign Policy", "Geography", "State Trivia", "Candidates", "US History" for 1 to 5; ""
// for any other number.
std::string categoryName(int category);

// The wheel's rotation that shows the last category played under the pointer. A stored 0
// (after a Super Tuesday game) gives −72°, the same place as 288°.
float restingRotationFor(int storedCategory);

// A rotation in degrees truncated to whole degrees and brought into 0…359.
int wholeDegrees(float rotation);

// The category under the pointer at a resting angle r in 0…359:
// 325–359 or 0–36 → 1, 37–108 → 2, 109–180 → 3, 181–252 → 4, 253–324 → 5.
int categoryAtAngle(int r);

// Whether the pointer clicks at r: 30–50, 100–120, 170–190, 240–260 or 320–340.
bool pointerClicksAt(int r);

// One spin's draw, k from 0 to 4 with equal chance, through the standard uniform
// distribution so that every spin is an independent draw.
int drawSectorSteps(std::mt19937& generator);

// How far a spin with draw k turns the wheel: 1800 + 72 × (k + 1) degrees.
float spinDegrees(int k);

}  // namespace caucora::spinner
