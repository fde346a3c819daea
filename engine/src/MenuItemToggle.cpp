/*
 * Cycles through a list of menu items, one step per activation. subItems_ holds a reference to
 * each of them, but only the current one is a child, and show swaps them. Selection and enabled
 * state are passed on, so the visible item looks like the toggle's state.
 */
#include "engine/MenuItemToggle.hpp"

namespace engine {

MenuItemToggle::MenuItemToggle() = default;
MenuItemToggle::~MenuItemToggle() = default;

MenuItemToggle* MenuItemToggle::createWithCallback(Callback callback, const std::vector<MenuItem*>& items) {
    auto* toggle = new MenuItemToggle();
    if (!toggle->initWithItems(std::move(callback), items)) {
        delete toggle;
        return nullptr;
    }
    toggle->autorelease();
    return toggle;
}

bool MenuItemToggle::initWithItems(Callback callback, const std::vector<MenuItem*>& items) {
    if (!MenuItem::initWithCallback(std::move(callback))) return false;
    for (MenuItem* item : items) {
        if (item) subItems_.emplace_back(item);
    }
    if (subItems_.empty()) return false;
    // Calls show directly because setSelectedIndex ignores an index that is already current.
    show(0);
    return true;
}

void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    // A later item takes on the toggle's present state, since setEnabled reaches only items
    // already in the list.
    item->setEnabled(isEnabled());
    subItems_.emplace_back(item);
}

void MenuItemToggle::setSelectedIndex(std::size_t index) {
    if (index >= subItems_.size() || index == selectedIndex_) return;
    show(index);
}

void MenuItemToggle::show(std::size_t index) {
    MenuItem* current = subItems_[selectedIndex_].get();
    // Removed without clean-up: the item can come back, so its actions and timers are kept.
    if (current->getParent() == this) removeChild(current, false);
    selectedIndex_ = index;
    MenuItem* next = subItems_[index].get();
    addChild(next);
    setContentSize(next->getContentSize());
    next->setPosition(next->getAnchorPointInPoints());  // covers the toggle exactly
    // A switch during a press moves the highlight to the new item.
    if (isSelected()) {
        current->unselected();
        next->selected();
    }
}

void MenuItemToggle::activate() {
    if (!isEnabled()) return;
    const RefPtr<MenuItem> keepAlive(this);
    // Advances before the callback, which therefore sees the new index. With three items, index 2
    // is followed by (2 + 1) % 3 = 0. The step happens even when no callback is set.
    setSelectedIndex((selectedIndex_ + 1) % subItems_.size());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    getSelectedItem()->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    getSelectedItem()->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    MenuItem::setEnabled(enabled);
    for (auto& item : subItems_) item->setEnabled(enabled);
}

}  // namespace engine
