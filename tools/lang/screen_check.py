#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks photographs of the real window (640 x 480, the frame at 1:1)
against the pictures the generators drew for a language: the menu's start
button and flag, the first level's title, the pause notice and help page
2's title, each found where the game draws it (give or take its tremble).
A picture counts as shown when nearly all its opaque pixels match the
photograph, and the English picture must match clearly worse there, so a
photograph of the wrong language fails.

Usage: screen_check.py CODE MENU.png LEVEL_TITLE.png PAUSE.png HELP_PAGE_2.png
"""
import os
import re
import sys

import numpy as np
from PIL import Image

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
DATA = os.path.join(REPO, "data")
LANGUAGES = ["en", "fr", "de", "es", "it", "pt_BR", "nl", "pl"]
SHOWN = 0.97


def rgb565(a):
    a = a.astype(np.int32)
    return np.stack([a[..., 0] >> 3, a[..., 1] >> 2, a[..., 2] >> 3], axis=-1)


def picture(path, frame=0, frames=1):
    a = np.array(Image.open(path).convert("RGB"))
    w = a.shape[1] // frames
    a = a[:, frame * w:(frame + 1) * w]
    opaque = ~((a[..., 0] == 255) & (a[..., 1] == 0) & (a[..., 2] == 255))
    return rgb565(a), opaque


def block(code, name):
    translated = os.path.join(DATA, "lang", code, name)
    return translated if code != "en" and os.path.exists(translated) else os.path.join(DATA, name)


def best_match(shot, pic, opaque, x0, y0, reach):
    """The best share of opaque pixels within 1 step of the photograph, over
    every place within reach of (x0, y0)."""
    h, w = opaque.shape
    best = 0.0
    for y in range(max(0, y0 - reach), min(shot.shape[0] - h, y0 + reach) + 1):
        for x in range(max(0, x0 - reach), min(shot.shape[1] - w, x0 + reach) + 1):
            part = shot[y:y + h, x:x + w]
            close = (np.abs(part - pic) <= 1).all(axis=-1)
            best = max(best, close[opaque].mean())
    return best


def help_title(code):
    """Help page 2's title as its font draws it: (pixels, opaque, x, y) on the page."""
    page = open(block(code, "data/help/2.hvl"), "rb").read()
    tag = re.search(rb"<!TYPE = OBJ_TEXT, XPOS = (\d+), YPOS = (\d+), FONT = \"([^\"]+)\", TRANSPCOLOR = \{[^}]*\}, "
                    rb"CHARSPACING = (-?\d+)[^>]*>\s*<%([^%]*)%>", page)
    x, y, font, spacing, text = int(tag[1]), int(tag[2]), tag[3].decode(), int(tag[4]), tag[5]
    glyphs = np.array(Image.open(os.path.join(DATA, font)).convert("RGB"))
    cell_h = glyphs.shape[0]
    cell_w = glyphs.shape[1] // (224 if glyphs.shape[1] % 224 == 0 else 95)
    advance = cell_w + spacing
    width = advance * (len(text) - 1) + cell_w
    out = np.zeros((cell_h, width, 3), np.uint8)
    opaque = np.zeros((cell_h, width), bool)
    for i, c in enumerate(text):
        g = glyphs[:, (c - 32) * cell_w:(c - 32 + 1) * cell_w]
        on = ~((g[..., 0] == 255) & (g[..., 1] == 0) & (g[..., 2] == 255))
        region = out[:, i * advance:i * advance + cell_w]
        region[on] = g[on]
        opaque[:, i * advance:i * advance + cell_w] |= on
    return rgb565(out), opaque, x, y


def main(code, menu, title, pause, help_page):
    shots = {name: rgb565(np.array(Image.open(p).convert("RGB"))) for name, p in
             (("menu", menu), ("title", title), ("pause", pause), ("help", help_page))}

    def pictures(language):
        start, start_on = picture(block(language, "data/button_start.tga"), 1, 3)
        flag, flag_on = picture(os.path.join(DATA, "lang", "flags.gif"), LANGUAGES.index(language), len(LANGUAGES))
        level, level_on = picture(block(language, "data/msg_level1.tga"))
        paused, paused_on = picture(block(language, "data/msg_pause.tga"))
        words, words_on, hx, hy = help_title(language)
        # (what, photograph, picture, opaque, where it is drawn, reach)
        return [
            ("menu: the start button", "menu", start, start_on, (215, 205), 2),
            ("menu: the flag", "menu", flag, flag_on, (588, 8), 0),
            ("the first level's title", "title", level, level_on, (160, 180), 60),
            ("the pause notice", "pause", paused, paused_on, (190, 187), 60),
            ("help page 2's title", "help", words, words_on, (32 + hx, 24 + hy), 2),
        ]

    failed = False
    for (what, shot, pic, on, (x, y), reach), english in zip(pictures(code), pictures("en")):
        share = best_match(shots[shot], pic, on, x, y, reach)
        other = best_match(shots[shot], english[2], english[3], x, y, reach) if code != "en" else 0.0
        # Where a language's word is the English one ("Level" in German)
        # the two pictures are the same and cannot be told apart.
        same = pic.shape == english[2].shape and (pic == english[2]).all()
        ok = share >= SHOWN and (code == "en" or same or other < share - 0.05)
        failed |= not ok
        print("%-3s %-26s %5.1f %% of its pixels on screen%s  %s" % (
            code, what, share * 100, "" if code == "en" else " (English %5.1f %%)" % (other * 100),
            "ok" if ok else "FAILED"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:6]))
