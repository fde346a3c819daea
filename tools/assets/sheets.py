"""Sprite sheets: frames packed into one texture and the property list that names them.

The property list is the usual format-2 sprite-sheet dictionary: "frames" maps each frame
name to its rectangle in the texture ("frame"), whether it is rotated (never), the offset of
the trimmed rectangle's centre from the source image's centre (x right, y up), the trimmed
rectangle inside the source ("sourceColorRect", origin top left) and the source size.
Untrimmed frames have offset {0,0} and a source rectangle covering the whole image.
"""

import os
from xml.sax.saxutils import escape

import magick

PADDING = 2


class Frame:
    def __init__(self, name, path, source_size=None, source_origin=(0, 0)):
        self.name = name
        self.path = path
        self.width, self.height = magick.png_size(path)
        self.source_size = source_size or (self.width, self.height)
        self.source_origin = source_origin
        self.x = self.y = 0

    @property
    def trimmed(self):
        return self.source_size != (self.width, self.height)

    def offset(self):
        sw, sh = self.source_size
        sx, sy = self.source_origin
        return (sx + self.width / 2.0 - sw / 2.0, sh / 2.0 - (sy + self.height / 2.0))


def _pack(frames, width):
    """Shelf packing, tallest first; returns the height used."""
    x = y = shelf = 0
    for f in sorted(frames, key=lambda f: (-f.height, -f.width, f.name)):
        if x + f.width > width:
            x, y, shelf = 0, y + shelf + PADDING, 0
        f.x, f.y = x, y
        x += f.width + PADDING
        shelf = max(shelf, f.height)
    return y + shelf


def _number(v):
    return ("%d" % v) if float(v).is_integer() else ("%g" % v)


def build(base, frames, folder, aliases=None):
    """Writes folder/base.png and folder/base.plist; returns the texture size.

    `aliases` maps extra frame names to the name of a frame they share pixels with."""
    widest = max(f.width for f in frames)
    area = sum((f.width + PADDING) * (f.height + PADDING) for f in frames)
    width = 256
    while width < widest or width * width < area * 1.15:
        width *= 2
    height = _pack(frames, width)

    texture = base + ".png"
    ops = []
    for f in frames:
        ops += ["(", f.path, ")", "-geometry", "+%d+%d" % (f.x, f.y), "-composite"]
    magick.render(os.path.join(folder, texture), width, height, ops)

    by_name = {f.name: f for f in frames}
    entries = [(f.name, f) for f in frames]
    entries += [(alias, by_name[target]) for alias, target in (aliases or {}).items()]
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>",
             "    <key>frames</key>", "    <dict>"]
    for name, f in sorted(entries, key=lambda e: e[0]):
        sw, sh = f.source_size
        sx, sy = f.source_origin
        ox, oy = f.offset()
        lines += ["        <key>%s</key>" % escape(name), "        <dict>",
                  "            <key>frame</key>",
                  "            <string>{{%d,%d},{%d,%d}}</string>" % (f.x, f.y, f.width, f.height),
                  "            <key>offset</key>",
                  "            <string>{%s,%s}</string>" % (_number(ox), _number(oy)),
                  "            <key>rotated</key>", "            <false/>",
                  "            <key>sourceColorRect</key>",
                  "            <string>{{%d,%d},{%d,%d}}</string>" % (sx, sy, f.width, f.height),
                  "            <key>sourceSize</key>",
                  "            <string>{%d,%d}</string>" % (sw, sh),
                  "        </dict>"]
    lines += ["    </dict>", "    <key>metadata</key>", "    <dict>",
              "        <key>format</key>", "        <integer>2</integer>",
              "        <key>realTextureFileName</key>", "        <string>%s</string>" % texture,
              "        <key>size</key>", "        <string>{%d,%d}</string>" % (width, height),
              "        <key>textureFileName</key>", "        <string>%s</string>" % texture,
              "    </dict>", "</dict>", "</plist>", ""]
    with open(os.path.join(folder, base + ".plist"), "w", encoding="utf-8") as out:
        out.write("\n".join(lines))
    return width, height
