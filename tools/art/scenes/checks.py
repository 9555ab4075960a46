# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks of the written pictures: sizes the game cuts them by, even widths,
baseline JPEG without EXIF, GIF with the exact magenta key in its palette
and no near-key colour, and no empty frame in any strip."""

import os

import numpy as np
from PIL import Image

# block path below data/ -> (width, height, frames)
EXPECTED = {}
for n in range(1, 11):
    EXPECTED["data/backgnd%d.jpg" % n] = (1280, 610, 1)
    EXPECTED["data/msg_level%d.tga" % n] = (320, 120, 1)
for n in range(1, 31):
    EXPECTED["data/butterfly%d.tga" % n] = (392, 73, 8)
EXPECTED.update({
    "data/start_screen.jpg": (640, 480, 1),
    "data/map.jpg": (640, 480, 1),
    "data/hiscore_screen.jpg": (640, 480, 1),
    "help_bgnd.jpg": (640, 480, 1),
    "data/toolbar.jpg": (640, 94, 1),
    "data/box.jpg": (56, 55, 1),
    "data/caption_btrfly.jpg": (474, 186, 1),
    "data/caption_mode.jpg": (336, 112, 1),
    "data/boxbutterfly.tga": (1520, 49, 31),
    "data/walkboy1.tga": (1730, 161, 10),
    "data/jumpboy.tga": (1230, 250, 6),
    "data/netflipboy1.tga": (1110, 230, 6),
    "data/netflipboy2.tga": (1110, 230, 6),
    "data/staysitboy1.tga": (370, 161, 2),
    "data/msg_loading.tga": (238, 89, 1),
    "data/msg_pause.tga": (260, 106, 1),
    "data/msg_done.tga": (486, 146, 1),
    "data/msg_gameover.tga": (332, 181, 1),
    "data/msg_continued.tga": (192, 66, 1),
    "data/clock.tga": (38, 58, 1),
    "data/cloud.tga": (84, 44, 1),
    "data/scoremoney.tga": (38, 38, 1),
    "data/coin.tga": (160, 40, 4),
    "data/btrfly_mark.tga": (48, 24, 2),
    "data/bush1.tga": (270, 100, 1),
    "data/grass1.tga": (1280, 75, 1),
    "data/cactus6.tga": (160, 507, 1),
    "data/bush7_1.tga": (228, 108, 1),
    "data/bush7_2.tga": (198, 116, 1),
})


def _jpeg_markers(data):
    """The marker codes of a JPEG file up to the start of scan."""
    out = []
    i = 2
    while i + 4 <= len(data):
        if data[i] != 0xFF:
            raise ValueError("bad marker stream")
        m = data[i + 1]
        out.append(m)
        if m == 0xDA:
            break
        ln = (data[i + 2] << 8) | data[i + 3]
        i += 2 + ln
    return out


def check_file(tree, block):
    w, h, frames = EXPECTED[block]
    path = os.path.join(tree, *block.split("/"))
    problems = []
    with open(path, "rb") as f:
        data = f.read()
    im = Image.open(path)
    if im.size != (w, h):
        problems.append("size %dx%d, want %dx%d" % (im.size + (w, h)))
    if im.size[0] % 2:
        problems.append("odd width")
    if block.endswith(".jpg"):
        if im.format != "JPEG":
            problems.append("not a JPEG")
        marks = _jpeg_markers(data)
        if 0xC0 not in marks or any(m in marks for m in (0xC2, 0xC1, 0xC3)):
            problems.append("not baseline")
        if 0xE1 in marks:
            problems.append("has EXIF/APP1")
    else:
        if im.format != "GIF" or im.mode != "P":
            problems.append("not a palettised GIF")
        if "transparency" in im.info:
            problems.append("uses GIF transparency")
        pal = np.array(im.getpalette(), np.uint8).reshape(-1, 3)
        idx = np.array(im)
        used = np.unique(idx)
        colours = pal[used]
        key = np.all(colours == (255, 0, 255), axis=1)
        if not key.any():
            problems.append("no exact magenta key pixels")
        near = (colours[:, 0] >= 200) & (colours[:, 1] <= 90) & (colours[:, 2] >= 200) & ~key
        if near.any():
            problems.append("near-key colours %s" % colours[near].tolist())
        rgb = pal[idx]
        opaque = ~np.all(rgb == (255, 0, 255), axis=2)
        fw = w // frames
        for f in range(frames):
            if not opaque[:, f * fw:(f + 1) * fw].any():
                problems.append("frame %d is empty" % f)
    return problems


def run(tree, present_only=False):
    """Problems of the pictures under tree; present_only checks only those
    that are there (a language's tree holds just the pictures with words)."""
    bad = []
    for block in sorted(EXPECTED):
        if present_only and not os.path.exists(os.path.join(tree, *block.split("/"))):
            continue
        p = check_file(tree, block)
        if p:
            bad.append("%s: %s" % (block, "; ".join(p)))
    return bad
