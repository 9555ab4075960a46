# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks run on the written files, so a change to a drawing that breaks a
rule of the data fails the generator instead of the game.

- Keyed pictures: every pixel is exactly the key or clearly not near it.
- Buttons: the drawn body lies over the mouse region that answers for it, at
  every tremble the game gives the button.
- Fonts: sizes, the blank glyph, and white only where the field shows through.
"""

import numpy as np
from PIL import Image

from . import core, masks, buttons, fonts


def _load(block):
    with Image.open(core.out_path(block)) as im:
        return np.array(im.convert("RGB"))


def _near_magenta(a):
    exact = (a[..., 0] == 255) & (a[..., 1] == 0) & (a[..., 2] == 255)
    near = (a[..., 0] > 200) & (a[..., 1] < 90) & (a[..., 2] > 200)
    return exact, near & ~exact


def _rgb565(a):
    a = a.astype(np.uint32)
    return ((a[..., 0] >> 3) << 11) | ((a[..., 1] >> 2) << 5) | (a[..., 2] >> 3)


WHITE_KEYED = {"data/font1.tga", "data/font_little.tga"}


def keyed_pictures(blocks):
    bad = []
    for block in blocks:
        if not block.lower().endswith((".gif", ".tga")) or "rsp_scr" in block:
            continue
        a = _load(block)
        exact, near = _near_magenta(a)
        if near.any():
            bad.append((block, int(near.sum())))
        # What the display sees: only exact key pixels may hit the key value.
        v = _rgb565(a)
        if block in WHITE_KEYED:
            white = (a == 255).all(axis=2)
            if ((v == 0xFFFF) & ~white).any():
                bad.append((block, "near-white pixels become the key in RGB565"))
        elif ((v == 0xF81F) & ~exact).any():
            bad.append((block, "near-magenta pixels become the key in RGB565"))
        if a.shape[1] % 2:
            bad.append((block, "odd width"))
    if bad:
        raise SystemExit("pictures that break the key rules: %r" % bad)


def _opaque_frames(block, frames):
    a = _load(block)
    fw = a.shape[1] // frames
    exact, _ = _near_magenta(a)
    return [~exact[:, i * fw:(i + 1) * fw] for i in range(frames)]


def _coverage(frame_opaque, pos, rect, jitters):
    worst = 1.0
    x0, y0, x1, y1 = rect
    for dx, dy in jitters:
        px, py = pos[0] + dx, pos[1] + dy
        h, w = frame_opaque.shape
        covered = 0
        total = (x1 - x0 + 1) * (y1 - y0 + 1)
        for y in range(y0, y1 + 1):
            fy = y - py
            if not 0 <= fy < h:
                continue
            xs = np.arange(x0, x1 + 1) - px
            ok = (xs >= 0) & (xs < w)
            covered += int(frame_opaque[fy, xs[ok]].sum())
        worst = min(worst, covered / float(total))
    return worst


TREMBLE = [(dx, dy) for dx in (-1, 0, 1) for dy in (-1, 0, 1)]


def button_cover():
    """Smallest share of each mouse region that the button pictures cover."""
    report = []
    for block, pos, (screen, remark), colour, label in buttons.MENU_BUTTONS:
        rect = masks.region(screen, remark)
        fr = _opaque_frames(block, 3)
        cov = min(_coverage(fr[0], pos, rect, [(0, 0)]), _coverage(fr[1], pos, rect, TREMBLE))
        report.append((block, cov))
    fr = _opaque_frames("data/submenu.tga", 2)
    for pos, screen, mode in buttons.SUBMENU_PLACES:
        for i, half in enumerate(("Easy", "Hard")):
            rect = masks.region(screen, mode + " " + half)
            cov = min(_coverage(f, pos, rect, TREMBLE) for f in fr)
            report.append(("data/submenu.tga %s %s" % (mode, half), cov))
    fr = _opaque_frames("data/button_next.tga", 2)
    rect = masks.region("NextLevel_Scr", "the Next button")
    report.append(("data/button_next.tga", _coverage(fr[0], buttons.NEXT_POS, rect, TREMBLE)))
    fr = _opaque_frames("button_ok.gif", 2)
    rect = masks.region("Score_Scr", "the OK button")
    ok_jitter = [(dx, dy) for dx in (0, 1, 2) for dy in (0, 1, 2)]
    report.append(("button_ok.gif", _coverage(fr[0], buttons.OK_POS, rect, ok_jitter)))
    for name in ("DAILOGS/LEAVEGAME/YES.GIF", "DAILOGS/LEAVEGAME/NO.GIF"):
        a = _load(name)
        for remark in ("Yes", "No"):
            x0, y0, x1, y1 = masks.region("YESNO_Dialog_Scr", remark)
            area = a[y0:y1 + 1, x0:x1 + 1].astype(int)
            # The button face must differ from the panel's cream all over the region.
            cream = np.abs(area - np.array([255, 244, 214])).sum(axis=2) < 30
            report.append(("%s %s" % (name, remark), 1.0 - cream.mean()))
    low = [r for r in report if r[1] < 0.97]
    if low:
        raise SystemExit("buttons do not cover their mouse regions: %r" % low)
    return report


def font_files():
    for block, frames, fw, fh, width, key in (("data/font1.tga", 95, 17, 25, 1616, core.WHITE),
                                              ("data/font_little.tga", 95, 12, 18, 1140, core.WHITE),
                                              ("data/font_bar.tga", 40, 45, 47, 1800, core.KEY)):
        a = _load(block)
        if a.shape[:2] != (fh, width) or width // frames != fw:
            raise SystemExit("%s: size %r" % (block, a.shape))
        blank = a[:, 0:fw]
        if key == core.WHITE:
            if not (blank == np.array(fonts.FIELD)).all():
                raise SystemExit("%s: the blank glyph must be a solid field rectangle" % block)
        else:
            if not (blank == np.array(core.KEY)).all():
                raise SystemExit("%s: the blank glyph must be all key" % block)
    for block, (w, h, sp, ls) in fonts.HELP_FONTS.items():
        a = _load(block)
        glyphs = 224 if block in fonts.ALL_LETTERS.values() else 95
        if a.shape[:2] != (h, glyphs * w):
            raise SystemExit("%s: size %r" % (block, a.shape))


def run(written):
    keyed_pictures(written)
    font_files()
    return button_cover()
