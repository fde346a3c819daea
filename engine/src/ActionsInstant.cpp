/*
 * Actions that do their whole work in one update(): change visibility, remove the node or call a
 * function. They ignore the progress value, so whoever drives them must call update() once per
 * run, or the effect is repeated.
 */
#include "engine/ActionsInstant.hpp"

#include "engine/Node.hpp"

namespace engine {

Show* Show::create() { return createAutoreleased<Show>(); }
Show* Show::clone() const { return create(); }
ActionInstant* Show::reverse() const { return Hide::create(); }
void Show::update(float) { target_->setVisible(true); }

Hide* Hide::create() { return createAutoreleased<Hide>(); }
Hide* Hide::clone() const { return create(); }
ActionInstant* Hide::reverse() const { return Show::create(); }
void Hide::update(float) { target_->setVisible(false); }

RemoveSelf* RemoveSelf::create() { return createAutoreleased<RemoveSelf>(); }
RemoveSelf* RemoveSelf::clone() const { return create(); }
// The removal may end this action too, so nothing uses target_ after it.
void RemoveSelf::update(float) { target_->removeFromParentAndCleanup(true); }

CallFunc* CallFunc::create(std::function<void()> function) {
    return createAutoreleased<CallFunc>(std::move(function));
}

bool CallFunc::init(std::function<void()> function) {
    function_ = std::move(function);
    return true;
}

// Copies the function object: values it captured are duplicated, while captured pointers still
// lead to the same objects.
CallFunc* CallFunc::clone() const { return create(function_); }
// A call cannot be undone, so the reverse simply calls again. Returning an action rather than
// nullptr keeps a sequence with callbacks reversible.
CallFunc* CallFunc::reverse() const { return clone(); }

void CallFunc::update(float) {
    // Calling an empty std::function would throw; an action without a function does nothing.
    if (function_) function_();
}

CallFuncN* CallFuncN::create(std::function<void(Node*)> function) {
    return createAutoreleased<CallFuncN>(std::move(function));
}

bool CallFuncN::init(std::function<void(Node*)> function) {
    function_ = std::move(function);
    return true;
}

CallFuncN* CallFuncN::clone() const { return create(function_); }
CallFuncN* CallFuncN::reverse() const { return clone(); }

void CallFuncN::update(float) {
    if (function_) function_(target_);
}

}  // namespace engine
