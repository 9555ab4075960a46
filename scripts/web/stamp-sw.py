#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Stamps the page folder's sw.js with the page's version and the files the
service worker caches on install. The version is a hash of every other file
of the folder (names and bytes), so a page that changes in any file gets a
new sw.js, which is what makes a browser fetch the new version; a second run
on the same folder writes the same bytes. Language packs (lang-*.pack) are
left out of the list: the worker caches them when the page fetches one.
Called by build-game.sh. Usage: stamp-sw.py PAGE"""
import fnmatch
import hashlib
import json
import os
import re
import sys


def page_files(page):
    files = []
    for folder, dirs, names in os.walk(page):
        dirs.sort()
        for name in sorted(names):
            rel = os.path.relpath(os.path.join(folder, name), page).replace(os.sep, "/")
            if rel != "sw.js":
                files.append(rel)
    return files


def main():
    page = sys.argv[1]
    files = page_files(page)
    digest = hashlib.sha256()
    for rel in files:
        digest.update(rel.encode() + b"\0")
        with open(os.path.join(page, rel), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    cached = ["./"] + [f for f in files if not fnmatch.fnmatch(os.path.basename(f), "lang-*.pack")]
    path = os.path.join(page, "sw.js")
    with open(path, encoding="utf-8") as f:
        text = f.read()
    text, versions = re.subn(r"^const VERSION = '[^']*';$", "const VERSION = '%s';" % version, text, flags=re.M)
    text, lists = re.subn(r"^const FILES = \[.*?\];$", lambda _: "const FILES = %s;" % json.dumps(cached),
                          text, flags=re.M | re.S)
    if versions != 1 or lists != 1:
        sys.exit("stamp-sw: %s has no VERSION or FILES line to stamp" % path)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)
    print(version)


if __name__ == "__main__":
    main()
