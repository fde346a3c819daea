// The question layer: the one-second answer clock, time up, and the countdown of the
// time-up pop-up (TimeUpPopUp.hpp) that offers a more-time SuperPack.

#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Menu.hpp"
#include "engine/Scene.hpp"
#include "game/AnswerClock.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"

namespace caucora {

// The key lets stopTick and isTickRunning refer to this same schedule.
void CMGameLayer::startTick() { schedule([this](float dt) { countBegan(dt); }, 1.0f, kTickKey); }

void CMGameLayer::stopTick() { unschedule(kTickKey); }

bool CMGameLayer::isTickRunning() const { return isScheduled(kTickKey); }

bool CMGameLayer::isPopUpTickRunning() const { return isScheduled(kPopUpTickKey); }

void CMGameLayer::countBegan(float dt) {
    (void)dt;
    // This is a reference, so the decrement below changes the shared value that is saved when the
    // app goes to the background.
    int& secondsLeft = Utility::timeForAnswer;
    // Time is up one tick after the clock shows 0: at 1 the tick lowers it to 0 and shows it, and
    // the next tick lands here.
    if (secondsLeft < 1) {
        if (hud_) hud_->resetAllEffectsOnPower();
        checkTimeUp();
        return;
    }
    --secondsLeft;
    if (gameMode_ == kGameModeSuperTuesday) ++tickCount_;
    if (!hud_) return;
    hud_->setTime(secondsLeft);
    const TickEffects effects = effectsForTick(gameMode_, secondsLeft, maximumTime_, tickCount_);
    // Clearing goes first, so that it does not wipe out an effect started by the same tick.
    if (effects.clearEffects) hud_->resetAllEffectsOnPower();
    if (effects.randomEffect) hud_->playEffectRandomOnPower();
    if (effects.moreTimeEffect) hud_->playOrStopEffectOnPower(kPowerMoreTime, true);
    if (effects.blinkClock) hud_->playOrStopEffectOnCounter(true);
}

void CMGameLayer::checkTimeUp() {
    // The tick calls this only at 0; the test is for callers that come at other times.
    if (Utility::timeForAnswer > 0) return;
    // Full Primary's pick on show ends the question itself; Super Tuesday's game clock ends
    // the game even then.
    const bool superTuesdayPickOnShow = phase_ == QuestionPhase::Feedback && gameMode_ == kGameModeSuperTuesday;
    if (phase_ != QuestionPhase::Asking && !superTuesdayPickOnShow) return;
    // The offer needs a pack to spend and usable SuperPacks. Without a HUD there is no offer and
    // the question ends at once.
    const bool offerMoreTime = phase_ == QuestionPhase::Asking && gameMode_ == kGameModeFullPrimary &&
                               Utility::getPower(powerUpInfo(kPowerMoreTime)->countKey) >= 1 && hud_ &&
                               !hud_->isMenuPowerDisabled();
    if (offerMoreTime) {
        showTimeUpPopUp();
        return;
    }
    endQuestionAsWrong();
}

void CMGameLayer::endQuestionAsWrong() {
    if (hud_) hud_->playOrStopEffectOnCounter(false);
    stopTick();
    if (answerMenu_) answerMenu_->setEnabled(false);
    if (phase_ == QuestionPhase::Feedback) {
        // The clock ran out while the last answer was still on show: it counts.
        stopActionByTag(kAfterPickActionTag);
        recordPendingSuperTuesdayAnswer();
    }
    outcome_.answerWrong = true;
    checkWhoWin();
}

// ---- the time-up pop-up ----

TimeUpPopUp* CMGameLayer::getTimeUpPopUp() const {
    // The pop-up is looked up by tag each time instead of being kept as a pointer, so none can be
    // left dangling once the scene has removed it.
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? dynamic_cast<TimeUpPopUp*>(scene->getChildByTag(TimeUpPopUp::kTag)) : nullptr;
}

void CMGameLayer::removeTimeUpPopUp() {
    if (TimeUpPopUp* popUp = getTimeUpPopUp()) popUp->removeFromParent();
}

void CMGameLayer::showTimeUpPopUp() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    // The phase moves before anything else is touched. If there is no scene or the move is
    // refused, the tick is still running and tries again a second later.
    if (!scene || !moveTo(QuestionPhase::TimeUpOffer)) return;
    if (hud_) {
        hud_->playOrStopEffectOnCounter(false);
        hud_->setMenuPowerWorking(false);
    }
    stopTick();
    if (answerMenu_) answerMenu_->setEnabled(false);
    popUpCountdown_ = kPopUpCountdownStart;
    const int moreTimeOwned = Utility::getPower(powerUpInfo(kPowerMoreTime)->countKey);
    TimeUpPopUp* popUp =
        TimeUpPopUp::create(kPopUpCountdownStart, moreTimeOwned, [this](engine::Ref* sender) { goToTaskToDo(sender); });
    if (popUp) scene->addChild(popUp, TimeUpPopUp::kZOrder, TimeUpPopUp::kTag);
    // The countdown runs even if the pop-up could not be created, so the offer still expires by
    // itself.
    schedule([this](float dt) { checkTimeDoneForTimerPopUp(dt); }, 1.0f, kPopUpTickKey);
}

void CMGameLayer::checkTimeDoneForTimerPopUp(float dt) {
    (void)dt;
    if (phase_ != QuestionPhase::TimeUpOffer) return;
    // Ten ticks take the countdown from 10 to 0 and the eleventh ends the question, so the player
    // sees the 0 for a second.
    if (popUpCountdown_ > 0) {
        --popUpCountdown_;
        if (TimeUpPopUp* popUp = getTimeUpPopUp()) popUp->showCountdown(popUpCountdown_);
        return;
    }
    unschedule(kPopUpTickKey);
    outcome_.answerWrong = true;
    // The phase is still TimeUpOffer here, which counts as an open question, so checkWhoWin goes
    // on to report it.
    checkWhoWin();
    removeTimeUpPopUp();
}

}  // namespace caucora
