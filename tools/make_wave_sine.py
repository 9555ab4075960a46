#!/usr/bin/python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Writes game/wave_sine_table.cpp: sin(0.017 * along) for every along a
butterfly's flight can give (-64 to 2047, the negative ones being what a
coordinate just under its speed wraps to, 2**32 - 64 and up), as glibc's
sin gives them.

Run it on a glibc system (Python's math.sin is the C library's sin); the
test WaveSine.TableIsTheCLibrarysSineHere says whether the committed table
still equals the sine of the machine it runs on."""
import math
import os
import platform
import struct
import sys

BELOW = 64  # kWaveSineBelow in game/wave_sine.h
ABOVE = 2048  # kWaveSineAbove
SCALE = 0.017  # the wave scale of game/butterfly_machine.cpp
PER_LINE = 3

if platform.libc_ver()[0] != "glibc":
    sys.exit("make_wave_sine.py: the table holds glibc's values; run it on a glibc system")

root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
out = os.path.join(root, "game", "wave_sine_table.cpp")

# The game hands along over as the unsigned number it is, so -1 is
# 4294967295; the product is rounded to a double before the sine.
values = [math.sin(SCALE * float(along % 2**32)) for along in range(-BELOW, ABOVE)]
lines = []
for start in range(0, len(values), PER_LINE):
    row = values[start:start + PER_LINE]
    lines.append("    " + " ".join(v.hex() + "," for v in row))

with open(out, "w", encoding="ascii", newline="\n") as f:
    f.write("// SPDX-" "FileCopyrightText: Flitcatch contributors\n")
    f.write("// SPDX-" "License-Identifier: GPL-3.0-or-later\n")
    f.write("// Written by tools/make_wave_sine.py; edit the script, not this file.\n")
    f.write("// sin(0.017 * along) for along = -kWaveSineBelow .. kWaveSineAbove - 1, as\n")
    f.write("// glibc gives it, so that every build flies the butterflies alike.\n")
    f.write('#include "game/wave_sine.h"\n\n')
    f.write("namespace fc {\n\n")
    f.write("const double kWaveSineTable[kWaveSineBelow + kWaveSineAbove] = {\n")
    f.write("\n".join(lines) + "\n")
    f.write("};\n\n")
    f.write("}  // namespace fc\n")
# The digest WaveSine.EveryInputGivesTheCommittedBits holds the table to:
# FNV-1a over each value's 64 bits, low byte first.
digest = 0xCBF29CE484222325
for v in values:
    for byte in struct.pack("<d", v):
        digest = ((digest ^ byte) * 0x100000001B3) % 2**64
print("wrote", out, len(values), "values, digest 0x%016x" % digest)
