# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Menu buttons, the Easy/Hard choice, the Next and OK buttons and the
leave-game question.

Every button is fitted to its mouse region: the game draws it at a fixed
place (with a tremble of one pixel when it is selected), and its body must lie
over the mask rectangle that answers the mouse, so hovering and clicking land
on what the child sees.
"""


from lang import tr

from . import core
from .core import f3, lighter, darker, OUTLINE
from .masks import region

OUTLINE_W = 3


class Geometry:
    """Frame size and body rectangle of a button fitted to a mask region.

    pos: where the game draws the frame; rect: the mask region on the screen.
    The body covers the region grown by 'margin' (less where the frame edge
    stops it); the 3-D base hangs 'depth' pixels below the body."""

    def __init__(self, pos, rect, margin=2, depth=4, width=None, height=None):
        rx0, ry0 = rect[0] - pos[0], rect[1] - pos[1]
        rx1, ry1 = rect[2] - pos[0], rect[3] - pos[1]
        assert rx0 >= 0 and ry0 >= 0, (pos, rect)
        self.region = (rx0, ry0, rx1, ry1)
        self.body = (max(0, rx0 - margin), max(0, ry0 - margin), rx1 + margin, ry1 + margin)
        self.depth = depth
        w = self.body[2] + 2 if width is None else width
        if w % 2 and width is None:
            w += 1
        self.w = w
        self.h = self.body[3] + depth + 2 if height is None else height
        assert self.body[2] < self.w and self.body[3] + depth < self.h


def _shape(ctx, box, r, colour):
    core.rounded_rect(ctx, box[0], box[1], box[2], box[3], r)
    if isinstance(colour, tuple):
        ctx.set_source_rgb(*f3(colour))
    else:
        ctx.set_source(colour)
    ctx.fill()


def _inset(box, d):
    return (box[0] + d, box[1] + d, box[2] - d, box[3] - d)


def _sparkle(ctx, x, y, r, colour=(255, 255, 240)):
    """A four-pointed twinkle: two thin diamonds, outlined."""
    ctx.save()
    ctx.translate(x, y)
    for col, grow in ((OUTLINE, 1.2), (colour, 0.0)):
        ctx.set_source_rgb(*f3(col))
        for sx, sy in ((1.0, 0.30), (0.30, 1.0)):
            ctx.move_to(-r * sx - grow, 0)
            ctx.line_to(0, -r * sy - grow)
            ctx.line_to(r * sx + grow, 0)
            ctx.line_to(0, r * sy + grow)
            ctx.close_path()
            ctx.fill()
    ctx.restore()


def draw_button(ctx, body, colour, label, state, depth=4, radius=14, text_size=None,
                text_colour=(255, 255, 255)):
    """One button frame. state 0 normal, 1 selected, 2 pressed."""
    x0, y0, x1, y1 = body
    press = 0
    if state == 2:
        press = depth - 1
        colour = darker(colour, 0.10)
    elif state == 1:
        colour = lighter(colour, 0.22)
    # The 3-D base under the body; a pressed button sinks onto it.
    base = (x0, y0 + depth, x1, y1 + depth)
    _shape(ctx, base, radius, OUTLINE)
    _shape(ctx, _inset(base, OUTLINE_W), radius - OUTLINE_W, darker(colour, 0.45))
    b = (x0, y0 + press, x1, y1 + press)
    _shape(ctx, b, radius, OUTLINE)
    inner = _inset(b, OUTLINE_W)
    if state == 1:
        _shape(ctx, inner, radius - OUTLINE_W, core.SUN)
        inner = _inset(inner, 3)
    g = core.vgrad(inner[1], inner[3], [(0.0, lighter(colour, 0.35)), (0.55, colour), (1.0, darker(colour, 0.18))])
    _shape(ctx, inner, max(2, radius - OUTLINE_W - (3 if state == 1 else 0)), g)
    # Gloss on the upper half: light comes from the upper left.
    gx0, gy0 = inner[0] + 6, inner[1] + 3
    gx1, gy1 = inner[2] - 6, inner[1] + (inner[3] - inner[1]) * 0.42
    if gx1 > gx0 + 4 and gy1 > gy0 + 2:
        gl = core.vgrad(gy0, gy1, [(0.0, (255, 255, 255)), (1.0, lighter(colour, 0.35))])
        core.rounded_rect(ctx, gx0, gy0, gx1, gy1, (gy1 - gy0) / 2.0)
        ctx.save()
        ctx.clip()
        ctx.set_source(gl)
        ctx.paint_with_alpha(0.45)
        ctx.restore()
    bw = inner[2] - inner[0]
    bh = (y1 - y0) - 2 * OUTLINE_W
    cx = (inner[0] + inner[2] + 1) / 2.0
    cy = (inner[1] + inner[3] + 1) / 2.0
    if label:
        size = text_size or bh * 0.78
        core.text_outlined(ctx, label, cx, cy + 1, size, text_colour, OUTLINE, width=4.5,
                           max_w=bw - 16, embolden=1.0)
    if state == 1:
        # Twinkles in the corners, clear of the lettering.
        _sparkle(ctx, inner[2] - 4, inner[1] + 3, 6 if bw > 120 else 5)
        if bw > 150:
            _sparkle(ctx, inner[0] + 5, inner[3] - 3, 4)


def button_strip(geom, colour, label, frames=3, **kw):
    fns = []
    for st in range(frames):
        state = st if frames == 3 else (0 if st == 0 else 2)
        fns.append(lambda c, st=state: draw_button(c, geom.body, colour, label, st, depth=geom.depth, **kw))
    rgb, op = core.sprite_frames(fns, geom.w, geom.h)
    return core.keyed_image(rgb, op)


# Draw positions of the start menu and the mask regions they must cover.
MENU_BUTTONS = [
    ("data/button_start.tga", (215, 205), ("Menu_Scr", "Start"), core.GRASS, "Start"),
    ("data/button_scores.tga", (210, 263), ("Menu_Scr", "Scores"), core.ORANGE, "Scores"),
    ("data/button_rules.tga", (250, 315), ("Menu_Scr", "Rules"), core.BLUE, "Rules"),
    ("data/button_exit.tga", (270, 385), ("Menu_Scr", "Exit"), core.RED, "Exit"),
    ("data/button_arcade.tga", (217, 135), ("Diff_Scr", "Arcade"), core.ORANGE, "Arcade"),
    ("data/button_alphabet.tga", (196, 204), ("Diff_Scr", "Alphabet"), core.PURPLE, "Alphabet"),
    ("data/button_numeric.tga", (217, 274), ("Diff_Scr", "Numeric"), core.BLUE, "Numeric"),
    ("data/button_super.tga", (228, 350), ("Diff_Scr", "Super"), core.PINK, "Super"),
]

SUBMENU_PLACES = [((426, 211), "Diff2_Scr", "Alphabet"), ((406, 281), "Diff3_Scr", "Numeric")]
SUBMENU_W, SUBMENU_H = 124, 92

NEXT_POS = ((640 - 253) // 2, 200)
NEXT_W, NEXT_H = 253, 73

OK_POS = (270, 410)
OK_W, OK_H = 124, 64

LAYOUT = []  # (block, draw position, frame size, region relative to frame) for the report


def _menu_buttons():
    for block, pos, (screen, remark), colour, label in MENU_BUTTONS:
        rect = region(screen, remark)
        geom = Geometry(pos, rect)
        im = button_strip(geom, colour, tr(label, "a menu button"), radius=16)
        core.save_gif(im, block)
        LAYOUT.append((block, pos, (geom.w, geom.h), geom.region, geom.body))


def _submenu():
    # Both places put the Easy half at frame (40, 24..25) and the Hard half just
    # below it; the union of both placements (with the tremble) is covered.
    rel = []
    for pos, screen, mode in SUBMENU_PLACES:
        e = region(screen, mode + " Easy")
        hreg = region(screen, mode + " Hard")
        rel.append(((e[0] - pos[0], e[1] - pos[1], e[2] - pos[0], e[3] - pos[1]),
                    (hreg[0] - pos[0], hreg[1] - pos[1], hreg[2] - pos[0], hreg[3] - pos[1])))
    ex0 = min(r[0][0] for r in rel) - 3
    ex1 = max(r[0][2] for r in rel) + 3
    ey0 = min(r[0][1] for r in rel) - 3
    hy1 = max(r[1][3] for r in rel) + 3
    split = (max(r[0][3] for r in rel) + min(r[1][1] for r in rel)) / 2.0
    panel = (ex0, ey0, ex1, hy1)
    assert ex1 < SUBMENU_W and hy1 < SUBMENU_H

    def frame(ctx, hard):
        # A pointer toward the mode button on the left.
        cy = (panel[1] + panel[3]) / 2.0
        ctx.move_to(panel[0] + 4, cy - 13)
        ctx.line_to(panel[0] - 12, cy)
        ctx.line_to(panel[0] + 4, cy + 13)
        ctx.close_path()
        ctx.set_source_rgb(*f3(OUTLINE))
        ctx.fill()
        ctx.move_to(panel[0] + 4, cy - 8)
        ctx.line_to(panel[0] - 6, cy)
        ctx.line_to(panel[0] + 4, cy + 8)
        ctx.close_path()
        ctx.set_source_rgb(*f3(core.WOOD))
        ctx.fill()
        _shape(ctx, panel, 14, OUTLINE)
        _shape(ctx, _inset(panel, 3), 11, core.WOOD)
        halves = [(core.GRASS, tr("Easy", "the easy level of Alphabet and Numeric"),
                   (panel[0] + 6, panel[1] + 6, panel[2] - 6, int(split) - 2)),
                  (core.RED, tr("Hard", "the hard level of Alphabet and Numeric"),
                   (panel[0] + 6, int(split) + 2, panel[2] - 6, panel[3] - 6))]
        for i, (col, word, box) in enumerate(halves):
            on = (i == 1) == hard
            if on:
                _shape(ctx, (box[0] - 2, box[1] - 2, box[2] + 2, box[3] + 2), 10, core.SUN)
                c = lighter(col, 0.15)
            else:
                c = core.mix(col, (190, 170, 150), 0.55)
            _shape(ctx, box, 8, OUTLINE)
            g = core.vgrad(box[1], box[3], [(0.0, lighter(c, 0.35)), (1.0, darker(c, 0.12))])
            _shape(ctx, _inset(box, 2), 6, g)
            tc = (255, 255, 255) if on else (240, 232, 220)
            core.text_outlined(ctx, word, (box[0] + box[2] + 1) / 2.0, (box[1] + box[3] + 1) / 2.0 + 1,
                               29 if on else 27, tc, OUTLINE, width=4.0, max_w=box[2] - box[0] - 10,
                               embolden=0.8)
            if on:
                _sparkle(ctx, box[2] - 1, box[1] + 1, 5)

    rgb, op = core.sprite_frames([lambda c: frame(c, False), lambda c: frame(c, True)], SUBMENU_W, SUBMENU_H)
    core.save_gif(core.keyed_image(rgb, op), "data/submenu.tga")
    for (pos, screen, mode), r in zip(SUBMENU_PLACES, rel):
        LAYOUT.append(("data/submenu.tga (%s)" % mode, pos, (SUBMENU_W, SUBMENU_H), r, panel))


def _next_button():
    rect = region("NextLevel_Scr", "the Next button")
    geom = Geometry(NEXT_POS, rect, margin=2, depth=4, width=NEXT_W, height=NEXT_H)

    def frame(ctx, pressed):
        st = 2 if pressed else 0
        body = geom.body
        draw_button(ctx, body, core.GRASS, "", st, depth=geom.depth, radius=20)
        press = geom.depth - 1 if pressed else 0
        inner = _inset((body[0], body[1] + press, body[2], body[3] + press), OUTLINE_W)
        cy = (inner[1] + inner[3] + 1) / 2.0
        words = tr("Next level", "the button after a level is done")
        core.text_outlined(ctx, words, inner[0] + (inner[2] - inner[0] - 44) / 2.0 + 4, cy + 1, 40,
                           (255, 255, 255), OUTLINE, width=4.5, max_w=inner[2] - inner[0] - 70, embolden=1.0)
        x1 = inner[2] - 10
        ctx.move_to(x1 - 26, cy - 17)
        ctx.line_to(x1, cy)
        ctx.line_to(x1 - 26, cy + 17)
        ctx.close_path()
        ctx.set_source_rgb(*f3(OUTLINE))
        ctx.set_line_width(4.5)
        ctx.set_line_join(1)
        ctx.stroke_preserve()
        ctx.set_source_rgb(*f3(core.SUN))
        ctx.fill()

    rgb, op = core.sprite_frames([lambda c: frame(c, False), lambda c: frame(c, True)], NEXT_W, NEXT_H)
    core.save_gif(core.keyed_image(rgb, op), "data/button_next.tga")
    LAYOUT.append(("data/button_next.tga", NEXT_POS, (NEXT_W, NEXT_H), geom.region, geom.body))


def _ok_button():
    rect = region("Score_Scr", "the OK button")
    # The button trembles 0..2 pixels right and down: the body covers the
    # region for every tremble.
    rx0, ry0 = rect[0] - OK_POS[0], rect[1] - OK_POS[1]
    rx1, ry1 = rect[2] - OK_POS[0], rect[3] - OK_POS[1]
    body = (max(0, rx0 - 2 - 2), max(0, ry0 - 2 - 2), rx1 + 1, ry1 + 1)
    depth = 4
    assert body[2] < OK_W and body[3] + depth < OK_H

    def frame(ctx, pressed):
        draw_button(ctx, body, core.GRASS, "OK", 2 if pressed else 0, depth=depth, radius=16, text_size=40)

    rgb, op = core.sprite_frames([lambda c: frame(c, False), lambda c: frame(c, True)], OK_W, OK_H)
    core.save_gif(core.keyed_image(rgb, op), "button_ok.gif")
    LAYOUT.append(("button_ok.gif", OK_POS, (OK_W, OK_H), (rx0, ry0, rx1, ry1), body))


DIALOG_W, DIALOG_H = 304, 141


def _leave_dialog():
    yes = region("YESNO_Dialog_Scr", "Yes")
    no = region("YESNO_Dialog_Scr", "No")

    def picture(ctx, yes_on):
        panel = (0, 0, DIALOG_W - 1, DIALOG_H - 1)
        _shape(ctx, panel, 22, OUTLINE)
        _shape(ctx, _inset(panel, 3), 19, core.WOOD)
        g = core.vgrad(8, DIALOG_H - 8, [(0.0, (255, 250, 232)), (1.0, (255, 236, 196))])
        _shape(ctx, _inset(panel, 8), 15, g)
        question = tr("Leave the game?", "the question before the game ends")
        core.text_outlined(ctx, question, DIALOG_W / 2.0, 40, 36, core.ORANGE, OUTLINE,
                           width=5.0, max_w=DIALOG_W - 40, embolden=1.0)
        for rect, colour, word, on in ((yes, core.GRASS, tr("Yes"), yes_on),
                                          (no, core.RED, tr("No"), not yes_on)):
            body = (rect[0] - 2, rect[1] - 2, rect[2] + 2, rect[3] + 2)
            if on:
                _shape(ctx, (body[0] - 4, body[1] - 4, body[2] + 4, body[3] + 4 + 3), 16, core.SUN)
                draw_button(ctx, body, colour, word, 1, depth=3, radius=12, text_size=34)
            else:
                dim = core.mix(colour, (200, 185, 165), 0.45)
                draw_button(ctx, body, dim, word, 0, depth=3, radius=12, text_size=31,
                            text_colour=(245, 238, 228))

    for name, yes_on in (("DAILOGS/LEAVEGAME/YES.GIF", True), ("DAILOGS/LEAVEGAME/NO.GIF", False)):
        s, c = core.surface(DIALOG_W, DIALOG_H)
        picture(c, yes_on)
        rgb, op = core.flatten(s, OUTLINE)
        core.save_gif(core.keyed_image(rgb, op), name)


def build():
    del LAYOUT[:]
    _menu_buttons()
    _submenu()
    _next_button()
    _ok_button()
    _leave_dialog()
    return LAYOUT


def build_words():
    """The buttons that hold words, for a language other than English."""
    _menu_buttons()
    _submenu()
    _next_button()
    _leave_dialog()
