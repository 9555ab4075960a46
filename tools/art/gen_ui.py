#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Regenerates the interface art of Flitcatch: the mouse masks and their table
(rsp_scr/), the menu and dialog buttons, the three bitmap fonts of the play
screen, and the help pages with their pictures and fonts (data/help/).

Run from anywhere with Debian's python3:  /usr/bin/python3 tools/art/gen_ui.py
Output is deterministic: a second run writes byte-identical files.
"""
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ui import core  # noqa: E402  (pins the font files before cairo is used)
from ui import masks, buttons, flags, fonts, help, checks  # noqa: E402
import lang  # noqa: E402


def draw_languages(pic_sizes):
    """The pictures with words and the help pages once more per language,
    under data/lang/<code>/; a word too long for its place stops the run."""
    english = core.DATA
    lang.compile_catalogues()
    for code in lang.TRANSLATED:
        lang.use(code)
        core.DATA = lang.data_root(code)
        first = len(core.WRITTEN)
        buttons.build_words()
        help.build_words(pic_sizes)
        checks.keyed_pictures(core.WRITTEN[first:])
    lang.use("en")
    core.DATA = english


def main():
    start = time.time()
    masks.build()
    layout = buttons.build()
    fonts.build()
    flags.build()
    pages, heights = help.build()
    cover = checks.run(core.WRITTEN)
    draw_languages(help.sizes())
    took = time.time() - start

    print("wrote %d files under %s" % (len(core.WRITTEN), os.path.relpath(core.DATA, core.REPO)))
    print("buttons (draw position, frame size, mouse region inside the frame):")
    for block, pos, size, region, body in layout:
        print("  %-32s at %-10s frame %3d x %-3d region %s" % (block, "%d,%d" % pos, size[0], size[1], region))
    print("mouse regions covered by the pictures (worst tremble):")
    for name, share in cover:
        print("  %-40s %5.1f %%" % (name, share * 100))
    print("help pages (height in pixels):")
    for p in pages:
        print("  %-22s %4d  back %-22s next %s" % (p.name, heights[p.name], p.back, p.forward))
    print("done in %.1f s" % took)


if __name__ == "__main__":
    main()
