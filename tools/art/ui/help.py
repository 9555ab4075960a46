# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The help pages: their pictures, their page background and the nine .hvl pages.

The view of the help screen is 576 x 432. Every page keeps a fixed strip at
its bottom with three links at page y 400: the left arrow at x 240, the exit
button at x 280 and the right arrow at x 330, which puts them under the
arrow and exit regions of the help screen's mouse mask. Sorted by position
they come out as back, exit, next, which is what the Left and Right keys
follow. The pages form a ring: index, 2, ..., 9 and back to the index.

Mark-up notes: an attribute is found by its first occurrence anywhere in a
tag, so IMAGE is written before TYPE (whose value OBJ_IMAGE contains the
word), and no file name contains an attribute name.
"""
import math

import lang
from lang import tr

from . import core, drawings
from .core import f3, OUTLINE, lighter
from .fonts import ALL_LETTERS, HELP_FONTS

VIEW_W, VIEW_H = 576, 432
KEYED = "{255, 0, 255}"

BODY = "data/help/abc_text.gif"
BLUE = "data/help/abc_blue.gif"
TITLE = "data/help/abc_title.gif"

PICTURES = {}  # block -> (frames, delay list or None)


def _save_sprite(block, w, h, draw_fns, delays=None, threshold=0.5):
    rgb, op = core.sprite_frames(draw_fns, w, h, threshold=threshold)
    core.save_gif(core.keyed_image(rgb, op), block)
    PICTURES[block] = (len(draw_fns), delays)


# ------------------------------------------------------------------ pictures

def page_background():
    s, c = core.surface(VIEW_W, VIEW_H)
    c.set_source(core.vgrad(0, VIEW_H, [(0.0, core.hexrgb("cdeeff")), (0.45, core.hexrgb("eef9ff")),
                                       (1.0, core.hexrgb("fffaea"))]))
    c.paint()
    # soft clouds, far away and pale so text on top stays easy to read
    for (cx, cy, k) in ((70, 40, 1.0), (300, 26, 0.8), (500, 58, 1.1), (420, 150, 0.6)):
        c.set_source_rgba(1, 1, 1, 0.75)
        for dx, dy, r in ((-30, 6, 18), (-10, -4, 24), (16, -2, 21), (36, 8, 15), (0, 10, 20)):
            drawings.ellipse(c, cx + dx * k, cy + dy * k, r * k * 1.2, r * k)
            c.fill()
    # a pale meadow edge along the bottom (mostly under the link strip)
    c.move_to(0, 360)
    for i in range(0, VIEW_W + 1, 16):
        c.line_to(i, 352 + 6 * math.sin(i / 40.0))
    c.line_to(VIEW_W, VIEW_H)
    c.line_to(0, VIEW_H)
    c.close_path()
    c.set_source(core.vgrad(345, VIEW_H, [(0, core.hexrgb("d8f2c4")), (1, core.hexrgb("b9e39c"))]))
    c.fill()
    # faint butterflies in the corners
    c.push_group()
    drawings.butterfly(c, 548, 34, 34, drawings.WINGS[2], 0.9, 0.3)
    c.pop_group_to_source()
    c.paint_with_alpha(0.22)
    rgb = core.flatten_opaque(s, (255, 255, 255))
    core.save_jpeg(rgb, "data/help/start_backgnd.jpg")


def link_strip():
    # 39 rows from page y 392: its bottom edge stays inside the 432-row view,
    # so a page that fits the view does not become scrollable by one row.
    w, h = VIEW_W, 39

    def draw(c):
        # grass with a wavy top edge, a wooden plate behind the three buttons
        c.move_to(0, 12)
        for i in range(0, w + 1, 8):
            c.line_to(i, 8 + 3 * math.sin(i / 13.0) + 2 * math.sin(i / 5.0))
        c.line_to(w, h)
        c.line_to(0, h)
        c.close_path()
        c.set_source(core.vgrad(4, h, [(0, core.GRASS), (1, core.GRASS_DARK)]))
        c.fill_preserve()
        c.set_source_rgb(*f3(OUTLINE))
        c.set_line_width(2.0)
        c.stroke()
        drawings.grass_tufts(c, 4, w - 4, h, 10)
        for x, col in ((40, core.PINK), (120, core.SUN), (190, core.CREAM), (400, core.SUN), (470, core.PINK),
                       (540, core.CREAM)):
            drawings.flower(c, x, 22 + (x % 3) * 3, 6, col)
        core.rounded_rect(c, 226, 2, 360, 37, 12)
        c.set_source_rgb(*f3(OUTLINE))
        c.fill()
        core.rounded_rect(c, 229, 5, 357, 34, 9)
        c.set_source(core.vgrad(5, 34, [(0, lighter(core.WOOD, 0.25)), (1, core.WOOD)]))
        c.fill()
    _save_sprite("data/help/link_strip.gif", w, h, [draw])


def nav_buttons():
    def arrow(c, direction):
        # region of the mouse mask: x 1..15, y 3..18 of the picture
        drawings.ellipse(c, 8.5, 10.5, 8.5, 9.5)
        drawings._fill_stroke(c, drawings._radial(8.5, 10.5, 10, core.hexrgb("fff08a"), core.SUN), 2.0)
        cx, cy = 8.5 + direction * 0.8, 10.5
        c.move_to(cx + direction * 5, cy)
        c.line_to(cx - direction * 3.5, cy - 5.5)
        c.line_to(cx - direction * 3.5, cy + 5.5)
        c.close_path()
        c.set_source_rgb(*f3(OUTLINE))
        c.fill()

    _save_sprite("data/help/arrow_back.gif", 18, 22, [lambda c: arrow(c, -1)])
    _save_sprite("data/help/arrow_next.gif", 18, 22, [lambda c: arrow(c, 1)])

    def close(c):
        # region of the mouse mask: the whole 28 x 20 picture
        core.rounded_rect(c, 0, 0, 27, 19, 7)
        drawings._fill_stroke(c, core.vgrad(0, 20, [(0, lighter(core.RED, 0.3)), (1, core.RED)]), 2.0)
        c.set_source_rgb(*f3(OUTLINE))
        c.set_line_width(4.6)
        c.set_line_cap(1)
        for d in (-1, 1):
            c.move_to(14 - 5 * d, 5)
            c.line_to(14 + 5 * d, 15)
        c.stroke_preserve()
        c.set_source_rgb(1, 1, 1)
        c.set_line_width(2.4)
        for d in (-1, 1):
            c.move_to(14 - 5 * d, 5)
            c.line_to(14 + 5 * d, 15)
        c.stroke()
    _save_sprite("data/help/exit_help.gif", 28, 20, [close])


def net_keys():
    def draw(c):
        drawings.keycap(c, 2, 8, 140, 46, label=tr("Space", "the space bar's key cap"), text_size=20)
        drawings.keycap(c, 172, 8, 86, 46, label=tr("Enter", "the Enter key's key cap"), text_size=20)
        core.text_outlined(c, tr("or", "between two key caps"), 157, 30, 15, OUTLINE, OUTLINE, width=0.5,
                           max_w=28)
    _save_sprite("data/help/keys_net.gif", 260, 56, [draw])


def illustrations():
    # the boy with his net, and a butterfly above the net
    def boy(c):
        drawings.boy(c, 70, 206, 1.0, swing=0.15)
    _save_sprite("data/help/boy_net.gif", 180, 210, [boy])

    # a flapping butterfly: four frames
    opens = [1.0, 0.7, 0.35, 0.7]
    fns = [lambda c, o=o: drawings.butterfly(c, 32, 30, 58, drawings.WINGS[0], o, 0.12) for o in opens]
    _save_sprite("data/help/btrfly_fly.gif", 64, 56, fns, delays=[110, 90, 90, 90])

    def arrows(c):
        drawings.keycap(c, 52, 2, 48, 46, arrow="up")
        drawings.keycap(c, 2, 50, 48, 46, arrow="left")
        drawings.keycap(c, 52, 50, 48, 46, arrow="down")
        drawings.keycap(c, 102, 50, 48, 46, arrow="right")
    _save_sprite("data/help/keys_arrows.gif", 152, 98, [arrows])

    net_keys()

    def letter_keys(c):
        for i, (lab, col) in enumerate((("P", core.hexrgb("fff2b3")), ("B", core.hexrgb("fff2b3")),
                                        ("C", core.hexrgb("d9ecff")), ("Esc", core.hexrgb("d9ecff")),
                                        ("Y", core.hexrgb("ffd6d6")))):
            x = 2 + i * 50 + (12 if i >= 2 else 0) + (12 if i >= 4 else 0)
            drawings.keycap(c, x, 2, 46, 44, label=lab, colour=col, text_size=19 if len(lab) > 1 else 22)
    _save_sprite("data/help/keys_letters.gif", 278, 48, [letter_keys])

    def bar(c):
        # a piece of the collection bar: five cells, the first one caught
        core.rounded_rect(c, 0, 0, 317, 71, 10)
        drawings._fill_stroke(c, core.vgrad(0, 72, [(0, lighter(core.WOOD, 0.2)), (1, core.WOOD)]), 2.4)
        for i in range(5):
            x = 10 + i * 61
            core.rounded_rect(c, x, 9, x + 55, 62, 6)
            drawings._fill_stroke(c, core.CREAM, 2.2)
            if i == 0:
                drawings.ellipse(c, x + 28, 36, 23, 23)
                c.set_source_rgb(*f3(core.hexrgb("c8f0b0")))
                c.fill()
            drawings.butterfly(c, x + 28, 37, 42, drawings.WINGS[i], 1.0)
            if i == 0:
                c.set_source_rgb(*f3(OUTLINE))
                c.set_line_width(6)
                c.set_line_cap(1)
                c.move_to(x + 38, 52)
                c.line_to(x + 44, 58)
                c.line_to(x + 54, 44)
                c.stroke_preserve()
                c.set_source_rgb(*f3(core.GRASS))
                c.set_line_width(3)
                c.stroke()
    _save_sprite("data/help/bar_sample.gif", 318, 72, [bar])

    def modes(kind):
        def draw(c):
            core.rounded_rect(c, 1, 1, 166, 78, 14)
            drawings._fill_stroke(c, core.hexrgb("fffdf5"), 2.4)
            if kind == "arcade":
                for i, w in enumerate((3, 1, 4)):
                    drawings.butterfly(c, 32 + i * 52, 40, 44, drawings.WINGS[w], 1.0, (i - 1) * 0.2)
            elif kind == "abc":
                for i, t in enumerate("ABC"):
                    drawings.butterfly(c, 32 + i * 52, 36, 46, drawings.WINGS[i], 1.0, (i - 1) * 0.15, label=t)
            elif kind == "123":
                for i, t in enumerate(("7", "8", "9")):
                    drawings.butterfly(c, 32 + i * 52, 36, 46, drawings.WINGS[i + 3], 1.0, (i - 1) * 0.15,
                                       label=t)
            else:
                core.text_outlined(c, "3+4=", 52, 40, 34, core.BLUE, OUTLINE, width=4.0, embolden=0.8)
                drawings.butterfly(c, 130, 36, 50, drawings.WINGS[1], 1.0, 0.1, label="7")
        return draw
    for kind in ("arcade", "abc", "123", "sum"):
        _save_sprite("data/help/mode_%s.gif" % kind, 168, 80, [modes(kind)])

    def points(c):
        drawings.coin(c, 30, 34, 26)
        drawings.clock(c, 104, 38, 24)
    _save_sprite("data/help/coin_clock.gif", 134, 66, [points])

    def finale(c):
        drawings.treasure_map(c, 4, 22, 150, 92)
        drawings.cup(c, 178, 118, 90)
        drawings.butterfly(c, 120, 18, 30, drawings.WINGS[5], 1.0, 0.3)
    _save_sprite("data/help/map_cup.gif", 236, 122, [finale])


def sizes():
    from PIL import Image
    out = {}
    for block in PICTURES:
        with Image.open(core.out_path(block)) as im:
            out[block] = im.size
    return out


# ------------------------------------------------------------------ pages

class TextTooLong(Exception):
    pass


def _letters(line):
    return any(ch.isalpha() for ch in line)


def wrap(words, width):
    """Greedy lines of at most width characters; None when a word is longer."""
    lines, line = [], ""
    # Only blanks break lines: a no-break space (French "Dur !") holds.
    for word in [w for w in words.split(" ") if w]:
        if len(word) > width:
            return None
        if line and len(line) + 1 + len(word) > width:
            lines.append(line)
            line = word
        else:
            line = word if not line else line + " " + word
    if line:
        lines.append(line)
    return lines


class Page:
    """A help page: its items in page coordinates and its two neighbours.

    A text item is a list of lines (each one a word or a row of a table,
    translated one by one), a flowing text (English lines joined into
    paragraphs at the blank lines, each translated whole and wrapped again)
    or a function that makes the lines from tr (rows with numbers in them).
    Every text has a box: from its position to the next item on its right
    and to the next item below it (or the link strip); the English lines and
    every translation must fit it."""

    def __init__(self, name, back, forward):
        self.name = name
        self.back = back
        self.forward = forward
        self.items = []

    def title(self, text, y=8):
        item = ("title", TITLE, 0, y, [text], ())
        self.items.append(item)
        return item

    def text(self, x, y, lines, font=BODY, after=()):
        """after: the columns this one stands right of; it moves right, past
        their longest line and a blank, when a translation is longer."""
        item = ("text", font, x, y, lines, tuple(after))
        self.items.append(item)
        return item

    def para(self, x, y, lines, font=BODY, after=()):
        item = ("para", font, x, y, list(lines), tuple(after))
        self.items.append(item)
        return item

    def x_of(self, item, pic_sizes):
        x = item[2]
        if item[0] == "pic" or not item[5]:
            return x
        for left in item[5]:
            w, h, sp, ls = HELP_FONTS[left[1]]
            longest = max(len(ln) for ln in self.rows(left))
            x = max(x, self.x_of(left, pic_sizes) + (longest + 1) * (w + sp))
        return x

    def pic(self, block, x, y):
        self.items.append(("pic", block, x, y, False))

    # ---------------------------------------------------------- words

    @staticmethod
    def rows(item):
        """The lines of a list item in the language being drawn (unchecked)."""
        kind, lines = item[0], item[4]
        if callable(lines):
            return lines(tr)
        note = "the title of a help page" if kind == "title" else "a line of a help page"
        return [tr(ln, note) if _letters(ln) else ln for ln in lines]

    @staticmethod
    def english(item):
        lines = item[4]
        return lines(lambda m, note=None: m) if callable(lines) else lines

    def _box(self, item, pic_sizes):
        """(characters per line, lines) the text item has room for."""
        kind, fnt, _, y, lines, _ = item
        x = self.x_of(item, pic_sizes)
        w, h, sp, ls = HELP_FONTS[fnt]
        adv = w + sp
        if kind == "title":
            return (VIEW_W - 16 - w) // adv + 1, 1
        eng = self.english(item)
        eng_w = x + max((len(ln) for ln in eng), default=0) * adv
        eng_h = y + len(eng) * (h + ls)
        right, bottom = VIEW_W - 8, (392 if self.name != PAGE_NAMES[7] else 10000)
        for other in self.items:
            if other is item or other[0] == "title":
                continue
            ox, oy = self.x_of(other, pic_sizes), other[3]
            if other[0] == "pic":
                ow, oh = pic_sizes[other[1]]
            else:
                o_eng = self.english(other)
                ow_, oh_, _, ols = HELP_FONTS[other[1]]
                ow = max((len(ln) for ln in o_eng), default=0) * (ow_ + HELP_FONTS[other[1]][2])
                oh = len(o_eng) * (oh_ + ols)
            if ox > x and oy < eng_h and oy + oh > y:
                right = min(right, ox - 4)
        for other in self.items:
            if other is item or other[0] == "title":
                continue
            ox, oy = self.x_of(other, pic_sizes), other[3]
            ow = pic_sizes[other[1]][0] if other[0] == "pic" else VIEW_W
            if oy > y and ox < right and ox + ow > x:
                bottom = min(bottom, oy)
        assert eng_w <= right + adv, (self.name, eng)
        return (right - x - w) // adv + 1, (bottom - y) // (h + ls)

    def lines(self, item, pic_sizes):
        """The item's lines in the language being drawn, checked against its box."""
        kind, fnt, x, y, lines, _ = item
        width, rows = self._box(item, pic_sizes)
        # English keeps its lines as written; its words are still asked for,
        # which lists them for the catalogue.
        if kind == "para":
            out, paragraph = [], []
            for ln in lines + [""]:
                if ln:
                    paragraph.append(ln)
                    continue
                if paragraph:
                    wrapped = wrap(tr(" ".join(paragraph), "help text, wrapped to the page"), width)
                    if wrapped is None:
                        raise TextTooLong("%s: a word longer than %d letters" % (self.name, width))
                    out += ([""] if out else []) + wrapped
                paragraph = []
        else:
            out = self.rows(item)
        if lang.current() == "en":
            out = self.english(item)
        for ln in out:
            if len(ln) > width:
                raise TextTooLong("%s: %r is longer than %d letters" % (self.name, ln, width))
        if len(out) > rows:
            raise TextTooLong("%s: %d lines where %d fit: %r" % (self.name, len(out), rows, out))
        return out

    def hvl(self, pic_sizes):
        translated = lang.current() != "en"
        out = []
        out.append("<!TYPE = OBJ_PAGE, XPOS = 0, YPOS = 0, SCROLLSTEP = 10, "
                   "BACKGROUND = \"data/help/start_backgnd.jpg\", BGNDPLACE = PLACE_ORIGINAL_FIXED, "
                   "XPOS = 0, YPOS = 0>")
        for it in self.items:
            if it[0] != "pic":
                kind, fnt, _, y, _, _ = it
                x = self.x_of(it, pic_sizes)
                lines = self.lines(it, pic_sizes)
                w, h, sp, ls = HELP_FONTS[fnt]
                if kind == "title":
                    adv = w + sp
                    x = (VIEW_W - adv * len(lines[0])) // 2 - (w - adv) // 2
                for ln in lines:
                    lang.encode_page_text(ln)
                    assert "<" not in ln and "%" not in ln and ">" not in ln, ln
                    assert x + (len(ln) - 1) * (w + sp) + w <= VIEW_W, (self.name, ln)
                if translated:
                    fnt = ALL_LETTERS[fnt]
                out.append("<!TYPE = OBJ_TEXT, XPOS = %d, YPOS = %d, FONT = \"%s\", TRANSPCOLOR = %s, "
                           "CHARSPACING = %d, LINESPACING = %d>" % (x, y, fnt, KEYED, sp, ls))
                out.append("<%" + "\r\n".join(lines) + "%>")
            else:
                kind, block, x, y, fixed = it
                frames, delays = PICTURES[block]
                attrs = "<!IMAGE = \"%s\", TYPE = %s, XPOS = %d, YPOS = %d, TRANSPCOLOR = %s" % (
                    block, "OBJ_IMAGE_FIXED" if fixed else "OBJ_IMAGE", x, y, KEYED)
                if delays:
                    attrs += ", FRAMEDELAY = {%s}" % ", ".join(str(d) for d in delays)
                out.append(attrs + ">")
        # The link strip and its three links stay put while a long page scrolls.
        out.append("<!IMAGE = \"data/help/link_strip.gif\", TYPE = OBJ_IMAGE_FIXED, XPOS = 0, YPOS = 392, "
                   "TRANSPCOLOR = %s>" % KEYED)
        for block, x, target in (("data/help/arrow_back.gif", 240, '"%s", 0, 0' % self.back),
                                 ("data/help/exit_help.gif", 280, '"ID_EXIT"'),
                                 ("data/help/arrow_next.gif", 330, '"%s", 0, 0' % self.forward)):
            # The marked link shows IMAGE2; it is the same picture, because in
            # the arrow mode of the help screen marking means nothing.
            out.append("<!IMAGE = \"%s\", TYPE = OBJ_IMAGE_FIXED, XPOS = %d, YPOS = 400, TRANSPCOLOR = %s, "
                       "IMAGE2 = \"%s\", LINK = {%s}>" % (block, x, KEYED, block, target))
        return "\r\n".join(out) + "\r\n"

    def height(self, pic_sizes):
        """Page height as the help viewer computes it: largest bottom edge + 1."""
        bottom = 392 + 39
        for it in self.items:
            if it[0] != "pic":
                kind, fnt, x, y = it[:4]
                w, h, sp, ls = HELP_FONTS[fnt]
                bottom = max(bottom, y + len(self.lines(it, pic_sizes)) * (h + ls) - ls)
            else:
                bottom = max(bottom, it[3] + pic_sizes[it[1]][1])
        return bottom + 1


PAGE_NAMES = ["data/help/index.hvl"] + ["data/help/%d.hvl" % n for n in range(2, 10)]


def _pages():
    names = PAGE_NAMES
    pages = []
    for i, n in enumerate(names):
        # The index page's left arrow stays on the index; the right arrows
        # walk the ring back to it from the last page.
        back = names[i - 1] if i > 0 else names[0]
        forward = names[(i + 1) % len(names)]
        pages.append(Page(n, back, forward))
    idx, p2, p3, p4, p5, p6, p7, p8, p9 = pages

    idx.title("How to play")
    idx.pic("data/help/boy_net.gif", 400, 44)
    idx.pic("data/help/btrfly_fly.gif", 330, 58)
    idx.para(16, 56, [
        "Hello! Help the boy catch",
        "butterflies with his net.",
        "Catch them in the right",
        "order before the clock",
        "runs out!",
    ])
    idx.text(16, 188, ["2", "3", "4", "5", "6", "7", "8", "9"], BLUE)
    idx.text(49, 188, [
        "The goal of the game",
        "Walking and jumping",
        "The net and other keys",
        "The butterfly bar",
        "Arcade and Alphabet",
        "Numeric and Super",
        "Points and time",
        "Ten levels and the map",
    ])
    idx.para(330, 266, ["Turn pages with", "the arrows below", "or Left and Right.", "Enter or Escape",
                        "closes the help."], BLUE)

    p2.title("The goal of the game")
    p2.para(16, 52, [
        "Butterflies fly over the meadow. Walk under",
        "them and swing your net to catch them.",
        "",
        "The bar at the bottom of the screen shows",
        "which butterflies you must catch, and in",
        "which order: from left to right.",
    ])
    p2.pic("data/help/bar_sample.gif", 129, 204)
    p2.para(16, 284, [
        "Level 1 asks for one butterfly, level 2 for",
        "two, and so on: ten in level 10. Be quick!",
        "When the clock shows 00:00, the game is over.",
    ])

    p3.title("Walking and jumping")
    p3.pic("data/help/keys_arrows.gif", 404, 56)
    keys = p3.text(16, 56, ["Left, Right", "Up", "Down", "Down, then Up"], BLUE)
    p3.text(181, 56, ["walk", "jump", "squat", "high jump"], after=[keys])
    p3.para(16, 164, [
        "Long jump: hold Left and Up together, or",
        "Right and Up, and the boy jumps far to that",
        "side. Up right after walking does it too.",
        "",
        "High jump: squat first with Down, then jump",
        "with Up. It reaches butterflies up high.",
        "",
        "The meadow is wider than the screen: walk",
        "on and it moves along with the boy.",
    ])

    p4.title("The net and other keys")
    p4.pic("data/help/keys_net.gif", 158, 50)
    p4.para(16, 112, [
        "Space or Enter swings the net. It works in",
        "a jump too: jump, then swing to catch the",
        "butterflies up high.",
    ])
    p4.pic("data/help/keys_letters.gif", 149, 190)
    keys = p4.text(16, 248, ["P or B", "C or Escape", "Y"], BLUE)
    p4.text(181, 248, ["pause, press again to play on", "back to the menu", "quit the game at once"],
            after=[keys])
    p4.para(16, 328, [
        "In the menus choose with Up and Down and",
        "press Enter, or use the mouse.",
    ])

    p5.title("The butterfly bar")
    p5.pic("data/help/bar_sample.gif", 129, 48)
    p5.para(16, 128, [
        "Catch the butterflies in the order of the",
        "bar. A caught butterfly turns into a coin",
        "that flies to your score, and its cell in",
        "the bar gets a mark.",
        "",
        "Caught one too early? It flies away again,",
        "and so does the last one you caught in the",
        "right order. Catch them again in order!",
        "",
        "Other butterflies fly around too. They are",
        "not in the bar, but each gives 30 points.",
    ])

    p6.title("Arcade and Alphabet")
    p6.pic("data/help/mode_arcade.gif", 16, 52)
    p6.text(200, 58, ["Arcade"], BLUE)
    p6.para(200, 82, ["The bar shows the wings.", "Find the same butterflies!"])
    p6.pic("data/help/mode_abc.gif", 16, 148)
    p6.text(200, 154, ["Alphabet"], BLUE)
    p6.para(200, 178, ["The butterflies carry letters:", "catch them in ABC order."])
    levels = p6.text(16, 258, ["Easy", "Hard"], BLUE)
    p6.text(82, 258, ["letters in a row, like C D E F."], after=[levels])
    p6.para(82, 282, after=[levels], lines=[
        "letters from A to Q with gaps,",
        "like B E F K. The bar shows only",
        "the first and the last letter!",
    ])
    p6.para(16, 358, ["Pick Easy or Hard in the box beside the button."])

    p7.title("Numeric and Super")
    p7.pic("data/help/mode_123.gif", 16, 52)
    p7.text(200, 58, ["Numeric"], BLUE)
    p7.para(200, 82, ["The butterflies carry numbers:", "catch the smallest one first."])
    levels = p7.text(16, 146, ["Easy", "Hard"], BLUE)
    p7.text(82, 146, ["numbers in a row, like 23 24 25."], after=[levels])
    p7.para(82, 170, after=[levels], lines=[
        "numbers from 1 to 90 with gaps,",
        "like 4 17 52. The bar shows only",
        "the first and the last number!",
    ])
    p7.pic("data/help/mode_sum.gif", 16, 256)
    p7.text(200, 262, ["Super"], BLUE)
    p7.para(200, 286, ["The bar shows a sum. Catch", "the butterfly that carries",
                       "the answer! Sums use plus", "and minus, up to 99."])

    p8.title("Points and time")
    p8.pic("data/help/coin_clock.gif", 426, 48)
    p8.para(16, 52, [
        "Every butterfly you catch turns",
        "into a coin with points. Scroll",
        "this page with Up and Down.",
    ])
    p8.text(16, 140, ["A butterfly from the bar gives:"], BLUE)
    modes = p8.text(38, 168, ["Arcade", "Alphabet Easy", "Alphabet Hard", "Numeric Easy", "Numeric Hard",
                              "Super"])
    p8.text(247, 168, lambda t: [t("%3d points", "%3d is a number of points") % v
                                 for v in (90, 105, 120, 120, 135, 150)], after=[modes])
    other = p8.text(16, 324, ["Any other butterfly:"], BLUE)
    p8.text(247, 324, lambda t: [t("%3d points", "%3d is a number of points") % 30], after=[modes, other])
    # The first screen ends with the table; the rest shows up when scrolling.
    p8.para(16, 404, [
        "When a level is done, every second left on",
        "the clock gives 3 more points.",
    ])
    p8.text(16, 470, ["Time for each level"], BLUE)
    p8.para(16, 498, [
        "Level 1 gives 80 seconds in every game.",
        "Each next level gives more time:",
    ])
    modes = p8.text(38, 554, ["Arcade", "Alphabet Easy", "Alphabet Hard", "Numeric Easy", "Numeric Hard",
                              "Super"])
    more = p8.text(203, 554, lambda t: [t("+%d s", "%d more seconds for each level") % v
                                        for v in (10, 15, 20, 20, 25, 30)], after=[modes])
    p8.text(313, 554, lambda t: [t("level 10: %s", "%s is the time of level 10, as 02:50") % v
                                 for v in ("02:50", "03:35", "04:20", "04:20", "05:05", "05:50")],
            after=[more])
    p8.pic("data/help/btrfly_fly.gif", 256, 710)
    # Two empty lines below the last picture keep it clear of the link strip
    # when the page is scrolled to its end.
    p8.text(16, 784, ["", ""])

    p9.title("Ten levels and the map")
    p9.pic("data/help/map_cup.gif", 330, 48)
    p9.para(16, 52, [
        "There are ten levels, each",
        "with its own meadow. Some",
        "have bushes or a cactus in",
        "front: butterflies can hide",
        "behind them!",
    ])
    p9.para(16, 184, [
        "After level 10 the pieces of a map turn over",
        "one by one. Each card shows a butterfly of",
        "your game. Then write your name in the table",
        "of the ten best players and press Enter.",
    ])
    p9.text(16, 298, ["For parents:"], BLUE)
    p9.para(16, 322, [
        "The game trains letters, counting and sums",
        "up to 99. Start with Easy, then try Hard!",
    ])
    return pages


def build():
    PICTURES.clear()
    page_background()
    link_strip()
    nav_buttons()
    illustrations()
    for fnt, (w, h, sp, ls) in HELP_FONTS.items():
        PICTURES[fnt] = (95, None)
    pages = _pages()
    psz = sizes()
    heights = {}
    for p in pages:
        core.save_page(p.hvl(psz), p.name)
        heights[p.name] = p.height(psz)
        # Only the points page is meant to scroll; on every other page Down
        # and Up turn the page at once.
        assert (heights[p.name] > VIEW_H) == (p.name == "data/help/8.hvl"), (p.name, heights[p.name])
    return pages, heights


def build_words(pic_sizes):
    """The help pages and their one picture with words, for a language other
    than English; pic_sizes are the English pictures' sizes (the same)."""
    net_keys()
    for p in _pages():
        core.save_page(p.hvl(pic_sizes), p.name)
        assert (p.height(pic_sizes) > VIEW_H) == (p.name == "data/help/8.hvl"), (p.name, lang.current())
