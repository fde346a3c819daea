/*
 * Shows one of up to three child nodes as a menu item, depending on whether it is enabled and
 * selected. All looks stay attached as children and showCurrentLook only switches their
 * visibility, so each method that changes a look or a state ends by calling it. Only the normal
 * look is required.
 */
#include "engine/MenuItemSprite.hpp"

namespace engine {

MenuItemSprite::MenuItemSprite() = default;
MenuItemSprite::~MenuItemSprite() = default;

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Callback callback) {
    return create(normal, selected, nullptr, std::move(callback));
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Callback callback) {
    auto* item = new MenuItemSprite();
    if (!item->initWithLooks(normal, selected, disabled, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemSprite::initWithLooks(Node* normal, Node* selected, Node* disabled, Callback callback) {
    if (!normal || !MenuItem::initWithCallback(std::move(callback))) return false;
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    return true;
}

// One node may serve as several looks (the same layer pressed and not): it is a child once
// and leaves only when no look uses it any more.
void MenuItemSprite::replaceLook(Node*& slot, Node* image) {
    if (image == slot) return;
    Node* old = slot;
    // slot refers to one of the three members. It is overwritten before the test below, so the old
    // node counts as used only if another look still holds it.
    slot = image;
    if (old && old != normal_ && old != selected_ && old != disabled_) removeChild(old, true);
    // A node that already serves as another look is attached and must not be added twice.
    if (!image || image->getParent() == this) return;
    image->setAnchorPoint(Vec2(0, 0));
    image->setPosition(Vec2(0, 0));
    addChild(image);
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;  // an item always has a normal look
    replaceLook(normal_, image);
    // The touch area follows the normal look alone; the other looks do not change it.
    setContentSize(image->getContentSize());
    showCurrentLook();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    replaceLook(selected_, image);
    showCurrentLook();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    replaceLook(disabled_, image);
    showCurrentLook();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    showCurrentLook();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    showCurrentLook();
}

void MenuItemSprite::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    showCurrentLook();
}

// A missing look falls back to the normal one, and a disabled item never shows its selected look.
void MenuItemSprite::showCurrentLook() {
    Node* shown = normal_;
    if (!isEnabled() && disabled_) shown = disabled_;
    else if (isEnabled() && isSelected() && selected_) shown = selected_;
    for (Node* look : {normal_, selected_, disabled_}) {
        // Compares nodes rather than slots, so a node shared by two looks gets the same answer in
        // each round and stays visible.
        if (look) look->setVisible(look == shown);
    }
}

}  // namespace engine
