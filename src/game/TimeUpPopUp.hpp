#pragma once
// The time-up pop-up of a Full Primary question: offered when the clock runs out while the
// player owns a more-time SuperPack and has used none on the question.
//
// A black shade (alpha 190) over the visible area that the question layer puts on the
// running scene (tag 9011, z-order 1000): the clock picture "Timer.png" (tag 9012) with the
// countdown label (tag 9013, "10" at first), the heading "TimesUp.png" under it, and near the
// bottom the more-time item (tag 9010, "CorrectAnswer.png" with "Get More Time", the
// "MoreTime.png" picture and a badge with the count owned) above the decline item (tag 9009,
// "No Thanks"); the edition's logo sits in the gap, half the gap high. Both items call the
// handler they were given; the countdown itself is the question layer's, which shows each
// second here.

#include <functional>

#include "engine/Layer.hpp"

namespace engine {
class Label;
class Ref;
}  // namespace engine

namespace caucora {

class TimeUpPopUp : public engine::LayerColor {
public:
    static constexpr int kTag = 9011;
    static constexpr int kZOrder = 1000;
    static constexpr int kTimerTag = 9012;
    static constexpr int kCountdownTag = 9013;
    static constexpr int kDeclineItemTag = 9009;
    static constexpr int kMoreTimeItemTag = 9010;

    using ItemHandler = std::function<void(engine::Ref* sender)>;

    // `countdown` is the first number shown, `moreTimeOwned` the badge's count.
    static TimeUpPopUp* create(int countdown, int moreTimeOwned, ItemHandler handler);
    using engine::LayerColor::init;
    bool init(int countdown, int moreTimeOwned, ItemHandler handler);

    // Shows the seconds left as "%02d".
    void showCountdown(int seconds);
    engine::Label* getCountdownLabel() const { return countdown_; }

private:
    engine::Label* countdown_ = nullptr;  // child of the timer picture, when it exists
};

}  // namespace caucora
