#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Two builds of the game side by side on the committed recordings: each
# recording replayed with --timedemo by one build, then the other, ROUNDS
# times, and the medians of the run time and the game thread's median and
# p99 frame printed per build. The two must give the same hashes (a change
# that alters them changes the game). Prints, asserts nothing else.
# Usage: bench/timedemo-compare.sh OLD_BINARY NEW_BINARY [ROUNDS]
set -euo pipefail
old=${1:?usage: bench/timedemo-compare.sh OLD NEW [ROUNDS]}
new=${2:?usage: bench/timedemo-compare.sh OLD NEW [ROUNDS]}
rounds=${3:-7}
root="$(cd "$(dirname "$0")/.." && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for rec in "$root"/tests/recordings/*.rec; do
  name=$(basename "$rec" .rec)
  for _ in $(seq "$rounds"); do
    for which in old new; do
      bin=$old; [ "$which" = new ] && bin=$new
      HOME="$work/home-$which" XDG_CACHE_HOME="$work/cache-$which" "$bin" --timedemo "$rec" 2>/dev/null |
        grep '^timedemo:' >>"$work/$name.$which"
    done
  done
done
python3 - "$work" "$rounds" <<'PY'
import glob, os, re, statistics, sys
work, rounds = sys.argv[1], sys.argv[2]
print(f"timedemo, {rounds} interleaved rounds, medians: run time s | game thread median ms | p99 ms")
for path in sorted(glob.glob(os.path.join(work, '*.old'))):
    name = os.path.basename(path)[:-4]
    row = [name]
    hashes = []
    for which in ('old', 'new'):
        lines = open(os.path.join(work, f'{name}.{which}')).read().splitlines()
        figs = [re.search(r'([\d.]+) s, \d+ fps, game thread median ([\d.]+) ms, p99 ([\d.]+) ms', l).groups() for l in lines]
        t, med, p99 = (statistics.median(float(f[i]) for f in figs) for i in range(3))
        row.append(f"{which} {t:.3f} | {med:.3f} | {p99:.3f}")
        hashes.append({l.split('screen ', 1)[1] for l in lines})
    row.append('same hashes' if hashes[0] == hashes[1] and len(hashes[0]) == 1 else f'HASHES DIFFER {hashes}')
    print('  ' + '   '.join(row))
PY
