#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes po/flitcatch.pot: every word the generators draw (asked for while
the pictures with words are drawn in English into a scratch folder) and the
shell's own words (the Tr("...") calls in the C++ sources, read by
xgettext), then brings every po/<code>.po up to date with msgmerge.

Run from anywhere:  /usr/bin/python3 tools/lang/extract.py
"""
import glob
import os
import subprocess
import sys
import tempfile

sys.dont_write_bytecode = True
HERE = os.path.dirname(os.path.abspath(__file__))
ART = os.path.join(HERE, "..", "art")
sys.path.insert(0, ART)

from ui import core  # noqa: E402  (pins the font files before cairo is used)
from ui import buttons, fonts, help as help_pages  # noqa: E402
from scenes import messages, screens  # noqa: E402
import lang  # noqa: E402

HEADER = '''# The words of Flitcatch: its pictures, its help pages and its shell.
# Words for a child of six: short, and the informal "you".
msgid ""
msgstr ""
"Project-Id-Version: flitcatch\\n"
"MIME-Version: 1.0\\n"
"Content-Type: text/plain; charset=UTF-8\\n"
"Content-Transfer-Encoding: 8bit\\n"
'''


def quote(text):
    return '"' + text.replace("\\", "\\\\").replace('"', '\\"').replace("\n", "\\n") + '"'


def generator_words(scratch):
    core.DATA = scratch
    buttons.build()
    fonts.build()
    help_pages.build()
    messages.build(os.path.join(scratch, "data"), lambda what: None)
    screens.build_words(os.path.join(scratch, "data"))
    out = [HEADER]
    for msgid, note in lang.ASKED:
        out.append("")
        if note:
            out.append("#. " + note)
        if "%" in msgid:
            out.append("#, c-format")
        out.append("msgid " + quote(msgid))
        out.append('msgstr ""')
    return "\n".join(out) + "\n"


def main():
    repo = lang.REPO
    with tempfile.TemporaryDirectory(prefix="flitcatch-words-") as scratch:
        art = os.path.join(scratch, "art.pot")
        with open(art, "w", encoding="utf-8") as f:
            f.write(generator_words(os.path.join(scratch, "data")))
        shell = os.path.join(scratch, "shell.pot")
        sources = sorted(glob.glob(os.path.join(repo, "res", "*.cpp")) +
                         glob.glob(os.path.join(repo, "app", "*.cpp")))
        subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword=Tr", "--keyword=TrLater",
                        "--add-comments=TRANSLATORS:", "--omit-header", "--no-location", "-o", shell] +
                       [os.path.relpath(s, repo) for s in sources], check=True, cwd=repo)
        pot = os.path.join(lang.PO_DIR, "flitcatch.pot")
        subprocess.run(["msgcat", "--use-first", "--no-location", "--no-wrap", "-o", pot, art] +
                       ([shell] if os.path.exists(shell) else []), check=True)
    for code in lang.TRANSLATED:
        po = os.path.join(lang.PO_DIR, code + ".po")
        if os.path.exists(po):
            subprocess.run(["msgmerge", "--quiet", "--update", "--backup=none", "--no-location", "--no-wrap", po, pot],
                           check=True)
    print("wrote %s (%d words from the generators)" % (os.path.relpath(pot, repo), len(lang.ASKED)))


if __name__ == "__main__":
    main()
