# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The language flag the window lays over the main menu's top right corner:
one frame per language in the game's order (res/language.h), a flag with
rounded corners and a dark rim, the corners the key colour so the menu
shows through them. A child who cannot read the menu clicks it to go on to
the next language."""
import math

import lang

from . import core
from .core import f3, OUTLINE

FLAG_W, FLAG_H = 44, 30
BLOCK = "lang/flags.gif"


def _bands(ctx, colours, vertical, x0, y0, w, h, weights=None):
    weights = weights or [1] * len(colours)
    total = float(sum(weights))
    at = 0.0
    for colour, weight in zip(colours, weights):
        size = weight / total
        ctx.set_source_rgb(*f3(core.hexrgb(colour)))
        if vertical:
            ctx.rectangle(x0 + at * w, y0, size * w + 0.5, h)
        else:
            ctx.rectangle(x0, y0 + at * h, w, size * h + 0.5)
        ctx.fill()
        at += size


def _union(ctx, x0, y0, w, h):
    ctx.set_source_rgb(*f3(core.hexrgb("012169")))
    ctx.rectangle(x0, y0, w, h)
    ctx.fill()
    ctx.set_line_cap(0)
    for colour, width in (("ffffff", h * 0.2), ("c8102e", h * 0.07)):
        ctx.set_source_rgb(*f3(core.hexrgb(colour)))
        ctx.set_line_width(width)
        ctx.move_to(x0, y0)
        ctx.line_to(x0 + w, y0 + h)
        ctx.move_to(x0 + w, y0)
        ctx.line_to(x0, y0 + h)
        ctx.stroke()
    for colour, width in (("ffffff", h * 0.34), ("c8102e", h * 0.2)):
        ctx.set_source_rgb(*f3(core.hexrgb(colour)))
        ctx.rectangle(x0, y0 + (h - width) / 2.0, w, width)
        ctx.rectangle(x0 + (w - width) / 2.0, y0, width, h)
        ctx.fill()


def _brazil(ctx, x0, y0, w, h):
    ctx.set_source_rgb(*f3(core.hexrgb("009c3b")))
    ctx.rectangle(x0, y0, w, h)
    ctx.fill()
    cx, cy = x0 + w / 2.0, y0 + h / 2.0
    ctx.move_to(cx, y0 + 2.5)
    ctx.line_to(x0 + w - 3.5, cy)
    ctx.line_to(cx, y0 + h - 2.5)
    ctx.line_to(x0 + 3.5, cy)
    ctx.close_path()
    ctx.set_source_rgb(*f3(core.hexrgb("ffdf00")))
    ctx.fill()
    ctx.arc(cx, cy, h * 0.23, 0, 2 * math.pi)
    ctx.set_source_rgb(*f3(core.hexrgb("002776")))
    ctx.fill()


FLAGS = {
    "en": _union,
    "fr": lambda c, x, y, w, h: _bands(c, ["0055a4", "ffffff", "ef4135"], True, x, y, w, h),
    "de": lambda c, x, y, w, h: _bands(c, ["1a1a1a", "dd0000", "ffce00"], False, x, y, w, h),
    "es": lambda c, x, y, w, h: _bands(c, ["aa151b", "f1bf00", "aa151b"], False, x, y, w, h, [1, 2, 1]),
    "it": lambda c, x, y, w, h: _bands(c, ["009246", "ffffff", "ce2b37"], True, x, y, w, h),
    "pt_BR": _brazil,
    "nl": lambda c, x, y, w, h: _bands(c, ["ae1c28", "ffffff", "21468b"], False, x, y, w, h),
    "pl": lambda c, x, y, w, h: _bands(c, ["ffffff", "dc143c"], False, x, y, w, h),
}


def _frame(code):
    def draw(ctx):
        core.rounded_rect(ctx, 0, 0, FLAG_W - 1, FLAG_H - 1, 6)
        ctx.set_source_rgb(*f3(OUTLINE))
        ctx.fill()
        ctx.save()
        core.rounded_rect(ctx, 2, 2, FLAG_W - 3, FLAG_H - 3, 4)
        ctx.clip()
        FLAGS[code](ctx, 2, 2, FLAG_W - 4, FLAG_H - 4)
        # a soft shine from the upper left, as on the buttons
        ctx.set_source(core.vgrad(2, FLAG_H / 2.0, [(0.0, (255, 255, 255)), (1.0, (255, 255, 255))]))
        ctx.rectangle(2, 2, FLAG_W - 4, (FLAG_H - 4) * 0.4)
        ctx.clip()
        ctx.paint_with_alpha(0.18)
        ctx.restore()
    return draw


def build():
    assert list(FLAGS) == lang.LANGUAGES
    rgb, op = core.sprite_frames([_frame(code) for code in lang.LANGUAGES], FLAG_W, FLAG_H)
    core.save_gif(core.keyed_image(rgb, op), BLOCK)
