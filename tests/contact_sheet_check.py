#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The art contact sheets (tools/art/contact_sheet.py) show the English tree:
the translated pictures under lang/<code>/ have their own review sheets in
docs/languages/, and mixed in here they would crowd out the English ones.

Usage: contact_sheet_check.py REPO   (exit 77, a skip, without the
generators' Python packages: scripts/deps.sh --generators)
"""
import os
import sys
import tempfile
import unittest

REPO = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "art"))
sys.dont_write_bytecode = True
try:
    import contact_sheet  # noqa: E402
except ImportError as missing:
    print("skipped: %s" % missing)
    sys.exit(77)


class PicturesOfTheTree(unittest.TestCase):
    def test_english_blocks_only(self):
        files = [
            # file under the tree, shown on the sheets
            ("data/msg_pause.tga", True),
            ("data/help/letters_b.gif", True),
            ("rsp_scr/menu.gif", True),
            ("DAILOGS/LEAVEGAME/YES.GIF", True),
            ("lang/de/data/msg_pause.tga", False),
            ("lang/pt_BR/DAILOGS/LEAVEGAME/YES.GIF", False),
            ("data/lang/notes.tga", True),        # only the top folder holds languages
            ("data/help/page1.hvl", False),       # not a picture
        ]
        with tempfile.TemporaryDirectory() as tree:
            for rel, _ in files:
                path = os.path.join(tree, *rel.split("/"))
                os.makedirs(os.path.dirname(path), exist_ok=True)
                open(path, "wb").close()
            got = [rel for rel, _ in contact_sheet.pictures(tree)]
        self.assertEqual(sorted(got), sorted(rel for rel, shown in files if shown))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]], verbosity=1)
