#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""One review sheet per language, docs/languages/words_<code>.png: every
picture with words as the generators drew it for that language, beside the
English one, so a reviewer of a catalogue sees each word where a child
meets it. Run after the generators:  /usr/bin/python3 tools/lang/word_sheets.py
"""
import os
import sys

from PIL import Image, ImageDraw, ImageFont

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "art"))
import lang  # noqa: E402

# (block, frames in its strip, scale on the sheet)
PICTURES = [
    ("data/caption_btrfly.jpg", 1, 0.5), ("data/caption_mode.jpg", 1, 0.5),
    ("data/button_start.tga", 3, 0.5), ("data/button_scores.tga", 3, 0.5), ("data/button_rules.tga", 3, 0.5),
    ("data/button_exit.tga", 3, 0.5), ("data/button_arcade.tga", 3, 0.5), ("data/button_alphabet.tga", 3, 0.5),
    ("data/button_numeric.tga", 3, 0.5), ("data/button_super.tga", 3, 0.5), ("data/submenu.tga", 2, 1.0),
    ("data/button_next.tga", 2, 0.5), ("DAILOGS/LEAVEGAME/YES.GIF", 1, 0.5), ("data/msg_level10.tga", 1, 0.5),
    ("data/msg_loading.tga", 1, 0.5), ("data/msg_pause.tga", 1, 0.5), ("data/msg_done.tga", 1, 0.5),
    ("data/msg_gameover.tga", 1, 0.5), ("data/msg_continued.tga", 1, 0.5), ("data/help/keys_net.gif", 1, 0.5),
    ("data/start_screen.jpg", 1, 0.25), ("data/map.jpg", 1, 0.25), ("data/hiscore_screen.jpg", 1, 0.25),
]
LABEL = ImageFont.truetype("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", 11)


def load(code, block, frames, scale):
    path = os.path.join(lang.data_root(code), *block.split("/"))
    im = Image.open(path).convert("RGB")
    im = im.crop((0, 0, im.width // frames, im.height))
    return im.resize((max(1, int(im.width * scale)), max(1, int(im.height * scale))), Image.LANCZOS)


def sheet(code):
    rows = []
    for block, frames, scale in PICTURES:
        rows.append((block, load("en", block, frames, scale), load(code, block, frames, scale)))
    width = 8 + max(a.width for _, a, _ in rows) + 8 + max(b.width for _, _, b in rows) + 8
    height = 8 + sum(max(a.height, b.height) + 18 for _, a, b in rows)
    out = Image.new("RGB", (width, height), (244, 244, 244))
    draw = ImageDraw.Draw(out)
    y = 8
    left = max(a.width for _, a, _ in rows) + 16
    for block, a, b in rows:
        draw.text((8, y), "%s  (English | %s)" % (block, code), fill=(60, 60, 60), font=LABEL)
        out.paste(a, (8, y + 14))
        out.paste(b, (left, y + 14))
        y += max(a.height, b.height) + 18
    target = os.path.join(lang.REPO, "docs", "languages", "words_%s.png" % code)
    out.quantize(colors=255, method=Image.Quantize.MEDIANCUT, dither=Image.Dither.NONE).save(target, optimize=True)
    return target


if __name__ == "__main__":
    for code in lang.TRANSLATED:
        print(os.path.relpath(sheet(code), lang.REPO))
