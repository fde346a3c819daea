#include "game/AnswerClockAway.hpp"

#include <algorithm>
#include <climits>

#include "app/Utility.hpp"
#include "data/SavedLastStateGame.hpp"
#include "engine/Log.hpp"
#include "engine/UserDefault.hpp"
#include "engine/Value.hpp"

namespace caucora {

void keepAnswerClockWhileAway() {
    if (!Utility::getOnGameScene()) return;
    engine::UserDefault::Batch batch;  // the three land together
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    saved->setDefaultTime(Utility::getCurrentTime());
    saved->setTime(engine::formatString("%i", Utility::timeForAnswer));
    saved->setTimeWhenExit(Utility::timeForAnswer);
}

void giveBackAnswerClockOnReturn() {
    if (!Utility::getOnGameScene()) return;
    SavedLastStateGame* saved = SavedLastStateGame::getInstance();
    // Missing or malformed texts read as 0, so the clock never comes back negative.
    const long long now = engine::leadingLong(Utility::getCurrentTime());
    const long long exit = engine::leadingLong(saved->getDefaultTime());
    long long left = engine::leadingLong(saved->getTime());
    if (left < 0 || left > INT_MAX) left = 0;  // damaged: no clock rather than a huge one
    // A clock set back while away (negative elapsed time) must not add time either.
    const long long elapsed = std::max(0LL, now - exit);
    Utility::timeForAnswer = elapsed > left ? 0 : static_cast<int>(left - elapsed);
    if (Utility::timeForAnswer < 0) Utility::timeForAnswer = 0;
}

}  // namespace caucora
