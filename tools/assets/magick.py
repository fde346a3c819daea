"""ImageMagick, run with argument lists (never through a shell), writing deterministic PNGs."""

import os
import shutil
import subprocess

FONT_DIR = "/usr/share/fonts/truetype"
LATO_BLACK = FONT_DIR + "/lato/Lato-Black.ttf"
LATO_BOLD = FONT_DIR + "/lato/Lato-Bold.ttf"
OPEN_SANS = FONT_DIR + "/open-sans/OpenSans-Regular.ttf"


def _tool():
    # /usr/local/bin may hold a stand-in named convert; Debian's tools live in /usr/bin.
    for candidate in ("/usr/bin/magick", "/usr/bin/convert"):
        if os.path.exists(candidate):
            return [candidate]
    found = shutil.which("magick") or shutil.which("convert")
    if not found:
        raise SystemExit("make-assets: ImageMagick is missing")
    return [found]


TOOL = _tool()

# 8 bits per channel with alpha, no time stamps or other chunks that change between runs.
PNG_OUT = ["-depth", "8", "-strip", "-define", "png:exclude-chunks=date,time",
           "-define", "png:compression-level=9", "-define", "png:compression-filter=5"]


def run(args):
    subprocess.run(TOOL + list(args), check=True)


def query(args):
    return subprocess.run(TOOL + list(args), check=True, capture_output=True, text=True).stdout.strip()


def render(path, width, height, ops, background="none"):
    """Draws `ops` (ImageMagick arguments) on a width x height canvas and saves it as PNG."""
    run(["-size", "%dx%d" % (width, height), "xc:" + background] + list(ops)
        + PNG_OUT + ["PNG32:" + path])


def png_size(path):
    with open(path, "rb") as f:
        header = f.read(24)
    return int.from_bytes(header[16:20], "big"), int.from_bytes(header[20:24], "big")


def trim_box(path):
    """The (x, y, w, h) box of the non-transparent pixels, or None for an empty image."""
    box = query([path, "-alpha", "extract", "-format", "%@", "info:"])
    size, _, rest = box.partition("+")
    w, h = (int(v) for v in size.split("x"))
    x, y = (int(v) for v in rest.split("+"))
    if w == 0 or h == 0:
        return None
    return x, y, w, h


def crop(source, target, box):
    x, y, w, h = box
    run([source, "-crop", "%dx%d+%d+%d" % (w, h, x, y), "+repage"] + PNG_OUT + ["PNG32:" + target])


# ---- drawing operations (lists of arguments) ----

def colour(c):
    if isinstance(c, str):
        return c
    if len(c) == 4:
        return "rgba(%d,%d,%d,%.3f)" % (c[0], c[1], c[2], c[3] / 255.0)
    return "rgb(%d,%d,%d)" % c


def rounded(x0, y0, x1, y1, radius, fill, stroke=None, stroke_width=0):
    ops = ["-fill", colour(fill)]
    ops += ["-stroke", colour(stroke), "-strokewidth", str(stroke_width)] if stroke else ["-stroke", "none"]
    if radius > 0:
        ops += ["-draw", "roundrectangle %g,%g %g,%g %g,%g" % (x0, y0, x1, y1, radius, radius)]
    else:
        ops += ["-draw", "rectangle %g,%g %g,%g" % (x0, y0, x1, y1)]
    return ops


def circle(cx, cy, r, fill, stroke=None, stroke_width=0):
    ops = ["-fill", colour(fill)]
    ops += ["-stroke", colour(stroke), "-strokewidth", str(stroke_width)] if stroke else ["-stroke", "none"]
    ops += ["-draw", "circle %g,%g %g,%g" % (cx, cy, cx + r, cy)]
    return ops


def polygon(points, fill, stroke=None, stroke_width=0):
    ops = ["-fill", colour(fill)]
    ops += ["-stroke", colour(stroke), "-strokewidth", str(stroke_width)] if stroke else ["-stroke", "none"]
    ops += ["-draw", "polygon " + " ".join("%.2f,%.2f" % p for p in points)]
    return ops


def polyline(points, stroke, stroke_width):
    return ["-fill", "none", "-stroke", colour(stroke), "-strokewidth", str(stroke_width),
            "-draw", "polyline " + " ".join("%.2f,%.2f" % p for p in points)]


def line(x0, y0, x1, y1, stroke, stroke_width):
    return ["-fill", "none", "-stroke", colour(stroke), "-strokewidth", str(stroke_width),
            "-draw", "line %g,%g %g,%g" % (x0, y0, x1, y1)]


def text(x, y, words, font, size, fill, gravity="center", stroke=None, stroke_width=0):
    """Text placed by gravity; (x, y) offsets from the gravity point, y down."""
    ops = ["-gravity", gravity, "-font", font, "-pointsize", str(size)]
    if stroke:
        ops += ["-stroke", colour(stroke), "-strokewidth", str(stroke_width), "-fill", colour(stroke),
                "-annotate", "%+d%+d" % (x, y), words]
    ops += ["-stroke", "none", "-fill", colour(fill), "-annotate", "%+d%+d" % (x, y), words,
            "-gravity", "northwest"]
    return ops


def text_at(cx, cy, canvas_w, canvas_h, words, font, size, fill, stroke=None, stroke_width=0):
    """Text centred on the point (cx, cy) of the canvas (y down)."""
    return text(int(round(cx - canvas_w / 2)), int(round(cy - canvas_h / 2)), words, font, size,
                fill, "center", stroke, stroke_width)


def rotated_text(cx, cy, canvas_w, canvas_h, angle, words, font, size, fill):
    return ["-gravity", "center", "-font", font, "-pointsize", str(size), "-stroke", "none",
            "-fill", colour(fill), "-annotate",
            "%gx%g%+d%+d" % (angle, angle, int(round(cx - canvas_w / 2)), int(round(cy - canvas_h / 2))),
            words, "-gravity", "northwest"]


def caption(x, y, width, words, font, size, fill, align="center"):
    """Wrapped text in a box `width` wide whose top-left corner is (x, y)."""
    gravity = {"center": "north", "left": "northwest"}[align]
    return ["(", "-size", "%dx" % width, "-background", "none", "-stroke", "none", "-fill", colour(fill),
            "-font", font, "-pointsize", str(size), "-gravity", gravity, "caption:" + words, ")",
            "-gravity", "northwest", "-geometry", "%+d%+d" % (x, y), "-composite"]


def image(path, x, y, resize=None):
    ops = ["(", path]
    if resize:
        ops += ["-resize", resize]
    return ops + [")", "-gravity", "northwest", "-geometry", "%+d%+d" % (x, y), "-composite"]


def vertical_gradient(width, height, top, bottom):
    """A gradient layer composited over the whole canvas."""
    return ["(", "-size", "%dx%d" % (width, height), "gradient:%s-%s" % (colour(top), colour(bottom)), ")",
            "-gravity", "northwest", "-geometry", "+0+0", "-composite"]
