# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Full screens: the start screen with its two captions, the treasure map
of the game's end, the hi-score screen, and the help frame with the soft
background of the help pages."""

import math
import os
import random

import cairo

from .common import (OUTLINE, circle, darker, ellipse, lighter, rgb, rounded_rect, save_jpeg,
                     src, surface, fill_stroke, sun, draw_cloud, plain_text, smooth_path)
from lang import tr

from . import butterflies, boy, messages, backgrounds as bg
from .scenery import flower, clump
from .messages import centred_text, star, RAINBOW

SW, SH = 640, 480

# Menu regions that must stay calm on the start screen (x0, y0, x1, y1).
BUTTONS = [(219, 208, 420, 262), (213, 269, 432, 319), (256, 327, 393, 378), (273, 394, 373, 440)]
MODE_AREA = (200, 139, 443, 417)
SUBMENU = (446, 235, 544, 368)
FEEDBACK = (523, 410, 631, 463)
TITLE_BOX = (152, 20, 488, 132)          # covered by the mode caption
CAPTION_BTRFLY = (83, 15, 474, 186)      # x, y, w, h: stays above Start (y 205)
CAPTION_MODE = (152, 20, 336, 112)       # stays above Arcade (y 135)


# ------------------------------------------------------------------ start

def start_scene(ctx, rnd):
    bg.sky(ctx, [(0, 0x62BDF7), (0.55, 0xB9E4FF), (0.75, 0xE4F6FF)], SW, SH)
    sun(ctx, 44, 62, 30)
    for x, y, w in ((10, 250, 120), (520, 230, 130), (560, 60, 90)):
        draw_cloud(ctx, x, y, w, w * 0.36)
    bg.hills(ctx, 330, [(14, 420, 0.4), (6, 170, 1.3)], 0xA8DDB0, 0x8CCB92, w=SW, bottom=SH)
    bg.hills(ctx, 360, [(16, 520, 2.2), (6, 190, 0.6)], 0x8FD46A, 0x6BBE45, 0x4E8F33, 1.5, w=SW, bottom=SH)
    bg.round_tree(ctx, 470, bg.ridge_y(470, 360, [(16, 520, 2.2), (6, 190, 0.6)]) + 6, 44, 0x4FAE3A, rnd, 1.4)
    bg.round_tree(ctx, 180, bg.ridge_y(180, 360, [(16, 520, 2.2), (6, 190, 0.6)]) + 6, 38, 0x4FAE3A, rnd, 1.4)
    bg.ground_fill(ctx, 400, 0x74C94C, 0x5CBF3A, SW)
    bg.hills(ctx, 404, [(6, 380, 1.0)], 0x7DCE50, 0x5CBF3A, 0x3D8F26, 2.0, w=SW, bottom=SH)
    bg.meadow_flowers(ctx, rnd, 412, 478, 40, [0xFFFFFF, 0xFFD23F, 0xFF8C42, 0xE63946, 0x8E5DD8],
                      2.0, 3.4, SW, avoid=[(200, 445)])
    # a big tree at the left edge, the boy beneath it
    bg.trunk(ctx, 22, 470, 240, 40, 0x8B5A2B, 2.6)
    for px, py, r in ((-6, 190, 52), (66, 172, 48), (22, 126, 55), (100, 222, 38), (-10, 250, 45),
                      (40, 228, 48), (112, 150, 34)):
        clump(ctx, px, py, r, 0x4CAF35, 2.4)
    for px, py in ((4, 170), (64, 148), (34, 222), (96, 200), (-2, 236)):
        circle(ctx, px, py, 5)
        fill_stroke(ctx, 0xE63946, OUTLINE, 1.5)
    ctx.save()
    ctx.translate(30, 474 - 161)
    boy.draw_boy(ctx, boy.stand_pose(161))
    ctx.restore()
    # butterflies on the right, clear of the Easy/Hard choice
    for k, (x, y, sc) in ((4, (600, 190, 0.62)), (19, (590, 300, 0.55)), (25, (612, 380, 0.5))):
        butterflies.draw_front(ctx, butterflies.KINDS[k], x, y, sc, lw=1.8)
    # a little dotted flight trail
    ctx.save()
    ctx.set_dash([3, 6])
    ctx.move_to(560, 350)
    ctx.curve_to(600, 330, 560, 260, 585, 230)
    src(ctx, 0xFFFFFF, 0.9)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.restore()
    feedback_sign(ctx)


def feedback_sign(ctx):
    x0, y0, x1, y1 = FEEDBACK
    cx = (x0 + x1) / 2.0
    # posts
    for px in (x0 + 14, x1 - 14):
        rounded_rect(ctx, px - 4, y0 + 20, 8, 470 - y0 - 20, 3)
        fill_stroke(ctx, 0x8B5A2B, OUTLINE, 2)
    # board
    rounded_rect(ctx, x0 + 2, y0 + 4, x1 - x0 - 4, 36, 8)
    lg = cairo.LinearGradient(0, y0 + 4, 0, y0 + 40)
    lg.add_color_stop_rgb(0, *rgb(0xD9A467))
    lg.add_color_stop_rgb(1, *rgb(0xA8703A))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()
    rounded_rect(ctx, x0 + 7, y0 + 9, x1 - x0 - 14, 26, 5)
    src(ctx, 0xFFF4D6)
    ctx.fill_preserve()
    src(ctx, 0x8B5A2B)
    ctx.set_line_width(1.2)
    ctx.stroke()
    word = tr("feedback", "the sign that opens the feedback page")
    plain_text(ctx, word, cx, y0 + 29, messages.fit_size(word, x1 - x0 - 16, 19), 0x3A2410, anchor="center")
    # a little envelope hung below
    ex, ey = cx - 12, y0 + 42
    rounded_rect(ctx, ex, ey, 24, 15, 2)
    fill_stroke(ctx, 0xFFFFFF, OUTLINE, 1.6)
    ctx.move_to(ex + 1, ey + 1)
    ctx.line_to(ex + 12, ey + 9)
    ctx.line_to(ex + 23, ey + 1)
    src(ctx, OUTLINE)
    ctx.set_line_width(1.4)
    ctx.stroke()
    circle(ctx, ex + 12, ey + 9, 2.2)
    src(ctx, 0xE63946)
    ctx.fill()


def title(ctx):
    x0, y0, x1, y1 = TITLE_BOX
    cx, cy = (x0 + x1) / 2.0, (y0 + y1) / 2.0 + 2
    centred_text(ctx, "Flitcatch", cx, cy, 76, [0xE63946, 0xFF8C42, 0xF2B705, 0x4CAF35, 0x2EC4B6,
                                               0x3A86FF, 0x8E5DD8, 0xE63946, 0xFF8C42],
                 stroke=5, wave=4, tilt=7, seed=21)


def start_screens(data_dir):
    rnd = random.Random(2001)
    base, ctx = surface(SW, SH)
    start_scene(ctx, rnd)
    # the mode caption: the plain scene under the title box, with its words
    x, y, w, h = CAPTION_MODE
    cap, cctx = surface(w, h)
    cctx.set_source_surface(base, -x, -y)
    cctx.paint()
    rounded_rect(cctx, 22, 18, w - 44, h - 36, 24)
    src(cctx, 0xFFFFFF, 0.55)
    cctx.fill()
    messages.boxed_text(cctx, tr("Choose a game", "the title over the game modes"), w / 2.0, h / 2.0, w - 40, 44,
                 [0x3A86FF, 0x8E5DD8, 0xE63946, 0xFF8C42, 0x4CAF35], stroke=4, wave=2.5, tilt=5, seed=22)
    save_jpeg("%s/caption_mode.jpg" % data_dir, cap, (w, h), quality=92, subsampling=0)
    # the start screen itself carries the title
    title(ctx)
    save_jpeg("%s/start_screen.jpg" % data_dir, base, (SW, SH), quality=90, subsampling=0)
    # the main caption: the same title with butterflies and a call to play
    x, y, w, h = CAPTION_BTRFLY
    cap, cctx = surface(w, h)
    cctx.set_source_surface(base, -x, -y)
    cctx.paint()
    for k, (bx, by, sc) in ((0, (38, 52, 0.6)), (7, (30, 128, 0.5)), (2, (440, 48, 0.6)), (13, (444, 128, 0.5))):
        butterflies.draw_front(cctx, butterflies.KINDS[k], bx, by, sc, lw=1.8)
    messages.boxed_text(cctx, tr("Catch the butterflies!", "under the game's name on the main menu"), w / 2.0, 150,
                        w - 40, 28, [0xFFFFFF], stroke=3, seed=23)
    save_jpeg("%s/caption_btrfly.jpg" % data_dir, cap, (w, h), quality=92, subsampling=0)


# ------------------------------------------------------------------ map

PIECES = [(157, 40), (247, 40), (335, 40), (422, 40), (71, 132), (157, 132), (247, 132),
          (335, 132), (422, 132), (507, 132)]
PW, PH = 58, 57

INK = 0x5A3A1A
SEA = 0x9FD2D8
LAND = 0xE8CF8F
GRASS = 0x9CCB6A


def parchment(ctx, rnd):
    # the table under the map
    src(ctx, 0x6B4222)
    ctx.paint()
    for i in range(14):
        y = i * 36 + rnd.uniform(-4, 4)
        ctx.move_to(0, y)
        ctx.line_to(SW, y + rnd.uniform(-6, 6))
        src(ctx, 0x5A361B)
        ctx.set_line_width(2)
        ctx.stroke()
    pts = []
    for i in range(60):
        t = i / 60.0
        if t < 0.25:
            p = (10 + 620 * t / 0.25, 10)
        elif t < 0.5:
            p = (630, 10 + 460 * (t - 0.25) / 0.25)
        elif t < 0.75:
            p = (630 - 620 * (t - 0.5) / 0.25, 470)
        else:
            p = (10, 470 - 460 * (t - 0.75) / 0.25)
        pts.append((p[0] + rnd.uniform(-4, 4), p[1] + rnd.uniform(-4, 4)))
    smooth_path(ctx, pts)
    rg = cairo.RadialGradient(300, 220, 60, 320, 240, 420)
    rg.add_color_stop_rgb(0, *rgb(0xFBEBC4))
    rg.add_color_stop_rgb(0.7, *rgb(0xF1D9A0))
    rg.add_color_stop_rgb(1, *rgb(0xD9B676))
    ctx.set_source(rg)
    ctx.fill_preserve()
    src(ctx, 0x7A5228)
    ctx.set_line_width(3)
    ctx.stroke()
    return pts


def island(ctx, cx, cy, rx, ry, rnd, n=14, col=LAND, grass=GRASS):
    pts = []
    for i in range(n):
        a = 2 * math.pi * i / n
        k = 1 + rnd.uniform(-0.18, 0.18)
        pts.append((cx + rx * k * math.cos(a), cy + ry * k * math.sin(a)))
    # shallow water ring
    ctx.save()
    smooth_path(ctx, [(cx + (x - cx) * 1.12, cy + (y - cy) * 1.16) for x, y in pts])
    src(ctx, lighter(SEA, 0.35))
    ctx.fill()
    ctx.restore()
    smooth_path(ctx, pts)
    src(ctx, col)
    ctx.fill_preserve()
    src(ctx, INK)
    ctx.set_line_width(2)
    ctx.stroke()
    smooth_path(ctx, [(cx + (x - cx) * 0.72, cy + (y - cy) * 0.68) for x, y in pts])
    src(ctx, grass)
    ctx.fill()


def waves(ctx, rnd, n, region):
    x0, y0, x1, y1 = region
    src(ctx, 0x4F8F9A)
    ctx.set_line_width(1.5)
    for i in range(n):
        x, y = rnd.uniform(x0, x1), rnd.uniform(y0, y1)
        ctx.move_to(x, y)
        ctx.curve_to(x + 3, y - 4, x + 7, y - 4, x + 10, y)
        ctx.curve_to(x + 13, y - 4, x + 17, y - 4, x + 20, y)
        ctx.stroke()


def piece_centre(k):
    x, y = PIECES[k]
    return x + PW / 2.0, y + PH / 2.0


def lm_compass(ctx, cx, cy):
    circle(ctx, cx, cy, 22)
    fill_stroke(ctx, 0xFFF4D6, INK, 2)
    circle(ctx, cx, cy, 17)
    src(ctx, INK)
    ctx.set_line_width(1)
    ctx.stroke()
    for k in range(8):
        a = k * math.pi / 4 - math.pi / 2
        r = 21 if k % 2 == 0 else 13
        ctx.move_to(cx, cy)
        ctx.line_to(cx + r * math.cos(a) + 4 * math.cos(a + math.pi / 2), cy + r * math.sin(a) + 4 * math.sin(a + math.pi / 2))
        ctx.line_to(cx + r * math.cos(a), cy + r * math.sin(a))
        ctx.close_path()
        fill_stroke(ctx, 0xE63946 if k == 0 else (0x3A86FF if k % 2 == 0 else 0xFFD23F), INK, 1.2)
    circle(ctx, cx, cy, 3)
    fill_stroke(ctx, 0xFFD23F, INK, 1.2)
    plain_text(ctx, "N", cx, cy - 22, 11, INK, anchor="center")


def lm_mountains(ctx, cx, cy):
    for dx, h, w in ((-12, 30, 30), (10, 38, 34), (-2, 24, 26)):
        bx, by = cx + dx, cy + 20
        ctx.move_to(bx - w / 2, by)
        ctx.line_to(bx, by - h)
        ctx.line_to(bx + w / 2, by)
        ctx.close_path()
        fill_stroke(ctx, 0xA88A6A, INK, 1.8)
        ctx.move_to(bx - w * 0.16, by - h * 0.68)
        ctx.line_to(bx, by - h)
        ctx.line_to(bx + w * 0.16, by - h * 0.68)
        ctx.line_to(bx + w * 0.06, by - h * 0.6)
        ctx.line_to(bx - w * 0.06, by - h * 0.72)
        ctx.close_path()
        fill_stroke(ctx, 0xFFFFFF, INK, 1.2)


def lm_castle(ctx, cx, cy):
    x, y = cx - 20, cy - 6
    ctx.rectangle(x, y, 40, 26)
    fill_stroke(ctx, 0xD8CFC0, INK, 1.8)
    for tx in (x - 4, x + 30):
        ctx.rectangle(tx, y - 16, 14, 42)
        fill_stroke(ctx, 0xCFC5B4, INK, 1.8)
        ctx.move_to(tx - 2, y - 16)
        ctx.line_to(tx + 7, y - 28)
        ctx.line_to(tx + 16, y - 16)
        ctx.close_path()
        fill_stroke(ctx, 0xE63946, INK, 1.6)
    rounded_rect(ctx, cx - 6, y + 12, 12, 14, 5)
    fill_stroke(ctx, 0x8B5A2B, INK, 1.5)
    ctx.move_to(cx, y - 2)
    ctx.line_to(cx, y - 18)
    src(ctx, INK)
    ctx.set_line_width(1.4)
    ctx.stroke()
    ctx.move_to(cx, y - 18)
    ctx.line_to(cx + 10, y - 14)
    ctx.line_to(cx, y - 10)
    ctx.close_path()
    fill_stroke(ctx, 0xFFD23F, INK, 1.2)


def lm_ship(ctx, cx, cy):
    ctx.move_to(cx - 24, cy + 6)
    ctx.line_to(cx + 24, cy + 6)
    ctx.line_to(cx + 16, cy + 18)
    ctx.line_to(cx - 18, cy + 18)
    ctx.close_path()
    fill_stroke(ctx, 0x8B5A2B, INK, 1.8)
    ctx.move_to(cx, cy + 6)
    ctx.line_to(cx, cy - 24)
    src(ctx, INK)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.move_to(cx + 2, cy - 22)
    ctx.curve_to(cx + 18, cy - 14, cx + 18, cy - 4, cx + 2, cy + 2)
    ctx.close_path()
    fill_stroke(ctx, 0xFFFFFF, INK, 1.5)
    ctx.move_to(cx - 2, cy - 18)
    ctx.curve_to(cx - 16, cy - 10, cx - 16, cy - 2, cx - 2, cy + 2)
    ctx.close_path()
    fill_stroke(ctx, 0xFFF4D6, INK, 1.5)
    ctx.move_to(cx, cy - 24)
    ctx.line_to(cx + 10, cy - 21)
    ctx.line_to(cx, cy - 18)
    ctx.close_path()
    fill_stroke(ctx, 0xE63946, INK, 1)


def lm_palm(ctx, cx, cy):
    island(ctx, cx, cy + 14, 24, 9, random.Random(5), 10)
    ctx.move_to(cx - 2, cy + 14)
    ctx.curve_to(cx - 4, cy, cx + 2, cy - 10, cx + 6, cy - 18)
    src(ctx, INK)
    ctx.set_line_width(6)
    ctx.stroke_preserve()
    src(ctx, 0xA86A2E)
    ctx.set_line_width(3.5)
    ctx.stroke()
    for a in (-2.6, -1.9, -1.2, -0.4, 0.3):
        ctx.move_to(cx + 6, cy - 18)
        ex, ey = cx + 6 + 20 * math.cos(a), cy - 18 + 14 * math.sin(a) + 6
        ctx.curve_to(cx + 6 + 10 * math.cos(a), cy - 24 + 8 * math.sin(a), ex, ey - 6, ex, ey)
        src(ctx, INK)
        ctx.set_line_width(5)
        ctx.stroke_preserve()
        src(ctx, 0x4CAF35)
        ctx.set_line_width(3)
        ctx.stroke()
    for dx in (3, 8):
        circle(ctx, cx + dx, cy - 15, 2.4)
        fill_stroke(ctx, 0x8B5A2B, INK, 1)


def lm_lighthouse(ctx, cx, cy):
    rock_y = cy + 20
    ellipse(ctx, cx, rock_y, 20, 6)
    fill_stroke(ctx, 0xA8A29A, INK, 1.6)
    ctx.move_to(cx - 9, rock_y - 2)
    ctx.line_to(cx - 6, cy - 14)
    ctx.line_to(cx + 6, cy - 14)
    ctx.line_to(cx + 9, rock_y - 2)
    ctx.close_path()
    fill_stroke(ctx, 0xFFFFFF, INK, 1.6)
    ctx.save()
    ctx.move_to(cx - 9, rock_y - 2)
    ctx.line_to(cx - 6, cy - 14)
    ctx.line_to(cx + 6, cy - 14)
    ctx.line_to(cx + 9, rock_y - 2)
    ctx.close_path()
    ctx.clip()
    for yy in (cy - 6, cy + 8):
        ctx.rectangle(cx - 12, yy, 24, 6)
    src(ctx, 0xE63946)
    ctx.fill()
    ctx.restore()
    ctx.rectangle(cx - 7, cy - 22, 14, 8)
    fill_stroke(ctx, 0xFFE36B, INK, 1.5)
    ctx.move_to(cx - 8, cy - 22)
    ctx.line_to(cx, cy - 29)
    ctx.line_to(cx + 8, cy - 22)
    ctx.close_path()
    fill_stroke(ctx, 0xE63946, INK, 1.5)
    for s in (-1, 1):
        ctx.move_to(cx + s * 8, cy - 19)
        ctx.line_to(cx + s * 24, cy - 25)
        ctx.line_to(cx + s * 24, cy - 13)
        ctx.close_path()
        src(ctx, 0xFFF27A, 0.8)
        ctx.fill()


def lm_treasure(ctx, cx, cy):
    # the big red X and a chest
    for s in (-1, 1):
        ctx.move_to(cx - 17, cy - 15 * s - 2)
        ctx.line_to(cx + 17, cy + 15 * s - 2)
        src(ctx, 0xC0392B)
        ctx.set_line_width(6)
        ctx.stroke()
    x, y = cx - 15, cy + 6
    ctx.rectangle(x, y, 30, 16)
    fill_stroke(ctx, 0xA86A2E, INK, 1.8)
    ctx.move_to(x, y)
    ctx.curve_to(x, y - 12, x + 30, y - 12, x + 30, y)
    ctx.close_path()
    fill_stroke(ctx, 0xC98A4B, INK, 1.8)
    ctx.rectangle(cx - 3, y - 2, 6, 8)
    fill_stroke(ctx, 0xFFD23F, INK, 1.2)
    for dx in (-10, 8):
        circle(ctx, cx + dx, y - 3, 3)
        fill_stroke(ctx, 0xFFD23F, INK, 1)


def lm_forest(ctx, cx, cy):
    for dx, dy, h in ((-14, 12, 30), (12, 14, 32), (0, 20, 36), (-20, 24, 26), (20, 24, 26)):
        bg.pine(ctx, cx + dx, cy + dy, h, 0x4C8F45, 1.4, INK)


def lm_whale(ctx, cx, cy):
    ctx.move_to(cx - 22, cy + 4)
    ctx.curve_to(cx - 22, cy - 16, cx + 16, cy - 18, cx + 20, cy + 2)
    ctx.curve_to(cx + 24, cy - 4, cx + 28, cy - 8, cx + 27, cy - 12)
    ctx.curve_to(cx + 30, cy - 4, cx + 28, cy + 6, cx + 20, cy + 8)
    ctx.curve_to(cx + 10, cy + 16, cx - 22, cy + 16, cx - 22, cy + 4)
    ctx.close_path()
    fill_stroke(ctx, 0x5A8CFF, INK, 1.8)
    ctx.move_to(cx - 18, cy + 8)
    ctx.curve_to(cx - 6, cy + 14, cx + 8, cy + 12, cx + 18, cy + 6)
    src(ctx, 0xCFE3FF)
    ctx.set_line_width(3)
    ctx.stroke()
    circle(ctx, cx - 12, cy - 2, 2)
    src(ctx, INK)
    ctx.fill()
    for a in (-0.5, 0, 0.5):
        ctx.move_to(cx - 6, cy - 14)
        ctx.line_to(cx - 6 + 12 * math.sin(a), cy - 26)
        src(ctx, 0x3A86FF)
        ctx.set_line_width(2)
        ctx.stroke()
    src(ctx, 0x4F8F9A)
    ctx.set_line_width(1.5)
    for x in (cx - 26, cx + 4):
        ctx.move_to(x, cy + 18)
        ctx.curve_to(x + 4, cy + 14, x + 8, cy + 14, x + 12, cy + 18)
        ctx.stroke()


def lm_volcano(ctx, cx, cy):
    ctx.move_to(cx - 26, cy + 22)
    ctx.line_to(cx - 8, cy - 10)
    ctx.line_to(cx + 8, cy - 10)
    ctx.line_to(cx + 26, cy + 22)
    ctx.close_path()
    fill_stroke(ctx, 0x9A6B4A, INK, 1.8)
    ctx.move_to(cx - 8, cy - 10)
    ctx.curve_to(cx - 4, cy - 4, cx - 6, cy + 4, cx - 10, cy + 10)
    ctx.move_to(cx + 6, cy - 10)
    ctx.curve_to(cx + 4, cy, cx + 10, cy + 6, cx + 8, cy + 14)
    src(ctx, 0xFF8C42)
    ctx.set_line_width(3)
    ctx.stroke()
    for dx, dy, r in ((-3, -18, 6), (5, -24, 7), (-2, -29, 5)):
        circle(ctx, cx + dx, cy + dy, r)
        fill_stroke(ctx, 0xCFC8C0, INK, 1.2)


LANDMARKS = [lm_compass, lm_mountains, lm_castle, lm_ship, lm_palm, lm_lighthouse, lm_treasure,
             lm_forest, lm_whale, lm_volcano]


def treasure_map(data_dir):
    rnd = random.Random(3001)
    s, ctx = surface(SW, SH)
    edge = parchment(ctx, rnd)
    ctx.save()
    smooth_path(ctx, edge)
    ctx.clip()
    # sea tint in the upper middle and the right
    for cx, cy, rx, ry in ((380, 120, 270, 110), (560, 300, 120, 160)):
        ellipse(ctx, cx, cy, rx, ry)
        src(ctx, SEA, 0.55)
        ctx.fill()
    waves(ctx, rnd, 40, (240, 30, 620, 330))
    # the main island across the lower part and a few small ones
    island(ctx, 220, 300, 190, 110, rnd, 18)
    island(ctx, 470, 330, 90, 60, rnd, 12)
    island(ctx, 100, 160, 50, 34, rnd, 10)
    island(ctx, 276, 176, 70, 40, rnd, 12)
    island(ctx, 190, 70, 70, 40, rnd, 12)
    # the dotted route to the treasure
    ctx.save()
    ctx.set_dash([6, 6])
    ctx.move_to(90, 420)
    ctx.curve_to(160, 380, 120, 300, 200, 280)
    ctx.curve_to(280, 260, 250, 220, 276, 200)
    src(ctx, 0xC0392B)
    ctx.set_line_width(3)
    ctx.stroke()
    ctx.restore()
    # trees and hills on the big island
    for x, y in ((120, 300), (160, 340), (320, 320), (280, 360), (230, 250)):
        bg.pine(ctx, x, y, 24, 0x4C8F45, 1.2, INK)
    for x, y in ((200, 330), (350, 280)):
        ctx.move_to(x - 16, y)
        ctx.curve_to(x - 8, y - 14, x + 8, y - 14, x + 16, y)
        src(ctx, INK)
        ctx.set_line_width(1.6)
        ctx.stroke()
    # the ten landmarks, one in every piece place
    for k, fn in enumerate(LANDMARKS):
        cx, cy = piece_centre(k)
        fn(ctx, cx, cy)
    # the title ribbon
    ctx.move_to(170, 408)
    ctx.line_to(470, 408)
    ctx.line_to(490, 430)
    ctx.line_to(470, 452)
    ctx.line_to(170, 452)
    ctx.line_to(150, 430)
    ctx.close_path()
    fill_stroke(ctx, 0xE8B86A, INK, 2)
    messages.boxed_text(ctx, tr("Treasure map", "the title of the map screen"), 320, 430, 300, 30,
                        [0xC0392B, 0x8B5A2B], stroke=3, seed=31)
    # sea serpent curls and a small compass of the corners
    for x, y in ((560, 420), (40, 440)):
        star(ctx, x, y, 9, 0xFFD23F)
    ctx.restore()
    save_jpeg("%s/map.jpg" % data_dir, s, (SW, SH), quality=90, subsampling=0)


# ------------------------------------------------------------------ scores

def hiscore(data_dir):
    rnd = random.Random(4001)
    s, ctx = surface(SW, SH)
    bg.sky(ctx, [(0, 0x62BDF7), (0.6, 0xB9E4FF), (0.8, 0xE4F6FF)], SW, SH)
    for x, y, w in ((20, 40, 110), (520, 30, 100), (560, 150, 80)):
        draw_cloud(ctx, x, y, w, w * 0.36)
    bg.hills(ctx, 380, [(14, 420, 0.4), (6, 170, 1.3)], 0x8FD46A, 0x6BBE45, 0x4E8F33, 1.5, w=SW, bottom=SH)
    bg.ground_fill(ctx, 420, 0x74C94C, 0x5CBF3A, SW)
    bg.meadow_flowers(ctx, rnd, 420, 478, 30, [0xFFFFFF, 0xFFD23F, 0xFF8C42, 0xE63946], 2.2, 3.6, SW,
                      avoid=[(250, 400)])
    # title with a trophy on each side
    messages.boxed_text(ctx, tr("Best catchers", "the title of the hi-score table"), SW / 2.0, 54, 480, 56,
                        RAINBOW + [0xE63946], stroke=5, wave=3,
                 tilt=5, seed=41)
    for x in (66, 574):
        trophy(ctx, x, 60)
    # the board that holds the ten rows
    x0, y0, x1, y1 = 64, 98, 576, 404
    rounded_rect(ctx, x0, y0, x1 - x0, y1 - y0, 18)
    lg = cairo.LinearGradient(0, y0, 0, y1)
    lg.add_color_stop_rgb(0, *rgb(0xC98A4B))
    lg.add_color_stop_rgb(1, *rgb(0x9A6535))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    rounded_rect(ctx, x0 + 10, y0 + 8, x1 - x0 - 20, y1 - y0 - 16, 10)
    lg = cairo.LinearGradient(0, y0, 0, y1)
    lg.add_color_stop_rgb(0, *rgb(0xFFFBEF))
    lg.add_color_stop_rgb(1, *rgb(0xFFF1CC))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, 0x7A4A22)
    ctx.set_line_width(1.5)
    ctx.stroke()
    for x, y in ((x0 + 8, y0 + 8), (x1 - 8, y0 + 8), (x0 + 8, y1 - 8), (x1 - 8, y1 - 8)):
        circle(ctx, x, y, 4)
        fill_stroke(ctx, 0xD0D0D0, OUTLINE, 1.2)
    # butterflies resting on the board's corners
    butterflies.draw_front(ctx, butterflies.KINDS[3], 44, 420, 0.6, lw=1.8)
    butterflies.draw_front(ctx, butterflies.KINDS[8], 600, 425, 0.6, lw=1.8)
    save_jpeg("%s/hiscore_screen.jpg" % data_dir, s, (SW, SH), quality=90, subsampling=0)


def trophy(ctx, cx, cy):
    ctx.move_to(cx - 16, cy - 24)
    ctx.line_to(cx + 16, cy - 24)
    ctx.curve_to(cx + 16, cy - 2, cx + 8, cy + 4, cx, cy + 4)
    ctx.curve_to(cx - 8, cy + 4, cx - 16, cy - 2, cx - 16, cy - 24)
    ctx.close_path()
    lg = cairo.LinearGradient(cx - 16, 0, cx + 16, 0)
    lg.add_color_stop_rgb(0, *rgb(0xFFF2A0))
    lg.add_color_stop_rgb(1, *rgb(0xE0A010))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2.2)
    ctx.stroke()
    for s in (-1, 1):
        ctx.new_sub_path()
        ctx.arc(cx + s * 17, cy - 16, 6, -math.pi / 2 if s > 0 else math.pi / 2,
                math.pi / 2 if s > 0 else 3 * math.pi / 2)
        src(ctx, OUTLINE)
        ctx.set_line_width(5)
        ctx.stroke()
    ctx.rectangle(cx - 3, cy + 4, 6, 8)
    fill_stroke(ctx, 0xE0A010, OUTLINE, 1.8)
    rounded_rect(ctx, cx - 12, cy + 12, 24, 8, 2)
    fill_stroke(ctx, 0x8B5A2B, OUTLINE, 1.8)
    star(ctx, cx, cy - 13, 6, 0xFFFFFF)


# ------------------------------------------------------------------ help

VIEW = (32, 24, 576, 432)
HELP_CLOSE = (313, 424, 338, 443)
HELP_PREV = (273, 427, 287, 442)
HELP_NEXT = (363, 427, 377, 442)


def help_frame(data_dir):
    rnd = random.Random(5001)
    s, ctx = surface(SW, SH)
    # a green wooden frame with leaves and flowers in the corners
    lg = cairo.LinearGradient(0, 0, SW, SH)
    lg.add_color_stop_rgb(0, *rgb(0x6FCF45))
    lg.add_color_stop_rgb(1, *rgb(0x3D8F26))
    ctx.rectangle(0, 0, SW, SH)
    ctx.set_source(lg)
    ctx.fill()
    for i in range(120):
        x = rnd.uniform(0, SW)
        y = rnd.choice([rnd.uniform(0, 24), rnd.uniform(456, 480), rnd.uniform(0, 480)])
        if VIEW[0] - 4 < x < VIEW[0] + VIEW[2] + 4 and VIEW[1] - 4 < y < VIEW[1] + VIEW[3] + 4:
            continue
        ellipse(ctx, x, y, 7, 3.5, rnd.uniform(0, math.pi))
        src(ctx, rnd.choice([0x4CAF35, 0x8EDB5E, 0x3D8F26]))
        ctx.fill()
    vx, vy, vw, vh = VIEW
    rounded_rect(ctx, vx - 8, vy - 8, vw + 16, vh + 16, 12)
    fill_stroke(ctx, 0xB9804A, OUTLINE, 2.5)
    rounded_rect(ctx, vx - 3, vy - 3, vw + 6, vh + 6, 6)
    fill_stroke(ctx, 0x8B5A2B, OUTLINE, 1.5)
    ctx.rectangle(vx, vy, vw, vh)
    src(ctx, 0xFFF8E6)
    ctx.fill()
    for x, y, c in ((14, 12, 0xE63946), (626, 12, 0xFFD23F), (14, 468, 0x8E5DD8), (626, 468, 0xFF8C42)):
        flower(ctx, x, y, 7, c, 0xFFF4D6, 1.6)
    # the three small buttons of the bottom edge
    small_button(ctx, HELP_PREV, "left")
    small_button(ctx, HELP_CLOSE, "close")
    small_button(ctx, HELP_NEXT, "right")
    save_jpeg("%s/help_bgnd.jpg" % data_dir, s, (SW, SH), quality=90, subsampling=0)


def small_button(ctx, box, kind):
    x0, y0, x1, y1 = box
    w, h = x1 - x0 + 1, y1 - y0 + 1
    cx, cy = x0 + w / 2.0, y0 + h / 2.0
    col = 0xE63946 if kind == "close" else 0x3A86FF
    rounded_rect(ctx, x0 + 0.5, y0 + 0.5, w - 1, h - 1, min(w, h) / 2.0 - 0.5)
    lg = cairo.LinearGradient(0, y0, 0, y1)
    lg.add_color_stop_rgb(0, *rgb(lighter(col, 0.35)))
    lg.add_color_stop_rgb(1, *rgb(darker(col, 0.1)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(1.5)
    ctx.stroke()
    src(ctx, 0xFFFFFF)
    if kind == "close":
        for s in (-1, 1):
            ctx.move_to(cx - 4.5, cy - 4.5 * s)
            ctx.line_to(cx + 4.5, cy + 4.5 * s)
        ctx.set_line_width(2.6)
        ctx.stroke()
    else:
        d = -1 if kind == "left" else 1
        ctx.move_to(cx + d * 4, cy)
        ctx.line_to(cx - d * 2.5, cy - 4.5)
        ctx.line_to(cx - d * 2.5, cy + 4.5)
        ctx.close_path()
        ctx.fill()


def build(data_dir, log):
    start_screens(data_dir)
    treasure_map(data_dir)
    hiscore(data_dir)
    # the help frame is a top-level block of the tree: data/help_bgnd.jpg
    help_frame(os.path.dirname(os.path.normpath(data_dir)))


def build_words(data_dir):
    """The screens that hold words, for a language other than English."""
    start_screens(data_dir)
    treasure_map(data_dir)
    hiscore(data_dir)
