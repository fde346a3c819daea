"""Drawing helpers for the game's art: its colours, buttons, panels and simple pictograms.

Every helper returns ImageMagick drawing arguments for a canvas whose size the caller knows.
"""

import math

import magick as m

NAVY = (0, 48, 66)
DEEP_BLUE = (2, 43, 73)
BAR_BLUE = (21, 71, 92)
BRIGHT_BLUE = (0, 135, 204)
RED = (222, 12, 0)
DARK_RED = (160, 8, 0)
GREEN = (14, 136, 103)
WHITE = (255, 255, 255)
GREY = (154, 154, 154)
LIGHT_GREY = (221, 221, 221)
INK = (29, 47, 59)
GOLD = (242, 183, 5)
GOLD_DARK = (196, 134, 0)
SHADE = (0, 0, 0, 60)


def button(w, h, fill, words=None, size=None, edge=WHITE, font=m.LATO_BLACK):
    """A rounded button with a soft shadow, a light rim and optional centred words."""
    r = h * 0.28
    ops = m.rounded(2, 4, w - 2, h - 1, r, SHADE)
    ops += m.rounded(1, 1, w - 3, h - 5, r, fill, edge, 3)
    ops += m.rounded(6, 6, w - 8, h * 0.45, r * 0.7, (255, 255, 255, 28))
    if words:
        ops += m.text_at(w / 2, (h - 4) / 2, w, h, words, font, size or int(h * 0.42), WHITE)
    return ops


def panel(w, h, fill=WHITE, edge=(200, 206, 212), radius=22, stripe=None):
    ops = m.rounded(3, 6, w - 1, h - 1, radius, SHADE)
    ops += m.rounded(1, 1, w - 4, h - 6, radius, fill, edge, 3)
    if stripe:
        ops += m.rounded(12, 12, w - 15, 20, 4, stripe)
    return ops


def chevron(cx, cy, w, h, direction, colour, width):
    """An open arrow head pointing 'left', 'right', 'up' or 'down'."""
    hw, hh = w / 2, h / 2
    pts = {"left": [(cx + hw, cy - hh), (cx - hw, cy), (cx + hw, cy + hh)],
           "right": [(cx - hw, cy - hh), (cx + hw, cy), (cx - hw, cy + hh)],
           "up": [(cx - hw, cy + hh), (cx, cy - hh), (cx + hw, cy + hh)],
           "down": [(cx - hw, cy - hh), (cx, cy + hh), (cx + hw, cy - hh)]}[direction]
    return m.polyline(pts, colour, width)


def star_points(cx, cy, outer, inner, points=5, turn=-90):
    pts = []
    for i in range(points * 2):
        r = outer if i % 2 == 0 else inner
        a = math.radians(turn + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return pts


def star(cx, cy, outer, colour, edge=None, edge_width=0):
    return m.polygon(star_points(cx, cy, outer, outer * 0.42), colour, edge, edge_width)


def stopwatch(cx, cy, r, face, rim, hand):
    ops = m.rounded(cx - r * 0.22, cy - r * 1.32, cx + r * 0.22, cy - r * 1.08, r * 0.08, rim)
    ops += m.rounded(cx - r * 0.08, cy - r * 1.12, cx + r * 0.08, cy - r * 0.9, 1, rim)
    ops += m.circle(cx, cy, r, face, rim, max(2, r * 0.14))
    ops += m.line(cx, cy, cx, cy - r * 0.62, hand, max(2, r * 0.12))
    ops += m.line(cx, cy, cx + r * 0.42, cy + r * 0.18, hand, max(2, r * 0.1))
    ops += m.circle(cx, cy, r * 0.09, hand)
    return ops


def person(cx, cy, s, colour):
    """Head and shoulders, s the overall height."""
    ops = m.circle(cx, cy - s * 0.22, s * 0.22, colour)
    ops += ["-fill", m.colour(colour), "-stroke", "none", "-draw",
            "ellipse %g,%g %g,%g 180,360" % (cx, cy + s * 0.5, s * 0.42, s * 0.46)]
    return ops


def house(cx, cy, s, colour):
    roof = [(cx - s * 0.5, cy - s * 0.02), (cx, cy - s * 0.46), (cx + s * 0.5, cy - s * 0.02)]
    ops = m.polyline(roof, colour, s * 0.1)
    ops += m.polygon([(cx - s * 0.32, cy - s * 0.08), (cx, cy - s * 0.34), (cx + s * 0.32, cy - s * 0.08),
                      (cx + s * 0.32, cy + s * 0.42), (cx + s * 0.1, cy + s * 0.42), (cx + s * 0.1, cy + s * 0.14),
                      (cx - s * 0.1, cy + s * 0.14), (cx - s * 0.1, cy + s * 0.42), (cx - s * 0.32, cy + s * 0.42)],
                     colour)
    return ops


def gear(cx, cy, s, colour, hole):
    pts = []
    teeth = 8
    for i in range(teeth * 4):
        a = math.radians(i * 360.0 / (teeth * 4))
        r = s * (0.5 if (i % 4) in (0, 1) else 0.38)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return m.polygon(pts, colour) + m.circle(cx, cy, s * 0.16, hole)


def bars(cx, cy, s, colour):
    ops = []
    for i, height in enumerate((0.45, 0.75, 0.6, 0.95)):
        x = cx - s * 0.45 + i * s * 0.25
        ops += m.rounded(x, cy + s * 0.45 - s * height, x + s * 0.17, cy + s * 0.45, 2, colour)
    return ops


def bag(cx, cy, s, colour):
    ops = m.polygon([(cx - s * 0.4, cy - s * 0.12), (cx + s * 0.4, cy - s * 0.12), (cx + s * 0.46, cy + s * 0.46),
                     (cx - s * 0.46, cy + s * 0.46)], colour)
    ops += ["-fill", "none", "-stroke", m.colour(colour), "-strokewidth", str(s * 0.09), "-draw",
            "ellipse %g,%g %g,%g 180,360" % (cx, cy - s * 0.12, s * 0.2, s * 0.3)]
    return ops


def globe(cx, cy, s, colour):
    r = s * 0.46
    w = max(2, s * 0.07)
    ops = m.circle(cx, cy, r, (0, 0, 0, 0), colour, w)
    ops += ["-fill", "none", "-stroke", m.colour(colour), "-strokewidth", str(w),
            "-draw", "ellipse %g,%g %g,%g 0,360" % (cx, cy, r * 0.45, r)]
    ops += m.line(cx - r, cy, cx + r, cy, colour, w)
    ops += m.line(cx - r * 0.86, cy - r * 0.5, cx + r * 0.86, cy - r * 0.5, colour, w * 0.8)
    ops += m.line(cx - r * 0.86, cy + r * 0.5, cx + r * 0.86, cy + r * 0.5, colour, w * 0.8)
    return ops


def pin(cx, cy, s, colour, hole):
    r = s * 0.3
    ops = m.polygon([(cx - r * 0.9, cy - s * 0.12), (cx, cy + s * 0.48), (cx + r * 0.9, cy - s * 0.12)], colour)
    ops += m.circle(cx, cy - s * 0.16, r, colour) + m.circle(cx, cy - s * 0.16, r * 0.42, hole)
    return ops


def columns(cx, cy, s, colour):
    """A portico: pediment, four columns, base; stands for history."""
    ops = m.polygon([(cx - s * 0.5, cy - s * 0.22), (cx, cy - s * 0.48), (cx + s * 0.5, cy - s * 0.22)], colour)
    for i in range(4):
        x = cx - s * 0.4 + i * s * 0.25
        ops += m.rounded(x, cy - s * 0.16, x + s * 0.1, cy + s * 0.32, 1, colour)
    return ops + m.rounded(cx - s * 0.5, cy + s * 0.36, cx + s * 0.5, cy + s * 0.48, 1, colour)


def coin(cx, cy, r, canvas_w, canvas_h):
    ops = m.circle(cx, cy + 1, r, GOLD_DARK) + m.circle(cx, cy - 1, r, GOLD, GOLD_DARK, max(1.5, r * 0.1))
    ops += m.circle(cx, cy - 1, r * 0.72, (0, 0, 0, 0), (255, 226, 120), max(1, r * 0.06))
    return ops + m.text_at(cx, cy - 1, canvas_w, canvas_h, "$", m.LATO_BLACK, int(r * 1.15), GOLD_DARK)


def stripes(x0, y0, x1, y1, count, first=RED, second=WHITE):
    ops = []
    h = (y1 - y0) / count
    for i in range(count):
        ops += m.rounded(x0, y0 + i * h, x1, y0 + (i + 1) * h, 0, first if i % 2 == 0 else second)
    return ops


def emblem(cx, cy, r):
    """The game's round badge: a blue disc, a ring of stars, red and white stripes."""
    ops = m.circle(cx, cy + r * 0.05, r, SHADE)
    ops += m.circle(cx, cy, r, NAVY, WHITE, max(2, r * 0.07))
    for i in range(9):
        a = math.radians(-90 + i * 40)
        ops += star(cx + r * 0.72 * math.cos(a), cy + r * 0.72 * math.sin(a), r * 0.1, WHITE)
    ops += m.circle(cx, cy, r * 0.52, RED, WHITE, max(2, r * 0.05))
    ops += stripes(cx - r * 0.36, cy - r * 0.05, cx + r * 0.36, cy + r * 0.33, 5)
    ops += star(cx, cy - r * 0.24, r * 0.17, WHITE)
    return ops


def wordmark(cx, cy, w, h, size, fill=WHITE, edge=NAVY):
    return m.text_at(cx, cy, w, h, "CAUCORA", m.LATO_BLACK, size, fill, edge, max(2, size // 12))
