// The Super Tuesday board: every listed state in black, the start panel with its ten-second
// countdown and "Start Now".
#include <cmath>
#include <cstddef>

#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/Actions.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Sprite.hpp"
#include "app/Utility.hpp"
#include "game/MapLayer.hpp"
#include "game/MapStateStyle.hpp"

namespace caucora {
namespace {

constexpr float kCountdownIntervalSeconds = 1.0f;
// Used both when the countdown runs out and when "Start Now" is pressed.
constexpr float kStartDelaySeconds = 0.1f;

}  // namespace

// Lays one black overlay and one name picture per state on the map and prepares the game data in
// the same loop. The game data is set even when the pictures cannot be loaded. A list without
// usable records leaves currentState_ as it was, which startCountdown checks.
void MapLayer::createMapForSuperTuesday() {
    engine::Sprite* defaultMap = addMapFrame(0.5f);
    const StatesRecordList records = CMCurrentGameData::shared()->getStatesRecord();
    for (std::size_t i = 0; i < records.size(); ++i) {
        AllStatesRecord* record = records[i].get();
        if (!record) continue;
        const std::string stateId = record->getStateID();
        if (defaultMap) {
            const engine::Size mapSize = defaultMap->getContentSize();
            const engine::Vec2 centre{mapSize.width / 2, mapSize.height / 2};
            // Every overlay goes to the map's centre, with no coordinates per state, so the
            // picture itself has to carry the state's position. Overlay and name share the
            // record's index as their tag.
            if (engine::Sprite* overlay = createSprite("state" + stateId + ".png", static_cast<int>(i), centre)) {
                overlay->setColor(mapcolours::kContested);
                defaultMap->addChild(overlay);
                // The name is added after its overlay so that it is drawn on top, and it is left
                // out when there is no overlay.
                if (engine::Sprite* text = createSprite(stateId + "txt.png", static_cast<int>(i), centre)) {
                    defaultMap->addChild(text);
                }
            }
        }
        gameFinish_ = true;
        // All states are played in one run; the last one names the run.
        currentState_ = record;
        CMCurrentGameData::shared()->setCurrentState(stateId);
    }
    if (mapFrame_ && defaultMap) mapFrame_->addChild(defaultMap);
}

void MapLayer::addSuperTuesday() {
    // Has to come first: the panel's height is worked out from the report button, which is looked
    // up in the button menu.
    addBackAndReportButtons(0.6f, true);

    engine::Sprite* panel = createSprite("superTuesdayButtonBG.png", kTagSuperTuesdayPanel, {});
    if (!panel) return;
    const engine::Size backgroundSize = background_->getContentSize();
    const engine::Size panelSize = panel->getContentSize();
    // Centred in the gap between the top of "Report Question" and the bottom of the map.
    float panelY = backgroundSize.height / 2;
    engine::Node* report = buttonMenu_ ? buttonMenu_->getChildByTag(kTagReportButton) : nullptr;
    if (report && mapFrame_) {
        const float reportY = report->getPositionY();
        const float reportHeight = report->getContentSize().height;
        // Half the free space, cut to a whole number. With the button centred at 100 and 60 high,
        // and the map centred at 700 and 600 high, the gap is (600 - 330) / 2 = 135. The panel
        // then goes to 130 + 135 = 265, midway between 130 and 400. Without the button or the map
        // frame it stays at half the screen's height.
        const float gap = std::trunc(((mapFrame_->getPositionY() - reportY) -
                                      (mapFrame_->getContentSize().height / 2 + reportHeight / 2)) *
                                     0.5f);
        panelY = reportY + reportHeight / 2 + gap;
    }
    panel->setPosition(backgroundSize.width / 2, panelY);

    engine::Label* title = createLabel("Super Tuesday Start In:", "Lato-Bold.ttf", 30, engine::Node::INVALID_TAG, {});
    if (title) {
        title->setPosition(panelSize.width / 2, panelSize.height - title->getContentSize().height);
        panel->addChild(title);
    }
    // Without a title the box hangs from the panel's upper edge, as the height of 0 takes the gap
    // away too.
    const float titleY = title ? title->getPositionY() : panelSize.height;
    const float titleHeight = title ? title->getContentSize().height : 0.0f;

    if (engine::Sprite* box = createSprite("timeButton.png", kTagCountdownBox, {})) {
        const engine::Size boxSize = box->getContentSize();
        // Puts the top of the box a tenth of the title's height below the title's lower edge.
        box->setPosition(panelSize.width / 2, titleY - (0.6f * titleHeight + 0.5f * boxSize.height));
        // Created empty; changeTimeLabel writes the first count at the end of addSuperTuesday.
        if (engine::Label* countdown = createLabel("", "Lato-Bold.ttf", 30, kTagCountdownText,
                                                   {boxSize.width / 2, boxSize.height / 2})) {
            box->addChild(countdown);
        }
        panel->addChild(box);

        engine::Sprite* normal = Utility::getSpriteFromCache("CommonButton.png");
        engine::Sprite* pressed = Utility::getSpriteFromCache("CommonButton.png");
        if (engine::MenuItemSprite* start = engine::MenuItemSprite::create(
                normal, pressed, [this](engine::Ref* sender) { menuCallBack(sender); })) {
            start->setTag(kTagStartNow);
            const engine::Size buttonSize = start->getContentSize();
            if (engine::Label* caption = createLabel("Start Now", "Lato-Bold.ttf", 30, engine::Node::INVALID_TAG,
                                                     {buttonSize.width / 2, buttonSize.height / 2})) {
                start->addChild(caption);
            }
            engine::Menu* menu = engine::Menu::createWithItem(start);
            // The menu is moved rather than the button, which stays at the menu's origin, so this
            // point becomes the button's centre, a tenth of its height clear of the box.
            menu->setPosition(box->getPositionX(),
                              box->getPositionY() - (0.5f * boxSize.height + 0.6f * buttonSize.height));
            panel->addChild(menu);
        }
    }

    background_->addChild(panel);
    // Works only after the panel has been added, because the label is searched for by tag starting
    // from the background.
    changeTimeLabel();
}

// Each step of the search accepts a null from the one before, so the countdown can run on even
// when the panel, box or label could not be made.
void MapLayer::changeTimeLabel() {
    engine::Node* panel = background_->getChildByTag(kTagSuperTuesdayPanel);
    engine::Node* box = panel ? panel->getChildByTag(kTagCountdownBox) : nullptr;
    auto* text = box ? dynamic_cast<engine::Label*>(box->getChildByTag(kTagCountdownText)) : nullptr;
    if (text) text->setString(engine::formatString("%i Seconds", countdownSeconds_));
}

void MapLayer::startCountdown() {
    // Nothing to play without a state: the board stays at its first count.
    if (!currentState_) return;
    // The first step comes one interval after this call, so the starting count stays visible for a
    // full second.
    schedule([this](float dt) { tickScheduler(dt); }, kCountdownIntervalSeconds, kTickKey);
}

// Counts down and shows the new number before testing it, so "0 Seconds" appears briefly before
// the game starts. From 2, one step shows 1 and returns; the next shows 0 and goes on to the
// start.
void MapLayer::countdownStep() {
    --countdownSeconds_;
    changeTimeLabel();
    if (countdownSeconds_ >= 1) return;
    // Without this the steps would go on below 0, each of them queueing another startGame.
    unschedule(kTickKey);
    runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelaySeconds),
                                       engine::CallFunc::create([this] { startGame(this); })));
}

void MapLayer::pressStartNow() {
    // Ends the countdown before the start is queued; otherwise it could still run out during the
    // delay and start the game as well.
    unschedule(kTickKey);
    runAction(engine::Sequence::create(engine::DelayTime::create(kStartDelaySeconds),
                                       engine::CallFunc::create([this] { startGame(this); })));
}

}  // namespace caucora
