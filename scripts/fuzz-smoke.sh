#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# CI's short run of every fuzz target: its corpus (the seeds and every crash
# found so far) and a few hundred inputs more. Proves that the targets build
# and that no known input fails again; scripts/fuzz.sh is for real fuzzing.
set -uo pipefail
cd "$(dirname "$0")/.."
RUNS=${RUNS:-300}
passed=0 failed=0
for name in $(scripts/fuzz.sh --list); do
  log=$(mktemp)
  if scripts/fuzz.sh "$name" runs="$RUNS" >"$log" 2>&1; then
    echo "ok   fuzz $name ($(grep -o 'number_of_executed_units: [0-9]*' "$log" | grep -o '[0-9]*$') inputs)"
    passed=$((passed + 1))
  else
    echo "FAIL fuzz $name"; tail -n 40 "$log"; failed=$((failed + 1))
  fi
  rm -f "$log"
done
echo "fuzz-smoke: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
