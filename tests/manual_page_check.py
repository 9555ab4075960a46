#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The manual page and --help name the same options and the same keys, the
page names every FLITCATCH_ variable the game reads, and man renders it
without a warning. Arguments: the flitcatch program, the page (flitcatch.6)
and the source tree."""
import os
import re
import shutil
import subprocess
import sys


def help_sections(text):
    """The names of --help's "Options:" and "Keys:" sections: the first
    column of each entry, split at commas."""
    sections, current = {}, None
    for line in text.splitlines():
        if line in ("Options:", "Keys:"):
            current = sections.setdefault(line[:-1], set())
        elif not line.strip():
            current = None
        elif current is not None and line.startswith("  ") and not line.startswith("   "):
            head = re.split(r"\s{2,}", line.strip())[0]
            for name in head.split(", "):
                current.add(name.split(" ")[0])
    return sections


def page_sections(text):
    """The tags of the .TP entries under each .SH of the page, unescaped, split
    at commas, without their argument."""
    sections, current, tag_next = {}, None, False
    for line in text.splitlines():
        if line.startswith(".SH "):
            current = sections.setdefault(line[4:].strip('"'), set())
        elif line == ".TP":
            tag_next = True
        elif tag_next:
            tag_next = False
            tag = re.sub(r"^\.[BI]R? ", "", line)
            tag = re.sub(r"\\f[BIRP]", "", tag).replace("\\-", "-").replace("\\e", "\\")
            for name in tag.split(", "):
                current.add(name.split(" ")[0])
    return sections


GAME_FOLDERS = ("core", "platform", "res", "gfx", "audio", "game", "scores", "help", "app")


def variables_read(source):
    """The FLITCATCH_ variables the game's own code reads."""
    found = set()
    for folder in GAME_FOLDERS:
        for base, _, files in os.walk(os.path.join(source, folder)):
            for name in files:
                if name.endswith((".cpp", ".h")):
                    with open(os.path.join(base, name), encoding="utf-8") as f:
                        found |= set(re.findall(r'getenv\("(FLITCATCH_\w+)"\)', f.read()))
    return found


def main():
    program, page, source = sys.argv[1], sys.argv[2], sys.argv[3]
    helped = help_sections(subprocess.run([program, "--help"], capture_output=True, text=True,
                                          check=True).stdout)
    with open(page, encoding="utf-8") as f:
        paged = page_sections(f.read())
    failures = []
    for help_name, page_name in (("Options", "OPTIONS"), ("Keys", "KEYS")):
        in_help, in_page = helped.get(help_name, set()), paged.get(page_name, set())
        if not in_help:
            failures.append("--help has no %s" % help_name)
        for name in sorted(in_help - in_page):
            failures.append("%s in --help but not in the page's %s" % (name, page_name))
        for name in sorted(in_page - in_help):
            failures.append("%s in the page's %s but not in --help" % (name, page_name))
    for name in sorted(variables_read(source) - paged.get("ENVIRONMENT", set())):
        failures.append("the game reads %s but the page's ENVIRONMENT does not name it" % name)
    for section in ("ENVIRONMENT", "FILES"):
        if not paged.get(section):
            failures.append("the page has no %s" % section)
    if shutil.which("man"):
        rendered = subprocess.run(["man", "--warnings", "-l", page], capture_output=True, text=True,
                                  env=dict(os.environ, MANWIDTH="80", MAN_KEEP_FORMATTING="0"))
        if rendered.returncode != 0 or rendered.stderr.strip():
            failures.append("man -l: status %d\n%s" % (rendered.returncode, rendered.stderr))
    else:
        failures.append("no man program to render the page with (man-db)")
    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
