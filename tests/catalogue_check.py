#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The catalogues: po/flitcatch.pot holds every word the shell's sources mark
with Tr or TrLater (a word added or changed there without running
tools/lang/extract.py fails here), every po/<code>.po passes msgfmt --check,
translates every word of the template (none missing, none empty, none fuzzy),
and the .mo built into the game (data/lang/<code>/flitcatch.mo) is what msgfmt
makes of it now, so a translation changed without running the generators
fails here.

Usage: catalogue_check.py REPO
"""
import glob
import os
import re
import subprocess
import sys
import tempfile


def msgids(path):
    """The msgids of a catalogue and whether each has a non-empty, non-fuzzy msgstr."""
    text = open(path, encoding="utf-8").read()
    out = {}
    for entry in text.split("\n\n"):
        lines = entry.strip().split("\n")
        fuzzy = any(ln.startswith("#,") and "fuzzy" in ln for ln in lines)
        body = [ln for ln in lines if not ln.startswith("#")]
        joined, key = {"msgid": "", "msgstr": ""}, None
        for ln in body:
            m = re.match(r'^(msgid|msgstr) (".*")$', ln)
            if m:
                key = m.group(1)
                joined[key] = eval(m.group(2))
            elif ln.startswith('"') and key:
                joined[key] += eval(ln)
        if joined["msgid"]:
            out[joined["msgid"]] = bool(joined["msgstr"]) and not fuzzy
    return out


def shell_words(repo):
    """The msgids xgettext finds in the shell's sources, read as
    tools/lang/extract.py reads them."""
    sources = sorted(os.path.relpath(s, repo) for s in
                     glob.glob(os.path.join(repo, "res", "*.cpp")) + glob.glob(os.path.join(repo, "app", "*.cpp")))
    with tempfile.TemporaryDirectory() as tmp:
        out = os.path.join(tmp, "shell.pot")
        subprocess.run(["xgettext", "--from-code=UTF-8", "--language=C++", "--keyword=Tr", "--keyword=TrLater",
                        "--omit-header", "--no-location", "-o", out] + sources, check=True, cwd=repo)
        return msgids(out) if os.path.exists(out) else {}


def main(repo):
    po_dir = os.path.join(repo, "po")
    wanted = msgids(os.path.join(po_dir, "flitcatch.pot"))
    codes = sorted(f[:-3] for f in os.listdir(po_dir) if f.endswith(".po"))
    bad = []
    for msgid in shell_words(repo):
        if msgid not in wanted:
            bad.append("po/flitcatch.pot lacks the shell's %r (run tools/lang/extract.py)" % msgid)
    if not codes:
        bad.append("no catalogues in po/")
    for code in codes:
        po = os.path.join(po_dir, code + ".po")
        check = subprocess.run(["msgfmt", "--check", "-o", os.devnull, po], capture_output=True, text=True)
        if check.returncode != 0:
            bad.append("%s: msgfmt --check: %s" % (code, check.stderr.strip()))
        have = msgids(po)
        for msgid in wanted:
            if not have.get(msgid):
                bad.append("%s: no translation of %r" % (code, msgid))
        with tempfile.TemporaryDirectory() as tmp:
            fresh = os.path.join(tmp, "fresh.mo")
            subprocess.run(["msgfmt", "--no-hash", "-o", fresh, po], check=True)
            built = os.path.join(repo, "data", "lang", code, "flitcatch.mo")
            if not os.path.exists(built) or open(built, "rb").read() != open(fresh, "rb").read():
                bad.append("%s: data/lang/%s/flitcatch.mo is not made from po/%s.po (run tools/generate-all.sh)"
                           % (code, code, code))
    for line in bad:
        print(line)
    print("%d catalogues, %d words each: %s" % (len(codes), len(wanted), "FAILED" if bad else "complete"))
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
