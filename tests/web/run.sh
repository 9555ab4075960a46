#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# The web page's tests in Debian's chromium, headless: builds the page into
# BUILD/web (scripts/web/build-game.sh; FC_WEB_PAGE=DIR tests a page folder
# built already instead), takes the desktop build's menu frame from
# BUILD/flitcatch under Xvfb, serves the page twice on 127.0.0.1 (with the
# isolation headers, and without them as a plain static host), runs every
# tests/web/*.test.js one after another, stops the servers, and exits non-zero
# on any failure. Pictures of a failed comparison go to BUILD/web-artifacts.
# Usage: tests/web/run.sh BUILD
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
build="$(cd "${1:?usage: tests/web/run.sh BUILD}" && pwd)"
[ -x "$build/flitcatch" ] || { echo "web tests: no flitcatch binary in $build" >&2; exit 1; }

# puppeteer-core as the lock file pins it; no browser is downloaded.
if ! cmp -s "$here/package-lock.json" "$here/node_modules/.package-lock.json.installed" 2>/dev/null; then
  (cd "$here" && npm ci --no-audit --no-fund --loglevel=error)
  cp "$here/package-lock.json" "$here/node_modules/.package-lock.json.installed"
fi

if [ -n "${FC_WEB_PAGE:-}" ]; then
  page="$(cd "$FC_WEB_PAGE" && pwd)"
else
  page="$("$root/scripts/web/build-game.sh" "$build/web" | tail -n 1)"
fi
[ -f "$page/index.html" ] || { echo "web tests: no index.html in $page" >&2; exit 1; }

work="$(mktemp -d /tmp/flitcatch-webtest-XXXXXX)"
servers=()
stop() {
  for pid in "${servers[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${servers[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap stop EXIT

xvfb-run -a -s "-screen 0 800x600x24" "$here/desktop-menu-frame.sh" "$build/flitcatch" "$work/desktop-menu.rgb"
xvfb-run -a -s "-screen 0 800x600x24" "$here/desktop-menu-frame.sh" "$build/flitcatch" "$work/desktop-menu-de.rgb" \
  --language de

# What ?timedemo= and ?replay= fetch: the committed recordings and the tests' own.
mkdir "$work/recordings"
cp "$root"/tests/recordings/*.rec "$root/tests/recordings/expected.txt" "$here"/fixtures/*.rec "$work/recordings/"

serve() {  # name, serve.py's options...
  local name="$1"
  shift
  python3 "$root/scripts/web/serve.py" --root "$page" --port 0 --extra "recordings=$work/recordings" "$@" \
    >"$work/$name.out" 2>"$work/$name.log" &
  servers+=("$!")
}
address() {  # name: the address it prints once it listens
  for _ in $(seq 1 100); do
    grep -q '^serving ' "$work/$1.out" 2>/dev/null && { sed -n 's/^serving //p' "$work/$1.out"; return 0; }
    sleep 0.05
  done
  echo "web tests: serve.py did not start" >&2
  cat "$work/$1.log" >&2
  return 1
}
serve isolated
serve plain --no-isolation
FC_WEB_URL="$(address isolated)"
FC_WEB_URL_PLAIN="$(address plain)"
export FC_WEB_URL FC_WEB_URL_PLAIN
export FC_WEB_PAGE_DIR="$page"
export FC_WEB_DESKTOP_MENU="$work/desktop-menu.rgb" FC_WEB_DESKTOP_MENU_DE="$work/desktop-menu-de.rgb"
export FC_WEB_RECORDINGS="$root/tests/recordings" FC_WEB_EXPECTED="$root/tests/recordings/expected.txt"
export FC_WEB_ARTIFACTS="$build/web-artifacts"
export CHROMIUM="${CHROMIUM:-$(command -v chromium)}"
echo "web tests: page $page, served at $FC_WEB_URL and $FC_WEB_URL_PLAIN"

# One browser at a time: the sound's pace is measured, and CI has two cores.
# FC_WEB_TESTS picks files or node --test options (split into words).
cd "$here"
# shellcheck disable=SC2086
node --test --test-concurrency=1 --test-reporter=spec ${FC_WEB_TESTS:-*.test.js}
