#include "sdl/WindowGeometry.hpp"

#include <gtest/gtest.h>

namespace {

using engine::Rect;
using engine::Size;
using engine::Vec2;

void expectRect(const Rect& actual, const Rect& expected) {
    EXPECT_FLOAT_EQ(actual.origin.x, expected.origin.x);
    EXPECT_FLOAT_EQ(actual.origin.y, expected.origin.y);
    EXPECT_FLOAT_EQ(actual.size.width, expected.size.width);
    EXPECT_FLOAT_EQ(actual.size.height, expected.size.height);
}

TEST(WindowGeometryTest, TheFrameIsLetterboxedKeepingItsAspect) {
    struct Case {
        Size window;
        Rect picture;
    };
    const Size frame{640, 1136};
    const Case cases[] = {
        {{640, 1136}, {0, 0, 640, 1136}},     // exact
        {{1280, 2272}, {0, 0, 1280, 2272}},   // twice
        {{1000, 1136}, {180, 0, 640, 1136}},  // too wide: bars left and right
        {{640, 2000}, {0, 432, 640, 1136}},   // too tall: bars above and below
        {{320, 1136}, {0, 284, 320, 568}},    // narrow: shrunk
        {{0, 1136}, {0, 0, 0, 0}},            // no area
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.window.width << "x" << c.window.height);
        expectRect(platform::letterbox(frame, c.window), c.picture);
    }
}

TEST(WindowGeometryTest, WindowPointsMapThroughTheLetterbox) {
    const Size frame{640, 1136};
    // Bars of 180 on each side of a 1000-wide window.
    const Vec2 inside = platform::windowToFrame(Vec2{180 + 320, 568}, frame, Size{1000, 1136});
    EXPECT_FLOAT_EQ(inside.x, 320);
    EXPECT_FLOAT_EQ(inside.y, 568);
    const Vec2 bar = platform::windowToFrame(Vec2{10, 0}, frame, Size{1000, 1136});
    EXPECT_LT(bar.x, 0);
    // A window twice the frame: every window unit is half a frame unit.
    const Vec2 doubled = platform::windowToFrame(Vec2{1280, 2272}, frame, Size{1280, 2272});
    EXPECT_FLOAT_EQ(doubled.x, 640);
    EXPECT_FLOAT_EQ(doubled.y, 1136);
}

TEST(WindowGeometryTest, TheWindowOpensAtTheLargestWholeScaleThatFits) {
    struct Case {
        Size usable;
        bool enlarge;
        Size opened;
    };
    const Size frame{640, 1136};
    const Case cases[] = {
        {{3840, 2400}, true, {1280, 2272}},  // a 4K-class screen fits twice
        {{3840, 2400}, false, {640, 1136}},  // an exact size is not enlarged
        {{1920, 1200}, true, {640, 1136}},   // once
        {{1920, 1050}, true, {591, 1050}},   // less than once: as large as fits, whole pixels
        {{0, 0}, true, {640, 1136}},         // screen unknown
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.usable.width << "x" << c.usable.height);
        const Size opened = platform::openingWindowSize(frame, c.usable, c.enlarge);
        EXPECT_FLOAT_EQ(opened.width, c.opened.width);
        EXPECT_FLOAT_EQ(opened.height, c.opened.height);
    }
}

}  // namespace
