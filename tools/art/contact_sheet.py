#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Contact sheets of every picture of the data-block tree, for reviewing art.

Run from anywhere:  /usr/bin/python3 tools/art/contact_sheet.py
Reads data/ (JPEG, and GIF or Windows bitmap data under .tga/.gif names),
cuts strips into their frames with thin separators, shows the transparent key
as a grey checker and labels each picture with its block name, size and frame
count. Writes PNG sheets, grouped by folder and kind, into docs/contact/.
"""
import math
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from ui import core  # noqa: E402  (pins the label font before cairo is used)

import cairo  # noqa: E402
import numpy as np  # noqa: E402
from PIL import Image  # noqa: E402

OUT = os.path.join(core.REPO, "docs", "contact")
SHEET_W = 2000
SHEET_MAX_H = 2600
PAD = 14
SEP = 2
LABEL_H = 34

# Frames of the strips, from the sizes the game cuts them into. Anything not
# listed (and not named by a help page) is a single picture.
FRAMES = [
    (r"data/butterfly\d+\.tga", 8),
    (r"data/boxbutterfly\.tga", 31),
    (r"data/walkboy1\.tga", 10),
    (r"data/jumpboy\.tga", 6),
    (r"data/netflipboy\d\.tga", 6),
    (r"data/staysitboy1\.tga", 2),
    (r"data/coin\.tga", 4),
    (r"data/btrfly_mark\.tga", 2),
    (r"data/button_next\.tga", 2),
    (r"data/button_\w+\.tga", 3),
    (r"data/submenu\.tga", 2),
    (r"button_ok\.gif", 2),
    (r"data/font1\.tga", 95),
    (r"data/font_little\.tga", 95),
    (r"data/font_bar\.tga", 40),
    # the help fonts of the translated pages: ASCII, the Polish letters, Latin-1
    (r"data/help/letters_\w+\.gif", 224),
]

# Fonts whose key is white rather than magenta.
WHITE_KEY = {"data/font1.tga", "data/font_little.tga"}

EXTS = (".jpg", ".jpeg", ".tga", ".gif", ".bmp")


def help_frames(data_dir):
    """Frame counts of the help pictures and fonts, read from the pages."""
    out = {}
    hdir = os.path.join(data_dir, "data", "help")
    if not os.path.isdir(hdir):
        return out
    for name in sorted(os.listdir(hdir)):
        if not name.lower().endswith(".hvl"):
            continue
        with open(os.path.join(hdir, name), "rb") as f:
            text = f.read().decode("latin-1")
        for tag in re.findall(r"<!(.*?)>", text, re.S):
            tag = tag.replace("\r", "").replace("\n", "")
            for key, delay_key in (("IMAGE", "FRAMEDELAY"), ("IMAGE2", "FRAMEDELAY2")):
                m = re.search(r"\b%s\s*=\s*\"([^\"]+)\"" % key, tag)
                if not m:
                    continue
                d = re.search(r"\b%s\s*=\s*\{([^}]*)\}" % delay_key, tag)
                n = len([v for v in d.group(1).split(",") if v.strip()]) if d else 1
                out[m.group(1).replace("\\", "/").lower()] = n
            for key in ("FONT", "FONT2"):
                m = re.search(r"\b%s\s*=\s*\"([^\"]+)\"" % key, tag)
                if m:
                    out[m.group(1).replace("\\", "/").lower()] = 95
    return out


def frame_count(rel, hfr):
    low = rel.lower()
    if low in hfr:
        return hfr[low]
    for pat, n in FRAMES:
        if re.fullmatch(pat, low):
            return n
    return 1


def group_of(rel):
    low = rel.lower()
    parts = low.split("/")
    base = parts[-1]
    if parts[0] == "rsp_scr":
        return "masks"
    if parts[0] == "data" and len(parts) > 2 and parts[1] == "help":
        return "help"
    if parts[0] == "data" and len(parts) == 2:
        if base.startswith("font"):
            return "fonts"
        if base.startswith(("button_", "submenu")):
            return "buttons"
        if base.endswith((".jpg", ".jpeg")):
            return "pictures"
        if base.startswith(("butterfly", "boxbutterfly", "btrfly_mark")):
            return "butterflies"
        if base.startswith(("walkboy", "jumpboy", "netflipboy", "staysitboy")):
            return "boy"
        return "sprites"
    return "top_and_dialogs"


def checker(h, w):
    yy, xx = np.mgrid[0:h, 0:w]
    c = np.where(((yy // 8 + xx // 8) % 2) == 0, 153, 187).astype(np.uint8)
    return np.stack([c, c, c], axis=-1)


class Item:
    def __init__(self, rel, path, hfr):
        self.rel = rel
        with Image.open(path) as im:
            self.fmt = im.format
            self.mode = im.mode
            rgb = np.array(im.convert("RGB"))
        self.h, self.w = rgb.shape[:2]
        self.frames = frame_count(rel, hfr)
        self.fw = self.w // self.frames
        keyed = not rel.lower().endswith((".jpg", ".jpeg"))
        if keyed:
            key = (255, 255, 255) if rel.lower() in WHITE_KEY else (255, 0, 255)
            m = (rgb[..., 0] == key[0]) & (rgb[..., 1] == key[1]) & (rgb[..., 2] == key[2])
            rgb = np.where(m[..., None], checker(self.h, self.w), rgb)
        self.rgb = rgb
        self.key = ("white key" if rel.lower() in WHITE_KEY else "magenta key") if keyed else "opaque"
        # Scale: small glyphs and icons doubled, very wide pictures halved.
        if self.fw > 900:
            self.scale = 0.5
        elif max(self.fw, self.h) <= 64:
            self.scale = 2.0
        else:
            self.scale = 1.0
        cw = int(math.ceil(self.fw * self.scale)) + SEP
        self.cols = max(1, min(self.frames, (SHEET_W - 2 * PAD) // cw))
        self.rows = int(math.ceil(self.frames / float(self.cols)))
        self.cell_w, self.cell_h = cw, int(math.ceil(self.h * self.scale)) + SEP
        self.box_w = max(self.cols * self.cell_w + SEP, 300)
        self.box_h = LABEL_H + self.rows * self.cell_h + SEP

    def label(self):
        extra = ""
        if self.w % self.frames:
            extra = ", width not a multiple of the frames"
        frames = "1 frame" if self.frames == 1 else "%d frames of %d x %d" % (self.frames, self.fw, self.h)
        return "%s  %d x %d  %s  (%s %s, %s%s)" % (self.rel, self.w, self.h, frames, self.fmt,
                                                   self.mode, self.key, extra)


def _np_surface(rgb):
    h, w = rgb.shape[:2]
    stride = cairo.ImageSurface.format_stride_for_width(cairo.FORMAT_RGB24, w)
    buf = np.zeros((h, stride // 4, 4), dtype=np.uint8)
    buf[:, :w, 0] = rgb[..., 2]
    buf[:, :w, 1] = rgb[..., 1]
    buf[:, :w, 2] = rgb[..., 0]
    buf[:, :w, 3] = 255
    return cairo.ImageSurface.create_for_data(memoryview(buf), cairo.FORMAT_RGB24, w, h, stride), buf


def layout(items):
    """Shelf packing into sheets: [(height, [(item, x, y)])]."""
    sheets = []
    placed, x, y, row_h = [], PAD, PAD, 0
    for it in items:
        if x + it.box_w > SHEET_W - PAD and x > PAD:
            x, y, row_h = PAD, y + row_h + PAD, 0
        if y + it.box_h > SHEET_MAX_H and placed:
            sheets.append((y + row_h + PAD if x > PAD else y + PAD, placed))
            placed, x, y, row_h = [], PAD, PAD, 0
        placed.append((it, x, y))
        x += it.box_w + PAD
        row_h = max(row_h, it.box_h)
    if placed:
        sheets.append((y + row_h + PAD, placed))
    return sheets


def draw_sheet(height, placed, title):
    s = cairo.ImageSurface(cairo.FORMAT_RGB24, SHEET_W, height)
    c = cairo.Context(s)
    c.set_source_rgb(0.90, 0.90, 0.88)
    c.paint()
    keep = []
    for it, x, y in placed:
        c.set_source_rgb(1, 1, 1)
        c.rectangle(x - 4, y - 2, it.box_w + 8, it.box_h + 6)
        c.fill()
        core.font(c, "DejaVu Sans", 13)
        c.set_source_rgb(0.1, 0.1, 0.1)
        c.move_to(x, y + 14)
        c.show_text(it.rel)
        core.font(c, "DejaVu Sans", 11)
        c.set_source_rgb(0.35, 0.35, 0.35)
        c.move_to(x, y + 28)
        c.show_text(it.label()[len(it.rel) + 2:])
        gy = y + LABEL_H
        # separator grid in a dark teal that no picture uses as a key
        c.set_source_rgb(0.05, 0.35, 0.40)
        c.rectangle(x, gy, it.cols * it.cell_w + SEP, it.rows * it.cell_h + SEP)
        c.fill()
        for f in range(it.frames):
            col, row = f % it.cols, f // it.cols
            fx = x + SEP + col * it.cell_w
            fy = gy + SEP + row * it.cell_h
            frame = np.ascontiguousarray(it.rgb[:, f * it.fw:(f + 1) * it.fw])
            surf, buf = _np_surface(frame)
            keep.append(buf)
            c.save()
            c.translate(fx, fy)
            c.scale(it.scale, it.scale)
            c.set_source_surface(surf, 0, 0)
            c.get_source().set_filter(cairo.FILTER_NEAREST if it.scale >= 1 else cairo.FILTER_GOOD)
            c.rectangle(0, 0, it.fw, it.h)
            c.fill()
            c.restore()
    s.flush()
    buf = np.frombuffer(s.get_data(), dtype=np.uint8).reshape(height, s.get_stride() // 4, 4)[:, :SHEET_W]
    rgb = np.stack([buf[..., 2], buf[..., 1], buf[..., 0]], axis=-1).copy()
    return Image.fromarray(rgb, "RGB")


ORDER = ["masks", "top_and_dialogs", "buttons", "fonts", "pictures", "sprites", "butterflies", "boy", "help"]


def pictures(data_dir):
    """(block name, file) of every picture of the tree, in name order: the
    block name is the path below the root of the data-block tree. The
    translated pictures (lang/<code>/ at the top) are left to the languages'
    own review sheets."""
    for root, dirs, files in os.walk(data_dir):
        if root == data_dir and "lang" in dirs:
            dirs.remove("lang")
        dirs.sort()
        for name in sorted(files):
            if name.lower().endswith(EXTS):
                path = os.path.join(root, name)
                yield os.path.relpath(path, data_dir).replace(os.sep, "/"), path


def main():
    data_dir = core.DATA
    hfr = help_frames(data_dir)
    groups = {}
    for rel, path in pictures(data_dir):
        try:
            it = Item(rel, path, hfr)
        except Exception as e:  # a broken file is worth a line, not a crash
            print("cannot read %s: %s" % (rel, e))
            continue
        groups.setdefault(group_of(rel), []).append(it)
    os.makedirs(OUT, exist_ok=True)
    for old in sorted(os.listdir(OUT)):
        if old.endswith(".png"):
            os.remove(os.path.join(OUT, old))
    written = []
    for g in ORDER + sorted(k for k in groups if k not in ORDER):
        if g not in groups:
            continue
        sheets = layout(groups[g])
        for i, (height, placed) in enumerate(sheets):
            name = "%s.png" % g if len(sheets) == 1 else "%s_%d.png" % (g, i + 1)
            im = draw_sheet(height, placed, g)
            im.save(os.path.join(OUT, name), format="PNG", optimize=False)
            written.append((name, im.size, len(placed)))
    for name, size, n in written:
        print("%-24s %4d x %-4d %3d pictures" % (name, size[0], size[1], n))


if __name__ == "__main__":
    main()
