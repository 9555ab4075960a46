# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Foreground scenery of levels 1, 6 and 7 and the shared plant drawing
used by the backgrounds as well."""

import math
import random

import cairo

from .common import (OUTLINE, circle, darker, ellipse, lighter, rgb, save_keyed_gif,
                     src, surface, fill_stroke)


def clump(ctx, cx, cy, r, base, lw=2.0, line=OUTLINE):
    """One leafy clump: outlined disc with a light upper-left part."""
    circle(ctx, cx, cy, r + lw)
    src(ctx, line)
    ctx.fill()
    circle(ctx, cx, cy, r)
    rg = cairo.RadialGradient(cx - r * 0.35, cy - r * 0.45, r * 0.15, cx, cy, r * 1.05)
    rg.add_color_stop_rgb(0, *rgb(lighter(base, 0.3)))
    rg.add_color_stop_rgb(0.7, *rgb(base))
    rg.add_color_stop_rgb(1, *rgb(darker(base, 0.18)))
    ctx.set_source(rg)
    ctx.fill()
    # a few leaf strokes
    src(ctx, darker(base, 0.25))
    ctx.set_line_width(max(1.0, lw * 0.6))
    ctx.new_sub_path()
    ctx.arc(cx + r * 0.1, cy + r * 0.15, r * 0.6, math.radians(20), math.radians(80))
    ctx.stroke()


def bush(ctx, x, y, w, h, base, rnd, flowers=None, nflowers=0, lw=2.0, bottom_flat=True):
    """A dome-shaped bush filling the box (x, y, w, h), base on y + h."""
    clumps = []
    rows = 4
    for row in range(rows):
        t = row / float(rows - 1)            # 0 top row, 1 bottom row
        ry = y + h * (0.3 + 0.55 * t)
        half = w * (0.28 + 0.22 * math.sqrt(t))
        r = h * (0.22 + 0.08 * t)
        n = max(2, int(2 * half / (r * 1.1)))
        for i in range(n):
            cx = x + w / 2.0 - half + (2 * half) * (i + 0.5) / n + rnd.uniform(-r * 0.15, r * 0.15)
            cy = ry + rnd.uniform(-r * 0.15, r * 0.15)
            clumps.append((row, cx, cy, r * rnd.uniform(0.9, 1.1)))
    ctx.save()
    if bottom_flat:
        ctx.rectangle(x - 10, y - 50, w + 20, h + 50)
        ctx.clip()
    for row, cx, cy, r in clumps:
        clump(ctx, cx, cy, r, mix_row(base, row), lw)
    ctx.restore()
    if bottom_flat:
        # the ground shadow line at the base
        ctx.move_to(x + w * 0.08, y + h - 1)
        ctx.line_to(x + w * 0.92, y + h - 1)
        src(ctx, OUTLINE)
        ctx.set_line_width(lw)
        ctx.stroke()
    spots = []
    if flowers and nflowers:
        for k in range(nflowers):
            row, cx, cy, r = clumps[rnd.randrange(len(clumps))]
            fx = cx + rnd.uniform(-r * 0.6, r * 0.6)
            fy = cy + rnd.uniform(-r * 0.6, r * 0.3)
            if fy > y + h - 6:
                continue
            spots.append((fx, fy, flowers[k % len(flowers)]))
        for fx, fy, c in spots:
            flower(ctx, fx, fy, max(3.0, h * 0.045), c)
    return clumps


def mix_row(base, row):
    return darker(base, 0.1) if row == 0 else (base if row < 3 else lighter(base, 0.06))


def flower(ctx, x, y, r, petal, center=0xFFD23F, lw=1.2, n=5):
    for k in range(n):
        a = k * 2 * math.pi / n - math.pi / 2
        circle(ctx, x + r * math.cos(a), y + r * math.sin(a), r * 0.72)
        fill_stroke(ctx, petal, OUTLINE, lw)
    circle(ctx, x, y, r * 0.6)
    fill_stroke(ctx, center, OUTLINE, lw)


def grass_blades(ctx, x0, x1, base_y, rnd, hmin, hmax, colors, lw=1.5, density=1.0,
                 line=OUTLINE):
    """A row of pointed grass tufts standing on base_y."""
    x = x0
    while x < x1:
        tw = rnd.uniform(14, 26)
        hh = rnd.uniform(hmin, hmax)
        col = colors[rnd.randrange(len(colors))]
        nb = rnd.randint(3, 5)
        ctx.move_to(x, base_y)
        for b in range(nb):
            bx = x + tw * (b + 0.5) / nb + rnd.uniform(-3, 3)
            bh = hh * rnd.uniform(0.55, 1.0)
            lean = rnd.uniform(-8, 8)
            ctx.line_to(bx + lean, base_y - bh)
            ctx.line_to(x + tw * (b + 1) / nb, base_y - bh * 0.15)
        ctx.line_to(x + tw, base_y)
        ctx.close_path()
        lg = cairo.LinearGradient(0, base_y - hh, 0, base_y)
        lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.25)))
        lg.add_color_stop_rgb(1, *rgb(darker(col, 0.2)))
        ctx.set_source(lg)
        ctx.fill_preserve()
        src(ctx, line)
        ctx.set_line_width(lw)
        ctx.stroke()
        x += tw * rnd.uniform(0.55, 0.85) / density


def bush1(data_dir):
    rnd = random.Random(101)
    s, ctx = surface(270, 100)
    bush(ctx, 12, 6, 246, 94, 0x4CAF35, rnd, flowers=[0xFFFFFF, 0xFFD23F, 0xFF8C42], nflowers=16)
    save_keyed_gif("%s/bush1.tga" % data_dir, s, (270, 100))


def grass1(data_dir):
    rnd = random.Random(102)
    s, ctx = surface(1280, 75)
    cols = [0x5CBF3A, 0x4CAF35, 0x6FCF45, 0x3D9F2A]
    # back row: tall sparse tufts, the boy's legs show between them
    grass_blades(ctx, -10, 1290, 75, rnd, 30, 62, cols, 1.3, density=0.5, line=0x24561A)
    # flowers on stalks here and there
    x = 20
    while x < 1280:
        fy = 75 - rnd.uniform(28, 50)
        ctx.move_to(x, 75)
        ctx.curve_to(x - 3, 60, x + 3, fy + 10, x, fy)
        src(ctx, OUTLINE)
        ctx.set_line_width(3.5)
        ctx.stroke_preserve()
        src(ctx, 0x3D8F26)
        ctx.set_line_width(1.8)
        ctx.stroke()
        flower(ctx, x, fy, rnd.uniform(4, 5.5), [0xFFFFFF, 0xFFD23F, 0xE63946, 0x8E5DD8, 0xFF8C42][rnd.randrange(5)])
        x += rnd.uniform(70, 160)
    # front row: short dense tufts along the bottom edge
    grass_blades(ctx, -10, 1290, 76, rnd, 14, 30, cols, 1.3, density=1.3, line=0x24561A)
    save_keyed_gif("%s/grass1.tga" % data_dir, s, (1280, 75))


def saguaro(ctx, x, y, w, h, rnd, lw=2.5, flower_top=True):
    """A tall cartoon cactus in the box (x, y, w, h), standing on y + h."""
    green = 0x5DAA3C
    dark = 0x2F6E22
    cx = x + w / 2.0
    tw = w * 0.4

    def limb(path_fn, width):
        path_fn()
        src(ctx, OUTLINE)
        ctx.set_line_width(width + 2 * lw)
        ctx.stroke()
        path_fn()
        lg = cairo.LinearGradient(cx - w / 2, 0, cx + w / 2, 0)
        lg.add_color_stop_rgb(0, *rgb(lighter(green, 0.25)))
        lg.add_color_stop_rgb(1, *rgb(darker(green, 0.15)))
        ctx.set_source(lg)
        ctx.set_line_width(width)
        ctx.stroke()

    aw = tw * 0.55
    # left arm
    ly = y + h * 0.48

    def left_arm():
        ax = x + aw * 0.5 + lw
        ctx.move_to(cx - tw * 0.3, ly)
        ctx.line_to(ax + aw * 0.6, ly)
        ctx.curve_to(ax, ly, ax, ly, ax, ly - aw * 0.6)
        ctx.line_to(ax, y + h * 0.22)

    def right_arm():
        ry = y + h * 0.36
        ax = x + w - aw * 0.5 - lw
        ctx.move_to(cx + tw * 0.3, ry)
        ctx.line_to(ax - aw * 0.6, ry)
        ctx.curve_to(ax, ry, ax, ry, ax, ry - aw * 0.6)
        ctx.line_to(ax, y + h * 0.12)

    def trunk():
        ctx.move_to(cx, y + h + 20)
        ctx.line_to(cx, y + tw * 0.5 + lw)

    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    limb(left_arm, aw)
    limb(right_arm, aw)
    limb(trunk, tw)
    # ribs
    src(ctx, dark)
    ctx.set_line_width(1.5)
    for dx in (-0.25, 0.0, 0.25):
        ctx.move_to(cx + dx * tw, y + h)
        ctx.line_to(cx + dx * tw, y + tw * 0.45 + 6)
        ctx.stroke()
    for ax, top, bot in ((x + aw * 0.5 + lw, y + h * 0.22, ly), (x + w - aw * 0.5 - lw, y + h * 0.12, y + h * 0.36)):
        for dx in (-0.2, 0.2):
            ctx.move_to(ax + dx * aw, top + 4)
            ctx.line_to(ax + dx * aw, bot - aw * 0.3)
            ctx.stroke()
    # spines
    src(ctx, 0xFFF4D6)
    ctx.set_line_width(1)
    for k in range(int(h / 9)):
        sy = y + tw * 0.5 + k * 9 + rnd.uniform(0, 4)
        for dx in (-0.38, -0.12, 0.12, 0.38):
            sx = cx + dx * tw
            ctx.move_to(sx - 2, sy)
            ctx.line_to(sx + 2, sy - 2)
            ctx.stroke()
    # highlight stripe, light from the upper left
    src(ctx, lighter(green, 0.45), 0.8)
    ctx.set_line_width(3)
    ctx.move_to(cx - tw * 0.36, y + h)
    ctx.line_to(cx - tw * 0.36, y + tw * 0.6)
    ctx.stroke()
    if flower_top:
        for fx, fy, c in ((cx - 6, y + 6, 0xFF6F91), (cx + 7, y + 9, 0xFFD23F)):
            flower(ctx, fx, fy, 4.5, c, 0xFFF4D6)


def cactus6(data_dir):
    rnd = random.Random(106)
    s, ctx = surface(160, 507)
    saguaro(ctx, 4, 4, 152, 470, rnd, 2.5)
    # sand mound and pebbles at the foot
    ctx.move_to(0, 507)
    ctx.curve_to(20, 478, 140, 478, 160, 507)
    ctx.close_path()
    lg = cairo.LinearGradient(0, 478, 0, 507)
    lg.add_color_stop_rgb(0, *rgb(0xF2C983))
    lg.add_color_stop_rgb(1, *rgb(0xD9A55B))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    for px, py, r in ((30, 497, 5), (126, 495, 6), (108, 502, 3.5)):
        ellipse(ctx, px, py, r * 1.3, r)
        fill_stroke(ctx, 0xB5A48E, OUTLINE, 1.5)
    save_keyed_gif("%s/cactus6.tga" % data_dir, s, (160, 507))


def hedge_roses(ctx, x, y, w, h, rnd, base, roses):
    bush(ctx, x, y, w, h, base, rnd, flowers=roses, nflowers=int(w / 11))


def bush7(data_dir):
    rnd = random.Random(107)
    s, ctx = surface(228, 108)
    hedge_roses(ctx, 6, 8, 216, 100, rnd, 0x3F9E35, [0xE63946, 0xFF6F91, 0xFFFFFF])
    save_keyed_gif("%s/bush7_1.tga" % data_dir, s, (228, 108))
    s, ctx = surface(198, 116)
    bush(ctx, 6, 8, 186, 108, 0x4DB04A, rnd)
    # hydrangea heads: round clusters of blue and violet florets
    heads = [(40, 40, 13), (92, 24, 12), (146, 38, 14), (66, 74, 12), (120, 70, 13),
             (170, 78, 10), (24, 82, 10)]
    for k, (hx, hy, hr) in enumerate(heads):
        hx += rnd.uniform(-4, 4)
        hy += rnd.uniform(-4, 4)
        col = [0x6FA8FF, 0x9B7BEA, 0x5A8CFF][k % 3]
        circle(ctx, hx, hy, hr)
        fill_stroke(ctx, darker(col, 0.15), OUTLINE, 1.8)
        for j in range(9):
            a = j * 2 * math.pi / 9 + k
            rr = 0 if j == 0 else hr * 0.58
            fx, fy = hx + rr * math.cos(a), hy + rr * math.sin(a)
            circle(ctx, fx, fy, hr * 0.33)
            fill_stroke(ctx, lighter(col, 0.2 if fy < hy else 0.0), darker(col, 0.45), 1.0)
            circle(ctx, fx - 0.8, fy - 0.8, 1.0)
            src(ctx, 0xFFFFFF)
            ctx.fill()
    save_keyed_gif("%s/bush7_2.tga" % data_dir, s, (198, 116))


def build(data_dir, log):
    bush1(data_dir)
    grass1(data_dir)
    cactus6(data_dir)
    bush7(data_dir)
