"""The United States map: projection of the state outlines into the 666 x 581 map frame, the
default map, one overlay and one code overlay per state, the big state pictures and the
state positions file.

Contiguous states use an Albers equal-area conic projection; Alaska and Hawaii are drawn as
insets at the bottom left, each with its own projection and scale, as maps of the country
usually show them. Image coordinates have their origin at the top left; the positions file
uses the engine's convention (origin bottom left).
"""

import math
import os

import magick
from states_data import LABEL_AT, STATES

MAP_W, MAP_H = 666, 581
CONTIGUOUS_BOX = (22, 34, 644, 440)   # left, top, right, bottom of the lower 48
ALASKA_BOX = (24, 420, 178, 540)
HAWAII_BOX = (184, 470, 262, 536)
INSETS = {"AK": ALASKA_BOX, "HI": HAWAII_BOX}

LAND = (214, 214, 214)
BORDER = (255, 255, 255)
OVERLAY_FILL = (255, 255, 255)
OVERLAY_EDGE = (196, 196, 196)
CODE_FILL = (255, 255, 255)
CODE_EDGE = (28, 38, 46)
BIG_FILL = (0, 48, 66)
BIG_EDGE = (255, 255, 255)
BIG_BOX = (300, 240)


def albers(parallel1, parallel2, origin_lat, origin_lon):
    p1, p2, p0 = (math.radians(v) for v in (parallel1, parallel2, origin_lat))
    n = (math.sin(p1) + math.sin(p2)) / 2
    c = math.cos(p1) ** 2 + 2 * n * math.sin(p1)
    rho0 = math.sqrt(c - 2 * n * math.sin(p0)) / n

    def project(lon, lat):
        rho = math.sqrt(c - 2 * n * math.sin(math.radians(lat))) / n
        theta = n * math.radians(lon - origin_lon)
        # y grows downwards, as in the image
        return rho * math.sin(theta), -(rho0 - rho * math.cos(theta))
    return project


PROJECTIONS = {
    None: albers(29.5, 45.5, 37.5, -96.0),
    "AK": albers(55.0, 65.0, 50.0, -154.0),
    "HI": albers(8.0, 18.0, 13.0, -157.0),
}


def _bounds(points):
    xs = [p[0] for p in points]
    ys = [p[1] for p in points]
    return min(xs), min(ys), max(xs), max(ys)


def _fit(points, box):
    """Scale and shift that put the points' bounds centred inside box."""
    x0, y0, x1, y1 = _bounds(points)
    bx0, by0, bx1, by1 = box
    s = min((bx1 - bx0) / (x1 - x0), (by1 - by0) / (y1 - y0))
    dx = bx0 + ((bx1 - bx0) - (x1 - x0) * s) / 2 - x0 * s
    dy = by0 + ((by1 - by0) - (y1 - y0) * s) / 2 - y0 * s
    return lambda p: (p[0] * s + dx, p[1] * s + dy)


class State:
    def __init__(self, code, name, centre, rings):
        self.code, self.name, self.rings, self.centre = code, name, rings, centre


def layout():
    """Every state with its rings and centre in map pixels (origin top left)."""
    def projected(code, ring):
        project = PROJECTIONS[code if code in INSETS else None]
        return [project(lon, lat) for lon, lat in ring]

    lower48 = [p for code, (_, _, rings) in STATES.items() if code not in INSETS
               for ring in rings for p in projected(code, ring)]
    placers = {None: _fit(lower48, CONTIGUOUS_BOX)}
    for code, box in INSETS.items():
        placers[code] = _fit([p for ring in STATES[code][2] for p in projected(code, ring)], box)

    states = []
    for code in sorted(STATES):
        name, (lat, lon), rings = STATES[code]
        place = placers[code if code in INSETS else None]
        project = PROJECTIONS[code if code in INSETS else None]
        px_rings = [[place(p) for p in projected(code, ring)] for ring in rings]
        states.append(State(code, name, place(project(lon, lat)), px_rings))
    return states


def inside(point, ring):
    x, y = point
    hit = False
    for (x0, y0), (x1, y1) in zip(ring, ring[1:] + ring[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def _state_ops(state, fill, edge, edge_width):
    ops = []
    for ring in state.rings:
        ops += magick.polygon(ring, fill, edge, edge_width)
    if state.code == "DC":  # a speck at this scale: make it a dot that can be seen and tapped
        ops += magick.circle(state.centre[0], state.centre[1], 3, fill, edge, edge_width)
    return ops


def _code_ops(state):
    cx, cy = state.centre
    ops = []
    if state.code in LABEL_AT:
        lx, ly = LABEL_AT[state.code]
        dx, dy = lx - cx, ly - cy
        # leader line from the state to just short of the code
        length = math.hypot(dx, dy)
        ex, ey = lx - dx / length * 9, ly - dy / length * 7
        ops += magick.line(cx, cy, ex, ey, CODE_EDGE, 2.4) + magick.line(cx, cy, ex, ey, CODE_FILL, 1)
        cx, cy = lx, ly
    size = 13
    return ops + magick.text_at(cx, cy + 1, MAP_W, MAP_H, state.code, magick.LATO_BLACK, size,
                                CODE_FILL, CODE_EDGE, 3)


def _trimmed(work, name, width, height, ops):
    """Renders full-size, then keeps only the painted box; returns (path, box)."""
    full = os.path.join(work, "full-" + name)
    magick.render(full, width, height, ops)
    box = magick.trim_box(full)
    path = os.path.join(work, name)
    magick.crop(full, path, box)
    os.remove(full)
    return path, box


def default_map(path, states):
    ops = []
    for box in (ALASKA_BOX, HAWAII_BOX):
        ops += magick.rounded(box[0] - 6, box[1] - 6, box[2] + 6, box[3] + 6, 6, (0, 0, 0, 0),
                              (255, 255, 255, 150), 1.5)
    for s in states:
        ops += _state_ops(s, LAND, BORDER, 1.2)
    magick.render(path, MAP_W, MAP_H, ops)


def state_overlay(work, state):
    """The state's shape in white where it lies on the map, transparent elsewhere."""
    return _trimmed(work, "state%s.png" % state.code, MAP_W, MAP_H,
                    _state_ops(state, OVERLAY_FILL, OVERLAY_EDGE, 1))


def code_overlay(work, state):
    return _trimmed(work, "%stxt.png" % state.code, MAP_W, MAP_H, _code_ops(state))


def big_picture(path, state):
    """The state alone, enlarged to fit the big-picture box, with its code on it."""
    points = [p for ring in state.rings for p in ring]
    x0, y0, x1, y1 = _bounds(points)
    margin = 8
    bw, bh = BIG_BOX
    s = min((bw - 2 * margin) / max(x1 - x0, 1), (bh - 2 * margin) / max(y1 - y0, 1))
    w, h = int(math.ceil((x1 - x0) * s)) + 2 * margin, int(math.ceil((y1 - y0) * s)) + 2 * margin
    place = lambda p: ((p[0] - x0) * s + margin, (p[1] - y0) * s + margin)
    ops = []
    for ring in state.rings:  # shadow, then the shape
        ops += magick.polygon([(x + 3, y + 4) for x, y in map(place, ring)], (0, 0, 0, 70))
    for ring in state.rings:
        ops += magick.polygon([place(p) for p in ring], BIG_FILL, BIG_EDGE, 4)
    cx, cy = place(state.centre)
    # keep the code on the picture where a narrow state's centre lies near its edge
    cx, cy = min(max(cx, 36), w - 36), min(max(cy, 26), h - 26)
    ops += magick.text_at(cx, cy, w, h, state.code, magick.LATO_BLACK, 40, (255, 255, 255),
                          (0, 48, 66), 4)
    magick.render(path, w, h, ops)
    return w, h


def positions_plist(path, states):
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for s in states:
        x, y = s.centre
        lines += ["    <key>State%s</key>" % s.code, "    <dict>",
                  "        <key>positionX</key>", "        <real>%.1f</real>" % x,
                  "        <key>positionY</key>", "        <real>%.1f</real>" % (MAP_H - y),
                  "    </dict>"]
    lines += ["</dict>", "</plist>", ""]
    with open(path, "w", encoding="utf-8") as out:
        out.write("\n".join(lines))


def check(states):
    """Every centre must fall on its own state, inside the map."""
    problems = []
    for s in states:
        x, y = s.centre
        if not (0 <= x <= MAP_W and 0 <= y <= MAP_H):
            problems.append("%s centre outside the map" % s.code)
        elif s.code not in ("DC", "HI") and not any(inside(s.centre, ring) for ring in s.rings):
            # DC is a dot around its centre; Hawaii's centre lies between its islands
            problems.append("%s centre outside its outline" % s.code)
    return problems
