#!/usr/bin/env python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""The layering check: every folder includes only the folders below it, and
the platform libraries are included only inside platform/.

Layers, lowest first: core -> platform -> res -> gfx, audio -> game ->
scores, help -> app. Folders on one floor (gfx and audio, scores and help)
do not include each other. tests/<layer>/ is held to its layer's rule
(tests/data to gfx's, the layer it links); a test may include the test
helpers of its own or a lower layer ("tests/<layer>/..."). Tests may include
the platform libraries, to drive the platform from outside (an SDL event
pushed into the window loop, for instance).

Usage: layering_check.py SOURCE_ROOT. Prints each breach as file:line and
exits 1 when there is one.
"""
import pathlib
import re
import sys

RANK = {"core": 0, "platform": 1, "res": 2, "gfx": 3, "audio": 3, "game": 4,
        "scores": 5, "help": 5, "app": 6}
# The layer a test folder stands for: its own, but tests/data for gfx.
TEST_LAYER = dict({layer: layer for layer in RANK}, data="gfx")

PLATFORM_LIBRARIES = re.compile(
    r"^(SDL2?/|SDL[_.A-Za-z0-9]*\.h$|fontconfig/|fluidsynth|jpeglib\.h|jerror\.h|"
    r"jconfig\.h|jmorecfg\.h|gif_lib\.h|vorbis/|ogg/|X11/|emscripten)")
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')


def check_file(path, rel, folder, is_test, errors):
    own_rank = RANK[folder]
    for number, line in enumerate(path.read_text(errors="replace").splitlines(), 1):
        m = INCLUDE.match(line)
        if not m:
            continue
        kind, name = m.groups()
        where = f"{rel}:{number}"
        if kind == "<":
            if not is_test and folder != "platform" and PLATFORM_LIBRARIES.match(name):
                errors.append(f"{where}: <{name}> is a platform library, included outside platform/")
            continue
        parts = name.split("/")
        if len(parts) == 1:
            continue  # a header next to the file
        target, target_rank = parts[0], None
        if is_test and target == "tests" and len(parts) > 2:
            target = TEST_LAYER.get(parts[1], parts[1])
        target_rank = RANK.get(target)
        if target_rank is None:
            errors.append(f"{where}: \"{name}\" is in no layer")
            continue
        if target == folder or target_rank < own_rank:
            continue
        errors.append(f"{where}: \"{name}\" climbs from {folder}/ up to {target}/")


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".").resolve()
    errors = []
    sources = lambda d: sorted(p for p in d.rglob("*") if p.suffix in (".h", ".cpp"))
    for layer in RANK:
        for path in sources(root / layer):
            check_file(path, path.relative_to(root).as_posix(), layer, False, errors)
    for test_folder, layer in TEST_LAYER.items():
        for path in sources(root / "tests" / test_folder):
            check_file(path, path.relative_to(root).as_posix(), layer, True, errors)
    for e in errors:
        print(e)
    if errors:
        print(f"layering check: {len(errors)} include(s) break the layers")
        return 1
    print("layering check: every folder includes only the folders below it")
    return 0


if __name__ == "__main__":
    sys.exit(main())
