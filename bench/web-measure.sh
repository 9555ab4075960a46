#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The web page's figures beside the desktop build's, in one run. Prints,
# asserts nothing:
#   - the page folder as a static host sends it (gzip level 6 where serve.py
#     compresses), by kind (the languages' packs apart: a visit downloads
#     one of them at most), and the data packs split by what their blocks
#     are: pictures, sounds, tunes, fonts, the rest;
#   - bench/web-measure.js in Debian's chromium: the bytes fetched, navigation
#     to the menu on 127.0.0.1 and on 4 Mbit/s with 40 ms, presents per second
#     and lost frames in play, the CPU of every chromium process, the page's
#     memory;
#   - bench/measure-game.sh on the desktop build (software present path, as a
#     computer without a GPU runs it) for the same seconds of play.
# Usage: bench/web-measure.sh [-b BUILD] [-s SECONDS] [-r RUNS] [-l LANG]
#   BUILD is the desktop build (default build); the page is built into
#   BUILD/web unless FC_WEB_PAGE names a page folder built already. LANG
#   opens the page as ?lang=LANG (default: the browser's, English).
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
build="$root/build" seconds=60 runs=3 query=""
while getopts "b:s:r:l:h" opt; do
  case "$opt" in
    b) build="$OPTARG" ;;
    s) seconds="$OPTARG" ;;
    r) runs="$OPTARG" ;;
    l) query="?lang=$OPTARG" ;;
    *) awk 'NR > 1 && !/^#/ { exit } NR > 1' "$0" | sed 's/^# \{0,1\}//'; exit 2 ;;
  esac
done
build="$(cd "$build" && pwd)"
web="$root/tests/web"
if ! cmp -s "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$web" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$web/package-lock.json" "$web/node_modules/.package-lock.json.installed"
fi
if [ -n "${FC_WEB_PAGE:-}" ]; then
  page="$(cd "$FC_WEB_PAGE" && pwd)"
else
  page="$("$root/scripts/web/build-game.sh" "$build/web" | tail -n 1)"
fi

echo "== the page folder as a static host sends it: $page"
python3 - "$page" "$root/scripts/web" <<'EOF'
import gzip, os, sys
page, serve_dir = sys.argv[1:3]
sys.path.insert(0, serve_dir)
import serve  # the same choice of what is compressed

def kind(path):
    n = path.lower()
    ext = os.path.splitext(n)[1]
    if ext in ('.ogg', '.oga', '.opus', '.flac') or 'tune' in n or 'music' in n: return 'tunes'
    if ext in ('.ttf', '.otf', '.woff2'): return 'fonts'
    if ext in ('.js', '.mjs', '.wasm', '.html', '.css'): return 'code'
    if ext == '.pack': return 'language packs' if n.startswith('lang-') else 'data packs'
    if ext in ('.jpg', '.gif', '.png', '.tga', '.bmp') or 'pic' in n or 'image' in n: return 'pictures'
    if ext in ('.wav',) or 'sound' in n: return 'sounds'
    return 'other'

def sizes(folder, compress):
    out = {}
    for d, _, files in os.walk(folder):
        for f in files:
            p = os.path.join(d, f)
            raw = open(p, 'rb').read()
            ext = os.path.splitext(f)[1].lower()
            sent = len(gzip.compress(raw, serve.GZIP_LEVEL)) if compress(ext) else len(raw)
            k = kind(os.path.relpath(p, folder))
            a = out.setdefault(k, [0, 0])
            a[0] += len(raw); a[1] += sent
    return out

def show(out):
    total = [sum(v[0] for v in out.values()), sum(v[1] for v in out.values())]
    for k, (raw, sent) in sorted(out.items(), key=lambda kv: -kv[1][1]):
        print('  %-16s %6.2f MB sent (%6.2f MB as files)' % (k, sent / 1e6, raw / 1e6))
    print('  %-16s %6.2f MB sent (%6.2f MB as files)' % ('in all', total[1] / 1e6, total[0] / 1e6))

show(sizes(page, lambda ext: ext in serve.COMPRESSED))

# The packs by what their blocks are, each block gzipped on its own (a
# little more than the pack gzipped whole, which is what travels).
import struct
menu = open(os.path.join(page, 'menu.pack'), 'rb').read() if os.path.exists(os.path.join(page, 'menu.pack')) else b''
if menu[:4] == b'FCPM':
    # The files after menu.pack, as the index lists them.
    at, files = 18, []
    for _ in range(struct.unpack_from('<H', menu, 16)[0]):
        n = struct.unpack_from('<H', menu, at)[0]
        files.append(menu[at + 2:at + 2 + n].decode('latin-1'))
        at += 2 + n + 4
    bodies = [open(os.path.join(page, f), 'rb').read() for f in files]
    count = struct.unpack_from('<I', menu, at)[0]
    at, entries = at + 4, []
    for _ in range(count):
        n = struct.unpack_from('<H', menu, at)[0]
        name = menu[at + 2:at + 2 + n].decode('latin-1')
        part, offset, size = struct.unpack_from('<BII', menu, at + 2 + n)
        entries.append((name, part, offset, size))
        at += 2 + n + 9
    out = {}
    for name, part, offset, size in entries:
        body = menu[at + offset:at + offset + size] if part == 0 else bodies[part - 1][16 + offset:16 + offset + size]
        n = name.lower().replace('\\', '/')
        ext = os.path.splitext(n)[1]
        if n.startswith('tunes/') or ext in ('.mid', '.sgt'): k = 'tunes'
        elif n.startswith('fonts/') or ext in ('.ttf', '.otf'): k = 'fonts'
        elif ext in ('.jpg', '.gif', '.png', '.tga', '.bmp'): k = 'pictures'
        elif ext in ('.ogg', '.wav', '.aif'): k = 'sounds'
        else: k = 'other'
        k += ' (menu)' if part == 0 else ' (languages)' if files[part - 1].startswith('lang-') else ''
        a = out.setdefault(k, [0, 0])
        a[0] += size
        a[1] += len(gzip.compress(body, serve.GZIP_LEVEL))
    print('== the data packs by kind: (menu) is in menu.pack, (languages) in the lang-CODE.pack files, the rest in rest.pack')
    show(out)
EOF

work="$(mktemp -d /tmp/flitcatch-webbench-XXXXXX)"
server=""
trap '[ -n "$server" ] && kill "$server" 2>/dev/null; rm -rf "$work"' EXIT
python3 "$root/scripts/web/serve.py" --root "$page" --port 0 >"$work/serve.out" 2>"$work/serve.log" &
server=$!
url=""
for _ in $(seq 1 100); do
  url="$(sed -n 's/^serving //p' "$work/serve.out")"
  [ -n "$url" ] && break
  sleep 0.05
done
[ -n "$url" ] || { echo "serve.py did not start" >&2; cat "$work/serve.log" >&2; exit 1; }

echo
echo "== the web page in chromium"
CHROMIUM="${CHROMIUM:-$(command -v chromium)}" node "$here/web-measure.js" "${url}index.html$query" "$seconds" "$runs"

echo
echo "== the desktop build, the same seconds of play"
"$here/measure-game.sh" -r "$runs" -s "$seconds" -b "$build" -c software
