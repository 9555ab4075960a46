# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The languages the generators draw: which ones, where their pictures go,
where their words come from, and the single-byte letter table of the help
pages.

English is the source: its words are the ones written in the generators and
its pictures go where they always went. Every other language takes its words
from po/<code>.po (compiled by msgfmt into data/lang/<code>/flitcatch.mo,
which the game reads too) and its pictures go under data/lang/<code>/ with
the same relative path as the English block. A word without a translation
stops the run: no picture is drawn half in English.

tr() also records every word asked for, so that one run in English lists
the generators' words for po/flitcatch.pot (tools/lang/extract.py).
"""
import gettext
import os
import subprocess

REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), "..", ".."))
PO_DIR = os.path.join(REPO, "po")
DATA = os.path.join(REPO, "data")

LANGUAGES = ["en", "fr", "de", "es", "it", "pt_BR", "nl", "pl"]
TRANSLATED = LANGUAGES[1:]

# The help pages and their fonts are single bytes: the printable ASCII
# characters, the Polish letters at 0x80 to 0x8F and Latin-1 from 0xA0 on.
# Fonts of 224 glyphs hold one glyph for each code from 32 to 255.
POLISH = "ŁłĄąĘęŚśŻżŹźĆćŃń"


def _code_table():
    table = {}
    for c in range(32, 127):
        table[chr(c)] = c
    for i, ch in enumerate(POLISH):
        table[ch] = 0x80 + i
    for c in range(0xA0, 0x100):
        table[chr(c)] = c
    return table


CODES = _code_table()
GLYPHS = [None] * 224  # glyph i is the character of code 32 + i, or None
for _ch, _code in CODES.items():
    GLYPHS[_code - 32] = _ch


def encode_page_text(text):
    """The bytes of a help page's text; ValueError for a letter the fonts lack."""
    out = bytearray()
    for ch in text:
        if ch in ("\r", "\n"):
            out.append(ord(ch))
        elif ch in CODES:
            out.append(CODES[ch])
        else:
            raise ValueError("the help fonts have no letter %r (in %r)" % (ch, text))
    return bytes(out)


class Missing(Exception):
    pass


_current = "en"
_catalogue = None
ASKED = []  # (msgid, context comment) in the order first asked


def mo_path(code):
    return os.path.join(DATA, "lang", code, "flitcatch.mo")


def compile_catalogues():
    """po/<code>.po -> data/lang/<code>/flitcatch.mo for every translation."""
    for code in TRANSLATED:
        out = mo_path(code)
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run(["msgfmt", "--check", "--no-hash", "-o", out, os.path.join(PO_DIR, code + ".po")],
                       check=True)


def use(code):
    global _current, _catalogue
    _current = code
    if code == "en":
        _catalogue = None
        return
    with open(mo_path(code), "rb") as f:
        _catalogue = gettext.GNUTranslations(f)


def current():
    return _current


def tr(msgid, note=None):
    """The words of msgid in the language being drawn."""
    if msgid not in (m for m, _ in ASKED):
        ASKED.append((msgid, note))
    if _catalogue is None:
        return msgid
    text = _catalogue._catalog.get(msgid)
    if not text:
        raise Missing("%s: no translation of %r" % (_current, msgid))
    return text


def data_root(code=None):
    """The folder the pictures of a language are written under."""
    code = code or _current
    return DATA if code == "en" else os.path.join(DATA, "lang", code)
