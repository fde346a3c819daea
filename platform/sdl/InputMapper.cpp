/*
 * Translates SDL events into engine touches, text edits and scrolling. Window points go through
 * space_ to design coordinates before they reach the engine. The left mouse button acts as one
 * touch with a fixed id, while each finger gets an id of its own, kept in fingers_ until it lifts
 * or is cancelled. The handlers update this state before they dispatch, because a touch listener
 * may feed in more input. Wheel and Tab look up their target among the running scene's nodes at
 * the moment of the event.
 */
#include "sdl/InputMapper.hpp"

#include <limits>
#include <string>
#include <vector>

#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/Event.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"

namespace platform {
namespace {

using Phase = engine::EventTouch::Phase;

void dispatch(Phase phase, int id, engine::Vec2 designPoint) {
    engine::Director::getInstance()->getEventDispatcher()->dispatchTouch(phase, id, designPoint);
}

// Every node of the running scene in drawing order (what is drawn later lies on top).
template <typename T>
std::vector<T*> runningNodesOfType() {
    // The pointers are borrowed from the scene, so use them at once and don't keep them across
    // code that may remove nodes.
    std::vector<T*> found;
    engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
    if (!scene) return found;
    scene->visit([&](engine::Node* node) {
        if (auto* typed = dynamic_cast<T*>(node); typed && typed->isRunning()) found.push_back(typed);
    });
    return found;
}

bool containsWorldPoint(const engine::Node* node, engine::Vec2 point) {
    const engine::Size size = node->getContentSize();
    // Two opposite corners are converted and then ordered by min and max, so a node mirrored by a
    // negative scale still works: corners at x = 300 and x = 100 accept 200. Points on the edge
    // count as inside.
    const engine::Vec2 a = node->convertToWorldSpace(engine::Vec2{0, 0});
    const engine::Vec2 b = node->convertToWorldSpace(engine::Vec2{size.width, size.height});
    return point.x >= std::min(a.x, b.x) && point.x <= std::max(a.x, b.x) && point.y >= std::min(a.y, b.y) &&
           point.y <= std::max(a.y, b.y);
}

}  // namespace

InputMapper::InputMapper(WindowSpace space) : space_(std::move(space)) {}

bool InputMapper::wantsText() { return engine::EditBox::getEditingBox() != nullptr; }

// Returns true for events this class claims, even when they change nothing, such as a right click
// or text with no box being edited. False leaves the event to the caller.
bool InputMapper::handle(const SDL_Event& event) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
            // Touch screens also send mouse events of their own; the finger events carry them.
            if (event.button.which == SDL_TOUCH_MOUSEID) return true;
            handleMouseButton(event.button);
            return true;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID) return true;
            handleMouseMotion(event.motion);
            return true;
        case SDL_MOUSEWHEEL:
            if (event.wheel.which == SDL_TOUCH_MOUSEID) return true;
            handleWheel(event.wheel);
            return true;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            handleFinger(event.tfinger);
            return true;
        case SDL_TEXTINPUT:
            if (engine::EditBox* box = engine::EditBox::getEditingBox()) box->insertText(event.text.text);
            return true;
        case SDL_TEXTEDITING:
            return true;  // a character still being composed: it arrives as text when done
        case SDL_KEYDOWN:
            return handleKey(event.key);
        case SDL_WINDOWEVENT:
            // The leave event carries no position, so the touch is cancelled at the last known
            // mouse point.
            if (event.window.event == SDL_WINDOWEVENT_LEAVE && mouseDown_) {
                mouseDown_ = false;
                dispatch(Phase::Cancelled, kMouseTouchId, space_.toDesign(lastMouse_));
                return true;
            }
            return false;
        default:
            return false;
    }
}

void InputMapper::handleMouseButton(const SDL_MouseButtonEvent& button) {
    if (button.button != SDL_BUTTON_LEFT) return;
    const engine::Vec2 point{static_cast<float>(button.x), static_cast<float>(button.y)};
    lastMouse_ = point;
    if (button.type == SDL_MOUSEBUTTONDOWN) {
        // A press off the picture starts no touch, and since mouseDown_ stays false its motion and
        // release are ignored as well.
        if (mouseDown_ || !space_.onPicture(point)) return;
        mouseDown_ = true;
        dispatch(Phase::Began, kMouseTouchId, space_.toDesign(point));
    } else if (mouseDown_) {
        // The release needs no onPicture check: a touch that began must end, wherever the pointer
        // is now.
        mouseDown_ = false;
        dispatch(Phase::Ended, kMouseTouchId, space_.toDesign(point));
    }
}

void InputMapper::handleMouseMotion(const SDL_MouseMotionEvent& motion) {
    const engine::Vec2 point{static_cast<float>(motion.x), static_cast<float>(motion.y)};
    lastMouse_ = point;
    if (!mouseDown_) return;
    const engine::Size window = space_.windowSize();
    // While a button is held SDL keeps reporting the pointer outside the window.
    if (point.x < 0 || point.y < 0 || point.x >= window.width || point.y >= window.height) {
        // The rest of this drag is ignored, even if the pointer comes back, until a new press.
        mouseDown_ = false;
        dispatch(Phase::Cancelled, kMouseTouchId, space_.toDesign(point));
        return;
    }
    dispatch(Phase::Moved, kMouseTouchId, space_.toDesign(point));
}

void InputMapper::handleFinger(const SDL_TouchFingerEvent& finger) {
    const engine::Size window = space_.windowSize();
    // SDL gives finger positions as fractions of the window: 0.25 across a window 800 wide is 400
    // * 0.5 = 200.
    const engine::Vec2 point{finger.x * window.width, finger.y * window.height};
    auto known = fingers_.find(finger.fingerId);
    if (finger.type == SDL_FINGERDOWN) {
        if (known != fingers_.end() || !space_.onPicture(point)) return;
        const int id = nextFingerTouchId_;
        // Each press takes a fresh id, even if SDL reuses its fingerId. At the largest int the
        // count restarts at kFirstFingerTouchId, as id + 1 would overflow.
        nextFingerTouchId_ = id == std::numeric_limits<int>::max() ? kFirstFingerTouchId : id + 1;
        fingers_.emplace(finger.fingerId, Finger{id, point});
        dispatch(Phase::Began, id, space_.toDesign(point));
        return;
    }
    // A finger whose press was refused has no entry, so its motion and lift are dropped here.
    if (known == fingers_.end()) return;
    const int id = known->second.touchId;
    if (finger.type == SDL_FINGERMOTION) {
        known->second.lastWindowPoint = point;
        dispatch(Phase::Moved, id, space_.toDesign(point));
    } else {
        // The erase invalidates known, which is why the touch id was copied out above.
        fingers_.erase(known);
        dispatch(Phase::Ended, id, space_.toDesign(point));
    }
}

// Ends every touch still down as cancelled, each at its last window point, since no event supplies
// a position here.
void InputMapper::cancelAllTouches() {
    if (mouseDown_) {
        mouseDown_ = false;
        dispatch(Phase::Cancelled, kMouseTouchId, space_.toDesign(lastMouse_));
    }
    // Copied first: a cancel may run code that feeds more input.
    const auto fingers = std::move(fingers_);
    // A moved-from map is only guaranteed to be valid, not empty; the clear makes it empty before
    // listeners run.
    fingers_.clear();
    for (const auto& [sdlId, down] : fingers) dispatch(Phase::Cancelled, down.touchId, space_.toDesign(down.lastWindowPoint));
}

void InputMapper::handleWheel(const SDL_MouseWheelEvent& wheel) {
    const engine::Vec2 point{static_cast<float>(wheel.mouseX), static_cast<float>(wheel.mouseY)};
    if (!space_.onPicture(point)) return;
    engine::ScrollView* view = scrollViewAt(space_.toDesign(point));
    if (!view) return;
    // SDL reports reversed values for a flipped wheel; this factor turns them back.
    const float flip = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
    // Wheel away from the user (positive y) shows what lies above: the content moves down.
    float along = -static_cast<float>(wheel.y) * flip * kWheelStep;
    // Both values hold the negated wheel movement. The sideways cases below negate across again,
    // so wheel.x = 1 raises offset.x by kWheelStep, while wheel.y = 1 lowers offset.y by the same
    // amount.
    float across = -static_cast<float>(wheel.x) * flip * kWheelStep;
    engine::Vec2 offset = view->getContentOffset();
    switch (view->getDirection()) {
        case engine::ScrollView::Direction::VERTICAL: offset.y += along; break;
        // A wheel with one axis scrolls sideways lists too.
        case engine::ScrollView::Direction::HORIZONTAL: offset.x += (wheel.x != 0 ? -across : along); break;
        case engine::ScrollView::Direction::BOTH:
            offset.y += along;
            offset.x -= across;
            break;
    }
    // The sum above can run past the ends of the content, so it is clamped before it is set.
    view->setContentOffset(view->clampOffset(offset));
}

// Claims its keys even with no box being edited. Backspace acts on key repeat so that holding it
// keeps deleting; Return, Tab and Escape act once per press.
bool InputMapper::handleKey(const SDL_KeyboardEvent& key) {
    engine::EditBox* editing = engine::EditBox::getEditingBox();
    switch (key.keysym.sym) {
        case SDLK_BACKSPACE:
            if (editing) editing->deleteBackward();
            return true;
        case SDLK_RETURN:
        case SDLK_KP_ENTER:
            if (editing && !key.repeat) editing->pressReturn();
            return true;
        case SDLK_TAB:
            if (key.repeat) return true;
            // With a single usable box, nextEditBox returns the box already being edited; the
            // comparison avoids starting it again.
            if (engine::EditBox* next = nextEditBox(editing); next && next != editing) next->beginEditing();
            return true;
        case SDLK_ESCAPE:
        case SDLK_AC_BACK:
            if (key.repeat) return true;
            // The first press only leaves the edit box. The back handler, if one is set, runs when
            // nothing is being edited.
            if (editing) editing->endEditing();
            else if (backHandler_) backHandler_();
            return true;
        default:
            return false;
    }
}

engine::ScrollView* InputMapper::scrollViewAt(engine::Vec2 designPoint) {
    engine::ScrollView* top = nullptr;
    for (engine::ScrollView* view : runningNodesOfType<engine::ScrollView>()) {
        // No early exit: the list is in drawing order, so the last match is the one on top, such
        // as a list nested inside another.
        if (view->isVisibleOnScreen() && view->isTouchEnabled() && containsWorldPoint(view, designPoint)) top = view;
    }
    return top;
}

engine::EditBox* InputMapper::nextEditBox(const engine::EditBox* current) {
    std::vector<engine::EditBox*> boxes;
    for (engine::EditBox* box : runningNodesOfType<engine::EditBox>()) {
        if (box->isVisibleOnScreen() && box->isEnabled()) boxes.push_back(box);
    }
    if (boxes.empty()) return nullptr;
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        // Wraps round: with three boxes and the last one current, (2 + 1) % 3 = 0 gives the first.
        if (boxes[i] == current) return boxes[(i + 1) % boxes.size()];
    }
    // Reached when current is null or is itself hidden or disabled: Tab then starts from the first
    // box.
    return boxes.front();
}

}  // namespace platform
