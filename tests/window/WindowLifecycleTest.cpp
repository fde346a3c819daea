/*
 * Feeds lists of SDL window events to WindowLifecycle and notes its two callbacks as letters in
 * one string, so a report that is missing, doubled or out of order fails the comparison. In the
 * first case the lost focus gives b, minimising and restoring add nothing, and the regained focus
 * gives f.
 */
#include "sdl/WindowLifecycle.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(WindowLifecycleTest, EachChangeOfBackgroundIsReportedOnce) {
    struct Case {
        const char* name;
        std::vector<Uint8> events;
        std::string expected;  // b: background, f: foreground
    };
    const Case cases[] = {
        {"minimise and restore", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED,
                                  SDL_WINDOWEVENT_FOCUS_GAINED}, "bf"},
        {"another window takes the focus", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED}, "bf"},
        {"restored but not yet focused", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED,
                                          SDL_WINDOWEVENT_RESTORED}, "b"},
        {"focus given at start", {SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_SHOWN}, ""},
        {"minimised twice", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_MAXIMIZED}, "bf"},
    };
    for (const Case& c : cases) {
        std::string seen;
        // Both lambdas write to seen by reference, and each case starts with a new string and a
        // new lifecycle.
        platform::WindowLifecycle lifecycle({[&] { seen += 'b'; }, [&] { seen += 'f'; }});
        for (Uint8 what : c.events) {
            SDL_Event event{};
            event.type = SDL_WINDOWEVENT;
            event.window.event = what;
            lifecycle.handle(event);
        }
        EXPECT_EQ(seen, c.expected) << c.name;
    }
}

}  // namespace
