#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# A replay keeps the saved values it plays with in a folder of its own under
# $TMPDIR. Checks that a replay killed with SIGKILL leaves nothing for good:
# the next replay's start clears its folder away, while the folder of a
# replay still running (however old) and another user's are kept, and each
# replay that ends removes its own.
# Usage: replay_folders.sh PROGRAM RECORDING
set -uo pipefail
bin="$1" rec="$2"
tmp=$(mktemp -d)
export TMPDIR="$tmp/t" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
mkdir "$TMPDIR"
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill -9 "$p" 2>/dev/null; wait "$p" 2>/dev/null; done
  rm -rf "$tmp"
}
trap cleanup EXIT
fail() { echo "replay_folders: $*" >&2; ls -la "$TMPDIR" >&2; exit 1; }
folders() { find "$TMPDIR" -mindepth 1 -maxdepth 1 -name 'flitcatch-replay-*' | sort; }

# Starts a replay at play speed; waits until its folder shows with the store
# inside (so that nothing changes its time later) and names it.
start_replay() {
  local before after new
  before=$(folders)
  "$bin" --replay "$rec" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 1 100); do
    after=$(folders)
    new=$(comm -13 <(echo "$before") <(echo "$after") | head -1)
    [ -n "$new" ] && [ -d "$new/flitcatch" ] && { started="$new"; return 0; }
    sleep 0.1
  done
  fail "no folder of the replay under TMPDIR"
}

start_replay; live="$started"; live_pid=${pids[-1]}
start_replay; killed="$started"; killed_pid=${pids[-1]}
kill -9 "$killed_pid"; wait "$killed_pid" 2>/dev/null
[ -d "$killed" ] || fail "the killed replay's folder went away by itself"
# Both look a few minutes old; the live one is still running.
touch -d '-5 minutes' "$live" "$killed"
other=""
if [ "$(id -u)" = 0 ] && id nobody >/dev/null 2>&1; then
  other="$TMPDIR/flitcatch-replay-nobody"
  mkdir "$other" && chown nobody "$other" && touch -d '-5 minutes' "$other"
fi

"$bin" --timedemo "$rec" >/dev/null || fail "the timedemo failed"
[ -d "$killed" ] && fail "the killed replay's folder was not cleared away"
[ -d "$live" ] || fail "the running replay's folder was removed"
[ -n "$other" ] && { [ -d "$other" ] || fail "another user's folder was removed"; }
kill -0 "$live_pid" || fail "the running replay ended"
kill -TERM "$live_pid"; wait "$live_pid"
[ -d "$live" ] && fail "the replay that ended left its folder"
left=$(folders | grep -v -- "-nobody$")
[ -z "$left" ] || fail "left behind: $left"
echo "replay_folders: ok"
