# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Bitmap fonts: the three fonts of the play screen and the fonts of the help pages.

A font is a strip of equal glyph frames. Text advances by less than a frame
(the spacing is negative), so each glyph's ink is kept inside the advance and
centred where the callers' pen positions expect it; neighbours then never
overlap.

The two white-keyed fonts (time and score, the butterfly badges) are drawn
over a field that the game first clears by drawing blanks without the key:
their blank glyph is a solid rectangle of FIELD, and glyph edges are smoothed
toward FIELD, so digits sit cleanly on the cleared field. FIELD is a near
white that stays apart from the white key also in RGB565 (0xFFDF against
0xFFFF), so it matches the white inside of the cloud and the badge; pure
white appears only where the background is meant to show through.
"""
import numpy as np

import lang

from . import core
from .core import f3, OUTLINE

# Colour of the cleared text fields (time and score clouds, butterfly badges).
FIELD = (250, 250, 250)

ASCII = [chr(c) for c in range(32, 127)]
BAR_CHARS = [" ", "+", "-"] + [str(d) for d in range(10)] + ["="] + [chr(c) for c in range(ord("A"), ord("Z") + 1)]


class Style:
    def __init__(self, size, fill, outline=0.0, outline_colour=OUTLINE, halo=0.0, halo_colour=(255, 255, 255),
                 embolden=0.0, family="Comic Neue", gradient=None):
        self.size = size
        self.fill = fill
        self.outline = outline
        self.outline_colour = outline_colour
        self.halo = halo
        self.halo_colour = halo_colour
        self.embolden = embolden
        self.family = family
        self.gradient = gradient


def _glyph(ctx, ch, style, ink_x0, ink_x1, baseline, max_h=None):
    """Draw one glyph so that its ink (outline included) lies in ink_x0..ink_x1."""
    core.font(ctx, style.family, style.size)
    ext = ctx.text_extents(ch)
    if ext.width <= 0:
        return
    border = max(style.outline, style.halo) / 2.0 + style.embolden / 2.0
    room = (ink_x1 - ink_x0 + 1) - 2 * border
    sx = min(1.0, room / ext.width)
    sy = 1.0
    if max_h is not None and ext.height + 2 * border > max_h:
        sy = (max_h - 2 * border) / ext.height
    cx = (ink_x0 + ink_x1 + 1) / 2.0
    ctx.save()
    ctx.translate(cx, baseline)
    ctx.scale(sx, sy)
    ctx.move_to(-ext.x_bearing - ext.width / 2.0, 0)
    ctx.text_path(ch)
    ctx.restore()
    path = ctx.copy_path()
    ctx.set_line_join(1)
    ctx.set_line_cap(1)
    if style.halo > 0:
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_source_rgb(*f3(style.halo_colour))
        ctx.set_line_width(style.halo)
        ctx.stroke()
    if style.outline > 0:
        ctx.new_path()
        ctx.append_path(path)
        ctx.set_source_rgb(*f3(style.outline_colour))
        ctx.set_line_width(style.outline)
        ctx.stroke()
    ctx.new_path()
    ctx.append_path(path)
    if style.gradient is not None:
        top = baseline - ext.height * sy
        ctx.set_source(core.vgrad(top, baseline, style.gradient))
    else:
        ctx.set_source_rgb(*f3(style.fill))
    if style.embolden > 0:
        ctx.set_line_width(style.embolden)
        ctx.stroke_preserve()
    ctx.fill()
    ctx.new_path()


def render_font(chars, cell_w, cell_h, style, ink_for, baseline, key, under, threshold,
                blank_fill=None, max_h=None, total_w=None):
    """A strip of glyphs. ink_for(ch) -> (x0, x1) ink columns inside the cell.

    key: the colour that shows the background (white or magenta); under: the
    colour edges are smoothed toward; blank_fill: solid colour of the blank
    glyph, or None for a blank that is all key."""
    n = len(chars)
    W = total_w or n * cell_w
    rgb = np.zeros((cell_h, W, 3), dtype=np.uint8)
    opaque = np.zeros((cell_h, W), dtype=bool)
    for i, ch in enumerate(chars):
        x = i * cell_w
        if ch is None:
            continue
        if ch == " ":
            if blank_fill is not None:
                rgb[:, x:x + cell_w] = blank_fill
                opaque[:, x:x + cell_w] = True
            continue
        s, c = core.surface(cell_w, cell_h)
        x0, x1 = ink_for(ch)
        _glyph(c, ch, style, x0, x1, baseline, max_h)
        g_rgb, g_op = core.flatten(s, under, threshold)
        rgb[:, x:x + cell_w] = g_rgb
        opaque[:, x:x + cell_w] = g_op
    return core.keyed_image(rgb, opaque, key=key)


def _narrow(c):
    return c in "il1|!.,:;'`I"


def game_fonts():
    # font1: time "00:00" and the five-digit score, pen at (9, 6) in an 84 x 44
    # cloud, advance 11. Ink in columns 5..14 centres five digits in the cloud.
    st0 = Style(24, None, outline=3.2, embolden=0.8,
                gradient=[(0.0, core.hexrgb("5aa2ff")), (1.0, core.hexrgb("2563d6"))])

    def ink0(ch):
        return (5, 14) if ch not in "MWmw@%" else (4, 15)
    im = render_font(ASCII, 17, 25, st0, ink0, baseline=22, key=core.WHITE, under=FIELD, threshold=0.12,
                     blank_fill=FIELD, max_h=22, total_w=1616)
    core.save_gif(im, "data/font1.tga")

    # font_little: labels on the 24 x 24 badge, one letter at (5, 3), one digit
    # at (5, 4), two digits at (1, 4) with advance 8: ink in columns 3..9
    # (digits) or 2..10 (letters) centres them on the badge.
    st1 = Style(16, OUTLINE, embolden=0.9)

    def ink1(ch):
        if ch.isdigit():
            return (3, 9)
        return (2, 10)
    im = render_font(ASCII, 12, 18, st1, ink1, baseline=14, key=core.WHITE, under=FIELD, threshold=0.12,
                     blank_fill=FIELD, max_h=14)
    core.save_gif(im, "data/font_little.tga")

    # font_bar: the collection bar, advance 21. A letter stands alone in its
    # cell; digits come in pairs and sums, so their ink stays in 21 columns.
    st2 = Style(46, None, outline=4.5, embolden=1.2,
                gradient=[(0.0, core.hexrgb("ffe066")), (0.55, core.SUN), (1.0, core.ORANGE)])

    def ink2(ch):
        if ch.isalpha():
            return (5, 39)
        return (12, 32)
    im = render_font(BAR_CHARS, 45, 47, st2, ink2, baseline=41, key=core.KEY, under=OUTLINE, threshold=0.5,
                     blank_fill=None, max_h=37)
    core.save_gif(im, "data/font_bar.tga")


# Help fonts: glyph sizes and spacings that the help pages use. The English
# pages use the 95-glyph fonts; the other languages the 224-glyph ones with
# the same metrics, which add the letters of the help pages' byte table
# (tools/art/lang.py).
HELP_FONTS = {
    # block: (cell w, cell h, char spacing, line spacing)
    "data/help/abc_text.gif": (16, 22, -5, 2),
    "data/help/abc_blue.gif": (16, 22, -5, 2),
    "data/help/abc_title.gif": (28, 36, -10, 0),
    "data/help/letters_text.gif": (16, 22, -5, 2),
    "data/help/letters_blue.gif": (16, 22, -5, 2),
    "data/help/letters_title.gif": (28, 36, -10, 0),
}
# The font of every letter for each English font.
ALL_LETTERS = {
    "data/help/abc_text.gif": "data/help/letters_text.gif",
    "data/help/abc_blue.gif": "data/help/letters_blue.gif",
    "data/help/abc_title.gif": "data/help/letters_title.gif",
}


def _help_font_set(chars, names):
    body_name, blue_name, title_name = names
    w, h, sp, ls = HELP_FONTS[body_name]
    adv = w + sp

    def ink_body(ch):
        left = (w - adv) // 2
        return (left, left + adv - 2)
    body = Style(19, OUTLINE, embolden=0.5)
    im = render_font(chars, w, h, body, ink_body, baseline=16, key=core.KEY, under=OUTLINE,
                     threshold=0.45, max_h=None)
    core.save_gif(im, body_name)
    blue = Style(19, core.hexrgb("1f5fcf"), embolden=0.7)
    im = render_font(chars, w, h, blue, ink_body, baseline=16, key=core.KEY, under=core.hexrgb("1f5fcf"),
                     threshold=0.45)
    core.save_gif(im, blue_name)

    w, h, sp, ls = HELP_FONTS[title_name]
    adv = w + sp

    def ink_title(ch):
        left = (w - adv) // 2
        return (left, left + adv - 1)
    title = Style(32, None, outline=4.0, embolden=0.8,
                  gradient=[(0.0, core.hexrgb("ffb36b")), (1.0, core.hexrgb("f0622a"))])
    im = render_font(chars, w, h, title, ink_title, baseline=29, key=core.KEY, under=OUTLINE,
                     threshold=0.5, max_h=30)
    core.save_gif(im, title_name)


def help_fonts():
    _help_font_set(ASCII, ("data/help/abc_text.gif", "data/help/abc_blue.gif", "data/help/abc_title.gif"))
    _help_font_set(lang.GLYPHS, ("data/help/letters_text.gif", "data/help/letters_blue.gif",
                                 "data/help/letters_title.gif"))


def build():
    game_fonts()
    help_fonts()
