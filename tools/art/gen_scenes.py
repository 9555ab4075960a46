#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Draws the game's scene pictures and sprites: level backgrounds, full
screens, the toolbar and panel pictures, butterflies, the boy, messages and
scenery, into the data-block tree (data/data/..., and data/help_bgnd.jpg).

Run from anywhere:  /usr/bin/python3 tools/art/gen_scenes.py [group ...]
Without arguments every group is drawn and every written picture is checked
(sizes, even widths, baseline JPEG, exact magenta key); the exit code is 1
when a check fails.  The output is deterministic: a second run writes
byte-identical files.  Needs python3-cairo, python3-pil, python3-numpy and
fonts-comic-neue.
"""

import os
import sys
import time

sys.dont_write_bytecode = True   # keep the source tree free of caches
HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

from scenes import (backgrounds, boy, butterflies, checks, messages,  # noqa: E402
                    panel, scenery, screens)
import lang  # noqa: E402


def draw_languages():
    """The messages and screens with words once more per language, under
    data/lang/<code>/data/; a word too long for its box stops the run."""
    lang.compile_catalogues()
    bad = []
    for code in lang.TRANSLATED:
        lang.use(code)
        root = lang.data_root(code)
        messages.build(os.path.join(root, "data"), lambda what: None)
        screens.build_words(os.path.join(root, "data"))
        bad += ["%s: %s" % (code, line) for line in checks.run(root, present_only=True)]
    lang.use("en")
    return bad

GROUPS = [
    ("butterflies", butterflies.build),
    ("panel", panel.build),
    ("scenery", scenery.build),
    ("messages", messages.build),
    ("boy", boy.build),
    ("backgrounds", backgrounds.build),
    ("screens", screens.build),
]


def main(argv):
    root = os.path.normpath(os.path.join(HERE, "..", ".."))
    data_dir = os.path.join(root, "data", "data")
    os.makedirs(data_dir, exist_ok=True)
    wanted = set(argv) if argv else None
    unknown = (wanted or set()) - {name for name, _ in GROUPS}
    if unknown:
        print("unknown group(s): %s" % ", ".join(sorted(unknown)), file=sys.stderr)
        return 2
    t0 = time.time()
    for name, fn in GROUPS:
        if wanted and name not in wanted:
            continue
        t = time.time()
        fn(data_dir, lambda what: None)
        print("%-12s %6.1f s" % (name, time.time() - t))
    print("all         %6.1f s" % (time.time() - t0))
    if wanted:
        return 0
    bad = checks.run(os.path.join(root, "data"))
    bad += draw_languages()
    for line in bad:
        print("CHECK FAILED " + line, file=sys.stderr)
    total = sum(os.path.getsize(os.path.join(root, "data", *b.split("/"))) for b in checks.EXPECTED)
    print("%d pictures, %.0f KB, checks %s" % (len(checks.EXPECTED), total / 1024.0,
                                               "failed" if bad else "passed"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
