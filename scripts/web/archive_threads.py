#!/usr/bin/env python3
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that every WebAssembly object in the given static archives was
compiled with threads (-pthread): its target_features section must list
"+atomics". emcc links a -pthread program against objects built without it
and says nothing; the program then fails at run time. check-libs.sh runs
this over the web prefix. Prints each offending member; exits 1 if any."""

import sys


def leb128(data, at):
    value = shift = 0
    while True:
        byte = data[at]
        at += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if byte < 0x80:
            return value, at


def target_features(obj):
    """The features a wasm object was built with ("+atomics", ...)."""
    at = 8  # magic and version
    while at < len(obj):
        section, at = obj[at], at + 1
        size, at = leb128(obj, at)
        end = at + size
        if section == 0:
            length, name_at = leb128(obj, at)
            name = obj[name_at:name_at + length]
            if name == b"target_features":
                features = []
                count, p = leb128(obj, name_at + length)
                for _ in range(count):
                    prefix = chr(obj[p])
                    length, p = leb128(obj, p + 1)
                    features.append(prefix + obj[p:p + length].decode())
                    p += length
                return features
        at = end
    return []


def members(archive):
    """(name, bytes) of each member of a System V (GNU) archive."""
    with open(archive, "rb") as f:
        data = f.read()
    if not data.startswith(b"!<arch>\n"):
        raise ValueError(f"{archive}: not an archive")
    names = b""
    at = 8
    while at + 60 <= len(data):
        header = data[at:at + 60]
        name = header[:16].decode().rstrip()
        size = int(header[48:58].decode())
        body = data[at + 60:at + 60 + size]
        at += 60 + size + (size & 1)
        if name == "//":
            names = body
            continue
        if name.startswith("/") and name[1:].isdigit():
            start = int(name[1:])
            name = names[start:names.index(b"/\n", start)].decode()
        yield name.rstrip("/"), body


def main(archives):
    bad = 0
    for archive in archives:
        for name, body in members(archive):
            if not body.startswith(b"\0asm"):
                continue  # the symbol table
            if "+atomics" not in target_features(body):
                print(f"{archive}: {name} was built without -pthread")
                bad += 1
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
