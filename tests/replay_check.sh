#!/bin/sh
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Replays a recording with --timedemo and checks that the program ends well
# and that its line ends on the committed back buffer and session.
# Usage: replay_check.sh PROGRAM RECORDING EXPECTED-TEXT
out=$("$1" --timedemo "$2")
status=$?
echo "$out"
if [ $status -ne 0 ]; then
  echo "replay_check: exit status $status" >&2
  exit 1
fi
case "$out" in
  *"$3"*) exit 0 ;;
esac
echo "replay_check: expected '$3'" >&2
exit 1
