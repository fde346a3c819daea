#pragma once
// The map screen's layer, where every turn begins.
//
// Full Primary (game mode 1): a top bar with both players and the delegates still to be won,
// the map with every decided state coloured by its result and the contested state in black
// (its big picture shown for 3 s, then flown to its place), the contested state's panel, and
// the category wheel. Super Tuesday (every other mode): every listed state in black and a
// ten-second start countdown instead of the wheel. Either way the screen ends in `startGame`,
// which hands the question screen its start parameters, or by the back button.
//
// The layer draws only what CMCurrentGameData holds and sends no server request. Without a
// state in progress there is nothing to play: the map is shown, back works, and neither the
// wheel nor the countdown opens the question screen.
//
// Node tags (children are found again by them):
//   1001 top bar            1002 map frame           1003 spinner back    1004 wheel
//   1005 spin button/menu   1006 pointer holder      1007 big image       1008 back button
//   1009 "Report Question"  1010 "Start Now"         1011 countdown text  1012 start panel
//   1013 countdown box      78678 tutorial overlay (child of the running scene)
// State overlays of the default map carry their index in the state list as tag.

#include <optional>
#include <string>

#include "app/CMSceneParent.hpp"
#include "engine/Geometry.hpp"
#include "engine/RefPtr.hpp"
#include "engine/Value.hpp"
#include "game/MapQuestionStart.hpp"
#include "menus/TutorialDelegate.hpp"

namespace engine {
class Label;
class LayerColor;
class Menu;
class Sprite;
}  // namespace engine

namespace caucora {

class AllStatesRecord;

class MapLayer : public CMLayerParent, public TutorialDelegate {
public:
    enum Tag : int {
        kTagTopBar = 1001,
        kTagMapFrame = 1002,
        kTagSpinnerBack = 1003,
        kTagSpinnerWheel = 1004,
        kTagSpinButton = 1005,
        kTagPointerHolder = 1006,
        kTagBigImage = 1007,
        kTagBackButton = 1008,
        kTagReportButton = 1009,
        kTagStartNow = 1010,
        kTagCountdownText = 1011,
        kTagSuperTuesdayPanel = 1012,
        kTagCountdownBox = 1013,
    };
    static constexpr int kTutorialTag = kTutorialOverlayTag;
    static constexpr int kTutorialZOrder = kTutorialOverlayZOrder;
    static constexpr int kCountdownStartSeconds = 10;
    static constexpr const char* kTickKey = "tickScheduler";

    static MapLayer* create();
    bool init() override;
    void onEnter() override;
    void onExit() override;

    // ---- top bar (MapTopBar.cpp) ----
    void createTopLayer();
    engine::Sprite* createSprite(const std::string& imageName, int tag, engine::Vec2 position);
    engine::Label* createLabel(const std::string& text, const std::string& fontFile, int fontSize, int tag,
                               engine::Vec2 position);
    engine::Sprite* createSpriteWithLabelForTopBar(const std::string& cardImage, int tag, engine::Vec2 position,
                                                   bool hasPicture, const std::string& candidateId, bool hasLabels,
                                                   const std::string& name, const std::string& score);
    engine::Sprite* createSpriteWithLabelAndImage(const std::string& badgeImage, int tag, engine::Vec2 position,
                                                  bool hasIcon, const std::string& iconImage, bool hasLabel,
                                                  const std::string& text);

    // ---- Full Primary map (MapDrawing.cpp) ----
    void createMap();
    // The state's place inside the default map; none when "stateImages.plist" has no entry.
    std::optional<engine::Vec2> getPositionToMove(const std::string& stateId) const;
    void runActionOnBigImage(engine::Ref* sender);
    void removeImage(engine::Ref* sender);

    // ---- wheel (SpinnerMapLayer.cpp) ----
    void addSpinner();
    void rotateSpin(engine::Ref* sender);
    void stopActionOnSpin(engine::Ref* sender);

    // ---- Super Tuesday board (SuperTuesdayBoard.cpp) ----
    void createMapForSuperTuesday();
    void addSuperTuesday();
    void changeTimeLabel();

    // ---- buttons, tick, tutorial, hand-over (MapLayer.cpp) ----
    void menuCallBack(engine::Ref* sender);
    // Mode 1: the pointer clicks while the wheel turns; otherwise one countdown step.
    void tickScheduler(float dt);
    void startGame(engine::Ref* sender);
    void addTutorial(engine::Ref* sender);
    void didFinishTutorial() override;

    // ---- what the screen found out ----
    AllStatesRecord* getCurrentState() const { return currentState_.get(); }
    bool getGameFinish() const { return gameFinish_; }
    int getStatesWon() const { return statesWon_; }
    int getCountdownSeconds() const { return countdownSeconds_; }
    int getCategoryNumber() const { return categoryNumber_; }
    const std::string& getCategoryName() const { return categoryName_; }
    bool isSpinStarted() const { return spinStarted_; }
    engine::LayerColor* getBackground() const { return background_; }
    engine::Menu* getButtonMenu() const { return buttonMenu_; }
    engine::Sprite* getDefaultMap() const { return defaultMap_; }
    // What `startGame` hands the question screen now; empty without a current state.
    engine::ValueMap questionStartParameters() const;

private:
    bool isFullPrimary() const;
    engine::Sprite* addMapFrame(float defaultMapCentreY);
    void showCurrentState(AllStatesRecord* record);
    void addCurrentStatePanel(const AllStatesRecord& record);
    void addBackAndReportButtons(float backYFactor, bool reportOnBackRow);
    void pressSpin();
    void pressStartNow();
    void clickPointer();
    void countdownStep();
    void startCountdown();

    engine::RefPtr<AllStatesRecord> currentState_;  // shared with CMCurrentGameData's list
    bool gameFinish_ = true;
    int statesWon_ = 0;
    int countdownSeconds_ = kCountdownStartSeconds;
    int categoryNumber_ = 0;
    std::string categoryName_;
    bool spinStarted_ = false;
    int plannedRestingAngle_ = 0;  // where the drawn spin ends; read from the wheel when it has one
    bool bigImageMoved_ = false;
    bool built_ = false;  // the screen is drawn on the first entry only
    std::optional<engine::Vec2> targetPosition_;

    // Nodes of this layer's own tree: the tree keeps them alive as long as the layer.
    engine::LayerColor* background_ = nullptr;
    engine::Sprite* mapFrame_ = nullptr;
    engine::Sprite* defaultMap_ = nullptr;
    engine::Menu* buttonMenu_ = nullptr;
};

}  // namespace caucora
