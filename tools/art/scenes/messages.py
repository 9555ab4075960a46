# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""In-game messages: level titles, loading, pause, level done, time over
and the notice over the finished map."""

import math
import random

import cairo

from .common import (OUTLINE, circle, darker, lettering, lighter, rgb, rounded_rect,
                     save_keyed_gif, src, surface, font, text_width)
from . import butterflies
from lang import tr

RAINBOW = [0xE63946, 0xFF8C42, 0xF2B705, 0x4CAF35, 0x3A86FF, 0x8E5DD8]


def panel(ctx, x, y, w, h, r=22, fill=0xFFF4D6, rim=0xFF8C42, lw=3.0):
    """A rounded cream plate with a coloured rim, lit from the upper left."""
    rounded_rect(ctx, x + lw / 2, y + lw / 2, w - lw, h - lw, r)
    src(ctx, OUTLINE)
    ctx.fill()
    rounded_rect(ctx, x + lw, y + lw, w - 2 * lw, h - 2 * lw, r - lw)
    lg = cairo.LinearGradient(0, y, 0, y + h)
    lg.add_color_stop_rgb(0, *rgb(lighter(rim, 0.35)))
    lg.add_color_stop_rgb(1, *rgb(darker(rim, 0.1)))
    ctx.set_source(lg)
    ctx.fill()
    inset = lw + 6
    rounded_rect(ctx, x + inset, y + inset, w - 2 * inset, h - 2 * inset, max(4, r - inset))
    lg = cairo.LinearGradient(0, y + inset, 0, y + h - inset)
    lg.add_color_stop_rgb(0, *rgb(0xFFFFFF))
    lg.add_color_stop_rgb(0.5, *rgb(fill))
    lg.add_color_stop_rgb(1, *rgb(darker(fill, 0.06)))
    ctx.set_source(lg)
    ctx.fill_preserve()
    src(ctx, darker(rim, 0.35))
    ctx.set_line_width(1.5)
    ctx.stroke()
    # stitches along the rim
    ctx.save()
    rounded_rect(ctx, x + lw + 3, y + lw + 3, w - 2 * lw - 6, h - 2 * lw - 6, max(4, r - lw - 3))
    src(ctx, 0xFFFFFF, 0.85)
    ctx.set_line_width(1.2)
    ctx.set_dash([4, 4])
    ctx.stroke()
    ctx.restore()


def star(ctx, cx, cy, r, col=0xFFD23F, rot=0.0):
    for i in range(10):
        a = -math.pi / 2 + rot + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.48
        (ctx.move_to if i == 0 else ctx.line_to)(cx + rr * math.cos(a), cy + rr * math.sin(a))
    ctx.close_path()
    src(ctx, col)
    ctx.fill_preserve()
    src(ctx, OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()
    circle(ctx, cx - r * 0.2, cy - r * 0.25, r * 0.16)
    src(ctx, 0xFFFFFF)
    ctx.fill()


def cap_height(size):
    fnt = font(size)
    l, t, r, b = fnt.getbbox("H")
    asc = fnt.getmetrics()[0]
    return asc - t, b - t


def centred_text(ctx, text, cx, cy, size, colors, stroke=4, wave=0.0, tilt=0.0, seed=0,
                 spacing=0):
    """Lettering centred on (cx, cy) by its capital height."""
    fnt = font(size)
    l, t, r, b = fnt.getbbox("H")
    asc = fnt.getmetrics()[0]
    cap = b - t
    baseline = cy + cap / 2.0 + (asc - b)
    baseline = cy + cap / 2.0
    lettering(ctx, text, cx, baseline, size, colors, stroke=stroke, wave=wave, tilt=tilt,
              seed=seed, anchor="center", spacing=spacing, shadow=0)


class TextTooLong(Exception):
    pass


def fit_size(text, width, start, smallest=0.7):
    """The size at which text fits a box 'width' wide, at most start and at
    least 'smallest' of it; words that do not fit then fail the run."""
    size = start
    while text_width(text, size) > width:
        size -= 1
        if size < start * smallest:
            raise TextTooLong("%r does not fit %d pixels at size %d" % (text, width, start))
    return size


def boxed_text(ctx, text, cx, cy, width, size, colors, **kw):
    """centred_text at the largest size up to 'size' at which it fits 'width'."""
    centred_text(ctx, text, cx, cy, fit_size(text, width, size), colors, **kw)


def level_title(data_dir, n):
    W, H = 320, 120
    s, ctx = surface(W, H)
    panel(ctx, 8, 16, W - 16, H - 24, 30, rim=[0x3A86FF, 0x5CBF3A, 0xFF8C42, 0x8E5DD8, 0xE63946][n % 5])
    text = tr("Level %d", "the title before a level; %d is its number") % n
    size = fit_size(text, 232, 60)
    centred_text(ctx, text, W / 2.0, H / 2.0 + 4, size, RAINBOW[(n - 1) % 6:] + RAINBOW[:(n - 1) % 6],
                 stroke=4, wave=2.5, tilt=6, seed=n)
    # two small butterflies perched on the corners
    sp = butterflies.KINDS
    butterflies.draw_front(ctx, sp[(n * 3) % 30], 30, 31, 0.5, lw=1.8)
    butterflies.draw_front(ctx, sp[(n * 7 + 4) % 30], W - 30, H - 26, 0.5, lw=1.8)
    save_keyed_gif("%s/msg_level%d.tga" % (data_dir, n), s, (W, H))


def loading(data_dir):
    W, H = 238, 89
    s, ctx = surface(W, H)
    panel(ctx, 2, 2, W - 4, H - 4, 26, rim=0x3A86FF)
    boxed_text(ctx, tr("Loading..."), W / 2.0, H / 2.0, W - 36, 40, [0x3A86FF, 0x5CBF3A, 0xFF8C42, 0xE63946],
                 stroke=3, wave=2, seed=3)
    save_keyed_gif("%s/msg_loading.tga" % data_dir, s, (W, H))


def pause(data_dir):
    W, H = 260, 106
    s, ctx = surface(W, H)
    panel(ctx, 2, 2, W - 4, H - 4, 28, rim=0x8E5DD8)
    # pause sign
    cx, cy = 58, H / 2.0
    circle(ctx, cx, cy, 27)
    src(ctx, OUTLINE)
    ctx.fill()
    circle(ctx, cx, cy, 24.5)
    rg = cairo.RadialGradient(cx - 8, cy - 10, 3, cx, cy, 26)
    rg.add_color_stop_rgb(0, *rgb(0xC7A6FF))
    rg.add_color_stop_rgb(1, *rgb(0x7A45CC))
    ctx.set_source(rg)
    ctx.fill()
    for dx in (-8, 8):
        rounded_rect(ctx, cx + dx - 5, cy - 13, 10, 26, 3)
        src(ctx, 0xFFFFFF)
        ctx.fill_preserve()
        src(ctx, OUTLINE)
        ctx.set_line_width(2)
        ctx.stroke()
    boxed_text(ctx, tr("Pause", "the notice while the game is paused"), 162, H / 2.0, 2 * (W - 16 - 162), 50,
               [0x8E5DD8, 0x3A86FF, 0x5CBF3A, 0xFF8C42, 0xE63946], stroke=4, wave=2, seed=5)
    save_keyed_gif("%s/msg_pause.tga" % data_dir, s, (W, H))


def done(data_dir):
    """"Well done!": the Next button (253 x 73) is drawn over rows 130 and
    below of columns 116..369, so the lettering stays in the upper part."""
    W, H = 486, 146
    s, ctx = surface(W, H)
    panel(ctx, 20, 8, W - 40, 124, 34, rim=0x5CBF3A)
    boxed_text(ctx, tr("Well done!", "the notice after a level is done"), W / 2.0, 66, W - 100, 68, RAINBOW,
               stroke=5, wave=3, tilt=5, seed=7)
    rnd = random.Random(8)
    for (x, y, r) in ((34, 22, 16), (456, 26, 15), (20, 110, 12), (468, 112, 13),
                      (96, 124, 9), (392, 124, 9)):
        star(ctx, x, y, r, [0xFFD23F, 0xFF8C42][int(r) % 2], rnd.uniform(-0.3, 0.3))
    save_keyed_gif("%s/msg_done.tga" % data_dir, s, (W, H))


def gameover(data_dir):
    W, H = 332, 181
    s, ctx = surface(W, H)
    panel(ctx, 2, 2, W - 4, H - 4, 32, rim=0xE63946)
    # a small alarm clock above the words
    boxed_text(ctx, tr("Time is up!"), W / 2.0, 66, W - 70, 48, [0xE63946, 0xFF8C42, 0xF2B705, 0xFF8C42],
                 stroke=4, wave=2, tilt=4, seed=9)
    boxed_text(ctx, tr("Game over"), W / 2.0, 126, W - 40, 38, [0x3A86FF, 0x8E5DD8], stroke=3, wave=1.5, seed=10)
    for x, y in ((30, 30), (302, 30)):
        star(ctx, x, y, 11, 0xFFD23F)
    save_keyed_gif("%s/msg_gameover.tga" % data_dir, s, (W, H))


def continued(data_dir):
    W, H = 192, 66
    s, ctx = surface(W, H)
    panel(ctx, 2, 2, W - 4, H - 4, 20, rim=0xF2B705, lw=2.5)
    first, second = tr("To be|continued...", "over the finished map; | breaks the two lines").split("|")
    boxed_text(ctx, first, W / 2.0, 22, W - 24, 22, [0xE63946, 0xFF8C42], stroke=3, seed=11)
    boxed_text(ctx, second, W / 2.0, 45, W - 24, 24, [0x3A86FF, 0x5CBF3A, 0x8E5DD8], stroke=3,
                 seed=12)
    save_keyed_gif("%s/msg_continued.tga" % data_dir, s, (W, H))


def build(data_dir, log):
    for n in range(1, 11):
        level_title(data_dir, n)
    loading(data_dir)
    pause(data_dir)
    done(data_dir)
    gameover(data_dir)
    continued(data_dir)
