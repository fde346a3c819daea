#pragma once
// The "Fundraising" tab of the lobby: Campaign Cash buys SuperPacks. Under the title "Use
// Campaign Cash For Super Packs" a panel shows the four SuperPacks side by side, each with its
// picture as a button, the number owned and its price.
//
// Buying one (a press on its button) with enough coins in the wallet reports the coins spent
// and the pack gained to the server (in that order; fire and forget), takes the price from
// the wallet, adds the pack, and updates that pack's count badge and the tab bar's coins at
// once. With too few coins the alert "No more cash" shows and nothing changes.
//
//   SuperPack      button  stored count        server item    price
//   101 50/50      2006    "KEY_Delete_Two"    "fifty_fifty"  5
//   102 more time  2009    "KEY_More_Time"     "add_time"     3
//   103 double     2007    "kEY_Pick_Two"      "pick_two"     5
//   104 skip       2008    "KEY_Skip_Answer"   "skip_ques"    3
//
// On the panel: each pack's price badge (tag 0), its count badge (the button's tag; its label
// tag 500) and, in one menu, its button.

#include <string>
#include <vector>

#include "app/CMSceneParent.hpp"
#include "engine/RefPtr.hpp"
#include "game/PowerUps.hpp"

namespace engine {
class Label;
class MenuItemSprite;
class Ref;
class Sprite;
}  // namespace engine

namespace caucora {

class UIMenuLayer;

struct StoreSlot {
    PowerUps power;
    const char* picture;
    int buttonTag;
    const char* countKey;
    const char* serverItem;
    int price;
};

// The slot of a button tag; nullptr for any other tag.
const StoreSlot* storeSlotForButton(int buttonTag);

class StoreMenuLayer : public CMLayerParent {
public:
    static constexpr int kPriceBadgeTag = 0;
    static constexpr int kCountLabelTag = 500;

    static StoreMenuLayer* create();
    bool init() override;

    void onEnter() override;

    // The lobby's frame, handed over by the menu scene before the layer is added.
    void setTabBar(UIMenuLayer* tabBar);
    UIMenuLayer* getTabBar() const { return tabBar_.get(); }

    void addCreditPurchaseLayer();
    engine::MenuItemSprite* createMenuSpriteWithPowerLeft(const std::string& normalImage, const std::string& pressedImage,
                                                          int tag, const engine::Vec2& position, PowerUps power);
    engine::Sprite* powerSpriteCost(int price);
    engine::Sprite* powerLeftSprite(int count, int tag);
    // Buys one SuperPack of the button's slot (when the wallet allows). Always 1.
    int buyPower(int buttonTag);
    void menuCallBack(engine::Ref* sender);
    engine::Sprite* createSprite(const std::string& image, int tag, const engine::Vec2& position);

    engine::Sprite* getPanel() const { return panel_; }
    // The count shown on a pack's badge ("X3"), found by the button's tag.
    std::string countTextOf(int buttonTag) const;

    StoreMenuLayer() = default;
    ~StoreMenuLayer() override;

private:
    engine::RefPtr<UIMenuLayer> tabBar_;
    engine::Sprite* panel_ = nullptr;  // a child, once entered
    std::vector<engine::MenuItemSprite*> pendingButtons_;
};

}  // namespace caucora
