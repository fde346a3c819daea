#pragma once
// A menu item that is a piece of text: it wraps a label node (usually a Label) and is as
// large as it. A disabled item shows its label in the disabled colour and gets the label's
// own colour back when enabled again.
//
// Change the text through `setString` so that the touch area follows the new size.

#include <string>

#include "engine/MenuItem.hpp"

namespace engine {

class MenuItemLabel : public MenuItem {
public:
    static constexpr Color3B kDefaultDisabledColor{126, 126, 126};

    // nullptr when `label` is null.
    static MenuItemLabel* create(Node* label, Callback callback = {});
    bool initWithLabel(Node* label, Callback callback);

    // Replaces the wrapped label (the old one is removed from the item).
    void setLabel(Node* label);
    Node* getLabel() const { return label_; }
    // Sets the text when the wrapped node is a Label and resizes the item to it.
    void setString(const std::string& text);

    void setDisabledColor(const Color3B& color);
    const Color3B& getDisabledColor() const { return disabledColor_; }

    void setEnabled(bool enabled) override;

    MenuItemLabel();
    ~MenuItemLabel() override;

private:
    Node* label_ = nullptr;  // child of the item
    Color3B disabledColor_ = kDefaultDisabledColor;
    Color3B enabledColor_;  // the label's colour while the item is disabled
};

}  // namespace engine
