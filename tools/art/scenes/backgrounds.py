# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The ten level worlds, 1280 x 610 each: open sky above, where the
butterflies fly, and the walking path whose line y = 580 carries the
boy's feet."""

import math
import random

import cairo

from .common import (OUTLINE, circle, darker, ellipse, lighter, rgb, rounded_rect,
                     save_jpeg, src, surface, fill_stroke, sun, draw_cloud, radial_glow)
from .scenery import clump, flower, saguaro

W, H = 1280, 610
GROUND = 580


# ------------------------------------------------------------------ layers

def sky(ctx, stops, w=W, h=H):
    lg = cairo.LinearGradient(0, 0, 0, h)
    for t, c in stops:
        lg.add_color_stop_rgb(t, *rgb(c))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(lg)
    ctx.fill()


def clouds(ctx, rnd, n, y0, y1, w=W, scale=1.0, fill=0xFFFFFF, shade=0xD6ECFB, xs=None):
    xs = xs or [w * (i + 0.5) / n + rnd.uniform(-w / (3.0 * n), w / (3.0 * n)) for i in range(n)]
    for x in xs:
        cw = rnd.uniform(120, 200) * scale
        ch = cw * rnd.uniform(0.32, 0.4)
        y = rnd.uniform(y0, y1)
        draw_cloud(ctx, x - cw / 2, y, cw, ch, fill, shade)


def ridge_path(ctx, y0, waves, w=W, bottom=H, step=8):
    ctx.move_to(-10, bottom + 10)
    x = -10
    while x <= w + 10:
        y = y0
        for amp, period, phase in waves:
            y += amp * math.sin(2 * math.pi * x / period + phase)
        ctx.line_to(x, y)
        x += step
    ctx.line_to(w + 10, bottom + 10)
    ctx.close_path()


def ridge_y(x, y0, waves):
    y = y0
    for amp, period, phase in waves:
        y += amp * math.sin(2 * math.pi * x / period + phase)
    return y


def hills(ctx, y0, waves, top, bottom_col, line=None, lw=2.0, w=W, bottom=H):
    ridge_path(ctx, y0, waves, w, bottom)
    lo = min(ridge_y(x, y0, waves) for x in range(0, w + 1, 16))
    lg = cairo.LinearGradient(0, lo, 0, bottom)
    lg.add_color_stop_rgb(0, *rgb(top))
    lg.add_color_stop_rgb(1, *rgb(bottom_col))
    ctx.set_source(lg)
    if line is None:
        ctx.fill()
        return
    ctx.fill_preserve()
    src(ctx, line)
    ctx.set_line_width(lw)
    ctx.stroke()


def path_band(ctx, rnd, col=0xD9A86C, edge=0xB77B43, top=562, bot=600, w=W, pebbles=True,
              line=0x8A5A2E):
    """The walking path: the boy's feet stand on y 580 inside it."""
    pts_top, pts_bot = [], []
    x = -20
    while x <= w + 20:
        pts_top.append((x, top + rnd.uniform(-2.5, 2.5)))
        pts_bot.append((x, bot + rnd.uniform(-2.5, 2.5)))
        x += 40
    ctx.move_to(*pts_top[0])
    for p in pts_top[1:]:
        ctx.line_to(*p)
    for p in reversed(pts_bot):
        ctx.line_to(*p)
    ctx.close_path()
    lg = cairo.LinearGradient(0, top, 0, bot)
    lg.add_color_stop_rgb(0, *rgb(darker(col, 0.08)))
    lg.add_color_stop_rgb(0.45, *rgb(lighter(col, 0.12)))
    lg.add_color_stop_rgb(1, *rgb(col))
    ctx.set_source(lg)
    ctx.fill()
    for pts in (pts_top, pts_bot):
        ctx.move_to(*pts[0])
        for p in pts[1:]:
            ctx.line_to(*p)
        src(ctx, line)
        ctx.set_line_width(2.0)
        ctx.stroke()
    if pebbles:
        for i in range(int(w / 28)):
            px = rnd.uniform(0, w)
            py = rnd.uniform(top + 6, bot - 5)
            r = rnd.uniform(1.8, 3.6)
            ellipse(ctx, px, py, r * 1.4, r)
            src(ctx, edge)
            ctx.fill()
            ellipse(ctx, px - 0.5, py - 0.6, r * 0.7, r * 0.45)
            src(ctx, lighter(col, 0.35))
            ctx.fill()


def ground_fill(ctx, top, col_top, col_bot, w=W):
    lg = cairo.LinearGradient(0, top, 0, H)
    lg.add_color_stop_rgb(0, *rgb(col_top))
    lg.add_color_stop_rgb(1, *rgb(col_bot))
    ctx.rectangle(0, top, w, H - top)
    ctx.set_source(lg)
    ctx.fill()


def trunk(ctx, x, base, h, wid, col=0x8B5A2B, lw=2.2):
    ctx.move_to(x - wid * 0.6, base)
    ctx.curve_to(x - wid * 0.45, base - h * 0.4, x - wid * 0.35, base - h * 0.7, x - wid * 0.3, base - h)
    ctx.line_to(x + wid * 0.3, base - h)
    ctx.curve_to(x + wid * 0.35, base - h * 0.7, x + wid * 0.45, base - h * 0.4, x + wid * 0.6, base)
    ctx.close_path()
    lg = cairo.LinearGradient(x - wid, 0, x + wid, 0)
    lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.2)))
    lg.add_color_stop_rgb(1, *rgb(darker(col, 0.2)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(lw)
    ctx.stroke()


def round_tree(ctx, x, base, h, col, rnd, lw=2.2, fruit=None, nfruit=0, trunk_col=0x8B5A2B,
               line=OUTLINE):
    trunk(ctx, x, base, h * 0.55, max(6, h * 0.12), trunk_col, lw)
    cy = base - h * 0.68
    r = h * 0.3
    parts = [(0, -0.25, 0.8), (-0.55, 0.05, 0.72), (0.55, 0.05, 0.72), (-0.25, 0.3, 0.75),
             (0.3, 0.32, 0.72), (0, 0.05, 0.85)]
    spots = []
    for dx, dy, k in parts:
        px, py, pr = x + dx * r * 1.1, cy + dy * r, r * k * rnd.uniform(0.92, 1.08)
        clump(ctx, px, py, pr, col, lw, line)
        spots.append((px, py, pr))
    if fruit:
        for i in range(nfruit):
            px, py, pr = spots[rnd.randrange(len(spots))]
            fx = px + rnd.uniform(-0.6, 0.6) * pr
            fy = py + rnd.uniform(-0.4, 0.6) * pr
            fr = max(2.5, h * 0.035)
            circle(ctx, fx, fy, fr)
            fill_stroke(ctx, fruit, line, max(1.0, lw * 0.6))
            circle(ctx, fx - fr * 0.35, fy - fr * 0.35, fr * 0.3)
            src(ctx, 0xFFFFFF)
            ctx.fill()


def pine(ctx, x, base, h, col, lw=2.0, line=OUTLINE, snow=False):
    tw = h * 0.08
    ctx.rectangle(x - tw / 2, base - h * 0.2, tw, h * 0.2)
    fill_stroke(ctx, 0x7A4A22, line, lw)
    tiers = 3
    for i in range(tiers):
        t0 = base - h * 0.15 - i * h * 0.26
        half = h * (0.34 - i * 0.08)
        top = t0 - h * 0.42
        ctx.move_to(x - half, t0)
        ctx.curve_to(x - half * 0.5, t0 + 4, x + half * 0.5, t0 + 4, x + half, t0)
        ctx.line_to(x + 2, top + 2)
        ctx.curve_to(x + 1, top, x - 1, top, x - 2, top + 2)
        ctx.close_path()
        lg = cairo.LinearGradient(x - half, top, x + half, t0)
        lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.25)))
        lg.add_color_stop_rgb(1, *rgb(darker(col, 0.15)))
        ctx.set_source(lg)
        ctx.fill_preserve()
        src(ctx, line)
        ctx.set_line_width(lw)
        ctx.stroke()
        if snow and i == tiers - 1:
            ctx.move_to(x - half * 0.35, top + h * 0.15)
            ctx.line_to(x - 2, top + 2)
            ctx.line_to(x + 2, top + 2)
            ctx.line_to(x + half * 0.35, top + h * 0.15)
            ctx.curve_to(x, top + h * 0.1, x, top + h * 0.18, x - half * 0.35, top + h * 0.15)
            fill_stroke(ctx, 0xFFFFFF, line, lw * 0.7)


def meadow_flowers(ctx, rnd, y0, y1, n, colors, rmin=2.0, rmax=3.5, w=W, lw=0.9, avoid=None):
    pts = []
    for i in range(n):
        x = rnd.uniform(0, w)
        y = rnd.uniform(y0, y1)
        if avoid and any(a <= x <= b for a, b in avoid):
            continue
        pts.append((y, x, colors[rnd.randrange(len(colors))]))
    pts.sort()
    for y, x, c in pts:
        t = (y - y0) / max(1, (y1 - y0))
        r = rmin + (rmax - rmin) * t
        flower(ctx, x, y, r, c, 0xFFD23F, lw)


def tufts(ctx, rnd, y, n, col, h=10, w=W, line=None):
    for i in range(n):
        x = rnd.uniform(0, w)
        hh = rnd.uniform(h * 0.6, h)
        ctx.move_to(x - 5, y)
        ctx.line_to(x - 3, y - hh * 0.7)
        ctx.line_to(x - 1, y - 2)
        ctx.line_to(x + 1, y - hh)
        ctx.line_to(x + 2, y - 2)
        ctx.line_to(x + 5, y - hh * 0.6)
        ctx.line_to(x + 5, y)
        ctx.close_path()
        src(ctx, col)
        if line is not None:
            ctx.fill_preserve()
            src(ctx, line)
            ctx.set_line_width(1)
            ctx.stroke()
        else:
            ctx.fill()


def fence(ctx, x0, x1, base, h, col=0xFFFFFF, line=OUTLINE, lw=2.0, gap=26, picket=16):
    # rails
    for ry in (base - h * 0.35, base - h * 0.75):
        ctx.rectangle(x0, ry - 4, x1 - x0, 8)
        fill_stroke(ctx, darker(col, 0.1), line, lw)
    x = x0
    while x < x1:
        ctx.move_to(x, base)
        ctx.line_to(x, base - h + picket * 0.5)
        ctx.line_to(x + picket / 2.0, base - h)
        ctx.line_to(x + picket, base - h + picket * 0.5)
        ctx.line_to(x + picket, base)
        ctx.close_path()
        lg = cairo.LinearGradient(x, 0, x + picket, 0)
        lg.add_color_stop_rgb(0, *rgb(col))
        lg.add_color_stop_rgb(1, *rgb(darker(col, 0.12)))
        ctx.set_source(lg)
        ctx.fill_preserve()
        src(ctx, line)
        ctx.set_line_width(lw)
        ctx.stroke()
        x += gap


def wood_fence(ctx, x0, x1, base, h, col=0xB9804A, lw=2.0, gap=70):
    for ry in (base - h * 0.4, base - h * 0.8):
        ctx.move_to(x0, ry)
        ctx.line_to(x1, ry + 2)
        src(ctx, OUTLINE)
        ctx.set_line_width(9 + 2 * lw)
        ctx.stroke()
        ctx.move_to(x0, ry)
        ctx.line_to(x1, ry + 2)
        src(ctx, col)
        ctx.set_line_width(9)
        ctx.stroke()
    x = x0 + 10
    while x < x1:
        rounded_rect(ctx, x - 6, base - h, 12, h + 4, 3)
        fill_stroke(ctx, darker(col, 0.08), OUTLINE, lw)
        x += gap


def house(ctx, x, base, w, h, wall=0xFFF4D6, roof=0xE63946, lw=2.5, door=0x8B5A2B):
    ctx.rectangle(x, base - h, w, h)
    fill_stroke(ctx, wall, OUTLINE, lw)
    # roof
    ctx.move_to(x - w * 0.12, base - h)
    ctx.line_to(x + w / 2.0, base - h - h * 0.75)
    ctx.line_to(x + w * 1.12, base - h)
    ctx.close_path()
    lg = cairo.LinearGradient(x, base - h * 1.75, x + w, base - h)
    lg.add_color_stop_rgb(0, *rgb(lighter(roof, 0.2)))
    lg.add_color_stop_rgb(1, *rgb(darker(roof, 0.15)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(lw)
    ctx.stroke()
    # chimney
    ctx.rectangle(x + w * 0.7, base - h - h * 0.62, w * 0.12, h * 0.3)
    fill_stroke(ctx, 0xB5523B, OUTLINE, lw)
    # door and window
    rounded_rect(ctx, x + w * 0.18, base - h * 0.62, w * 0.22, h * 0.62, 4)
    fill_stroke(ctx, door, OUTLINE, lw)
    circle(ctx, x + w * 0.35, base - h * 0.3, 1.8)
    src(ctx, 0xFFD23F)
    ctx.fill()
    ctx.rectangle(x + w * 0.55, base - h * 0.7, w * 0.28, h * 0.3)
    fill_stroke(ctx, 0x9BD8FF, OUTLINE, lw)
    ctx.move_to(x + w * 0.69, base - h * 0.7)
    ctx.line_to(x + w * 0.69, base - h * 0.4)
    ctx.move_to(x + w * 0.55, base - h * 0.55)
    ctx.line_to(x + w * 0.83, base - h * 0.55)
    src(ctx, OUTLINE)
    ctx.set_line_width(lw * 0.7)
    ctx.stroke()


def rock(ctx, x, base, w, h, col=0xA8A29A, lw=2.0):
    ctx.move_to(x - w / 2, base)
    ctx.curve_to(x - w / 2, base - h * 0.8, x - w * 0.2, base - h, x + w * 0.05, base - h)
    ctx.curve_to(x + w * 0.35, base - h, x + w / 2, base - h * 0.6, x + w / 2, base)
    ctx.close_path()
    lg = cairo.LinearGradient(x - w / 2, base - h, x + w / 2, base)
    lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.3)))
    lg.add_color_stop_rgb(1, *rgb(darker(col, 0.2)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(lw)
    ctx.stroke()


def mushroom(ctx, x, base, s, cap=0xE63946):
    ctx.rectangle(x - s * 0.18, base - s * 0.6, s * 0.36, s * 0.6)
    fill_stroke(ctx, 0xFFF4D6, OUTLINE, 1.8)
    ctx.move_to(x - s * 0.55, base - s * 0.55)
    ctx.curve_to(x - s * 0.55, base - s * 1.15, x + s * 0.55, base - s * 1.15, x + s * 0.55, base - s * 0.55)
    ctx.close_path()
    fill_stroke(ctx, cap, OUTLINE, 1.8)
    for dx, dy, r in ((-0.25, -0.8, 0.09), (0.15, -0.9, 0.08), (0.3, -0.7, 0.06)):
        circle(ctx, x + dx * s, base + dy * s, r * s)
        src(ctx, 0xFFFFFF)
        ctx.fill()


def reeds(ctx, x, base, h, rnd, n=5):
    for i in range(n):
        dx = rnd.uniform(-10, 10)
        hh = h * rnd.uniform(0.7, 1.0)
        lean = rnd.uniform(-6, 6)
        ctx.move_to(x + dx, base)
        ctx.curve_to(x + dx, base - hh * 0.5, x + dx + lean, base - hh * 0.8, x + dx + lean, base - hh)
        src(ctx, OUTLINE)
        ctx.set_line_width(4)
        ctx.stroke_preserve()
        src(ctx, 0x4C9A2A)
        ctx.set_line_width(2)
        ctx.stroke()
        if i % 2 == 0:
            ellipse(ctx, x + dx + lean, base - hh + 6, 3.2, 8)
            fill_stroke(ctx, 0x7A4A22, OUTLINE, 1.4)


def water_sparkles(ctx, rnd, x0, x1, y0, y1, n, col=0xFFFFFF):
    src(ctx, col)
    ctx.set_line_width(2)
    for i in range(n):
        x = rnd.uniform(x0, x1)
        y = rnd.uniform(y0, y1)
        ln = rnd.uniform(8, 22)
        ctx.move_to(x, y)
        ctx.line_to(x + ln, y)
        ctx.stroke()


def swoosh(ctx, x, y, ln, col=0xFFFFFF, a=0.8):
    ctx.move_to(x, y)
    ctx.curve_to(x + ln * 0.3, y - 6, x + ln * 0.6, y + 6, x + ln, y - 2)
    ctx.curve_to(x + ln + 10, y - 5, x + ln + 8, y - 14, x + ln - 2, y - 12)
    src(ctx, col, a)
    ctx.set_line_width(3)
    ctx.stroke()


# ------------------------------------------------------------------ levels

def level1(ctx, rnd):
    """Meadow: soft hills, a farm far away, flowers everywhere."""
    sky(ctx, [(0, 0x6EC3FF), (0.55, 0xBDE6FF), (0.72, 0xE6F6FF)])
    sun(ctx, 150, 95, 46)
    clouds(ctx, rnd, 5, 40, 200)
    hills(ctx, 430, [(18, 700, 0.3), (10, 310, 1.2)], 0xA8DDB0, 0x8CCB92)
    hills(ctx, 465, [(22, 900, 2.0), (9, 260, 0.5)], 0x8FD46A, 0x6BBE45, 0x4E8F33, 1.5)
    house(ctx, 1010, 452, 46, 30, lw=1.5)
    for x in (180, 240, 930, 1150):
        round_tree(ctx, x, ridge_y(x, 465, [(22, 900, 2.0), (9, 260, 0.5)]) + 6, 54,
                   0x4FAE3A, rnd, 1.5)
    ground_fill(ctx, 500, 0x74C94C, 0x5CBF3A)
    hills(ctx, 505, [(8, 500, 1.0), (4, 170, 0.3)], 0x7DCE50, 0x5CBF3A, 0x3D8F26, 2.0)
    meadow_flowers(ctx, rnd, 512, 556, 140, [0xFFFFFF, 0xFFD23F, 0xFF8C42, 0xE63946, 0x8E5DD8], 1.8, 3.4)
    path_band(ctx, rnd)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 60, 0x4CAF35, 9)


def level2(ctx, rnd):
    """Forest edge: a dark wood on the right, a sunny clearing on the left."""
    sky(ctx, [(0, 0x78C8FF), (0.6, 0xC8ECFF), (0.75, 0xE8F8FF)])
    sun(ctx, 130, 80, 40)
    clouds(ctx, rnd, 4, 40, 170)
    hills(ctx, 420, [(25, 800, 0.8), (12, 300, 0.1)], 0x9ACFA8, 0x7DBF8C)
    # the far tree line
    for i in range(34):
        x = 360 + i * 28 + rnd.uniform(-8, 8)
        pine(ctx, x, 470, rnd.uniform(120, 170), 0x3E8E5A, 1.5, 0x25553A)
    ground_fill(ctx, 468, 0x6CBF48, 0x5CBF3A)
    hills(ctx, 480, [(10, 600, 0.3), (5, 200, 1.3)], 0x74C94C, 0x5CBF3A, 0x3D8F26, 2.0)
    # the near trees of the wood's edge
    for x, h in ((520, 210), (640, 250), (760, 225), (880, 265), (1000, 240), (1110, 270), (1230, 235)):
        if (x // 120) % 2:
            pine(ctx, x, 520, h, 0x2F8A4A, 2.2)
        else:
            round_tree(ctx, x, 522, h * 0.9, 0x3C9E3A, rnd, 2.2)
    # the clearing: a log and mushrooms
    ctx.save()
    ctx.translate(210, 530)
    rounded_rect(ctx, -70, -22, 140, 26, 12)
    fill_stroke(ctx, 0x9A6535, OUTLINE, 2.2)
    ellipse(ctx, 70, -9, 8, 13)
    fill_stroke(ctx, 0xE0B27A, OUTLINE, 2.2)
    ellipse(ctx, 70, -9, 4, 7)
    src(ctx, 0xB77B43)
    ctx.set_line_width(1.5)
    ctx.stroke()
    ctx.restore()
    for x, s, c in ((120, 22, 0xE63946), (150, 15, 0xFF8C42), (330, 20, 0xE63946), (560, 17, 0xE63946),
                    (960, 19, 0xFF8C42), (1180, 16, 0xE63946)):
        mushroom(ctx, x, 548, s, c)
    meadow_flowers(ctx, rnd, 520, 556, 60, [0xFFFFFF, 0xFFD23F, 0x8E5DD8], 1.8, 3.0)
    path_band(ctx, rnd, 0xC99B62, 0xA36E3D)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 50, 0x3D9F2A, 9)


def level3(ctx, rnd):
    """Brook: a stream runs from the hills and along behind the path."""
    sky(ctx, [(0, 0x74C6FF), (0.6, 0xC6EBFF), (0.74, 0xEAF8FF)])
    sun(ctx, 1100, 90, 42)
    clouds(ctx, rnd, 5, 40, 190)
    hills(ctx, 410, [(30, 600, 1.0), (12, 250, 0.2)], 0x9FD7B0, 0x86C79A)
    hills(ctx, 450, [(18, 800, 2.2), (7, 230, 0.7)], 0x8CD46A, 0x6BBE45, 0x4E8F33, 1.5)
    for x in (120, 420, 780, 1180):
        round_tree(ctx, x, ridge_y(x, 450, [(18, 800, 2.2), (7, 230, 0.7)]) + 8, 60, 0x4FAE3A, rnd, 1.5)
    ground_fill(ctx, 470, 0x74C94C, 0x5CBF3A)
    # the brook: from a bend in the hills on the left, widening to the right
    ctx.move_to(-10, 500)
    ctx.curve_to(200, 470, 320, 470, 420, 488)
    ctx.curve_to(600, 520, 900, 490, 1290, 500)
    ctx.line_to(1290, 548)
    ctx.curve_to(900, 540, 600, 560, 420, 536)
    ctx.curve_to(320, 522, 200, 520, -10, 540)
    ctx.close_path()
    lg = cairo.LinearGradient(0, 480, 0, 560)
    lg.add_color_stop_rgb(0, *rgb(0x7FD0FF))
    lg.add_color_stop_rgb(1, *rgb(0x2E86DE))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, 0x2A5A8A)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.save()
    ctx.move_to(-10, 500)
    ctx.curve_to(200, 470, 320, 470, 420, 488)
    ctx.curve_to(600, 520, 900, 490, 1290, 500)
    ctx.line_to(1290, 548)
    ctx.curve_to(900, 540, 600, 560, 420, 536)
    ctx.curve_to(320, 522, 200, 520, -10, 540)
    ctx.close_path()
    ctx.clip()
    water_sparkles(ctx, rnd, 0, W, 490, 545, 45)
    ctx.restore()
    # stepping stones and a little wooden bridge
    for x, y in ((640, 520), (680, 532), (720, 522)):
        ellipse(ctx, x, y, 15, 7)
        fill_stroke(ctx, 0xB5AFA6, OUTLINE, 1.8)
    ctx.save()
    bx = 300
    ctx.move_to(bx - 70, 520)
    ctx.curve_to(bx - 30, 470, bx + 30, 470, bx + 70, 520)
    src(ctx, OUTLINE)
    ctx.set_line_width(16)
    ctx.stroke_preserve()
    src(ctx, 0xB9804A)
    ctx.set_line_width(12)
    ctx.stroke()
    for i in range(7):
        t = i / 6.0
        px = bx - 62 + 124 * t
        py = 520 - 44 * math.sin(math.pi * t) + 2
        ctx.move_to(px, py)
        ctx.line_to(px, py - 22)
        src(ctx, OUTLINE)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        src(ctx, 0x8B5A2B)
        ctx.set_line_width(3)
        ctx.stroke()
    ctx.move_to(bx - 62, 498)
    ctx.curve_to(bx - 26, 452, bx + 26, 452, bx + 62, 498)
    src(ctx, OUTLINE)
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    src(ctx, 0x8B5A2B)
    ctx.set_line_width(4)
    ctx.stroke()
    ctx.restore()
    for x in (60, 470, 900, 1230):
        reeds(ctx, x, 548, 52, rnd)
    # a duck on the water
    ctx.save()
    ctx.translate(1010, 522)
    ellipse(ctx, 0, 0, 20, 10)
    fill_stroke(ctx, 0xFFFFFF, OUTLINE, 2)
    circle(ctx, 14, -12, 8)
    fill_stroke(ctx, 0xFFFFFF, OUTLINE, 2)
    ctx.move_to(20, -12)
    ctx.line_to(30, -9)
    ctx.line_to(20, -7)
    ctx.close_path()
    fill_stroke(ctx, 0xFF8C42, OUTLINE, 1.5)
    circle(ctx, 16, -14, 1.6)
    src(ctx, OUTLINE)
    ctx.fill()
    ctx.restore()
    path_band(ctx, rnd, 0xD9B27A, 0xA88358)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 50, 0x4CAF35, 9)


def windmill(ctx, x, base, h, ang):
    # tower
    ctx.move_to(x - h * 0.2, base)
    ctx.line_to(x - h * 0.11, base - h)
    ctx.line_to(x + h * 0.11, base - h)
    ctx.line_to(x + h * 0.2, base)
    ctx.close_path()
    lg = cairo.LinearGradient(x - h * 0.2, 0, x + h * 0.2, 0)
    lg.add_color_stop_rgb(0, *rgb(0xFFFFFF))
    lg.add_color_stop_rgb(1, *rgb(0xDCD3C0))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ctx.move_to(x - h * 0.15, base - h)
    ctx.line_to(x, base - h * 1.22)
    ctx.line_to(x + h * 0.15, base - h)
    ctx.close_path()
    fill_stroke(ctx, 0xE63946, OUTLINE, 2.2)
    rounded_rect(ctx, x - h * 0.06, base - h * 0.22, h * 0.12, h * 0.22, 4)
    fill_stroke(ctx, 0x8B5A2B, OUTLINE, 2)
    circle(ctx, x, base - h * 0.6, h * 0.05)
    fill_stroke(ctx, 0x9BD8FF, OUTLINE, 1.8)
    # sails
    hub = (x, base - h * 1.02)
    for k in range(4):
        a = ang + k * math.pi / 2
        ctx.save()
        ctx.translate(*hub)
        ctx.rotate(a)
        ctx.rectangle(-2.5, 0, 5, h * 0.75)
        fill_stroke(ctx, 0x8B5A2B, OUTLINE, 1.8)
        ctx.rectangle(3, h * 0.15, h * 0.14, h * 0.58)
        fill_stroke(ctx, 0xFFF4D6, OUTLINE, 1.8)
        for j in range(1, 4):
            ctx.move_to(3, h * 0.15 + j * h * 0.145)
            ctx.line_to(3 + h * 0.14, h * 0.15 + j * h * 0.145)
        src(ctx, 0xB9804A)
        ctx.set_line_width(1.2)
        ctx.stroke()
        ctx.restore()
    circle(ctx, hub[0], hub[1], 6)
    fill_stroke(ctx, 0x8B5A2B, OUTLINE, 2)


def kite(ctx, x, y, s):
    ctx.move_to(x, y - s)
    ctx.line_to(x + s * 0.7, y)
    ctx.line_to(x, y + s * 1.2)
    ctx.line_to(x - s * 0.7, y)
    ctx.close_path()
    fill_stroke(ctx, 0xFF8C42, OUTLINE, 2)
    ctx.move_to(x, y - s)
    ctx.line_to(x, y + s * 1.2)
    ctx.move_to(x - s * 0.7, y)
    ctx.line_to(x + s * 0.7, y)
    src(ctx, OUTLINE)
    ctx.set_line_width(1.2)
    ctx.stroke()
    ctx.move_to(x, y + s * 1.2)
    ctx.curve_to(x - 20, y + s * 2, x + 20, y + s * 2.6, x - 10, y + s * 3.4)
    ctx.stroke()
    for k, c in enumerate((0xE63946, 0x3A86FF, 0xFFD23F)):
        t = (k + 1) / 4.0
        bx = x + [-8, 6, -4][k]
        by = y + s * (1.2 + 2.2 * t)
        ctx.move_to(bx - 5, by - 3)
        ctx.line_to(bx + 5, by + 3)
        ctx.line_to(bx + 5, by - 3)
        ctx.line_to(bx - 5, by + 3)
        ctx.close_path()
        fill_stroke(ctx, c, OUTLINE, 1)


def level4(ctx, rnd):
    """Hills with wind: a windmill, streaming clouds, a kite."""
    sky(ctx, [(0, 0x5DB8F5), (0.6, 0xB5E2FF), (0.74, 0xE2F5FF)])
    sun(ctx, 110, 85, 38)
    for i in range(7):
        x = 60 + i * 190 + rnd.uniform(-30, 30)
        y = rnd.uniform(50, 200)
        draw_cloud(ctx, x, y, rnd.uniform(170, 240), rnd.uniform(38, 50), 0xFFFFFF, 0xD6ECFB)
    for i in range(12):
        swoosh(ctx, rnd.uniform(0, 1200), rnd.uniform(120, 420), rnd.uniform(60, 120))
    hills(ctx, 400, [(40, 520, 0.5), (15, 230, 1.1)], 0xA6DCA8, 0x8DCB90)
    hills(ctx, 440, [(45, 680, 2.4), (12, 260, 0.2)], 0x9BD86E, 0x78C44C, 0x4E8F33, 1.6)
    wy = ridge_y(900, 440, [(45, 680, 2.4), (12, 260, 0.2)])
    windmill(ctx, 900, wy + 10, 130, 0.35)
    kite(ctx, 330, 150, 26)
    ctx.move_to(330, 150 + 26 * 1.2)
    ctx.curve_to(360, 330, 420, 420, 470, 500)
    src(ctx, 0xFFFFFF, 0.9)
    ctx.set_line_width(1.2)
    ctx.stroke()
    hills(ctx, 490, [(20, 760, 0.9), (8, 210, 2.0)], 0x84D058, 0x5CBF3A, 0x3D8F26, 2.2)
    # trees bent by the wind
    for x in (90, 560, 1180):
        y = ridge_y(x, 490, [(20, 760, 0.9), (8, 210, 2.0)]) + 10
        ctx.save()
        ctx.translate(x, y)
        ctx.transform(cairo.Matrix(1, 0, 0.25, 1, 0, 0))
        round_tree(ctx, 0, 0, 120, 0x4FAE3A, rnd, 2.2)
        ctx.restore()
    ground_fill(ctx, 540, 0x6CC645, 0x5CBF3A)
    meadow_flowers(ctx, rnd, 530, 558, 50, [0xFFFFFF, 0xFFD23F, 0x3A86FF], 1.8, 3.0)
    path_band(ctx, rnd)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 50, 0x4CAF35, 9)


def ladder(ctx, x, base, h, lean=0.2):
    ctx.save()
    ctx.translate(x, base)
    ctx.transform(cairo.Matrix(1, 0, -lean, 1, 0, 0))
    for dx in (-12, 12):
        ctx.move_to(dx, 0)
        ctx.line_to(dx, -h)
        src(ctx, OUTLINE)
        ctx.set_line_width(8)
        ctx.stroke_preserve()
        src(ctx, 0xB9804A)
        ctx.set_line_width(4.5)
        ctx.stroke()
    for k in range(1, int(h / 18)):
        ctx.move_to(-12, -k * 18)
        ctx.line_to(12, -k * 18)
        src(ctx, OUTLINE)
        ctx.set_line_width(6)
        ctx.stroke_preserve()
        src(ctx, 0xB9804A)
        ctx.set_line_width(3)
        ctx.stroke()
    ctx.restore()


def basket(ctx, x, base, w):
    h = w * 0.6
    ctx.move_to(x - w / 2, base - h)
    ctx.line_to(x + w / 2, base - h)
    ctx.line_to(x + w * 0.4, base)
    ctx.line_to(x - w * 0.4, base)
    ctx.close_path()
    fill_stroke(ctx, 0xC98A4B, OUTLINE, 2)
    for k in range(1, 4):
        ctx.move_to(x - w / 2 + w * 0.03 * k, base - h + k * h / 4)
        ctx.line_to(x + w / 2 - w * 0.03 * k, base - h + k * h / 4)
    src(ctx, 0x8B5A2B)
    ctx.set_line_width(1.5)
    ctx.stroke()
    for dx in (-0.3, -0.05, 0.2, 0.1, -0.18):
        circle(ctx, x + dx * w, base - h - 3 - (4 if dx in (0.1, -0.18) else 0), w * 0.12)
        fill_stroke(ctx, 0xE63946, OUTLINE, 1.5)


def level5(ctx, rnd):
    """Orchard: rows of apple trees, a ladder and a basket."""
    sky(ctx, [(0, 0x7CCBFF), (0.6, 0xC6EAFF), (0.74, 0xEFFAFF)])
    sun(ctx, 160, 100, 44)
    clouds(ctx, rnd, 4, 50, 180)
    hills(ctx, 430, [(14, 640, 0.4), (6, 210, 1.6)], 0xA9DBA5, 0x92CC8E)
    for i in range(14):
        x = 40 + i * 95
        round_tree(ctx, x, 458, 70, 0x5DB548, rnd, 1.5, 0xE85A5A, 6, line=0x3F6B2A)
    ground_fill(ctx, 456, 0x86CF5C, 0x6CC645)
    hills(ctx, 470, [(5, 500, 0.2)], 0x80CC56, 0x6CC645, 0x4E8F33, 1.5)
    for i in range(8):
        x = 80 + i * 165 + rnd.uniform(-15, 15)
        round_tree(ctx, x, 530, 150, 0x4CAF35, rnd, 2.2, 0xE63946, 12)
    ladder(ctx, 628, 540, 110)
    basket(ctx, 700, 546, 40)
    basket(ctx, 1060, 548, 34)
    wood_fence(ctx, -10, W + 10, 556, 34)
    path_band(ctx, rnd, 0xD9A86C)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 40, 0x4CAF35, 9)
    # fallen apples along the path
    for x in (180, 470, 820, 1150):
        circle(ctx, x, 566, 4.5)
        fill_stroke(ctx, 0xE63946, OUTLINE, 1.5)


def mesa(ctx, x, base, w, h, col):
    ctx.move_to(x - w / 2, base)
    ctx.line_to(x - w * 0.38, base - h * 0.55)
    ctx.line_to(x - w * 0.3, base - h)
    ctx.line_to(x + w * 0.28, base - h)
    ctx.line_to(x + w * 0.36, base - h * 0.6)
    ctx.line_to(x + w / 2, base)
    ctx.close_path()
    lg = cairo.LinearGradient(x - w / 2, base - h, x + w / 2, base)
    lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.2)))
    lg.add_color_stop_rgb(1, *rgb(darker(col, 0.15)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, darker(col, 0.4))
    ctx.set_line_width(1.5)
    ctx.stroke()
    for k in (0.3, 0.55):
        ctx.move_to(x - w * (0.38 - 0.05 * k), base - h * k)
        ctx.line_to(x + w * (0.36 - 0.05 * k), base - h * k)
        src(ctx, darker(col, 0.18))
        ctx.set_line_width(2)
        ctx.stroke()


def small_cactus(ctx, x, base, h, rnd):
    ctx.save()
    saguaro(ctx, x - h * 0.3, base - h, h * 0.6, h, rnd, 1.8, flower_top=False)
    ctx.restore()


def level6(ctx, rnd):
    """Dry land: warm sky, red mesas, sand; the tall cactus stands in front."""
    sky(ctx, [(0, 0x7EC8F2), (0.55, 0xFFE9B8), (0.72, 0xFFF4D6)])
    sun(ctx, 180, 95, 52)
    clouds(ctx, rnd, 3, 40, 130, fill=0xFFFDF5, shade=0xF4E2C4)
    for x, w, h in ((160, 300, 120), (520, 200, 90), (1000, 340, 140), (1230, 160, 70)):
        mesa(ctx, x, 440, w, h, 0xD9824A)
    hills(ctx, 440, [(12, 700, 0.5), (6, 260, 1.7)], 0xF2CF8C, 0xE8BC72)
    hills(ctx, 480, [(16, 560, 2.0), (5, 190, 0.6)], 0xF5D594, 0xE9B968, 0xB98345, 1.8)
    for x, h in ((90, 90), (420, 70), (1120, 100), (1240, 60)):
        small_cactus(ctx, x, ridge_y(x, 480, [(16, 560, 2.0), (5, 190, 0.6)]) + 30, h, rnd)
    ground_fill(ctx, 520, 0xF0C77E, 0xE4AE5E)
    for x, w, h in ((300, 40, 22), (560, 26, 14), (1000, 50, 26), (1190, 30, 16)):
        rock(ctx, x, 552, w, h, 0xC9A27A)
    # tumbleweed
    for x, y, r in ((250, 540, 14), (1080, 545, 11)):
        circle(ctx, x, y, r)
        src(ctx, 0xB98345)
        ctx.set_line_width(2)
        ctx.stroke()
        for k in range(6):
            ctx.new_sub_path()
            ctx.arc(x + rnd.uniform(-4, 4), y + rnd.uniform(-4, 4), r * rnd.uniform(0.4, 0.8),
                    rnd.uniform(0, 6), rnd.uniform(0, 6) + 3)
            ctx.stroke()
    path_band(ctx, rnd, 0xE9C088, 0xC0915A, line=0xB07A42)
    ground_fill(ctx, 600, 0xE4AE5E, 0xD9A050)
    tufts(ctx, rnd, 564, 18, 0xA7A34A, 9)


def tulip(ctx, x, base, h, col, lw=1.4):
    ctx.move_to(x, base)
    ctx.line_to(x, base - h)
    src(ctx, OUTLINE)
    ctx.set_line_width(3.5)
    ctx.stroke_preserve()
    src(ctx, 0x3D8F26)
    ctx.set_line_width(1.8)
    ctx.stroke()
    r = h * 0.28
    ctx.move_to(x - r, base - h - r * 0.2)
    ctx.line_to(x - r * 0.9, base - h - r * 1.5)
    ctx.line_to(x - r * 0.3, base - h - r * 0.9)
    ctx.line_to(x, base - h - r * 1.6)
    ctx.line_to(x + r * 0.3, base - h - r * 0.9)
    ctx.line_to(x + r * 0.9, base - h - r * 1.5)
    ctx.line_to(x + r, base - h - r * 0.2)
    ctx.curve_to(x + r * 0.8, base - h + r * 0.6, x - r * 0.8, base - h + r * 0.6, x - r, base - h - r * 0.2)
    ctx.close_path()
    fill_stroke(ctx, col, OUTLINE, lw)


def birdbath(ctx, x, base):
    ctx.move_to(x - 14, base)
    ctx.line_to(x - 6, base - 40)
    ctx.line_to(x + 6, base - 40)
    ctx.line_to(x + 14, base)
    ctx.close_path()
    fill_stroke(ctx, 0xD7D2C8, OUTLINE, 2)
    ctx.move_to(x - 32, base - 46)
    ctx.curve_to(x - 24, base - 34, x + 24, base - 34, x + 32, base - 46)
    ctx.close_path()
    fill_stroke(ctx, 0xE8E4DA, OUTLINE, 2)
    ellipse(ctx, x, base - 46, 30, 4)
    fill_stroke(ctx, 0x8FD3FF, OUTLINE, 1.5)


def level7(ctx, rnd):
    """Garden: a cottage, a picket fence, flower beds and a birdbath."""
    sky(ctx, [(0, 0x80CCFF), (0.6, 0xCBEDFF), (0.74, 0xF0FAFF)])
    sun(ctx, 1120, 90, 44)
    clouds(ctx, rnd, 4, 40, 180)
    hills(ctx, 420, [(16, 720, 0.9), (7, 240, 0.2)], 0xA3D9AA, 0x8ECB94)
    for x in (380, 560, 1230):
        round_tree(ctx, x, 452, 110, 0x4FAE3A, rnd, 1.8)
    ground_fill(ctx, 446, 0x86CF5C, 0x6CC645)
    house(ctx, 140, 500, 150, 96, 0xFFF4D6, 0xE63946, 2.5, 0x3A86FF)
    house(ctx, 990, 488, 90, 60, 0xFFE1B8, 0x8E5DD8, 2.2, 0x8B5A2B)
    fence(ctx, -10, W + 10, 530, 52, 0xFFFFFF)
    # flower beds in front of the fence
    ctx.rectangle(-10, 528, W + 20, 30)
    lg = cairo.LinearGradient(0, 528, 0, 558)
    lg.add_color_stop_rgb(0, *rgb(0x8A5A2E))
    lg.add_color_stop_rgb(1, *rgb(0x6E4422))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    cols = [0xE63946, 0xFFD23F, 0xFF8C42, 0x8E5DD8, 0xFF6F91, 0xFFFFFF]
    x = 10
    i = 0
    while x < W:
        tulip(ctx, x, 552, rnd.uniform(20, 30), cols[i % len(cols)])
        x += rnd.uniform(16, 24)
        i += 1
    birdbath(ctx, 640, 560)
    path_band(ctx, rnd, 0xE2C9A0, 0xB9A07A, pebbles=False, line=0x8A7350)
    # paving stones
    x = 0
    while x < W:
        rounded_rect(ctx, x + 3, 566, 36, 28, 6)
        fill_stroke(ctx, 0xD8CFC0, 0x8A7350, 1.5)
        x += 42
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)


def level8(ctx, rnd):
    """Pond at dusk: a warm evening sky, reflections, cattails, fireflies."""
    sky(ctx, [(0, 0x4A5BB5), (0.3, 0x9A7BD0), (0.55, 0xFF9FA0), (0.72, 0xFFC98A)])
    # first stars
    for i in range(30):
        x, y = rnd.uniform(0, W), rnd.uniform(10, 140)
        circle(ctx, x, y, rnd.uniform(0.8, 1.8))
        src(ctx, 0xFFFFFF, 0.9)
        ctx.fill()
    sx, sy = 300, 410
    radial_glow(ctx, sx, sy, 190, 0xFFE08A, 0.6)
    circle(ctx, sx, sy, 50)
    rg = cairo.RadialGradient(sx - 10, sy - 12, 5, sx, sy, 50)
    rg.add_color_stop_rgb(0, *rgb(0xFFF4B0))
    rg.add_color_stop_rgb(1, *rgb(0xFF9A3C))
    ctx.set_source(rg)
    ctx.fill()
    clouds(ctx, rnd, 4, 120, 300, fill=0xFFC2B8, shade=0xD98FAA)
    hills(ctx, 430, [(22, 620, 1.3), (10, 240, 0.4)], 0x6E6AA8, 0x5C5A92)
    for i in range(26):
        x = i * 52 + rnd.uniform(-10, 10)
        y = ridge_y(x, 430, [(22, 620, 1.3), (10, 240, 0.4)]) + 20
        pine(ctx, x, y, rnd.uniform(60, 100), 0x3F4F7A, 1.2, 0x2A3050)
    ground_fill(ctx, 452, 0x4E8F4E, 0x3F7F3F)
    # the pond
    ctx.save()
    ellipse(ctx, 660, 505, 560, 42)
    lg = cairo.LinearGradient(0, 460, 0, 548)
    lg.add_color_stop_rgb(0, *rgb(0xFFB58A))
    lg.add_color_stop_rgb(0.5, *rgb(0x9A7BD0))
    lg.add_color_stop_rgb(1, *rgb(0x4A5BB5))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, 0x2A3050)
    ctx.set_line_width(2.2)
    ctx.stroke()
    ellipse(ctx, 660, 505, 560, 42)
    ctx.clip()
    # sun reflection
    for k in range(7):
        yy = 472 + k * 9
        ww = 70 - k * 7
        ctx.move_to(sx - ww / 2.0, yy)
        ctx.line_to(sx + ww / 2.0, yy)
        src(ctx, 0xFFE08A, 0.9)
        ctx.set_line_width(3)
        ctx.stroke()
    water_sparkles(ctx, rnd, 150, 1200, 470, 545, 30, 0xFFE6D0)
    ctx.restore()
    for x, y, r in ((520, 515, 16), (560, 532, 12), (880, 505, 18), (930, 528, 12), (760, 540, 10)):
        ctx.save()
        ctx.translate(x, y)
        ctx.scale(1, 0.5)
        ctx.move_to(0, 0)
        ctx.arc(0, 0, r, 0.35, 2 * math.pi - 0.35)
        ctx.close_path()
        ctx.restore()
        fill_stroke(ctx, 0x4CAF35, OUTLINE, 1.6)
    flower(ctx, 885, 500, 5, 0xFFB3C7, 0xFFD23F, 1.2)
    flower(ctx, 525, 510, 4, 0xFFFFFF, 0xFFD23F, 1.2)
    for x in (90, 140, 1160, 1220, 690):
        reeds(ctx, x, 552, 70, rnd, 4)
    # fireflies
    for i in range(16):
        x, y = rnd.uniform(0, W), rnd.uniform(330, 520)
        radial_glow(ctx, x, y, 9, 0xFFF27A, 0.8)
        circle(ctx, x, y, 1.8)
        src(ctx, 0xFFFDE0)
        ctx.fill()
    path_band(ctx, rnd, 0xB98E64, 0x8A6A48, line=0x5A4030)
    ground_fill(ctx, 600, 0x3F7F3F, 0x356F35)
    tufts(ctx, rnd, 564, 40, 0x3D7A35, 9)


def sunflower(ctx, x, base, h, lw=2.0):
    ctx.move_to(x, base)
    ctx.curve_to(x - 4, base - h * 0.4, x + 4, base - h * 0.7, x, base - h)
    src(ctx, OUTLINE)
    ctx.set_line_width(6.5)
    ctx.stroke_preserve()
    src(ctx, 0x3D8F26)
    ctx.set_line_width(3.5)
    ctx.stroke()
    for side in (-1, 1):
        ctx.save()
        ctx.translate(x, base - h * 0.45)
        ctx.rotate(side * 0.7)
        ellipse(ctx, side * 10, 0, 11, 5)
        fill_stroke(ctx, 0x4CAF35, OUTLINE, 1.6)
        ctx.restore()
    cy = base - h
    r = h * 0.16
    for k in range(14):
        a = k * 2 * math.pi / 14
        ctx.save()
        ctx.translate(x + math.cos(a) * r * 1.1, cy + math.sin(a) * r * 1.1)
        ctx.rotate(a)
        ellipse(ctx, 0, 0, r * 0.75, r * 0.32)
        fill_stroke(ctx, 0xFFD23F, OUTLINE, 1.4)
        ctx.restore()
    circle(ctx, x, cy, r * 0.85)
    fill_stroke(ctx, 0x7A4A22, OUTLINE, lw)
    for k in range(6):
        a = k * 1.05
        circle(ctx, x + math.cos(a) * r * 0.4, cy + math.sin(a) * r * 0.4, 1.3)
        src(ctx, 0xB9804A)
        ctx.fill()


def level9(ctx, rnd):
    """Flower field: stripes of tulips running to a red barn."""
    sky(ctx, [(0, 0x6EC6FF), (0.6, 0xC1E9FF), (0.72, 0xECF9FF)])
    sun(ctx, 140, 90, 44)
    clouds(ctx, rnd, 5, 40, 190)
    hills(ctx, 420, [(14, 800, 0.5), (6, 250, 1.9)], 0xAADBAF, 0x95CE9B)
    # barn
    bx, by = 1040, 440
    ctx.rectangle(bx, by - 44, 70, 44)
    fill_stroke(ctx, 0xC0392B, OUTLINE, 1.8)
    ctx.move_to(bx - 6, by - 44)
    ctx.line_to(bx + 35, by - 72)
    ctx.line_to(bx + 76, by - 44)
    ctx.close_path()
    fill_stroke(ctx, 0x8B2E22, OUTLINE, 1.8)
    ctx.rectangle(bx + 24, by - 28, 22, 28)
    fill_stroke(ctx, 0xFFF4D6, OUTLINE, 1.5)
    ctx.move_to(bx + 24, by - 28)
    ctx.line_to(bx + 46, by)
    ctx.move_to(bx + 46, by - 28)
    ctx.line_to(bx + 24, by)
    ctx.stroke()
    # stripes of flowers: thin far away, broad near the path
    cols = [0xE63946, 0xFFD23F, 0xFF6F91, 0x8E5DD8, 0xFF8C42, 0xFFFFFF, 0x3A86FF]
    y = 440
    k = 0
    while y < 556:
        hgt = 6 + (y - 440) * 0.16
        ctx.rectangle(0, y, W, hgt)
        src(ctx, 0x4CAF35 if k % 2 else 0x5CBF3A)
        ctx.fill()
        c = cols[k % len(cols)]
        n = int(W / (4 + hgt * 0.8))
        for i in range(n):
            x = (i + rnd.uniform(0.1, 0.9)) * W / n
            r = 1.2 + hgt * 0.22
            circle(ctx, x, y + hgt * 0.45, r)
            src(ctx, c)
            ctx.fill()
            if hgt > 14:
                circle(ctx, x, y + hgt * 0.45, r)
                src(ctx, darker(c, 0.35))
                ctx.set_line_width(1)
                ctx.stroke()
        y += hgt + 2
        k += 1
    for x in (70, 260, 430, 700, 900, 1120, 1250):
        sunflower(ctx, x, 560, rnd.uniform(80, 110))
    path_band(ctx, rnd, 0xD9A86C)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 40, 0x4CAF35, 9)


def mountain(ctx, x, base, w, h, col, snow=True, line=None):
    ctx.move_to(x - w / 2, base)
    ctx.line_to(x - w * 0.08, base - h)
    ctx.curve_to(x - w * 0.02, base - h - 6, x + w * 0.02, base - h - 6, x + w * 0.08, base - h)
    ctx.line_to(x + w / 2, base)
    ctx.close_path()
    lg = cairo.LinearGradient(x - w / 2, base - h, x + w / 2, base)
    lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.25)))
    lg.add_color_stop_rgb(1, *rgb(darker(col, 0.15)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, line or darker(col, 0.45))
    ctx.set_line_width(1.8)
    ctx.stroke()
    if snow:
        sh = h * 0.32
        ctx.move_to(x - w * 0.08 - (w * 0.42) * sh / h, base - h + sh)
        ctx.line_to(x - w * 0.08, base - h)
        ctx.curve_to(x - w * 0.02, base - h - 6, x + w * 0.02, base - h - 6, x + w * 0.08, base - h)
        ctx.line_to(x + w * 0.08 + (w * 0.42) * sh / h, base - h + sh)
        n = 5
        x0 = x - w * 0.08 - (w * 0.42) * sh / h
        x1 = x + w * 0.08 + (w * 0.42) * sh / h
        for i in range(n, 0, -1):
            t = (i - 0.5) / n
            ctx.line_to(x0 + (x1 - x0) * t, base - h + sh * (0.6 if i % 2 else 1.0))
        ctx.close_path()
        fill_stroke(ctx, 0xFFFFFF, line or darker(col, 0.45), 1.5)


def chalet(ctx, x, base, w, h):
    ctx.rectangle(x, base - h, w, h)
    fill_stroke(ctx, 0xB9804A, OUTLINE, 2.2)
    for k in range(1, 5):
        ctx.move_to(x, base - h + k * h / 5)
        ctx.line_to(x + w, base - h + k * h / 5)
    src(ctx, 0x8B5A2B)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ctx.move_to(x - w * 0.2, base - h)
    ctx.line_to(x + w / 2, base - h - h * 0.6)
    ctx.line_to(x + w * 1.2, base - h)
    ctx.close_path()
    fill_stroke(ctx, 0x8B3A2A, OUTLINE, 2.2)
    ctx.move_to(x - w * 0.12, base - h - 4)
    ctx.line_to(x + w / 2, base - h - h * 0.52)
    ctx.line_to(x + w * 1.12, base - h - 4)
    src(ctx, 0xFFFFFF)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.rectangle(x + w * 0.6, base - h * 0.7, w * 0.25, h * 0.3)
    fill_stroke(ctx, 0xFFE08A, OUTLINE, 1.8)
    ctx.rectangle(x + w * 0.55, base - h * 0.42, w * 0.35, h * 0.1)
    fill_stroke(ctx, 0xE63946, OUTLINE, 1.4)
    rounded_rect(ctx, x + w * 0.15, base - h * 0.6, w * 0.25, h * 0.6, 3)
    fill_stroke(ctx, 0x6E4422, OUTLINE, 1.8)


def level10(ctx, rnd):
    """Mountain meadow: snowy peaks, pines, a chalet and alpine flowers."""
    sky(ctx, [(0, 0x4FAAF0), (0.55, 0xB8E2FF), (0.7, 0xE6F6FF)])
    sun(ctx, 1140, 80, 40)
    clouds(ctx, rnd, 4, 30, 150)
    for x, w, h, c in ((150, 420, 230, 0x9BB0D8), (470, 520, 300, 0x8CA2CF), (820, 460, 250, 0x9BB0D8),
                       (1140, 480, 280, 0x8CA2CF)):
        mountain(ctx, x, 450, w, h, c)
    hills(ctx, 430, [(20, 500, 0.3), (8, 200, 1.0)], 0x8FC79A, 0x7AB886)
    for i in range(30):
        x = i * 44 + rnd.uniform(-10, 10)
        y = ridge_y(x, 430, [(20, 500, 0.3), (8, 200, 1.0)]) + 24
        pine(ctx, x, y, rnd.uniform(60, 90), 0x2F7A4A, 1.3, 0x234A33)
    ground_fill(ctx, 462, 0x8ED860, 0x6CC645)
    hills(ctx, 476, [(12, 660, 2.1), (5, 210, 0.2)], 0x8ED860, 0x6CC645, 0x3D8F26, 2.0)
    chalet(ctx, 880, 508, 92, 58)
    for x, h in ((70, 180), (170, 150), (1210, 190)):
        pine(ctx, x, 540, h, 0x2F8A4A, 2.2, snow=True)
    wood_fence(ctx, 300, 620, 548, 30)
    meadow_flowers(ctx, rnd, 490, 558, 130, [0xFFFFFF, 0x8E5DD8, 0x3A86FF, 0xFFD23F, 0xFF6F91],
                   1.8, 3.4)
    for x, w, h in ((700, 40, 20), (1100, 30, 15)):
        rock(ctx, x, 556, w, h, 0xB0AEB8)
    path_band(ctx, rnd, 0xCFAE84, 0xA08560)
    ground_fill(ctx, 600, 0x5CBF3A, 0x4CAF35)
    tufts(ctx, rnd, 564, 50, 0x4CAF35, 9)


LEVELS = [level1, level2, level3, level4, level5, level6, level7, level8, level9, level10]


def build(data_dir, log):
    for n, fn in enumerate(LEVELS, start=1):
        s, ctx = surface(W, H)
        fn(ctx, random.Random(1000 + n))
        save_jpeg("%s/backgnd%d.jpg" % (data_dir, n), s, (W, H), quality=86)
