#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# What a distribution checks before it takes the game, run by .ci/run as
# root on a fresh machine (elsewhere apt-get runs through sudo): the tree is REUSE-compliant, the metainfo
# validates, the .deb builds and lintian finds no error or warning in it;
# then the package is installed with apt-get, the installed
# /usr/games/flitcatch prints its version and plays (menu, Enter, Enter,
# level 1, Y) in a real window under Xvfb, and once the package is removed
# nothing of it is left: not a file it installed, and nothing the game wrote
# outside the player's own folders.
# BUILD_DIR chooses the build folder (build-package). NETWORK_CHECKS=1 also
# validates the metainfo with the network (the screenshots' addresses).
# With --smoke PROGRAM it only plays PROGRAM (under an X server already set).
set -euo pipefail
cd "$(dirname "$0")/.."

# --- the play with the installed program ---
smoke() {
  local bin="$1" log wid pid status=0
  log=$(mktemp /tmp/flitcatch-package-XXXXXX.log)
  export SDL_AUDIODRIVER=dummy
  FLITCATCH_LOG=1 "$bin" 2>"$log" & pid=$!
  seen() { grep -q "^state $1" "$log"; }
  expect() {  # state line, seconds
    for _ in $(seq 1 $(($2 * 10))); do seen "$1" && return 0; sleep 0.1; done
    echo "package check: no 'state $1' from the installed game" >&2
    return 1
  }
  for _ in $(seq 1 100); do
    wid=$(xdotool search --name '^Flitcatch$' 2>/dev/null | head -1 || true)
    [ -n "$wid" ] && break
    sleep 0.1
  done
  if [ -z "$wid" ]; then
    echo "package check: the installed game opened no window" >&2
    kill "$pid" 2>/dev/null; cat "$log" >&2; return 1
  fi
  expect "0 level 0" 20 || status=1
  sleep 2
  if [ "$status" -eq 0 ]; then
    xdotool key --window "$wid" Return; sleep 0.6
    xdotool key --window "$wid" Return
    expect "5 level 1 mode 0 difficulty 0" 5 || status=1
    sleep 1; xdotool key --window "$wid" Return
    [ "$status" -eq 0 ] && { expect "1 level 1 mode 0" 5 || status=1; }
  fi
  xdotool key --window "$wid" y || true
  for _ in $(seq 1 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -9 "$pid"; echo "package check: the installed game did not end on Y" >&2; status=1
  elif ! wait "$pid"; then
    echo "package check: the installed game ended with a failure" >&2; status=1
  fi
  [ "$status" -eq 0 ] || grep '^state' "$log" | sed 's/^/  /' >&2
  rm -f "$log"
  return "$status"
}
if [ "${1:-}" = "--smoke" ]; then
  smoke "$2"
  exit
fi

build="${BUILD_DIR:-build-package}"

echo "package check: reuse lint" >&2
reuse lint >/dev/null || { reuse lint | sed -n '/MISSING\|BAD\|UNUSED\|SUMMARY/,$p'; exit 1; }

echo "package check: appstreamcli validate" >&2
appstreamcli validate --no-net packaging/*.metainfo.xml
if [ "${NETWORK_CHECKS:-0}" = 1 ]; then appstreamcli validate packaging/*.metainfo.xml; fi
desktop-file-validate packaging/*.desktop

echo "package check: the .deb" >&2
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DFC_BUILD_TESTS=OFF -DFC_BUILD_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target package >/dev/null
deb=$(ls "$build"/flitcatch_*.deb)
lintian --fail-on error,warning "$deb"

echo "package check: install, play, remove" >&2
# Every file of the system outside the player's folders and the package
# manager's own records.
system_files() {
  find /usr /etc /opt /srv /var -xdev -type f ! -path '/var/lib/dpkg/*' ! -path '/var/lib/apt/*' \
    ! -path '/var/cache/*' ! -path '/var/log/*' ! -path '/var/tmp/*' ! -path '*/__pycache__/*' \
    2>/dev/null | LC_ALL=C sort
}
before=$(mktemp)
system_files >"$before"
export DEBIAN_FRONTEND=noninteractive
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
$SUDO apt-get install -y -qq "$(realpath "$deb")" >/dev/null
[ "$(/usr/games/flitcatch --version | head -1)" = "flitcatch $(dpkg-deb -f "$deb" Version)" ] || {
  echo "package check: /usr/games/flitcatch --version says" >&2; /usr/games/flitcatch --version >&2; exit 1
}
# The player's folders are a home of its own, so that what the game writes
# there can be told from what it must not write elsewhere.
home=$(mktemp -d)
(unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME
 HOME="$home" xvfb-run -a -s "-screen 0 1920x1080x24" "$0" --smoke /usr/games/flitcatch)
mapfile -t installed < <(dpkg -L flitcatch)
$SUDO apt-get remove --purge -y -qq flitcatch >/dev/null
left=()
for path in "${installed[@]}"; do
  [ -e "$path" ] || continue
  # A folder another package shares (/usr/share/icons/hicolor) stays.
  [ -d "$path" ] && dpkg-query -S "$path" >/dev/null 2>&1 && continue
  left+=("$path")
done
# A file that was not there before the package came: left by the package or
# written by the game outside the player's folders. (Caches that dpkg's
# triggers rewrite, such as /etc/mailcap, were there before and stay.)
while IFS= read -r path; do left+=("$path"); done < <(LC_ALL=C comm -13 "$before" <(system_files))
rm -rf "$home" "$before"
if [ ${#left[@]} -gt 0 ]; then
  echo "package check: left after removing the package:" >&2
  printf '  %s\n' "${left[@]}" >&2
  exit 1
fi
echo "package check: passed" >&2
