#pragma once
// Where the design area sits in a window, and how big the window opens.
//
// The game lays itself out in a frame (the "device screen" of GLView, fixed at launch). The
// window may have any size: the frame is shown letterboxed in it, scaled as large as fits
// with its aspect kept and centred, with bars on the two sides that are left over. Points of
// the window (origin top left, as SDL reports them) map into frame points, which
// `GLView::frameToDesign` turns into design coordinates.

#include "engine/Geometry.hpp"

namespace platform {

// The rectangle of the window (origin top left, in the window's own units) that shows the
// frame. Empty when the window or the frame has no area.
engine::Rect letterbox(const engine::Size& frame, const engine::Size& window);

// A window point in frame coordinates (origin top left). Points in the bars map outside the
// frame (negative or beyond its size), so a drag that leaves the picture keeps moving.
engine::Vec2 windowToFrame(const engine::Vec2& windowPoint, const engine::Size& frame, const engine::Size& window);

// The size a window opens at: `frame` times the largest whole number that fits in `usable`
// (the screen less its panels), or once when `enlarge` is false; when even once does not
// fit, the largest size with the frame's aspect that does, in whole pixels.
engine::Size openingWindowSize(const engine::Size& frame, const engine::Size& usable, bool enlarge = true);

}  // namespace platform
