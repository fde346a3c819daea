// The category wheel under the Full Primary map: building it, the one spin of a turn, the
// pointer clicks while it turns, and reading the category it comes to rest on.
#include "app/SoundManager.hpp"
#include "app/StoredKeys.hpp"
#include "app/Utility.hpp"
#include "engine/Actions.hpp"
#include "engine/Layer.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Random.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "game/MapLayer.hpp"
#include "game/SpinnerWheel.hpp"

namespace caucora {
namespace {

// A click tips the pointer by 10 degrees and straightens it again, 0.06 s in all.
constexpr float kPointerKickDegrees = 10.0f;
constexpr float kPointerKickSeconds = 0.05f;
constexpr float kPointerBackSeconds = 0.01f;

// Looks a part of the spinner up by tag on each call. A null background, an absent back or an
// absent part all give nullptr, so callers need to test only the result.
engine::Node* spinnerPart(engine::Node* background, int tag) {
    engine::Node* back = background ? background->getChildByTag(MapLayer::kTagSpinnerBack) : nullptr;
    return back ? back->getChildByTag(tag) : nullptr;
}

}  // namespace

void MapLayer::addSpinner() {
    if (engine::Sprite* back = createSprite("SpinnerBack.png", kTagSpinnerBack, {})) {
        const engine::Size backSize = back->getContentSize();
        if (mapFrame_) {
            // The frame's centre minus half of both heights puts the back directly under the
            // frame. With a frame centred at 600 and 400 high and a back 300 high, the centre
            // lands at 250 and the back's top at 400, the frame's lower edge.
            back->setPosition(mapFrame_->getPositionX(), mapFrame_->getPositionY() -
                                                             (mapFrame_->getContentSize().height / 2 + backSize.height / 2));
        }
        const engine::Vec2 centre{backSize.width / 2, backSize.height / 2};

        if (engine::Sprite* wheel = createSprite("SpinnerFront.png", kTagSpinnerWheel, centre)) {
            // With nothing stored yet the default 1 leaves the wheel unturned; a stored 3 turns it
            // to 144 degrees.
            const int lastCategory = engine::UserDefault::getInstance()->getIntegerForKey(keys::kCategorySelected, 1);
            wheel->setRotation(spinner::restingRotationFor(lastCategory));
            back->addChild(wheel);
        }

        if (engine::Sprite* holder = createSprite("SpinnerButton.png", kTagPointerHolder, centre)) {
            holder->setOpacity(0);  // the holder only turns; its button shows the pointer
            engine::Sprite* normal = Utility::getSpriteFromCache("SpinnerButton.png");
            engine::Sprite* pressed = Utility::getSpriteFromCache("SpinnerButton.png");
            if (engine::MenuItemSprite* button = engine::MenuItemSprite::create(
                    normal, pressed, [this](engine::Ref* sender) { menuCallBack(sender); })) {
                button->setTag(kTagSpinButton);
                const engine::Size holderSize = holder->getContentSize();
                // The button sits on the centre about which the holder turns, so kicking the
                // holder tips the visible pointer in place.
                button->setPosition(holderSize.width / 2, holderSize.height / 2);
                engine::Menu* menu = engine::Menu::createWithItem(button);
                menu->setPosition(0, 0);
                menu->setTag(kTagSpinButton);
                holder->addChild(menu);
            }
            back->addChild(holder);
        }
        background_->addChild(back);
    }
    addBackAndReportButtons(0.75f, false);
}

// The checks run in a fixed order. The button menu is disabled before spinStarted_ is tested, so a
// repeated press still leaves it disabled but cannot start a second spin. The spin itself is
// queued as an action instead of running inside this call.
void MapLayer::pressSpin() {
    // Nothing to play without a state in progress: leave the wheel and the buttons as they are.
    if (!currentState_) return;
    if (buttonMenu_) buttonMenu_->setEnabled(false);
    if (spinStarted_) return;
    spinStarted_ = true;
    runAction(engine::CallFunc::create([this] { rotateSpin(this); }));
}

// Draws the result first and then turns the wheel to match it. A draw of 2 gives 1800 + 216 = 2016
// degrees, which reduces to a planned angle of 216 and so to category 4. The plan is stored before
// the wheel is looked up because stopActionOnSpin falls back on it.
void MapLayer::rotateSpin(engine::Ref* /*sender*/) {
    const int steps = spinner::drawSectorSteps(engine::sharedRandomEngine());
    plannedRestingAngle_ = spinner::wholeDegrees(spinner::spinDegrees(steps));
    engine::Node* wheel = spinnerPart(background_, kTagSpinnerWheel);
    if (!wheel) {
        // Without the wheel's picture the draw still decides the category.
        stopActionOnSpin(this);
        return;
    }
    // RotateBy adds to the current angle, so the wheel has to start from 0. Left at 144 from the
    // last category, a draw of 2 would end at 360 and show category 1 instead of 4.
    wheel->setRotation(0);
    // The easing slows the wheel towards the end without changing the total angle, and the
    // callback comes after the turn, when the final rotation can be read.
    wheel->runAction(engine::Sequence::create(
        engine::EaseSineOut::create(engine::RotateBy::create(spinner::kSpinSeconds, spinner::spinDegrees(steps))),
        engine::CallFunc::create([this] { stopActionOnSpin(this); })));
    // An interval of 0 ticks once per frame. The key is what stopActionOnSpin uses to end the
    // ticking.
    schedule([this](float dt) { tickScheduler(dt); }, 0.0f, kTickKey);
}

void MapLayer::clickPointer() {
    engine::Node* wheel = spinnerPart(background_, kTagSpinnerWheel);
    engine::Node* holder = spinnerPart(background_, kTagPointerHolder);
    if (!wheel || !holder) return;
    if (!spinner::pointerClicksAt(spinner::wholeDegrees(wheel->getRotation()))) return;
    SoundManager::playSound(spinner::kTickSound, 1.0f);
    // One click window can span several frames, so a kick may still be running. It is stopped and
    // the pointer straightened first, otherwise two kicks would turn the holder at once.
    holder->stopAllActions();
    holder->setRotation(0);
    holder->runAction(engine::Sequence::create(engine::RotateTo::create(kPointerKickSeconds, kPointerKickDegrees),
                                               engine::RotateTo::create(kPointerBackSeconds, 0.0f)));
}

// Settles the category from where the wheel really stands, or from the planned angle when there is
// no wheel. A rounding error in the rotation does no harm: 215 instead of 216 still lies well
// inside 181 to 252.
void MapLayer::stopActionOnSpin(engine::Ref* /*sender*/) {
    engine::Node* wheel = spinnerPart(background_, kTagSpinnerWheel);
    const int restingAngle = wheel ? spinner::wholeDegrees(wheel->getRotation()) : plannedRestingAngle_;
    categoryNumber_ = spinner::categoryAtAngle(restingAngle);
    categoryName_ = spinner::categoryName(categoryNumber_);

    unschedule(kTickKey);
    if (engine::Node* holder = spinnerPart(background_, kTagPointerHolder)) {
        // A kick cut off halfway would leave the pointer tilted, hence the reset along with the
        // stop.
        holder->setRotation(0);
        holder->stopAllActions();
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(spinner::kWaitBeforeQuestionSeconds),
                                       engine::CallFunc::create([this] { startGame(this); })));
}

}  // namespace caucora
