/*
 * Feeds hand-built SDL events to an InputMapper and checks what reaches the engine: touch phases,
 * a scroll view's offset, and the focus and text of edit boxes. No window is opened, because SetUp
 * gives the mapper a WindowSpace of three functions worked out from the fixed sizes below. The
 * touch tests call recordTouches before they feed anything, then compare the strings it gathered.
 * The wheel and keyboard tests put nodes into the running scene and read their state back.
 */
#include "sdl/InputMapper.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "sdl/WindowGeometry.hpp"
#include "engine/Director.hpp"
#include "engine/EditBox.hpp"
#include "engine/EventDispatcher.hpp"
#include "engine/EventListener.hpp"
#include "engine/Layer.hpp"
#include "engine/Scene.hpp"
#include "engine/ScrollView.hpp"
#include "support/EngineFixture.hpp"

namespace {

using engine::Vec2;

// A window 1000 wide showing the 640 x 1136 screen between bars of 180 on each side.
const engine::Size kScreenFrame{640, 1136};
// The heights match, so the picture is shown at scale 1 and (1000 - 640) / 2 leaves 180 at each
// side. A design point (x, y) therefore lies at window (180 + x, 1136 - y), the form in which the
// tests write most of their coordinates.
const engine::Size kWindow{1000, 1136};

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event event{};
    event.type = type;
    // SDL_Event is a union whose members all begin with the type, so this writes the same value
    // again.
    event.button.type = type;
    event.button.button = button;
    // 0 is an ordinary mouse id, unlike SDL_TOUCH_MOUSEID, which marks mouse events that SDL makes
    // out of touches.
    event.button.which = 0;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = 0;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

// Takes window units like the mouse helpers, but SDL reports fingers as fractions of the window,
// hence the division: x = 190 becomes 0.19.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.type = type;
    event.tfinger.fingerId = id;
    event.tfinger.x = x / kWindow.width;
    event.tfinger.y = y / kWindow.height;
    return event;
}

SDL_Event windowEvent(Uint8 what) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event key(SDL_Keycode sym) {
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.keysym.sym = sym;
    return event;
}

SDL_Event text(const char* utf8) {
    SDL_Event event{};
    event.type = SDL_TEXTINPUT;
    // The event holds the text in a fixed array, so the copy is bounded and a longer string would
    // be cut short.
    std::snprintf(event.text.text, sizeof event.text.text, "%s", utf8);
    return event;
}

// Negative notches turn the wheel towards the user. The event carries the pointer position itself,
// so no motion event has to come first.
SDL_Event wheel(int x, int y, int notches) {
    SDL_Event event{};
    event.type = SDL_MOUSEWHEEL;
    event.wheel.which = 0;
    event.wheel.y = notches;
    event.wheel.mouseX = x;
    event.wheel.mouseY = y;
    return event;
}

class InputMapperTest : public testing_support::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        runScene(scene);
        platform::InputMapper::WindowSpace space;
        space.windowSize = [] { return kWindow; };
        // Window y counts down from the top and design y up from the bottom, so y is flipped after
        // the bars are taken off: window (280, 936) is frame (100, 936) and design (100, 200).
        space.toDesign = [](Vec2 point) {
            const Vec2 frame = platform::windowToFrame(point, kScreenFrame, kWindow);
            return Vec2{frame.x, kScreenFrame.height - frame.y};
        };
        space.onPicture = [](Vec2 point) {
            const engine::Rect box = platform::letterbox(kScreenFrame, kWindow);
            // Half-open range: x = 180 is on the picture, x = 820 is already in the right bar.
            // Only x is tested because this window has no bars above or below.
            return point.x >= box.getMinX() && point.x < box.getMaxX();
        };
        mapper = std::make_unique<platform::InputMapper>(space);
    }

    // A full-screen node whose listener claims every touch and writes each phase down as
    // "<phase> <id> <x>,<y>" in design coordinates.
    void recordTouches() {
        auto* listener = engine::EventListenerTouchOneByOne::create();
        // Each callback keeps its own copy of note, since they run after recordTouches has
        // returned. The copies hold the fixture's pointer, through which they reach touches.
        auto note = [this](const char* phase, engine::Touch* touch) {
            touches.push_back(std::string(phase) + " " + std::to_string(touch->getId()) + " " +
                              std::to_string(static_cast<int>(touch->getLocation().x)) + "," +
                              std::to_string(static_cast<int>(touch->getLocation().y)));
        };
        listener->onTouchBegan = [note](engine::Touch* touch, engine::Event*) {
            note("began", touch);
            return true;
        };
        listener->onTouchMoved = [note](engine::Touch* touch, engine::Event*) { note("moved", touch); };
        listener->onTouchEnded = [note](engine::Touch* touch, engine::Event*) { note("ended", touch); };
        listener->onTouchCancelled = [note](engine::Touch* touch, engine::Event*) { note("cancelled", touch); };
        // A fixed priority ties the listener to no node, so nothing has to be added to the scene
        // for it.
        engine::Director::getInstance()->getEventDispatcher()->addEventListenerWithFixedPriority(listener, 1);
    }

    void feed(const SDL_Event& event) { mapper->handle(event); }

    engine::Scene* scene = nullptr;
    std::unique_ptr<platform::InputMapper> mapper;
    std::vector<std::string> touches;
};

TEST_F(InputMapperTest, TheMouseIsOneFingerInDesignCoordinates) {
    recordTouches();
    feed(mouseMotion(300, 100));  // no button: nothing
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 180 + 100, 1136 - 200));
    feed(mouseMotion(180 + 110, 1136 - 250));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 180 + 120, 1136 - 300));
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_BUTTON_RIGHT));  // not a finger
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 20, 500));                     // in the bar: not on the screen
    feed(mouseButton(SDL_MOUSEBUTTONUP, 20, 500));
    // The whole list is compared, so a touch from the buttonless motion, the right button or the
    // click in the bar would fail here.
    EXPECT_EQ(touches, (std::vector<std::string>{"began 0 100,200", "moved 0 110,250", "ended 0 120,300"}));
}

TEST_F(InputMapperTest, LeavingTheWindowCancelsTheMouseTouch) {
    recordTouches();
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500));
    feed(windowEvent(SDL_WINDOWEVENT_LEAVE));
    feed(mouseButton(SDL_MOUSEBUTTONUP, 500, 500));  // its end is not a touch any more
    feed(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500));
    // x = 1200 lies beyond the 1000-wide window. This alone must cancel the touch, without a leave
    // event, and the motion back inside must not revive it.
    feed(mouseMotion(1200, 500));  // dragged out while the button is held
    feed(mouseMotion(500, 500));
    // Began and cancelled, twice over. It has to be an ASSERT, because the lines below index up to
    // touches[3].
    ASSERT_EQ(touches.size(), 4u);
    // rfind with position 0 is a prefix test, so the coordinates of the cancel are left open.
    EXPECT_EQ(touches[1].rfind("cancelled 0", 0), 0u) << touches[1];
    EXPECT_EQ(touches[3].rfind("cancelled 0", 0), 0u) << touches[3];
}

// SDL's finger ids 7 and 9 come out as touch ids 100 and 101, in the order the fingers went down
// and apart from the mouse's 0.
TEST_F(InputMapperTest, FingersAreTouchesOfTheirOwnAndFocusLossCancelsThem) {
    recordTouches();
    feed(finger(SDL_FINGERDOWN, 7, 180 + 10, 1136 - 10));
    feed(finger(SDL_FINGERDOWN, 9, 180 + 600, 1136 - 1000));
    feed(finger(SDL_FINGERMOTION, 9, 180 + 590, 1136 - 990));
    feed(finger(SDL_FINGERUP, 7, 180 + 10, 1136 - 10));
    feed(finger(SDL_FINGERMOTION, 7, 180 + 20, 1136 - 20));  // already lifted: ignored
    // Only finger 9 is still down, so there is one cancel, at its last position 590,990.
    mapper->cancelAllTouches();
    EXPECT_EQ(touches, (std::vector<std::string>{"began 100 10,10", "began 101 600,1000", "moved 101 590,990",
                                                 "ended 100 10,10", "cancelled 101 590,990"}));
}

TEST_F(InputMapperTest, TheWheelScrollsTheScrollViewUnderThePointer) {
    auto* view = engine::ScrollView::create(engine::Size{640, 400});
    view->setDirection(engine::ScrollView::Direction::VERTICAL);
    view->setContainerSize(engine::Size{640, 2000});
    view->setPosition(Vec2{0, 100});  // design y 100 to 500
    scene->addChild(view);
    view->setContentOffset(view->minContainerOffset());  // the top of the list, as a table starts
    frame();
    const Vec2 start = view->getContentOffset();

    // Design y 800 is above the view's top edge at 500, while the 300 used below lies inside it.
    feed(wheel(180 + 320, 1136 - 800, -1));  // above the view: nothing moves
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start.y);
    feed(wheel(180 + 320, 1136 - 300, -2));  // towards the user: the content moves up
    EXPECT_FLOAT_EQ(view->getContentOffset().y, start.y + 2 * platform::InputMapper::kWheelStep);
    // Enough notches to run past the end, where the offset must stop exactly at the maximum.
    for (int i = 0; i < 100; ++i) feed(wheel(180 + 320, 1136 - 300, -1));
    EXPECT_FLOAT_EQ(view->getContentOffset().y, view->maxContainerOffset().y);  // stops at the end
}

TEST_F(InputMapperTest, KeysEditTheFocusedBoxAndTabMovesToTheNext) {
    engine::EditBox* first = engine::EditBox::create(engine::Size{300, 60});
    engine::EditBox* second = engine::EditBox::create(engine::Size{300, 60});
    engine::EditBox* disabled = engine::EditBox::create(engine::Size{300, 60});
    first->setPosition(Vec2{320, 900});
    disabled->setPosition(Vec2{320, 800});
    disabled->setEnabled(false);
    // The disabled box sits between the other two both in height and in child order, so Tab has to
    // pass over it by either ordering.
    second->setPosition(Vec2{320, 700});
    scene->addChild(first);
    scene->addChild(disabled);
    scene->addChild(second);
    int backPresses = 0;
    mapper->setBackHandler([&] { ++backPresses; });

    // This must not turn up later: the first box's final text is compared in full.
    feed(text("lost"));  // nobody edits yet
    feed(key(SDLK_TAB));
    ASSERT_EQ(engine::EditBox::getEditingBox(), first);
    EXPECT_TRUE(platform::InputMapper::wantsText());
    feed(text("Jos"));
    // One character in two bytes, delivered in a single event.
    feed(text("\xC3\xA9"));  // é, as composed by the input method
    feed(text("x"));
    // Takes back the "x" alone, which leaves "Jos" and the accented letter for the check at the
    // end.
    feed(key(SDLK_BACKSPACE));
    feed(key(SDLK_TAB));  // skips the disabled box
    ASSERT_EQ(engine::EditBox::getEditingBox(), second);
    feed(text("p"));
    feed(key(SDLK_TAB));  // wraps round
    EXPECT_EQ(engine::EditBox::getEditingBox(), first);
    // Return ends the editing without moving to another box, and the typed text stays.
    feed(key(SDLK_RETURN));
    EXPECT_EQ(engine::EditBox::getEditingBox(), nullptr);
    EXPECT_EQ(first->getText(), "Jos\xC3\xA9");
    EXPECT_EQ(second->getText(), "p");

    // With no box being edited, Tab starts editing again, which gives the first Escape something
    // to close.
    feed(key(SDLK_TAB));
    feed(key(SDLK_ESCAPE));  // first it only closes the keyboard
    EXPECT_EQ(engine::EditBox::getEditingBox(), nullptr);
    EXPECT_EQ(backPresses, 0);
    feed(key(SDLK_ESCAPE));  // then it is the back key
    EXPECT_EQ(backPresses, 1);
}

}  // namespace
