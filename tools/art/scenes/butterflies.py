# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The thirty butterflies: flying strips (side view, facing left) and the
small front-view pictures of the collection bar."""

import math

import cairo

from .common import (OUTLINE, circle, darker, ellipse, lighter, rgb,
                     save_keyed_gif, smooth_path, src, surface, rounded_rect)

FW, FH, FRAMES = 49, 73, 8

# Each kind: wing colour, pattern colour, patterns, hind wing colour (None:
# the wing colour), body colour, swallow tail.  Kept bold and different so
# that a child tells them apart at a glance.
KINDS = [
    (0xE63946, 0x1E1E1E, ("spots",), None, 0x1E1E1E, False),          # 1 ladybird red
    (0x3A9BFF, 0x12306B, ("edge", "edge_dots"), None, 0x12306B, False),  # 2 morpho blue
    (0xFFD23F, 0x1E1E1E, ("stripes",), None, 0x1E1E1E, True),         # 3 swallowtail
    (0xFF8C1A, 0x1E1E1E, ("veins", "edge", "edge_dots"), None, 0x1E1E1E, False),  # 4 monarch
    (0x8E5DD8, 0xFFD23F, ("eye",), None, 0x3B2366, False),            # 5 purple eyes
    (0x4CC23A, 0xFFFFFF, ("spots",), None, 0x1F5C17, False),          # 6 green dots
    (0xFF82B4, 0xFFFFFF, ("hearts",), None, 0x8C2E5A, False),         # 7 pink hearts
    (0x2EC4B6, 0x14407A, ("band",), None, 0x14407A, False),           # 8 teal band
    (0xFFFFFF, 0xFF8C1A, ("tip",), None, 0x4A4A4A, False),            # 9 orange tip
    (0xFFF05A, 0xFF8C1A, ("dot",), None, 0x6B5A10, False),            # 10 lemon
    (0xB8322E, 0x3A86FF, ("eye4",), 0x8E2622, 0x3A1A10, False),       # 11 peacock
    (0xFFFFFF, 0x1E1E1E, ("stripes",), None, 0x1E1E1E, True),         # 12 zebra
    (0xFF5A5A, 0x000000, ("rainbow",), None, 0x3B2366, False),        # 13 rainbow
    (0x1D3A8A, 0x5CE1FF, ("band", "spots_w"), None, 0x0E1C45, False),  # 14 night blue
    (0xA6E22E, 0x7A3DB8, ("edge",), None, 0x4B2378, False),           # 15 lime
    (0xFF9F43, 0xFFFFFF, ("tip_black", "spots_w"), None, 0x3A2410, False),  # 16 lady
    (0x2456D6, 0xFFD23F, ("stripes",), None, 0x0E1C45, False),        # 17 blue-gold
    (0xD62828, 0xFFD23F, ("band", "edge_dots"), None, 0x4A0E0E, False),  # 18 red-gold band
    (0xC9A7F5, 0xFFFFFF, ("checks",), None, 0x5B3D8F, False),         # 19 lavender
    (0xF4B400, 0x7A4A12, ("spots",), None, 0x5A3510, False),          # 20 gold
    (0x7FE3F0, 0xFF6F61, ("stripes",), None, 0x1F6F7A, True),         # 21 aqua
    (0x262626, 0xFF4C2E, ("band", "tip_white"), None, 0x111111, False),  # 22 admiral
    (0x9BF0C9, 0xFF8C42, ("spots",), None, 0x2D7A56, False),          # 23 mint
    (0xFF7F6E, 0xFFE14D, ("eye",), None, 0x7A2B22, False),            # 24 coral
    (0x8A5A2B, 0xFFB347, ("eye4",), None, 0x3A2410, False),           # 25 brown
    (0x8FD3FF, 0xFFFFFF, ("stars",), None, 0x2A5A8A, False),          # 26 sky stars
    (0x6A2CB0, 0xFFFFFF, ("edge", "edge_dots"), None, 0x2A104A, False),  # 27 violet
    (0x46C24A, 0xFFE14D, ("halves",), None, 0x1F5C17, False),         # 28 green-yellow
    (0xFF8C42, 0x2E6BFF, ("tip",), None, 0x5A2A10, True),             # 29 tangerine
    (0xFFF4D6, 0x000000, ("confetti",), None, 0x6B4A2A, False),       # 30 confetti
]

RAINBOW = [0xE63946, 0xFF8C42, 0xFFD23F, 0x5CBF3A, 0x3A86FF, 0x8E5DD8]
CONFETTI = [0xE63946, 0x3A86FF, 0x5CBF3A, 0xFF8C42, 0x8E5DD8, 0xFFD23F]

# Wing outlines in the wing's own frame: root at (0, 0), v along the wing.
FORE = [(0, 0), (-5, 9), (-8, 22), (-7, 34), (-1, 44), (9, 48), (19, 44),
        (24, 33), (21, 20), (13, 9), (5, 2)]
HIND = [(0, 0), (-6, 6), (-7, 15), (-3, 23), (5, 27), (13, 24), (16, 15),
        (12, 6), (6, 1)]
HIND_TAIL = [(0, 0), (-6, 6), (-7, 15), (-3, 23), (1, 28), (2, 38), (6, 39),
             (8, 29), (13, 24), (16, 15), (12, 6), (6, 1)]

# Body height of the thorax per frame (the net test point follows it), and
# how far the wings are opened (0 up together, 1 wide).
BODY_Y = [48, 50, 50, 48, 42, 37, 38, 44]
SPREAD = [0.15, 0.0, 0.1, 0.35, 0.7, 1.0, 0.85, 0.5]


def _xf(pts, ox, oy, theta, k, su=1.0):
    c, s = math.cos(theta), math.sin(theta)
    out = []
    for u, v in pts:
        x, y = u * su, -v * k
        out.append((ox + x * c - y * s, oy + x * s + y * c))
    return out


def _wing_patterns(ctx, sp, pts_fn, fore, shade=0.0):
    """Draw the pattern of a wing; pts_fn maps wing-frame points to screen."""
    base, pat, patterns, hind, body, tail = sp

    def P(u, v):
        return pts_fn([(u, v)])[0]

    def dotc(u, v, r, col):
        x, y = P(u, v)
        circle(ctx, x, y, r)
        src(ctx, darker(col, shade) if shade else col)
        ctx.fill()

    pc = darker(pat, shade) if shade else pat
    for p in patterns:
        if p == "spots":
            for (u, v, r) in ((6, 34, 3.6), (12, 18, 3.0), (0, 22, 2.4)) if fore else ((4, 14, 3.0),):
                dotc(u, v, r, pat)
        elif p == "spots_w":
            for (u, v, r) in ((3, 38, 2.2), (10, 40, 2.0)) if fore else ((4, 19, 1.8),):
                dotc(u, v, r, 0xFFFFFF)
        elif p == "edge":
            smooth_path(ctx, pts_fn(FORE if fore else HIND))
            src(ctx, pc)
            ctx.set_line_width(7.0)
            ctx.stroke()
        elif p == "edge_dots":
            ring = [(-4, 30), (2, 42), (12, 45), (20, 38)] if fore else [(-2, 20), (7, 24), (13, 17)]
            for u, v in ring:
                dotc(u, v, 1.5, 0xFFFFFF if pat != 0xFFFFFF else 0xFFFFFF)
        elif p == "stripes":
            ctx.set_line_width(3.2)
            src(ctx, pc)
            rows = (12, 22, 32, 41) if fore else (10, 19)
            for v in rows:
                a, b = P(-12, v - 4), P(28, v + 6)
                ctx.move_to(*a)
                ctx.line_to(*b)
                ctx.stroke()
        elif p == "veins":
            ctx.set_line_width(1.3)
            src(ctx, pc)
            ends = ((-6, 34), (2, 44), (12, 46), (21, 36)) if fore else ((-4, 20), (6, 26), (14, 16))
            for u, v in ends:
                ctx.move_to(*P(2, 3))
                ctx.curve_to(*P(u * 0.3, v * 0.5), *P(u * 0.8, v * 0.8), *P(u, v))
                ctx.stroke()
        elif p == "eye":
            if fore:
                x, y = P(8, 33)
                for r, c in ((6.0, 0x1E1E1E), (4.6, pat), (2.2, 0x1E1E1E), (0.9, 0xFFFFFF)):
                    circle(ctx, x, y, r)
                    src(ctx, darker(c, shade) if shade and c != 0xFFFFFF else c)
                    ctx.fill()
        elif p == "eye4":
            pos = (8, 34) if fore else (5, 15)
            x, y = P(*pos)
            for r, c in ((5.8, 0x1E1E1E), (4.5, 0xFFE14D), (3.2, pat), (1.4, 0x1E1E1E)):
                circle(ctx, x, y, r)
                src(ctx, darker(c, shade) if shade else c)
                ctx.fill()
        elif p == "band":
            smooth_path(ctx, [P(-10, 24), P(6, 18), P(28, 24), P(28, 31), P(6, 26), P(-10, 31)])
            src(ctx, pc)
            ctx.fill()
            if not fore:
                x, y = P(4, 14)
                circle(ctx, x, y, 3)
                ctx.fill()
        elif p in ("tip", "tip_black", "tip_white"):
            if fore:
                col = {"tip": pat, "tip_black": 0x1E1E1E, "tip_white": 0xFFFFFF}[p]
                ctx.save()
                smooth_path(ctx, [P(-12, 33), P(6, 29), P(30, 36), P(30, 60), P(-12, 60)])
                ctx.clip()
                smooth_path(ctx, pts_fn(FORE))
                src(ctx, darker(col, shade) if shade else col)
                ctx.fill()
                ctx.restore()
        elif p == "dot":
            dotc(8, 28, 3.8, pat)
        elif p == "hearts":
            for (u, v, r) in ((6, 32, 4.0), (13, 16, 3.0)) if fore else ((4, 15, 3.0),):
                x, y = P(u, v)
                ctx.move_to(x, y + r)
                ctx.curve_to(x - r * 1.6, y - r * 0.2, x - r * 0.6, y - r * 1.5, x, y - r * 0.5)
                ctx.curve_to(x + r * 0.6, y - r * 1.5, x + r * 1.6, y - r * 0.2, x, y + r)
                src(ctx, pat)
                ctx.fill()
        elif p == "rainbow":
            n = len(RAINBOW)
            for i, c in enumerate(RAINBOW):
                v0 = 50 - (i + 1) * 50 / n if fore else 30 - (i + 1) * 30 / n
                smooth_path(ctx, [P(-14, v0), P(30, v0), P(30, v0 + 60 / n), P(-14, v0 + 60 / n)])
                src(ctx, darker(c, shade) if shade else c)
                ctx.fill()
        elif p == "checks":
            for i in range(-2, 4):
                for j in range(0, 7):
                    if (i + j) % 2 == 0:
                        u0, v0 = i * 7, j * 7
                        ctx.move_to(*P(u0, v0))
                        for q in (P(u0 + 7, v0), P(u0 + 7, v0 + 7), P(u0, v0 + 7)):
                            ctx.line_to(*q)
                        ctx.close_path()
            src(ctx, pc)
            ctx.fill()
        elif p == "stars":
            for (u, v, r) in ((6, 34, 4.2), (14, 18, 3.2)) if fore else ((4, 15, 3.0),):
                x, y = P(u, v)
                for i in range(10):
                    a = -math.pi / 2 + i * math.pi / 5
                    rr = r if i % 2 == 0 else r * 0.45
                    (ctx.move_to if i == 0 else ctx.line_to)(x + rr * math.cos(a), y + rr * math.sin(a))
                ctx.close_path()
                src(ctx, pat)
                ctx.fill()
        elif p == "halves":
            ctx.save()
            smooth_path(ctx, [P(-14, 26), P(30, 22), P(30, 60), P(-14, 60)])
            ctx.clip()
            smooth_path(ctx, pts_fn(FORE if fore else HIND))
            src(ctx, darker(pat, shade) if shade else pat)
            ctx.fill()
            ctx.restore()
        elif p == "confetti":
            spots = ((0, 14), (8, 24), (-2, 32), (12, 38), (16, 28), (4, 42), (14, 14)) if fore \
                else ((0, 8), (8, 18), (2, 20), (11, 11))
            for i, (u, v) in enumerate(spots):
                dotc(u, v, 2.3, CONFETTI[(i + (0 if fore else 3)) % len(CONFETTI)])


def _draw_wing(ctx, sp, pts, fn, fore, shade, lw):
    base, pat, patterns, hind, body, tail = sp
    col = base if fore or hind is None else hind
    if shade:
        col = darker(col, shade)
    outline = fn(pts)
    smooth_path(ctx, outline)
    x0 = min(p[0] for p in outline)
    y0 = min(p[1] for p in outline)
    x1 = max(p[0] for p in outline)
    y1 = max(p[1] for p in outline)
    # light from the upper left
    lg = cairo.LinearGradient(x0, y0, x1, y1)
    lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.35)))
    lg.add_color_stop_rgb(0.6, *rgb(col))
    lg.add_color_stop_rgb(1, *rgb(darker(col, 0.12)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    ctx.save()
    ctx.clip()
    _wing_patterns(ctx, sp, fn, fore, shade)
    ctx.restore()
    smooth_path(ctx, outline)
    src(ctx, OUTLINE)
    ctx.set_line_width(lw)
    ctx.stroke()


def draw_side(ctx, sp, f, ox=0.0, oy=0.0):
    """One flying frame (facing left) with its top-left corner at (ox, oy)."""
    base, pat, patterns, hind, body, tail = sp
    s = SPREAD[f]
    tx, ty = ox + 21.0, oy + BODY_Y[f]
    lw = 1.4
    hpts = HIND_TAIL if tail else HIND
    # far wings (behind the body, in shade)
    far_h = lambda p: _xf(p, tx + 1, ty + 2, math.radians(105 - 25 * s), 0.8 - 0.15 * s, 0.75)
    far_f = lambda p: _xf(p, tx - 1, ty, math.radians(-4 - 30 * s), 1.0 - 0.28 * s, 0.78)
    _draw_wing(ctx, sp, hpts, far_h, False, 0.28, lw)
    _draw_wing(ctx, sp, FORE, far_f, True, 0.28, lw)
    # body: abdomen, thorax, head, antennae
    bc = body
    ctx.save()
    ellipse(ctx, tx + 7.5, ty + 6.5, 9.5, 3.6, math.radians(38))
    src(ctx, bc)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # antennae
    src(ctx, OUTLINE)
    ctx.set_line_width(1.2)
    hx, hy = tx - 6.5, ty - 3.5
    ctx.move_to(hx - 1, hy - 3)
    ctx.curve_to(hx - 4, hy - 9, hx - 8, hy - 12, hx - 11, hy - 12)
    ctx.stroke()
    ctx.move_to(hx + 1, hy - 3)
    ctx.curve_to(hx, hy - 10, hx - 3, hy - 14, hx - 5, hy - 15)
    ctx.stroke()
    circle(ctx, hx - 11, hy - 12, 1.6)
    circle(ctx, hx - 5, hy - 15, 1.6)
    ctx.fill()
    # legs
    ctx.set_line_width(1.0)
    for dx in (-2, 1, 4):
        ctx.move_to(tx + dx, ty + 3)
        ctx.line_to(tx + dx - 2, ty + 8)
        ctx.stroke()
    ellipse(ctx, tx, ty, 4.6, 5.4)
    src(ctx, lighter(bc, 0.15))
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.stroke()
    circle(ctx, hx, hy, 4.4)
    src(ctx, lighter(bc, 0.2))
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(1.2)
    ctx.stroke()
    # eye and smile
    circle(ctx, hx - 1.8, hy - 0.8, 1.5)
    src(ctx, 0xFFFFFF)
    ctx.fill()
    circle(ctx, hx - 2.1, hy - 0.8, 0.8)
    src(ctx, 0x000000)
    ctx.fill()
    ctx.restore()
    # near wings
    near_h = lambda p: _xf(p, tx + 2, ty + 2, math.radians(124 - 14 * s), 0.82 - 0.15 * s, 0.8)
    near_f = lambda p: _xf(p, tx + 1, ty - 1, math.radians(8 + 12 * s), 1.0 - 0.35 * s, 0.78)
    _draw_wing(ctx, sp, hpts, near_h, False, 0.0, lw)
    _draw_wing(ctx, sp, FORE, near_f, True, 0.0, lw)


def draw_front(ctx, sp, cx, cy, scale=1.0, spread=1.0, lw=1.6):
    """A front view with spread wings, centred on the body at (cx, cy)."""
    base, pat, patterns, hind, body, tail = sp
    hpts = HIND_TAIL if tail else HIND
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(scale, scale)
    for side in (-1, 1):
        su = side * spread
        fh = lambda p, side=side: _xf([(-side * u, v) for u, v in p], side * 1.5, 3,
                                      math.radians(side * 150), 0.95, 1.0 * spread)
        ff = lambda p, side=side: _xf([(-side * u, v) for u, v in p], side * 1.5, -2,
                                      math.radians(side * 55), 0.95, 1.0 * spread)
        _draw_wing(ctx, sp, hpts, fh, False, 0.0, lw)
        _draw_wing(ctx, sp, FORE, ff, True, 0.0, lw)
        del su
    # body
    ellipse(ctx, 0, 9, 3.4, 10)
    src(ctx, body)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(lw * 0.8)
    ctx.stroke()
    ellipse(ctx, 0, -2, 4, 5)
    src(ctx, lighter(body, 0.15))
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.stroke()
    src(ctx, OUTLINE)
    ctx.set_line_width(lw * 0.8)
    for side in (-1, 1):
        ctx.move_to(side * 1.5, -10)
        ctx.curve_to(side * 3, -16, side * 6, -19, side * 9, -19)
        ctx.stroke()
        circle(ctx, side * 9, -19, 1.6)
        ctx.fill()
    circle(ctx, 0, -9, 4.2)
    src(ctx, lighter(body, 0.2))
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.stroke()
    for side in (-1, 1):
        circle(ctx, side * 1.7, -9.6, 1.3)
        src(ctx, 0xFFFFFF)
        ctx.fill()
        circle(ctx, side * 1.7, -9.4, 0.7)
        src(ctx, 0x000000)
        ctx.fill()
    ctx.restore()


def caught_mark(ctx, x, y):
    """The mark under a caught cell: a green plate with a tick in its corner."""
    rounded_rect(ctx, x + 1.5, y + 1.5, 46, 46, 9)
    lg = cairo.LinearGradient(x, y, x + 49, y + 49)
    lg.add_color_stop_rgb(0, *rgb(0xC8F59A))
    lg.add_color_stop_rgb(1, *rgb(0x7FD650))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, 0x2E7D1E)
    ctx.set_line_width(2.5)
    ctx.stroke()
    # tick at the lower right
    ctx.move_to(x + 31, y + 38)
    ctx.line_to(x + 36, y + 43)
    ctx.line_to(x + 46, y + 30)
    src(ctx, OUTLINE)
    ctx.set_line_width(6)
    ctx.stroke_preserve()
    src(ctx, 0xFFFFFF)
    ctx.set_line_width(3)
    ctx.stroke()


def build(data_dir, log):
    for n, sp in enumerate(KINDS, start=1):
        s, ctx = surface(FW * FRAMES, FH)
        for f in range(FRAMES):
            ctx.save()
            ctx.rectangle(f * FW, 0, FW, FH)
            ctx.clip()
            draw_side(ctx, sp, f, f * FW, 0)
            ctx.restore()
        save_keyed_gif("%s/butterfly%d.tga" % (data_dir, n), s, (FW * FRAMES, FH))
    log("butterflies")
    s, ctx = surface(1520, 49)
    for n, sp in enumerate(KINDS):
        ctx.save()
        ctx.rectangle(n * 49, 0, 49, 49)
        ctx.clip()
        draw_front(ctx, sp, n * 49 + 24.5, 26.5, 0.6, lw=2.0)
        ctx.restore()
    ctx.save()
    ctx.rectangle(30 * 49, 0, 49, 49)
    ctx.clip()
    caught_mark(ctx, 30 * 49, 0)
    ctx.restore()
    save_keyed_gif("%s/boxbutterfly.tga" % data_dir, s, (1520, 49))
    log("boxbutterfly")
