#pragma once
// A menu item drawn with up to three looks, each any node (a sprite, a coloured layer, ...):
// the normal look, the look while pressed (the normal one when none is given) and the look
// while disabled (the normal one when none is given). Exactly one look is visible at a time.
// One node may be given for several looks. The item is as large as its normal look; the looks
// sit at its bottom-left corner.

#include "engine/MenuItem.hpp"

namespace engine {

class MenuItemSprite : public MenuItem {
public:
    // nullptr when `normal` is null.
    static MenuItemSprite* create(Node* normal, Node* selected, Callback callback = {});
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Callback callback = {});
    bool initWithLooks(Node* normal, Node* selected, Node* disabled, Callback callback);

    // Each replaces the look it names (the old one is removed from the item).
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);
    Node* getNormalImage() const { return normal_; }
    Node* getSelectedImage() const { return selected_; }
    Node* getDisabledImage() const { return disabled_; }

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    MenuItemSprite();
    ~MenuItemSprite() override;

private:
    void replaceLook(Node*& slot, Node* image);
    void showCurrentLook();

    // Children of the item, which owns them; null where no such look was given.
    Node* normal_ = nullptr;
    Node* selected_ = nullptr;
    Node* disabled_ = nullptr;
};

}  // namespace engine
