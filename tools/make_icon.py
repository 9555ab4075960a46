#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the desktop icons under packaging/icons/hicolor/ from the first
butterfly's first frame (magenta becomes transparent): a PNG at every size
the desktops look for, and a scalable SVG that draws the same pixels as
squares. Large sizes keep the hard pixels of the art (a whole-step enlargement
smoothed once), small ones are scaled down smoothly. It also writes the web
page's app icons under web/icons/: 192 and 512 px on transparency, and a
maskable 512 px one with the butterfly inside the middle 80 % on the page's
meadow green, so that a launcher's round or squircle mask cuts no wing. Run
after the art generator; a second run writes the same bytes."""
import os
from PIL import Image

APP_ID = "io.github.flitcatch.flitcatch"
SIZES = (16, 24, 32, 48, 64, 128, 256, 512)

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
icons = os.path.join(root, "packaging", "icons", "hicolor")
web_icons = os.path.join(root, "web", "icons")
# The manifest's background colour: a launcher's mask shows it round the butterfly.
MASKABLE_BACKGROUND = (0x3c, 0x8d, 0x2f, 255)


def butterfly_square():
    """The butterfly on a transparent square with a small margin."""
    src = Image.open(os.path.join(root, "data", "data", "butterfly1.tga")).convert("RGBA")
    frame = src.crop((0, 0, src.width // 8, src.height))
    px = frame.load()
    for y in range(frame.height):
        for x in range(frame.width):
            if px[x, y][:3] == (255, 0, 255):
                px[x, y] = (0, 0, 0, 0)
    frame = frame.crop(frame.getbbox() or (0, 0, frame.width, frame.height))
    # A margin of about a sixteenth keeps the wings off the icon's edge.
    side = max(frame.width, frame.height) + 2 * max(1, max(frame.size) // 16)
    square = Image.new("RGBA", (side, side), (0, 0, 0, 0))
    square.paste(frame, ((side - frame.width) // 2, (side - frame.height) // 2))
    return square


def png_at(square, size):
    if size >= square.width:
        steps = -(-size // square.width)
        square = square.resize((square.width * steps, square.height * steps), Image.NEAREST)
    return square.resize((size, size), Image.LANCZOS)


def svg_of(square):
    """One rectangle per run of equal pixels in a row."""
    px = square.load()
    rects = []
    for y in range(square.height):
        x = 0
        while x < square.width:
            colour = px[x, y]
            run = 1
            while x + run < square.width and px[x + run, y] == colour:
                run += 1
            r, g, b, a = colour
            if a:
                opacity = "" if a == 255 else ' fill-opacity="%.3f"' % (a / 255)
                rects.append('<rect x="%d" y="%d" width="%d" height="1" fill="#%02x%02x%02x"%s/>'
                             % (x, y, run, r, g, b, opacity))
            x += run
    return ('<?xml version="1.0" encoding="UTF-8"?>\n'
            '<svg xmlns="http://www.w3.org/2000/svg" width="512" height="512" '
            'viewBox="0 0 %d %d" shape-rendering="crispEdges">\n<title>Flitcatch</title>\n%s\n</svg>\n'
            % (square.width, square.height, "\n".join(rects)))


def maskable_at(square, size):
    """The butterfly in the safe zone (a circle of 80 % of the side) on an opaque background."""
    inner = png_at(square, size * 7 // 10)
    tile = Image.new("RGBA", (size, size), MASKABLE_BACKGROUND)
    at = (size - inner.width) // 2
    tile.alpha_composite(inner, (at, at))
    return tile


def write_web_icons(square):
    os.makedirs(web_icons, exist_ok=True)
    for size in (192, 512):
        png_at(square, size).save(os.path.join(web_icons, "icon-%d.png" % size), optimize=False)
    maskable_at(square, 512).save(os.path.join(web_icons, "icon-maskable-512.png"), optimize=False)


def main():
    square = butterfly_square()
    for size in SIZES:
        folder = os.path.join(icons, "%dx%d" % (size, size), "apps")
        os.makedirs(folder, exist_ok=True)
        png_at(square, size).save(os.path.join(folder, APP_ID + ".png"), optimize=False)
    folder = os.path.join(icons, "scalable", "apps")
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, APP_ID + ".svg"), "w", encoding="utf-8") as out:
        out.write(svg_of(square))
    write_web_icons(square)
    print("wrote", icons, "and", web_icons)


if __name__ == "__main__":
    main()
