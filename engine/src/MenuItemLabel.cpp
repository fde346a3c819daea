/*
 * Shows one child node as a menu item and tints it while the item is disabled. The child's own
 * colour rests in enabledColor_ during that time and returns when the item is enabled. The item
 * copies the child's size, which the touch test uses.
 */
#include "engine/MenuItemLabel.hpp"

#include "engine/Label.hpp"

namespace engine {

MenuItemLabel::MenuItemLabel() = default;
MenuItemLabel::~MenuItemLabel() = default;

MenuItemLabel* MenuItemLabel::create(Node* label, Callback callback) {
    auto* item = new MenuItemLabel();
    if (!item->initWithLabel(label, std::move(callback))) {
        delete item;
        return nullptr;
    }
    item->autorelease();
    return item;
}

bool MenuItemLabel::initWithLabel(Node* label, Callback callback) {
    // A null label fails here, so the other methods can use label_ without a check.
    if (!label || !MenuItem::initWithCallback(std::move(callback))) return false;
    setLabel(label);
    return true;
}

void MenuItemLabel::setLabel(Node* label) {
    if (!label || label == label_) return;
    if (label_) {
        // The outgoing label gets its own colour back, since its owner may go on using it.
        if (!isEnabled()) label_->setColor(enabledColor_);
        removeChild(label_, true);
    }
    label_ = label;
    label->setAnchorPoint(Vec2(0, 0));
    label->setPosition(Vec2(0, 0));
    addChild(label);
    setContentSize(label->getContentSize());
    if (!isEnabled()) {
        enabledColor_ = label->getColor();
        label->setColor(disabledColor_);
    }
}

void MenuItemLabel::setString(const std::string& text) {
    auto* label = dynamic_cast<Label*>(label_);
    if (!label) return;
    label->setString(text);
    setContentSize(label->getContentSize());
}

void MenuItemLabel::setDisabledColor(const Color3B& color) {
    disabledColor_ = color;
    if (!isEnabled()) label_->setColor(color);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Only on a real change: disabling twice would save the disabled colour as the enabled one.
    if (enabled != isEnabled()) {
        if (enabled) {
            label_->setColor(enabledColor_);
        } else {
            enabledColor_ = label_->getColor();
            label_->setColor(disabledColor_);
        }
    }
    MenuItem::setEnabled(enabled);
}

}  // namespace engine
