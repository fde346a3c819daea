#pragma once
// Turns the window's SDL input events into what a phone's game receives.
//
//  - The left mouse button is one finger (id 0): press, drag and release are a touch's
//    began, moved and ended; the pointer leaving the window, the window losing focus, or the
//    press starting outside the picture cancel or ignore it.
//  - Real touch events are fingers too, each with its own id (from 100 on), several at once.
//  - The wheel scrolls the scroll view under the pointer (the topmost one drawn there).
//  - Text typed (UTF-8, composed characters included) goes to the edit box that is editing;
//    Backspace deletes a character, Return ends the editing as the keyboard's return key
//    does, Tab moves the editing to the next box on screen. Escape ends the editing when a
//    box edits, else it is the phone's back key, which the back handler acts on.
//
// Every touch goes through the director's event dispatcher, so hit-testing and swallowing
// are the same as for tests and for the robot.

#include <SDL.h>

#include <functional>
#include <map>

#include "engine/Geometry.hpp"

namespace engine {
class EditBox;
class Node;
class ScrollView;
}  // namespace engine

namespace platform {

class InputMapper {
public:
    // A window point (origin top left, window units) in design coordinates, and whether it
    // lies on the picture (not in the letterbox bars).
    struct WindowSpace {
        std::function<engine::Size()> windowSize;
        std::function<engine::Vec2(engine::Vec2)> toDesign;
        std::function<bool(engine::Vec2)> onPicture;
    };

    static constexpr int kMouseTouchId = 0;
    static constexpr int kFirstFingerTouchId = 100;
    // Design units moved per notch of the wheel.
    static constexpr float kWheelStep = 40.0f;

    explicit InputMapper(WindowSpace space);

    // Called for Escape when no box is editing.
    void setBackHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

    // Acts on one event; false when it is not input this mapper handles.
    bool handle(const SDL_Event& event);
    // Cancels every touch in progress (the window lost focus or was minimised).
    void cancelAllTouches();
    // Whether keys should be collected as text now (an edit box is editing).
    static bool wantsText();

    // The topmost scroll view of the running scene under a design point, or nullptr.
    static engine::ScrollView* scrollViewAt(engine::Vec2 designPoint);
    // The edit box that Tab moves to from `current` (nullptr: the first one on screen).
    static engine::EditBox* nextEditBox(const engine::EditBox* current);

private:
    void handleMouseButton(const SDL_MouseButtonEvent& button);
    void handleMouseMotion(const SDL_MouseMotionEvent& motion);
    void handleFinger(const SDL_TouchFingerEvent& finger);
    void handleWheel(const SDL_MouseWheelEvent& wheel);
    bool handleKey(const SDL_KeyboardEvent& key);

    WindowSpace space_;
    std::function<void()> backHandler_;
    bool mouseDown_ = false;
    engine::Vec2 lastMouse_;                   // window point of the last mouse event
    struct Finger {
        int touchId;
        engine::Vec2 lastWindowPoint;
    };
    std::map<SDL_FingerID, Finger> fingers_;   // while down
    int nextFingerTouchId_ = kFirstFingerTouchId;
};

}  // namespace platform
