#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The generators' rule for words: a text is measured against its box, may be
drawn smaller (to 70 %) or narrowed a little (5 %) to fit, and otherwise
stops the run; a word without a translation stops it too. Each case is a
word and a box, as the generators draw them.

Usage: generator_fit_check.py REPO   (exit 77, a skip, without the
generators' Python packages: scripts/deps.sh --generators)
"""
import os
import sys
import unittest

REPO = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), ".."))
sys.path.insert(0, os.path.join(REPO, "tools", "art"))
sys.dont_write_bytecode = True
try:
    from ui import core  # noqa: E402  (pins the fonts before cairo is used)
    from ui import help as pages  # noqa: E402
    from scenes import messages  # noqa: E402
    import lang  # noqa: E402
except ImportError as missing:
    print("skipped: %s" % missing)
    sys.exit(77)


class Catalogue:
    """A language whose words are given here."""

    def __init__(self, words):
        self._catalog = words


def speak(words):
    lang._current = "xx"
    lang._catalogue = Catalogue(words)


class WordsInBoxes(unittest.TestCase):
    def tearDown(self):
        lang.use("en")

    def test_lettering(self):
        s, ctx = core.surface(10, 10)
        cases = [
            # text, size, box width, expected size or None for "stops the run"
            ("Yes", 34, 48, 34),          # 4 % too wide: narrowed, as the English button is
            ("Schwer", 29, 100, 29),
            ("Schwer", 29, 61, "smaller"),
            ("Difficile", 29, 40, None),   # not even at 70 %
            ("Start", 40, None, 40),      # no box
        ]
        for text, size, box, want in cases:
            with self.subTest(text=text, box=box):
                if want is None:
                    with self.assertRaises(core.TextTooLong):
                        core.fitted_size(ctx, text, size, "Comic Neue", box)
                    continue
                got = core.fitted_size(ctx, text, size, "Comic Neue", box)
                if want == "smaller":
                    self.assertTrue(size * 0.7 <= got < size)
                    core.font(ctx, "Comic Neue", got)
                    self.assertLessEqual(ctx.text_extents(text).width, box * core.SQUEEZE)
                else:
                    self.assertEqual(got, want)

    def test_messages(self):
        self.assertEqual(messages.fit_size("Pause", 200, 50), 50)
        self.assertLess(messages.fit_size("Zeit ist um!", 200, 48), 48)
        with self.assertRaises(messages.TextTooLong):
            messages.fit_size("Die Zeit ist leider schon ganz vorbei!", 200, 48)

    def test_wrapping(self):
        cases = [
            ("a bb ccc", 4, ["a bb", "ccc"]),
            ("a bb ccc", 8, ["a bb ccc"]),
            ("Facile ou Dur\u00a0!", 13, ["Facile ou", "Dur\u00a0!"]),  # a no-break space holds
            ("Schmetterlingsleiste", 10, None),  # a word longer than the line
        ]
        for words, width, want in cases:
            with self.subTest(words=words, width=width):
                self.assertEqual(pages.wrap(words, width), want)

    def test_help_boxes(self):
        sizes = {"data/help/bar_sample.gif": (318, 72)}
        page = pages.Page(pages.PAGE_NAMES[1], "", "")
        para = page.para(16, 52, ["Short words.", "", "More words."])
        page.pic("data/help/bar_sample.gif", 129, 204)  # the box ends above it: 6 lines
        title = page.title("The goal")
        speak({"Short words.": "Kurz.", "More words.": "Mehr.", "The goal": "Das Ziel"})
        self.assertEqual(page.lines(para, sizes), ["Kurz.", "", "Mehr."])
        self.assertEqual(page.lines(title, sizes), ["Das Ziel"])
        speak({"Short words.": " ".join(["Wort"] * 60), "More words.": "Mehr.", "The goal": "Das Ziel"})
        with self.assertRaises(pages.TextTooLong):
            page.lines(para, sizes)
        speak({"Short words.": "Kurz.", "More words.": "Mehr.", "The goal": "Das sehr sehr lange Ziel des Spiels"})
        with self.assertRaises(pages.TextTooLong):
            page.lines(title, sizes)
        speak({"Short words.": "Kurz."})
        with self.assertRaises(lang.Missing):
            page.lines(para, sizes)

    def test_columns_move_right(self):
        page = pages.Page(pages.PAGE_NAMES[2], "", "")
        keys = page.text(16, 56, ["Up"], pages.BLUE)
        does = page.text(181, 56, ["jump"], after=[keys])
        self.assertEqual(page.x_of(does, {}), 181)
        speak({"Up": "Ganz nach oben hoch", "jump": "springen"})
        self.assertEqual(page.x_of(does, {}), 16 + 20 * 11)
        self.assertEqual(page.lines(does, {}), ["springen"])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]])
