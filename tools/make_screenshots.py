#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Makes the software-centre screenshots docs/screenshots/*.png from the
game's own pictures under docs/: each 640 x 480 frame enlarged in whole steps,
brought to 960 x 720 smoothly (as --smooth shows it) and set on a 1280 x 720
black field, as the game fills a 16:9 screen. The names are those the
metainfo lists. A second run writes the same bytes."""
import os
from PIL import Image

SHOTS = (
    ("1-arcade.png", "docs/gameplay/window-arcade.png"),
    ("2-menu.png", "docs/flow/menu.png"),
    ("3-alphabet.png", "docs/gameplay/level3-alphabet-easy.png"),
    ("4-super.png", "docs/gameplay/window-super.png"),
    ("5-modes.png", "docs/flow/mode-menu-easy-hard.png"),
    ("6-scores.png", "docs/scores/table.png"),
)
WIDTH, HEIGHT = 1280, 720

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def main():
    out_dir = os.path.join(root, "docs", "screenshots")
    os.makedirs(out_dir, exist_ok=True)
    for name, source in SHOTS:
        frame = Image.open(os.path.join(root, source)).convert("RGB")
        assert frame.size == (640, 480), source
        picture = frame.resize((1280, 960), Image.NEAREST).resize((960, HEIGHT), Image.LANCZOS)
        shot = Image.new("RGB", (WIDTH, HEIGHT), (0, 0, 0))
        shot.paste(picture, ((WIDTH - picture.width) // 2, 0))
        shot.save(os.path.join(out_dir, name), optimize=True)
    print("wrote", out_dir)


if __name__ == "__main__":
    main()
