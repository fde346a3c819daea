// The map layer's life: building, entering and leaving, its buttons, the shared tick, the
// first-visit tutorial and the hand-over to the question screen. The drawing lives in
// MapTopBar.cpp, MapDrawing.cpp, SpinnerMapLayer.cpp and SuperTuesdayBoard.cpp.
#include "game/MapLayer.hpp"

#include <vector>

#include "app/StoredKeys.hpp"
#include "app/User.hpp"
#include "app/Utility.hpp"
#include "data/AllStatesRecord.hpp"
#include "data/CMCurrentGameData.hpp"
#include "engine/Actions.hpp"
#include "engine/Director.hpp"
#include "engine/Label.hpp"
#include "engine/Layer.hpp"
#include "engine/Log.hpp"
#include "engine/Menu.hpp"
#include "engine/MenuItemLabel.hpp"
#include "engine/MenuItemSprite.hpp"
#include "engine/Scene.hpp"
#include "engine/Sprite.hpp"
#include "engine/UserDefault.hpp"
#include "game/CMGameScene.hpp"
#include "game/GameMode.hpp"
#include "game/MapQuestionStart.hpp"
#include "lobby/MenuScene.hpp"
#include "menus/TutorialLayer.hpp"

namespace caucora {
namespace {

constexpr float kTutorialDelaySeconds = 0.3f;

// One string per tutorial page, three for Full Primary and two otherwise; neighbouring literals
// without a comma join into one page. The "10 seconds" in the text is fixed, so it has to change
// together with kCountdownStartSeconds.
std::vector<std::string> tutorialPages(bool fullPrimary) {
    if (fullPrimary) {
        return {"Overall scores on top. Yours on the left, opponent\u2019s on the right, and remaining delegates in "
                "the center.",
                "Current primary is shown in black. States won are in blue, States lost are in red. States that are "
                "tied shown in purple.",
                "Spin the wheel for a question."};
    }
    return {"Scores are displayed at the top.", "Press Start Now or wait for game to start in 10 seconds."};
}

}  // namespace

MapLayer* MapLayer::create() { return engine::createAutoreleased<MapLayer>(); }

// Makes only the opaque grey background that the drawing methods measure and add to, and fails
// without it. Everything that depends on the current game waits for onEnter.
bool MapLayer::init() {
    if (!CMLayerParent::init()) return false;
    const engine::Size visible = Utility::getVisibleSize();
    background_ = engine::LayerColor::create(engine::Color4B{154, 154, 154, 255}, visible.width, visible.height);
    if (!background_) return false;
    addChild(background_);
    return true;
}

// Asked afresh from the shared game data at each call. The mode therefore has to be set before the
// layer is entered and stay the same while it is shown, since building, tick and tutorial all
// branch on it.
bool MapLayer::isFullPrimary() const { return CMCurrentGameData::shared()->getGameMode() == kGameModeFullPrimary; }

// Builds the screen once; built_ keeps a second entry from stacking another set of nodes on the
// first. The top bar has to come first, because addMapFrame hangs the map frame below the bar it
// finds by tag and falls back to the background's top edge when there is none.
void MapLayer::onEnter() {
    CMLayerParent::onEnter();
    if (built_) return;
    built_ = true;
    createTopLayer();
    if (isFullPrimary()) {
        createMap();
        addSpinner();
        if (Utility::getFirstTimeOnMapScreenForFullPrimary()) {
            runAction(engine::Sequence::create(engine::DelayTime::create(kTutorialDelaySeconds),
                                               engine::CallFunc::create([this] { addTutorial(this); })));
            // Cleared as soon as the tutorial is scheduled, not when it has been read.
            Utility::setFirstTimeOnMapScreenForFullPrimary(false);
        }
        return;
    }
    createMapForSuperTuesday();
    addSuperTuesday();
    // On a first visit the countdown is not started here but in didFinishTutorial, so the ten
    // seconds do not run down while the player is still reading.
    if (!Utility::getFirstTimeOnMapScreenForSuperTuesday()) {
        startCountdown();
    } else {
        runAction(engine::Sequence::create(engine::DelayTime::create(kTutorialDelaySeconds),
                                           engine::CallFunc::create([this] { addTutorial(this); })));
        Utility::setFirstTimeOnMapScreenForSuperTuesday(false);
    }
}

// Both modes tick under the same key, so this one call stops the wheel's clicks as well as the
// countdown.
void MapLayer::onExit() {
    unschedule(kTickKey);
    CMLayerParent::onExit();
}

// Shared by this screen's buttons, which are told apart by tag alone, so a new button needs its
// own tag and a case here. A null sender, or one that is not a node, makes the cast give nullptr
// and ends after the sound.
void MapLayer::menuCallBack(engine::Ref* sender) {
    Utility::playButtonSound();
    auto* button = dynamic_cast<engine::Node*>(sender);
    if (!button) return;
    switch (button->getTag()) {
        case kTagSpinButton: pressSpin(); break;
        case kTagBackButton:
            engine::Director::getInstance()->replaceScene(MenuScene::create(kMenuScreenGamesList));
            break;
        case kTagReportButton:
            engine::log("REPORT_QUESTION");
            Utility::reportQuestionToServer();
            break;
        case kTagStartNow: pressStartNow(); break;
        default: break;
    }
}

// backYShare is a share of the back button's own height, not of the screen's: a button 100 wide
// and 80 high with a share of 0.75 is placed at (75, 60).
void MapLayer::addBackAndReportButtons(float backYShare, bool reportOnBackRow) {
    const engine::Size visible = Utility::getVisibleSize();
    auto callback = [this](engine::Ref* sender) { menuCallBack(sender); };
    std::vector<engine::MenuItem*> items;

    // The pressed state shows the same picture but gets a sprite of its own, because a node can
    // have only one parent.
    engine::Sprite* backNormal = Utility::getSpriteFromCache("BackToHome.png");
    engine::Sprite* backPressed = Utility::getSpriteFromCache("BackToHome.png");
    engine::MenuItemSprite* back = engine::MenuItemSprite::create(backNormal, backPressed, callback);
    if (back) {
        const engine::Size size = back->getContentSize();
        back->setTag(kTagBackButton);
        back->setPosition(0.75f * size.width, backYShare * size.height);
        items.push_back(back);
    }

    engine::Label* reportText = engine::Label::createWithTTF("Report Question", "Lato-Bold.ttf", 26);
    if (engine::MenuItemLabel* report = engine::MenuItemLabel::create(reportText, callback)) {
        const engine::Size size = report->getContentSize();
        report->setTag(kTagReportButton);
        // Without a back button there is no row to share, so the text then falls back to 0.6 of
        // its own height. Horizontally it keeps to the right edge: 200 wide on a 1000 wide screen
        // gives x = 880.
        const float y = reportOnBackRow && back ? back->getPositionY() : 0.6f * size.height;
        report->setPosition(visible.width - 0.6f * size.width, y);
        items.push_back(report);
    }

    buttonMenu_ = engine::Menu::createWithArray(items);
    // With the menu at the origin, the item positions computed above count from the layer's
    // corner.
    buttonMenu_->setPosition(0, 0);
    addChild(buttonMenu_);
}

void MapLayer::tickScheduler(float /*dt*/) {
    if (isFullPrimary()) {
        clickPointer();
    } else {
        countdownStep();
    }
}

// Reads the fields as they stand at the call, so the category has to be settled by then.
// gameFinish_ and statesWon_ come from createMap's walk through the list: decided, contested, not
// reached sets the flag true, leaves it, then sets it false, so the turn is not the last.
engine::ValueMap MapLayer::questionStartParameters() const {
    if (!currentState_) return {};
    MapTurnSummary turn;
    turn.categoryNumber = categoryNumber_;
    turn.categoryName = categoryName_;
    turn.gameFinish = gameFinish_;
    turn.statesWon = statesWon_;
    return buildQuestionStartParameters(*currentState_, *CMCurrentGameData::shared(), User::shared()->getUserID(),
                                        turn);
}

void MapLayer::startGame(engine::Ref* /*sender*/) {
    if (!currentState_) {
        // The list held no state in progress: there is no question to play.
        engine::log("Map: no state in progress, the question screen stays closed");
        return;
    }
    // Stored before the question scene is created, so the choice is already in place while that
    // scene is being built.
    engine::UserDefault::getInstance()->setIntegerForKey(keys::kCategorySelected, categoryNumber_);
    engine::Director::getInstance()->replaceScene(CMGameScene::create(questionStartParameters()));
}

// The overlay goes on the running scene instead of this layer, so it lies over the whole screen.
// This layer is its delegate and hears of its end through didFinishTutorial.
void MapLayer::addTutorial(engine::Ref* /*sender*/) {
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    TutorialLayer* tutorial = TutorialLayer::create(tutorialPages(isFullPrimary()));
    if (!scene || !tutorial) return;
    tutorial->setTutorialDelegate(this);
    scene->addChild(tutorial, kTutorialZOrder);
}

void MapLayer::didFinishTutorial() {
    // Looks in the running scene, where addTutorial put the overlay; if nothing is running there
    // is nothing to remove.
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene()) {
        scene->removeChildByTag(kTutorialTag, true);
    }
    // Full Primary has nothing to start here, as the wheel waits for the player's press.
    if (!isFullPrimary()) startCountdown();
}

}  // namespace caucora
