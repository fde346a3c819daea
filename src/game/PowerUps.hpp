#pragma once
// The four SuperPacks. The identifier is also the tag of the SuperPack's button on the
// question screen's SuperPack bar, the tag of its count badge and the name of its picture.

#include <array>
#include <string>

#include "app/StoredKeys.hpp"

namespace caucora {

enum PowerUps : int {
    kPowerDeleteTwo = 101,   // 50/50: removes two wrong choices
    kPowerMoreTime = 102,    // 30 seconds more on the clock
    kPowerDoubleCheck = 103, // a wrong first pick leaves the question open
    kPowerSkip = 104,        // replaces the question by another of the same category
};

struct PowerUpInfo {
    PowerUps id;
    const char* picture;     // the picture on the time-up pop-up and in the store
    const char* countKey;    // stored count (Utility::getPower)
    const char* serverItem;  // item name when a use is reported (SharedNode::updateUserItemsLeft)
};

inline constexpr std::array<PowerUpInfo, 4> kAllPowerUps{{
    {kPowerDeleteTwo, "50_50.png", keys::kDeleteTwo, "fifty_fifty"},
    {kPowerMoreTime, "MoreTime.png", keys::kMoreTime, "add_time"},
    {kPowerDoubleCheck, "TwoChoice.png", keys::kPickTwo, "pick_two"},
    {kPowerSkip, "Skip.png", keys::kSkipAnswer, "skip_ques"},
}};

// The entry of a SuperPack; nullptr for a number that names none.
inline const PowerUpInfo* powerUpInfo(int id) {
    for (const PowerUpInfo& info : kAllPowerUps) {
        if (info.id == id) return &info;
    }
    return nullptr;
}

// What the question screen does when the HUD lets a SuperPack be used.
class SuperPackTarget {
public:
    virtual void applySuperPack(PowerUps power) = 0;

protected:
    SuperPackTarget() = default;
    SuperPackTarget(const SuperPackTarget&) = default;
    SuperPackTarget& operator=(const SuperPackTarget&) = default;
    virtual ~SuperPackTarget() = default;
};

}  // namespace caucora
