# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The toolbar under the playfield, its cells, and the small shared
pictures of the time and score panel: clock, cloud, score coin, the
spinning coin and the label badge."""

import math
import random

import cairo
import numpy as np

from .common import (OUTLINE, circle, darker, ellipse, key_threshold, lighter, rgb,
                     rounded_rect, save_jpeg, save_keyed_gif, src, surface, fill_stroke)

CELL_X0, CELL_Y0, CELL_W, CELL_H = 41, 14, 56, 55


def wood_board(ctx, x, y, w, h, rnd, base=0xB9804A, planks=3, r=10):
    """A wooden board with planks, grain and a light upper-left edge."""
    ctx.save()
    rounded_rect(ctx, x, y, w, h, r)
    ctx.clip()
    lg = cairo.LinearGradient(0, y, 0, y + h)
    lg.add_color_stop_rgb(0, *rgb(lighter(base, 0.18)))
    lg.add_color_stop_rgb(1, *rgb(darker(base, 0.18)))
    ctx.set_source(lg)
    ctx.paint()
    ph = h / float(planks)
    for i in range(planks):
        py = y + i * ph
        src(ctx, darker(base, 0.35))
        ctx.set_line_width(1.5)
        if i:
            ctx.move_to(x, py)
            ctx.line_to(x + w, py)
            ctx.stroke()
        src(ctx, lighter(base, 0.25), 0.5)
        ctx.set_line_width(1)
        ctx.move_to(x, py + 1.5)
        ctx.line_to(x + w, py + 1.5)
        ctx.stroke()
        for k in range(int(w / 60) + 2):
            gx = x + rnd.uniform(0, w)
            gy = py + rnd.uniform(ph * 0.25, ph * 0.75)
            ln = rnd.uniform(25, 70)
            src(ctx, darker(base, 0.18), 0.6)
            ctx.set_line_width(1)
            ctx.move_to(gx, gy)
            ctx.curve_to(gx + ln * 0.3, gy - 2, gx + ln * 0.6, gy + 2, gx + ln, gy)
            ctx.stroke()
    ctx.restore()
    rounded_rect(ctx, x + 1, y + 1, w - 2, h - 2, r)
    src(ctx, OUTLINE)
    ctx.set_line_width(2.5)
    ctx.stroke()


def nail(ctx, x, y):
    circle(ctx, x, y, 3.2)
    rg = cairo.RadialGradient(x - 1, y - 1, 0.3, x, y, 3.2)
    rg.add_color_stop_rgb(0, *rgb(0xF2F2F2))
    rg.add_color_stop_rgb(1, *rgb(0x7A7A7A))
    ctx.set_source(rg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(1)
    ctx.stroke()


def draw_box(ctx, x, y):
    """One empty cell of the collection bar (56 x 55)."""
    rounded_rect(ctx, x + 1, y + 1, CELL_W - 2, CELL_H - 2, 8)
    src(ctx, 0x7A4A22)
    ctx.fill()
    rounded_rect(ctx, x + 3, y + 3, CELL_W - 6, CELL_H - 6, 7)
    lg = cairo.LinearGradient(x, y, x, y + CELL_H)
    lg.add_color_stop_rgb(0, *rgb(0xE9DDBE))
    lg.add_color_stop_rgb(0.25, *rgb(0xFFF8E6))
    lg.add_color_stop_rgb(1, *rgb(0xFFF1CC))
    ctx.set_source(lg)
    ctx.fill()
    # inner shadow at the top left: the cell is sunk into the board
    ctx.save()
    rounded_rect(ctx, x + 3, y + 3, CELL_W - 6, CELL_H - 6, 7)
    ctx.clip()
    rounded_rect(ctx, x + 5, y + 5, CELL_W - 6, CELL_H - 6, 7)
    src(ctx, 0x000000, 0.0)
    ctx.set_line_width(4)
    src(ctx, 0xC9B48A, 0.7)
    ctx.stroke()
    ctx.restore()
    rounded_rect(ctx, x + 3, y + 3, CELL_W - 6, CELL_H - 6, 7)
    src(ctx, OUTLINE)
    ctx.set_line_width(1.5)
    ctx.stroke()


def grass_fringe(ctx, w, y, rnd, h=9):
    """A strip of grass blades hanging over the top edge of the board."""
    ctx.move_to(0, 0)
    ctx.line_to(w, 0)
    ctx.line_to(w, y)
    x = w
    while x > 0:
        bw = rnd.uniform(5, 9)
        ctx.line_to(x - bw * 0.5, y + rnd.uniform(h * 0.5, h))
        ctx.line_to(x - bw, y)
        x -= bw
    ctx.line_to(0, y)
    ctx.close_path()
    lg = cairo.LinearGradient(0, 0, 0, y + h)
    lg.add_color_stop_rgb(0, *rgb(0x6FCF45))
    lg.add_color_stop_rgb(1, *rgb(0x3D8F26))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, 0x24561A)
    ctx.set_line_width(1.5)
    ctx.stroke()


def toolbar(data_dir):
    rnd = random.Random(41)
    s, ctx = surface(640, 94)
    vgrad(ctx, 0, 0, 640, 94, [(0, 0x6B4222), (1, 0x4A2C14)])
    wood_board(ctx, 0, 3, 640, 91, rnd, 0xB9804A, planks=3, r=0)
    # the slot that holds the ten cells
    rounded_rect(ctx, CELL_X0 - 7, CELL_Y0 - 5, CELL_W * 10 + 14, CELL_H + 10, 12)
    src(ctx, 0x6B3F1C)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    rounded_rect(ctx, CELL_X0 - 3, CELL_Y0 - 2, CELL_W * 10 + 6, CELL_H + 4, 9)
    src(ctx, 0xFFF1CC)
    ctx.fill()
    # The slot stays empty: the bar draws box.jpg into it in the modes that
    # show cells, and the Super sum sits on the plain slot.
    for x, y in ((14, 20), (14, 74), (626, 20), (626, 74)):
        nail(ctx, x, y)
    # small flowers at the two ends
    for fx, fy, c in ((18, 47, 0xFF8C42), (622, 47, 0x8E5DD8)):
        for k in range(5):
            a = k * 2 * math.pi / 5 - math.pi / 2
            circle(ctx, fx + 6 * math.cos(a), fy + 6 * math.sin(a), 4.2)
            fill_stroke(ctx, c, OUTLINE, 1.2)
        circle(ctx, fx, fy, 3.6)
        fill_stroke(ctx, 0xFFD23F, OUTLINE, 1.2)
    grass_fringe(ctx, 640, 2, rnd, 8)
    save_jpeg("%s/toolbar.jpg" % data_dir, s, (640, 94), quality=90, subsampling=0)
    s, ctx = surface(56, 55)
    src(ctx, 0xFFF1CC)
    ctx.paint()
    draw_box(ctx, 0, 0)
    save_jpeg("%s/box.jpg" % data_dir, s, (56, 55), quality=92, subsampling=0)


def vgrad(ctx, x, y, w, h, stops):
    lg = cairo.LinearGradient(0, y, 0, y + h)
    for t, c in stops:
        lg.add_color_stop_rgb(t, *rgb(c))
    ctx.rectangle(x, y, w, h)
    ctx.set_source(lg)
    ctx.fill()


def clock(data_dir):
    s, ctx = surface(38, 58)
    cx, cy, r = 19, 33, 16.5
    # legs
    for side in (-1, 1):
        ctx.move_to(cx + side * 9, cy + 12)
        ctx.line_to(cx + side * 14, cy + 22)
        src(ctx, OUTLINE)
        ctx.set_line_width(5)
        ctx.stroke_preserve()
        src(ctx, 0xC0392B)
        ctx.set_line_width(2.5)
        ctx.stroke()
    # hammer and bells
    ctx.move_to(cx, cy - r)
    ctx.line_to(cx, cy - r - 7)
    src(ctx, OUTLINE)
    ctx.set_line_width(3)
    ctx.stroke()
    for side in (-1, 1):
        bx, by = cx + side * 11, cy - r - 3
        ctx.save()
        ctx.translate(bx, by)
        ctx.rotate(side * 0.45)
        ctx.move_to(-7.5, 2)
        ctx.curve_to(-8, -5, -5, -9, 0, -9)
        ctx.curve_to(5, -9, 8, -5, 7.5, 2)
        ctx.close_path()
        lg = cairo.LinearGradient(-7, -7, 7, 0)
        lg.add_color_stop_rgb(0, *rgb(0xFFF2A0))
        lg.add_color_stop_rgb(1, *rgb(0xE8A317))
        ctx.set_source(lg)
        ctx.fill_preserve()
        src(ctx, OUTLINE)
        ctx.set_line_width(1.8)
        ctx.stroke()
        circle(ctx, 0, -9.5, 1.6)
        src(ctx, OUTLINE)
        ctx.fill()
        ctx.restore()
    circle(ctx, cx, cy - r - 8, 2.5)
    fill_stroke(ctx, 0xFFD23F, OUTLINE, 1.5)
    # body
    circle(ctx, cx, cy, r)
    rg = cairo.RadialGradient(cx - 6, cy - 7, 2, cx, cy, r)
    rg.add_color_stop_rgb(0, *rgb(0xFF7B6B))
    rg.add_color_stop_rgb(1, *rgb(0xC0392B))
    ctx.set_source(rg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    circle(ctx, cx, cy, r - 4)
    fill_stroke(ctx, 0xFFFDF2, OUTLINE, 1.2)
    for i in range(12):
        a = i * math.pi / 6
        rr = r - 6.5
        circle(ctx, cx + rr * math.cos(a), cy + rr * math.sin(a), 1.1 if i % 3 else 1.6)
        src(ctx, OUTLINE)
        ctx.fill()
    src(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.move_to(cx, cy)
    ctx.line_to(cx, cy - 8)
    ctx.stroke()
    ctx.move_to(cx, cy)
    ctx.line_to(cx + 6, cy + 2)
    ctx.stroke()
    circle(ctx, cx, cy, 1.8)
    fill_stroke(ctx, 0xE63946, None)
    # shine
    ctx.new_sub_path()
    ctx.arc(cx, cy, r - 1.8, math.radians(200), math.radians(250))
    src(ctx, 0xFFFFFF, 0.8)
    ctx.set_line_width(1.6)
    ctx.stroke()
    save_keyed_gif("%s/clock.tga" % data_dir, s, (38, 58))


# The bitmap fonts clear a text field by drawing blank glyphs of this colour
# (pure white is their key), so every place the game writes text into must
# be exactly this colour or the cleared field shows as a patch.
FIELD = (250, 250, 250)

# Where the time and score go in the cloud: five 17 x 25 glyphs from pen
# (9, 6) with advance 11, as x0, y0, x1, y1 with x1, y1 exclusive.
CLOUD_FIELD = (9, 6, 70, 31)
# The label field of the badge: two blanks at (2, 3) with advance 7.
BADGE_FIELD = (2, 3, 21, 21)

# The cloud is a union of round puffs (cx, cy, r): a gently scalloped top,
# since the digits come up to 6 px under the top edge, and fuller puffs at
# the sides and along the bottom where there is room.
CLOUD_PUFFS = [
    (15.5, 15.0, 12.2), (29.0, 14.8, 12.0), (42.5, 14.6, 12.0), (56.0, 14.8, 12.0),
    (67.0, 16.0, 11.5),
    (14.0, 25.5, 11.0), (70.0, 25.0, 12.0),
    (21.0, 31.0, 10.0), (37.0, 32.0, 9.5), (53.0, 31.5, 10.0), (66.5, 31.0, 9.0),
]


def plain_field(col, mask, field, name):
    """Refuse a picture whose text field is not plain FIELD colour."""
    x0, y0, x1, y1 = field
    block = col[y0:y1, x0:x1]
    if not mask[y0:y1, x0:x1].all() or (block != np.array(FIELD, np.uint8)).any():
        raise ValueError("%s: text field %s is not plain %s" % (name, field, FIELD))


def cloud(data_dir):
    """The time and score field: a cloud whose inside is the fonts' blank
    colour, so clearing the digits leaves no trace; the outline and the
    shade along the lower rim stay clear of the digits."""
    s, ctx = surface(84, 44)
    line = 0x5A7FA8

    def puffs(grow=0.0, dx=0.0, dy=0.0):
        ctx.new_path()
        for cx, cy, r in CLOUD_PUFFS:
            circle(ctx, cx + dx, cy + dy, r + grow)

    puffs(2.2)
    src(ctx, line)
    ctx.fill()
    puffs()
    src(ctx, 0xCFE6FA)
    ctx.fill()
    # light from the upper left: the inside shifted up and left stays plain,
    # leaving a soft blue rim along the bottom and the right
    ctx.save()
    puffs()
    ctx.clip()
    puffs(0.0, -1.5, -3.0)
    src(ctx, FIELD)
    ctx.fill()
    ctx.restore()
    col, mask = key_threshold(s, edge=(90, 127, 168))
    plain_field(col, mask, CLOUD_FIELD, "cloud.tga")
    save_keyed_gif("%s/cloud.tga" % data_dir, (col, mask), (84, 44))


def star_path(ctx, cx, cy, r_out, r_in, n=5, rot=-math.pi / 2, sx=1.0):
    for i in range(2 * n):
        a = rot + i * math.pi / n
        rr = r_out if i % 2 == 0 else r_in
        p = (cx + rr * math.cos(a) * sx, cy + rr * math.sin(a))
        (ctx.move_to if i == 0 else ctx.line_to)(*p)
    ctx.close_path()


def coin_face(ctx, cx, cy, r, sx=1.0, back=False):
    """A gold coin seen with horizontal squash sx (1 = face on)."""
    if sx < 0.2:
        # edge on: a ribbed bar
        w = max(3.0, r * 0.28)
        rounded_rect(ctx, cx - w / 2, cy - r, w, 2 * r, w / 2)
        lg = cairo.LinearGradient(cx - w / 2, 0, cx + w / 2, 0)
        lg.add_color_stop_rgb(0, *rgb(0xFFE680))
        lg.add_color_stop_rgb(1, *rgb(0xC98A0A))
        ctx.set_source(lg)
        ctx.fill_preserve()
        src(ctx, OUTLINE)
        ctx.set_line_width(1.6)
        ctx.stroke()
        return
    # rim thickness shows on the right when turning
    if sx < 0.99:
        ellipse(ctx, cx + r * 0.12 * (1 - sx) * 2, cy, r * sx, r)
        src(ctx, 0xB87A08)
        ctx.fill_preserve()
        src(ctx, OUTLINE)
        ctx.set_line_width(1.6)
        ctx.stroke()
    ellipse(ctx, cx, cy, r * sx, r)
    rg = cairo.RadialGradient(cx - r * 0.4 * sx, cy - r * 0.4, r * 0.1, cx, cy, r * 1.05)
    rg.add_color_stop_rgb(0, *rgb(0xFFF4A8))
    rg.add_color_stop_rgb(0.6, *rgb(0xFFC928))
    rg.add_color_stop_rgb(1, *rgb(0xE09A0C))
    ctx.set_source(rg)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(1.8)
    ctx.stroke()
    ellipse(ctx, cx, cy, r * 0.74 * sx, r * 0.74)
    src(ctx, 0xD08A0A)
    ctx.set_line_width(1.4)
    ctx.stroke()
    if back:
        # the butterfly side: two small wings
        for side in (-1, 1):
            ellipse(ctx, cx + side * r * 0.26 * sx, cy - r * 0.12, r * 0.24 * sx, r * 0.3, side * 0.5)
            src(ctx, 0xF2B01E)
            ctx.fill_preserve()
            src(ctx, 0xA86A06)
            ctx.set_line_width(1.2)
            ctx.stroke()
        ellipse(ctx, cx, cy + r * 0.05, r * 0.06 * sx + 0.6, r * 0.34)
        src(ctx, 0xA86A06)
        ctx.fill()
    else:
        star_path(ctx, cx, cy + r * 0.03, r * 0.5, r * 0.22, sx=sx)
        src(ctx, 0xFFE36B)
        ctx.fill_preserve()
        src(ctx, 0xA86A06)
        ctx.set_line_width(1.3)
        ctx.stroke()
    # glint
    ctx.new_sub_path()
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(sx, 0.05), 1)
    ctx.arc(0, 0, r * 0.86, math.radians(195), math.radians(245))
    ctx.restore()
    src(ctx, 0xFFFFFF, 0.9)
    ctx.set_line_width(1.8)
    ctx.stroke()


def coins(data_dir):
    s, ctx = surface(38, 38)
    coin_face(ctx, 19, 19, 16.5)
    save_keyed_gif("%s/scoremoney.tga" % data_dir, s, (38, 38))
    s, ctx = surface(160, 40)
    for i, (sx, back) in enumerate(((1.0, False), (0.55, False), (0.1, False), (0.55, True))):
        coin_face(ctx, 20 + 40 * i, 20, 17, sx, back)
    save_keyed_gif("%s/coin.tga" % data_dir, s, (160, 40))


def badge(data_dir):
    """Frame 0: the label badge, a rounded square of the fonts' blank colour
    in a thin golden frame with a dark rim, so it stands out on any wing and
    a new label clears the old one without a patch; frame 1: the same badge
    in green, lit up."""
    s, ctx = surface(48, 24)
    for i, (light, dark) in enumerate(((0xFFE680, 0xC98A0A), (0xB6EE8E, 0x3E9A2A))):
        x = 24 * i
        rounded_rect(ctx, x, 0, 24, 24, 5)
        src(ctx, OUTLINE)
        ctx.fill()
        # the frame is lit from the upper left
        rounded_rect(ctx, x + 1, 1, 22, 22, 4)
        lg = cairo.LinearGradient(x + 1, 1, x + 23, 23)
        lg.add_color_stop_rgb(0, *rgb(light))
        lg.add_color_stop_rgb(1, *rgb(dark))
        ctx.set_source(lg)
        ctx.fill()
        # nearly square inside: the label field reaches 2 px from the left
        rounded_rect(ctx, x + 2, 2, 20, 20, 1)
        src(ctx, FIELD)
        ctx.fill()
    col, mask = key_threshold(s)
    for i in range(2):
        x0, y0, x1, y1 = BADGE_FIELD
        plain_field(col, mask, (x0 + 24 * i, y0, x1 + 24 * i, y1), "btrfly_mark.tga")
    save_keyed_gif("%s/btrfly_mark.tga" % data_dir, (col, mask), (48, 24))


def build(data_dir, log):
    toolbar(data_dir)
    clock(data_dir)
    cloud(data_dir)
    coins(data_dir)
    badge(data_dir)
