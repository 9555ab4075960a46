#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""What a desktop and a software centre read agrees with itself and with the
program: one id for the desktop file, the icons and the metainfo; the
metainfo's release is the program's version and day; its screenshots are
the committed files at the sizes it gives, wide enough and about 16:9; each
icon has its size; appstreamcli and desktop-file-validate pass without a
warning; --version reads as GNU programs give it. Arguments: the source
tree, the program, the version and the release day."""
import glob
import os
import re
import shutil
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

ICON_SIZES = (16, 24, 32, 48, 64, 128, 256, 512)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_keys(path):
    keys = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            if "=" in line and not line.startswith("#"):
                key, value = line.rstrip("\n").split("=", 1)
                keys[key] = value
    return keys


def run_tool(failures, command):
    if not shutil.which(command[0]):
        failures.append("%s is not installed" % command[0])
        return
    done = subprocess.run(command, capture_output=True, text=True)
    report = (done.stdout + done.stderr).strip()
    # desktop-file-validate's hints are advice, not faults (two main
    # categories, Game and Education, are asked for).
    lines = [l for l in report.splitlines() if ": hint: " not in l and "Validation was successful" not in l]
    if done.returncode != 0 or lines:
        failures.append("%s: status %d\n%s" % (" ".join(command), done.returncode, report))


def main():
    source, program, version, day = sys.argv[1:5]
    packaging = os.path.join(source, "packaging")
    failures = []

    metainfos = glob.glob(os.path.join(packaging, "*.metainfo.xml"))
    desktops = glob.glob(os.path.join(packaging, "*.desktop"))
    if len(metainfos) != 1 or len(desktops) != 1:
        print("FAIL want one metainfo and one desktop file in packaging/, found %s" % (metainfos + desktops))
        return 1
    metainfo, desktop = metainfos[0], desktops[0]
    component = ET.parse(metainfo).getroot()
    app_id = component.findtext("id")

    # One id everywhere.
    names = {
        "metainfo file name": os.path.basename(metainfo)[: -len(".metainfo.xml")],
        "desktop file name": os.path.basename(desktop)[: -len(".desktop")],
        "desktop Icon": desktop_keys(desktop).get("Icon"),
        "launchable": (component.findtext("launchable") or "")[: -len(".desktop")],
    }
    for size in ICON_SIZES:
        path = os.path.join(packaging, "icons", "hicolor", "%dx%d" % (size, size), "apps", "%s.png" % app_id)
        names["%d px icon" % size] = app_id if os.path.exists(path) else "(none)"
        if os.path.exists(path) and png_size(path) != (size, size):
            failures.append("%s is %s, not %d x %d" % (path, png_size(path), size, size))
    svg = os.path.join(packaging, "icons", "hicolor", "scalable", "apps", "%s.svg" % app_id)
    names["scalable icon"] = app_id if os.path.exists(svg) else "(none)"
    for what, name in names.items():
        if name != app_id:
            failures.append("%s is %r, the metainfo's id %r" % (what, name, app_id))
    if desktop_keys(desktop).get("Exec", "").split(" ")[0] != "flitcatch":
        failures.append("the desktop file does not start flitcatch")

    # The release is this version, on its day.
    releases = component.findall("releases/release")
    if not releases or releases[0].get("version") != version or releases[0].get("date") != day:
        got = [(r.get("version"), r.get("date")) for r in releases[:1]]
        failures.append("the newest release is %s, not (%r, %r)" % (got, version, day))

    # Screenshots: the committed files, at the sizes given.
    for image in component.findall("screenshots/screenshot/image"):
        url = (image.text or "").strip()
        path = os.path.join(source, "docs", "screenshots", url.rsplit("/", 1)[-1])
        if "/docs/screenshots/" not in url or not os.path.exists(path):
            failures.append("screenshot %s is not a file of docs/screenshots" % url)
            continue
        width, height = png_size(path)
        if (str(width), str(height)) != (image.get("width"), image.get("height")):
            failures.append("%s is %d x %d, the metainfo says %s x %s"
                            % (path, width, height, image.get("width"), image.get("height")))
        if width < 620 or not 1.6 <= width / height <= 1.9:
            failures.append("%s is %d x %d: software centres want 16:9 and at least 620 wide"
                            % (path, width, height))

    run_tool(failures, ["appstreamcli", "validate", "--no-net", metainfo])
    run_tool(failures, ["desktop-file-validate", desktop])

    # --version: name and version, copyright, licence, no warranty.
    lines = subprocess.run([program, "--version"], capture_output=True, text=True, check=True).stdout.splitlines()
    wanted = [r"^flitcatch %s$" % re.escape(version), r"^Copyright \(C\) \d{4} ", r"^License GPLv3\+: ",
              r"free software", r"NO WARRANTY"]
    if len(lines) != len(wanted) or not all(re.search(w, l) for w, l in zip(wanted, lines)):
        failures.append("--version reads\n%s" % "\n".join(lines))

    for failure in failures:
        print("FAIL", failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
