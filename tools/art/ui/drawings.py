# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Small cartoon drawings shared by the help pictures: a boy with his net,
butterflies with and without label badges, keyboard keys, coins, a clock, a
treasure map and a cup. All take a cairo context and draw at a given place;
light comes from the upper left and outlines are the shared dark brown.
"""
import math

import cairo

from . import core
from .core import f3, lighter, darker, OUTLINE

SKIN = core.hexrgb("ffd1a4")
HAIR = core.hexrgb("8a4b1e")


def _fill_stroke(ctx, colour, lw=2.0, outline=OUTLINE):
    if isinstance(colour, tuple):
        ctx.set_source_rgb(*f3(colour))
    else:
        ctx.set_source(colour)
    ctx.fill_preserve()
    ctx.set_source_rgb(*f3(outline))
    ctx.set_line_width(lw)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


def _radial(cx, cy, r, inner, outer):
    g = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.35, r * 0.1, cx, cy, r)
    g.add_color_stop_rgb(0, *f3(inner))
    g.add_color_stop_rgb(1, *f3(outer))
    return g


def ellipse(ctx, cx, cy, rx, ry, angle=0.0):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    ctx.scale(rx, ry)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


# Wing colours of the butterflies in the help pictures: (upper wing, lower wing, spots).
WINGS = [
    (core.ORANGE, core.SUN, core.CREAM),
    (core.BLUE, core.hexrgb("7fc8ff"), core.SUN),
    (core.PURPLE, core.PINK, core.CREAM),
    (core.RED, core.ORANGE, core.SUN),
    (core.TEAL, core.hexrgb("a6e36b"), core.CREAM),
    (core.PINK, core.hexrgb("ffc0dc"), core.BLUE),
]


def butterfly(ctx, cx, cy, size, wings=WINGS[0], open_=1.0, tilt=0.0, label=None, lw=2.0):
    """A butterfly seen from the front; size is the full wing span; open_ 0..1
    squeezes the wings for flapping; label draws a badge on the body."""
    up, low, spot = wings
    s = size / 100.0
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(tilt)
    for side in (-1, 1):
        ctx.save()
        ctx.scale(side * max(0.12, open_), 1.0)
        # upper wing
        ctx.move_to(2 * s, -4 * s)
        ctx.curve_to(12 * s, -40 * s, 48 * s, -44 * s, 49 * s, -22 * s)
        ctx.curve_to(50 * s, -6 * s, 30 * s, 2 * s, 2 * s, 2 * s)
        ctx.close_path()
        ctx.restore()
        _fill_stroke(ctx, _radial(side * 22 * s * open_, -20 * s, 30 * s, lighter(up, 0.35), up), lw)
        ctx.save()
        ctx.scale(side * max(0.12, open_), 1.0)
        ctx.move_to(2 * s, 2 * s)
        ctx.curve_to(30 * s, 4 * s, 40 * s, 20 * s, 34 * s, 32 * s)
        ctx.curve_to(26 * s, 42 * s, 8 * s, 34 * s, 2 * s, 10 * s)
        ctx.close_path()
        ctx.restore()
        _fill_stroke(ctx, _radial(side * 18 * s * open_, 16 * s, 22 * s, lighter(low, 0.35), low), lw)
        if open_ > 0.45:
            for (sx, sy, r) in ((30, -24, 7), (20, 18, 5)):
                ellipse(ctx, side * sx * s * open_, sy * s, r * s * open_, r * s)
                _fill_stroke(ctx, spot, lw * 0.7)
    # body and feelers
    ctx.set_source_rgb(*f3(OUTLINE))
    ctx.set_line_width(max(1.2, 2 * s))
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for side in (-1, 1):
        ctx.move_to(0, -16 * s)
        ctx.curve_to(side * 4 * s, -30 * s, side * 10 * s, -36 * s, side * 14 * s, -38 * s)
        ctx.stroke()
        ctx.arc(side * 14 * s, -38 * s, 2.6 * s, 0, 2 * math.pi)
        ctx.fill()
    ellipse(ctx, 0, 0, 5 * s, 20 * s)
    _fill_stroke(ctx, core.hexrgb("5b3a1e"), lw)
    ellipse(ctx, 0, -18 * s, 5.5 * s, 5.5 * s)
    _fill_stroke(ctx, core.hexrgb("5b3a1e"), lw)
    ctx.restore()
    if label is not None:
        badge(ctx, cx + 0.5, cy + 6 * s, max(10, 17 * s), label)


def badge(ctx, cx, cy, r, text):
    ellipse(ctx, cx, cy, r, r)
    _fill_stroke(ctx, core.CREAM, 2.0)
    core.text_outlined(ctx, text, cx, cy + 0.5, r * (1.5 if len(text) == 1 else 1.15), OUTLINE, OUTLINE,
                       width=1.3, max_w=r * 1.6, family="DejaVu Sans")


def coin(ctx, cx, cy, r, lw=2.0):
    ellipse(ctx, cx, cy, r, r)
    _fill_stroke(ctx, _radial(cx, cy, r, core.hexrgb("fff1a8"), core.hexrgb("f2b705")), lw)
    ellipse(ctx, cx, cy, r * 0.68, r * 0.68)
    ctx.set_source_rgb(*f3(core.hexrgb("d99a00")))
    ctx.set_line_width(lw * 0.8)
    ctx.stroke()
    core.text_outlined(ctx, "$", cx, cy + 0.5, r * 1.1, core.hexrgb("fff1a8"), core.hexrgb("b07800"),
                       width=2.0, family="DejaVu Sans")


def clock(ctx, cx, cy, r, lw=2.5, hands=(10, 2)):
    # bells on top
    for side in (-1, 1):
        ellipse(ctx, cx + side * r * 0.62, cy - r * 0.86, r * 0.32, r * 0.24, side * 0.6)
        _fill_stroke(ctx, core.RED, lw)
    ellipse(ctx, cx, cy, r, r)
    _fill_stroke(ctx, core.RED, lw)
    ellipse(ctx, cx, cy, r * 0.78, r * 0.78)
    _fill_stroke(ctx, core.CREAM, lw * 0.8)
    ctx.set_source_rgb(*f3(OUTLINE))
    for i in range(12):
        a = i / 12.0 * 2 * math.pi
        ctx.arc(cx + math.sin(a) * r * 0.64, cy - math.cos(a) * r * 0.64, r * 0.045, 0, 2 * math.pi)
        ctx.fill()
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for frac, length, w in ((hands[0] / 12.0, 0.38, lw * 1.2), (hands[1] / 12.0, 0.56, lw)):
        a = frac * 2 * math.pi
        ctx.move_to(cx, cy)
        ctx.line_to(cx + math.sin(a) * r * length, cy - math.cos(a) * r * length)
        ctx.set_line_width(w)
        ctx.stroke()
    ctx.arc(cx, cy, r * 0.08, 0, 2 * math.pi)
    ctx.fill()


def keycap(ctx, x, y, w, h, label=None, arrow=None, colour=core.hexrgb("f4efe6"), text_size=None,
           label_colour=OUTLINE):
    """A keyboard key: top face, darker front, label or arrow on the face."""
    core.rounded_rect(ctx, x, y, x + w - 1, y + h - 1, 7)
    _fill_stroke(ctx, darker(colour, 0.28), 2.2)
    face = (x + 3, y + 2, x + w - 4, y + h - 8)
    core.rounded_rect(ctx, *face, 5)
    ctx.set_source(core.vgrad(face[1], face[3], [(0, lighter(colour, 0.5)), (1, colour)]))
    ctx.fill()
    fx = (face[0] + face[2] + 1) / 2.0
    fy = (face[1] + face[3] + 1) / 2.0
    if arrow is not None:
        d = {"left": (-1, 0), "right": (1, 0), "up": (0, -1), "down": (0, 1)}[arrow]
        r = min(w, h) * 0.24
        px, py = -d[1], d[0]
        ctx.move_to(fx + d[0] * r, fy + d[1] * r)
        ctx.line_to(fx - d[0] * r * 0.8 + px * r, fy - d[1] * r * 0.8 + py * r)
        ctx.line_to(fx - d[0] * r * 0.8 - px * r, fy - d[1] * r * 0.8 - py * r)
        ctx.close_path()
        ctx.set_source_rgb(*f3(label_colour))
        ctx.fill()
    if label is not None:
        size = text_size or (h - 10) * 0.62
        core.text_outlined(ctx, label, fx, fy, size, label_colour, label_colour, width=0.6,
                           max_w=w - 12, family="DejaVu Sans")


def boy(ctx, x, y, s=1.0, swing=0.0, facing=1):
    """A boy with a cap and a butterfly net; (x, y) is the point between his
    feet; s scales the 170-pixel-tall figure; swing 0..1 raises the net."""
    ctx.save()
    ctx.translate(x, y)
    ctx.scale(s * facing, s)
    lw = 2.4 / s if s < 1 else 2.4
    # net (behind the far arm): stick from the hand up and forward
    hand = (30, -92)
    a = -1.15 + swing * 0.9
    tip = (hand[0] + math.cos(a) * 78, hand[1] + math.sin(a) * 78)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.move_to(hand[0] - math.cos(a) * 14, hand[1] - math.sin(a) * 14)
    ctx.line_to(*tip)
    ctx.set_source_rgb(*f3(OUTLINE))
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*f3(core.WOOD))
    ctx.set_line_width(3.6)
    ctx.stroke()
    hx = tip[0] + math.cos(a) * 20
    hy = tip[1] + math.sin(a) * 20
    # the bag of the net hangs below the hoop
    ctx.move_to(hx - 20, hy)
    ctx.curve_to(hx - 16, hy + 34, hx + 8, hy + 40, hx + 20, hy)
    ctx.close_path()
    ctx.set_source_rgb(*f3(core.hexrgb("eef3f8")))
    ctx.fill_preserve()
    ctx.set_source_rgb(*f3(OUTLINE))
    ctx.set_line_width(1.6)
    ctx.stroke()
    ctx.save()
    ctx.move_to(hx - 20, hy)
    ctx.curve_to(hx - 16, hy + 34, hx + 8, hy + 40, hx + 20, hy)
    ctx.close_path()
    ctx.clip()
    ctx.set_line_width(1.0)
    ctx.set_source_rgb(*f3(core.hexrgb("9aa7b5")))
    for i in range(-6, 7):
        ctx.move_to(hx + i * 6, hy - 2)
        ctx.line_to(hx + i * 6 + 14, hy + 40)
        ctx.move_to(hx + i * 6, hy - 2)
        ctx.line_to(hx + i * 6 - 14, hy + 40)
    ctx.stroke()
    ctx.restore()
    ellipse(ctx, hx, hy, 21, 7)
    ctx.set_source_rgb(*f3(OUTLINE))
    ctx.set_line_width(4.5)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*f3(core.SUN))
    ctx.set_line_width(2.2)
    ctx.stroke()
    # legs and shoes
    for lx in (-12, 10):
        core.rounded_rect(ctx, lx - 6, -52, lx + 6, -8, 5)
        _fill_stroke(ctx, SKIN, lw)
        ellipse(ctx, lx + 5, -7, 12, 7)
        _fill_stroke(ctx, core.RED, lw)
    # shorts
    ctx.move_to(-24, -78)
    ctx.line_to(24, -78)
    ctx.line_to(26, -46)
    ctx.line_to(2, -44)
    ctx.line_to(0, -54)
    ctx.line_to(-2, -44)
    ctx.line_to(-26, -46)
    ctx.close_path()
    _fill_stroke(ctx, core.BLUE, lw)
    # t-shirt
    ctx.move_to(-22, -124)
    ctx.curve_to(-10, -130, 10, -130, 22, -124)
    ctx.line_to(36, -104)
    ctx.line_to(26, -98)
    ctx.line_to(24, -74)
    ctx.line_to(-24, -74)
    ctx.line_to(-26, -98)
    ctx.line_to(-36, -104)
    ctx.close_path()
    _fill_stroke(ctx, core.vgrad(-130, -74, [(0, core.hexrgb("ffb347")), (1, core.ORANGE)]), lw)
    # a star on the shirt
    ctx.save()
    ctx.translate(0, -100)
    for i in range(10):
        r = 9 if i % 2 == 0 else 4
        ang = -math.pi / 2 + i * math.pi / 5
        (ctx.move_to if i == 0 else ctx.line_to)(math.cos(ang) * r, math.sin(ang) * r)
    ctx.close_path()
    ctx.restore()
    _fill_stroke(ctx, core.SUN, 1.5)
    # arms: the far one back, the near one holding the stick
    core.rounded_rect(ctx, -40, -108, -28, -78, 6)
    _fill_stroke(ctx, SKIN, lw)
    ctx.move_to(26, -110)
    ctx.line_to(hand[0] + 4, hand[1] - 4)
    ctx.set_source_rgb(*f3(OUTLINE))
    ctx.set_line_width(13)
    ctx.stroke_preserve()
    ctx.set_source_rgb(*f3(SKIN))
    ctx.set_line_width(8.5)
    ctx.stroke()
    ellipse(ctx, hand[0] + 2, hand[1] - 2, 7, 7)
    _fill_stroke(ctx, SKIN, 2.0)
    # head
    ellipse(ctx, 0, -150, 25, 24)
    _fill_stroke(ctx, SKIN, lw)
    ellipse(ctx, -24, -148, 5, 7)
    _fill_stroke(ctx, SKIN, 2.0)
    # hair tuft and cap
    ctx.move_to(-26, -156)
    ctx.curve_to(-26, -182, 24, -184, 26, -160)
    ctx.line_to(44, -158)
    ctx.curve_to(46, -152, 30, -150, 24, -152)
    ctx.curve_to(8, -160, -12, -160, -26, -150)
    ctx.close_path()
    _fill_stroke(ctx, core.vgrad(-184, -150, [(0, core.hexrgb("ff6b6b")), (1, core.RED)]), lw)
    # face: eyes, cheeks, smile
    ctx.set_source_rgb(*f3(OUTLINE))
    for ex in (4, 16):
        ellipse(ctx, ex, -148, 2.8, 3.6)
        ctx.fill()
    ctx.set_source_rgba(1, 0.45, 0.45, 0.45)
    ellipse(ctx, 18, -138, 5, 3.5)
    ctx.fill()
    ctx.arc(10, -142, 9, 0.35, 2.4)
    ctx.set_source_rgb(*f3(OUTLINE))
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.restore()


def grass_tufts(ctx, x0, x1, y, h, seed=3):
    """A row of grass blades along y (deterministic pattern)."""
    n = int((x1 - x0) / 7)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for i in range(n):
        t = (i * 7919 + seed * 104729) % 97 / 97.0
        x = x0 + i * 7 + t * 3
        hh = h * (0.6 + 0.4 * ((i * 31 + seed) % 7) / 6.0)
        ctx.move_to(x, y)
        ctx.curve_to(x + 1, y - hh * 0.5, x + 3 * (t - 0.5) * 2, y - hh * 0.8, x + 4 * (t - 0.5) * 2, y - hh)
    ctx.set_source_rgb(*f3(core.GRASS_DARK))
    ctx.set_line_width(2.2)
    ctx.stroke()


def flower(ctx, cx, cy, r, petal=core.PINK, centre=core.SUN):
    for i in range(5):
        a = i * 2 * math.pi / 5
        ellipse(ctx, cx + math.cos(a) * r * 0.62, cy + math.sin(a) * r * 0.62, r * 0.48, r * 0.48)
        _fill_stroke(ctx, petal, 1.4)
    ellipse(ctx, cx, cy, r * 0.38, r * 0.38)
    _fill_stroke(ctx, centre, 1.4)


def treasure_map(ctx, x, y, w, h):
    ctx.move_to(x, y + 6)
    ctx.curve_to(x + w * 0.3, y - 4, x + w * 0.6, y + 10, x + w, y + 2)
    ctx.line_to(x + w - 4, y + h)
    ctx.curve_to(x + w * 0.6, y + h - 8, x + w * 0.3, y + h + 6, x + 4, y + h - 4)
    ctx.close_path()
    _fill_stroke(ctx, core.vgrad(y, y + h, [(0, core.hexrgb("fbe7b5")), (1, core.hexrgb("e9c98a"))]), 2.4)
    # grid of ten pieces, as on the final screen
    ctx.set_source_rgba(*f3(darker(core.EARTH, 0.2)), 0.5)
    ctx.set_line_width(1.2)
    for i in range(1, 5):
        ctx.move_to(x + w * i / 5.0, y + 8)
        ctx.line_to(x + w * i / 5.0, y + h - 8)
    ctx.move_to(x + 6, y + h / 2.0)
    ctx.line_to(x + w - 6, y + h / 2.0)
    ctx.stroke()
    # a dotted path and the X
    ctx.set_source_rgb(*f3(core.RED))
    ctx.set_line_width(2.6)
    ctx.set_dash([5, 5])
    ctx.move_to(x + w * 0.14, y + h * 0.78)
    ctx.curve_to(x + w * 0.4, y + h * 0.2, x + w * 0.55, y + h * 0.9, x + w * 0.78, y + h * 0.36)
    ctx.stroke()
    ctx.set_dash([])
    cx, cy = x + w * 0.8, y + h * 0.32
    ctx.set_line_width(4)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    for dx in (-1, 1):
        ctx.move_to(cx - 7 * dx, cy - 7)
        ctx.line_to(cx + 7 * dx, cy + 7)
    ctx.stroke()


def cup(ctx, cx, base_y, h):
    s = h / 100.0
    gold = core.vgrad(base_y - h, base_y, [(0, core.hexrgb("fff1a8")), (0.5, core.SUN), (1, core.hexrgb("e0a100"))])
    for side in (-1, 1):
        ctx.save()
        ctx.translate(cx, base_y - 70 * s)
        ctx.scale(side, 1)
        ctx.arc(34 * s, 0, 16 * s, -math.pi / 2, math.pi / 2)
        ctx.restore()
        ctx.set_source_rgb(*f3(OUTLINE))
        ctx.set_line_width(9 * s + 2.4)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*f3(core.SUN))
        ctx.set_line_width(9 * s)
        ctx.stroke()
    ctx.move_to(cx - 36 * s, base_y - 98 * s)
    ctx.line_to(cx + 36 * s, base_y - 98 * s)
    ctx.curve_to(cx + 34 * s, base_y - 50 * s, cx + 14 * s, base_y - 40 * s, cx + 8 * s, base_y - 34 * s)
    ctx.line_to(cx + 8 * s, base_y - 20 * s)
    ctx.line_to(cx - 8 * s, base_y - 20 * s)
    ctx.line_to(cx - 8 * s, base_y - 34 * s)
    ctx.curve_to(cx - 14 * s, base_y - 40 * s, cx - 34 * s, base_y - 50 * s, cx - 36 * s, base_y - 98 * s)
    ctx.close_path()
    _fill_stroke(ctx, gold, 2.4)
    core.rounded_rect(ctx, cx - 26 * s, base_y - 20 * s, cx + 26 * s, base_y - 1, 4)
    _fill_stroke(ctx, core.WOOD, 2.4)
    core.text_outlined(ctx, "1", cx, base_y - 72 * s, 40 * s, core.hexrgb("fff6c8"), core.hexrgb("c48a00"),
                       width=2.0)
