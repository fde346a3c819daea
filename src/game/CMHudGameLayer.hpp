#pragma once
// The frame around the question screen: the red top bar (category, clock, and in Super
// Tuesday the question counter), the SuperPack bar with the four SuperPacks and their
// counts, and the red Campaign Cash bar just above it. It is drawn above the question layer.
//
// Using a SuperPack costs one from its stored count, is reported to the server at once and
// is applied by the SuperPackTarget (the question layer). One SuperPack per question: a use
// disables the SuperPack menu until the question layer enables it again. The bars are built
// when the layer is entered.

#include <array>
#include <string>

#include "app/CMSceneParent.hpp"
#include "engine/Value.hpp"
#include "game/PowerUps.hpp"

namespace engine {
class Label;
class LayerColor;
class Menu;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class CMHudGameLayer : public CMLayerParent {
public:
    static constexpr int kTopBarTag = 7000;
    static constexpr int kCategoryLabelTag = 7001;
    static constexpr int kClockSpriteTag = 7002;
    static constexpr int kClockLabelTag = 7003;
    static constexpr int kPowerBarTag = 7004;
    static constexpr int kCashBarTag = 7005;
    static constexpr int kQuestionCounterTag = 7006;
    static constexpr int kCountLabelTag = 500;

    static constexpr engine::Color3B kBarRed{214, 12, 0};
    static constexpr engine::Color3B kPowerNormal{1, 47, 66};
    static constexpr engine::Color3B kPowerHighlighted{0, 135, 204};
    static constexpr engine::Color3B kBadgeEmpty{56, 53, 53};
    static constexpr engine::Color3B kBadgeOwned{200, 0, 9};

    static CMHudGameLayer* create(const engine::ValueMap& parameters);
    virtual bool init(const engine::ValueMap& parameters);
    void onEnter() override;

    // The question layer; not owned (both belong to the question scene).
    void setSuperPackTarget(SuperPackTarget* target) { target_ = target; }

    // ---- top bar ----
    // "%02d:%02d".
    void setTime(int seconds);
    // "%02d/%02d".
    void setQuestionLeft(int number, int maximum);
    void setVisibleQuestionLabel(bool visible);
    void setCategoryName(const std::string& name);

    // ---- SuperPacks ----
    // Badge text = the stored count; tinted kBadgeEmpty below 1, kBadgeOwned otherwise.
    void updatePowerLabel(PowerUps id, const std::string& key);
    void playOrStopEffectOnPower(PowerUps id, bool on);
    void resetAllEffectsOnPower();
    // Pulses one SuperPack drawn uniformly, when the player owns one of it.
    void playEffectRandomOnPower();
    bool isEffectPlaying(PowerUps id) const;
    // The clock label blinks twice a second while on.
    void playOrStopEffectOnCounter(bool on);
    bool isCounterBlinking() const;

    // Enables (opaque) or disables (dimmed) the SuperPack menu.
    void setMenuPowerWorking(bool working);
    // True once a SuperPack (or anything else) disabled the menu for this question.
    bool isMenuPowerDisabled() const { return menuPowerDisabled_; }
    // Lets the menu take touches again without changing its dimmed look (double check's
    // second chance).
    void setMenuPowerTouchEnabled(bool enabled);

    // May a SuperPack with this stored count be used now? Yes disables the menu; no shows
    // the "Alert" message.
    bool check(const std::string& key);
    void menuCallBack(engine::Ref* sender);

    // ---- nodes, for the question layer's layout ----
    engine::LayerColor* getTopBar() const { return topBar_; }
    engine::Node* getPowerBar() const { return powerBar_; }
    engine::LayerColor* getCashBar() const { return cashBar_; }
    engine::Menu* getPowerMenu() const { return powerMenu_; }
    engine::MenuItemSprite* getPowerItem(PowerUps id) const;
    engine::Label* getClockLabel() const { return clockLabel_; }
    engine::Label* getQuestionCounter() const { return questionCounter_; }
    engine::Label* getCategoryLabel() const { return categoryLabel_; }
    // The bottom of the top bar and the top of the Campaign Cash bar, in world coordinates.
    float topBarBottom() const;
    float cashBarTop() const;

private:
    struct PowerButton {
        engine::MenuItemSprite* item = nullptr;
        engine::LayerColor* normalLook = nullptr;
        engine::Sprite* picture = nullptr;
        engine::Sprite* badge = nullptr;
        engine::Label* count = nullptr;
    };

    void buildTopBar();
    void buildPowerBar();
    void buildCashBar();
    PowerButton* button(PowerUps id);
    const PowerButton* button(PowerUps id) const;

    SuperPackTarget* target_ = nullptr;  // not owned
    bool menuPowerDisabled_ = false;
    bool built_ = false;

    // Children of this layer and its bars, which own them.
    engine::LayerColor* topBar_ = nullptr;
    engine::Label* categoryLabel_ = nullptr;
    engine::Label* clockLabel_ = nullptr;
    engine::Label* questionCounter_ = nullptr;
    engine::Node* powerBar_ = nullptr;
    engine::Menu* powerMenu_ = nullptr;
    engine::LayerColor* cashBar_ = nullptr;
    std::array<PowerButton, 4> buttons_{};  // in the order of kAllPowerUps
};

}  // namespace caucora
