#pragma once
// A menu item that cycles through a list of sub-items (on/off, a choice of several): it shows
// the selected one and is as large as it. Activating it first moves to the next sub-item
// (after the last comes the first) and then calls the toggle's callback, so the callback
// reads the new index. The sub-items' own callbacks are not called.

#include <concepts>
#include <utility>
#include <vector>

#include "engine/MenuItem.hpp"
#include "engine/RefPtr.hpp"

namespace engine {

class MenuItemToggle : public MenuItem {
public:
    // The sub-items in order, index 0 shown first; null entries are skipped. nullptr when no
    // sub-item is left.
    static MenuItemToggle* createWithCallback(Callback callback, const std::vector<MenuItem*>& items);
    template <typename... Items>
        requires(std::convertible_to<Items, MenuItem*> && ...)
    static MenuItemToggle* createWithCallback(Callback callback, Items... items) {
        return createWithCallback(std::move(callback), std::vector<MenuItem*>{static_cast<MenuItem*>(items)...});
    }
    bool initWithItems(Callback callback, const std::vector<MenuItem*>& items);

    void addSubItem(MenuItem* item);
    const std::vector<RefPtr<MenuItem>>& getSubItems() const { return subItems_; }
    std::size_t getSelectedIndex() const { return selectedIndex_; }
    // An index past the end is ignored.
    void setSelectedIndex(std::size_t index);
    MenuItem* getSelectedItem() const { return subItems_[selectedIndex_].get(); }

    void activate() override;
    void selected() override;
    void unselected() override;
    // Enables or disables every sub-item with the toggle.
    void setEnabled(bool enabled) override;

    MenuItemToggle();
    ~MenuItemToggle() override;

private:
    void show(std::size_t index);

    std::vector<RefPtr<MenuItem>> subItems_;  // never empty after init; the shown one is also a child
    std::size_t selectedIndex_ = 0;
};

}  // namespace engine
