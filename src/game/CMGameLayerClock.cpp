// The question layer: the one-second answer clock, time up, and the time-up pop-up that
// offers a more-time SuperPack.

#include "app/Utility.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "game/AnswerClock.hpp"
#include "game/CMGameLayer.hpp"
#include "game/CMHudGameLayer.hpp"
#include "game/Pictures.hpp"

namespace caucora {
namespace {

constexpr int kPopUpZOrder = 1000;

engine::Label* popUpLabel(const std::string& text, const char* font, float size) {
    return engine::Label::createWithTTF(engine::TTFConfig{font, size}, text, engine::TextHAlignment::CENTER);
}

}  // namespace

void CMGameLayer::startTick() { schedule([this](float dt) { countBegan(dt); }, 1.0f, kTickKey); }

void CMGameLayer::stopTick() { unschedule(kTickKey); }

bool CMGameLayer::isTickRunning() const { return isScheduled(kTickKey); }

bool CMGameLayer::isPopUpTickRunning() const { return isScheduled(kPopUpTickKey); }

void CMGameLayer::countBegan(float dt) {
    (void)dt;
    int& secondsLeft = Utility::timeForAnswer;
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
    if (effects.clearEffects) hud_->resetAllEffectsOnPower();
    if (effects.randomEffect) hud_->playEffectRandomOnPower();
    if (effects.moreTimeEffect) hud_->playOrStopEffectOnPower(kPowerMoreTime, true);
    if (effects.blinkClock) hud_->playOrStopEffectOnCounter(true);
}

void CMGameLayer::checkTimeUp() {
    if (Utility::timeForAnswer > 0) return;
    const bool offerMoreTime = gameMode_ == kGameModeFullPrimary &&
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
    if (gameMode_ == kGameModeSuperTuesday && answerPending_) {
        // The clock ran out while the last answer was still on show: it counts.
        stopActionByTag(kAfterPickActionTag);
        recordPendingSuperTuesdayAnswer();
    }
    answerWrong_ = true;
    checkWhoWin();
}

// ---- the time-up pop-up ----

engine::Node* CMGameLayer::getTimeUpPopUp() const {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    return scene ? scene->getChildByTag(kTimeUpPopUpTag) : nullptr;
}

void CMGameLayer::removeTimeUpPopUp() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByTag(kTimeUpPopUpTag);
    }
}

void CMGameLayer::showTimeUpPopUp() {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return;
    if (hud_) {
        hud_->playOrStopEffectOnCounter(false);
        hud_->setMenuPowerWorking(false);
    }
    stopTick();
    if (answerMenu_) answerMenu_->setEnabled(false);
    popUpCountdown_ = kPopUpCountdownStart;

    const engine::Size visible = Utility::getVisibleSize();
    const engine::Vec2 origin = Utility::getOrigin();
    auto* shade = engine::LayerColor::create(engine::Color4B(0, 0, 0, 190), visible.width, visible.height);
    shade->setPosition(origin);
    scene->addChild(shade, kPopUpZOrder, kTimeUpPopUpTag);
    const float centreX = visible.width / 2;

    // The countdown on the clock picture, the heading under it.
    float headingBottom = 0.7f * visible.height;
    engine::Sprite* timer = pictures::create("Timer.png");
    if (timer) {
        const engine::Size size = timer->getContentSize();
        timer->setPosition(centreX, visible.height - 1.5f * size.height);
        shade->addChild(timer, 0, kTimeUpTimerTag);
        if (engine::Label* countdown =
                popUpLabel(engine::formatString("%d", kPopUpCountdownStart), "Lato-Black.ttf", 35)) {
            countdown->setPosition(0.5f * size.width, 0.45f * size.height);
            timer->addChild(countdown, 0, kTimeUpCountdownTag);
        }
        headingBottom = timer->getPositionY() - size.height / 2;
        if (engine::Sprite* heading = pictures::create("TimesUp.png")) {
            const float headingHeight = heading->getContentSize().height;
            heading->setPosition(centreX, timer->getPositionY() - (0.6f * size.height + headingHeight / 2));
            shade->addChild(heading);
            headingBottom = heading->getPositionY() - headingHeight / 2;
        }
    }

    // The two buttons near the bottom: more time above, decline under it.
    auto* menu = engine::Menu::create();
    menu->setPosition(0, 0);
    shade->addChild(menu, 1);
    const auto handler = [this](engine::Ref* sender) { goToTaskToDo(sender); };
    engine::Node* moreLook = pictures::create("CorrectAnswer.png");
    engine::Node* morePressed = pictures::create("CorrectAnswer.png");
    float itemsTop = 0.35f * visible.height;
    if (moreLook && morePressed) {
        auto* more = engine::MenuItemSprite::create(moreLook, morePressed, handler);
        const engine::Size size = more->getContentSize();
        more->setPosition(centreX, 0.3f * visible.height);
        more->setTag(kMoreTimeItemTag);
        if (engine::Label* text = popUpLabel("Get More Time", "Lato-Black.ttf", 30)) {
            text->setPosition(0.55f * size.width, size.height / 2);
            more->addChild(text, 1);
        }
        if (engine::Sprite* picture = pictures::create("MoreTime.png")) {
            const engine::Size pictureSize = picture->getContentSize();
            picture->setPosition(0.1f * size.width + pictureSize.width / 2, size.height / 2);
            more->addChild(picture, 1);
            if (engine::Sprite* badge = pictures::create("PowerLeft.png")) {
                const engine::Size badgeSize = badge->getContentSize();
                badge->setPosition(picture->getPositionX() + pictureSize.width / 2,
                                   picture->getPositionY() + pictureSize.height / 2 - badgeSize.height / 2);
                more->addChild(badge, 2);
                const int owned = Utility::getPower(powerUpInfo(kPowerMoreTime)->countKey);
                if (engine::Label* count = popUpLabel(engine::formatString("%i", owned), "OpenSans-Regular.ttf", 25)) {
                    count->setPosition(0.48f * badgeSize.width, 0.52f * badgeSize.height);
                    badge->addChild(count);
                }
            }
        }
        menu->addChild(more, 0, kMoreTimeItemTag);
        itemsTop = more->getPositionY() + size.height / 2;

        if (engine::Label* declineText = popUpLabel("No Thanks", "Lato-Black.ttf", 30)) {
            auto* decline = engine::MenuItemLabel::create(declineText, handler);
            decline->setPosition(centreX, more->getPositionY() - 0.6f * size.height - decline->getContentSize().height);
            decline->setTag(kDeclineItemTag);
            menu->addChild(decline, 0, kDeclineItemTag);
        }
    }

    // The edition's logo in the middle of the gap, half the gap high.
    const char* logoName = Utility::isRepublicanApp() ? "LogoRepublicanTime.png" : "LogoDemocraticTime.png";
    const float gap = headingBottom - itemsTop;
    if (engine::Sprite* logo = pictures::create(logoName); logo && gap > 0) {
        logo->setScale(0.5f * gap / logo->getContentSize().height);
        logo->setPosition(centreX, itemsTop + gap / 2);
        shade->addChild(logo);
    }

    schedule([this](float dt) { checkTimeDoneForTimerPopUp(dt); }, 1.0f, kPopUpTickKey);
}

void CMGameLayer::checkTimeDoneForTimerPopUp(float dt) {
    (void)dt;
    if (popUpCountdown_ > 0) {
        --popUpCountdown_;
        if (engine::Node* popUp = getTimeUpPopUp()) {
            engine::Node* timer = popUp->getChildByTag(kTimeUpTimerTag);
            auto* countdown = timer ? dynamic_cast<engine::Label*>(timer->getChildByTag(kTimeUpCountdownTag)) : nullptr;
            if (countdown) countdown->setString(engine::formatString("%02d", popUpCountdown_));
        }
        return;
    }
    unschedule(kPopUpTickKey);
    answerWrong_ = true;
    checkWhoWin();
    removeTimeUpPopUp();
}

}  // namespace caucora
