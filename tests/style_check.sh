#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# scripts/style-check.sh in a throwaway repository with the project's
# .clang-format and .clang-tidy and a compile_commands.json of its own: each
# case commits one change on a small tidy file and expects the check to pass
# or fail on it. Only the lines a change touches count; a file that says it
# is generated is left alone.
# Usage: style_check.sh SOURCE_DIR
set -uo pipefail
src="$1"
for tool in clang-format-14 clang-tidy-14 git-clang-format-14; do
  command -v "$tool" >/dev/null || { echo "SKIP: no $tool"; exit 77; }
done
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
repo="$tmp/repo"

# The starting tree: a clean source file, one with an old badly laid out
# line that no change touches, and a generated one.
fresh_repo() {
  rm -rf "$repo" "$tmp/build"
  mkdir -p "$repo" "$tmp/build"
  cp "$src/.clang-format" "$src/.clang-tidy" "$repo/"
  cat >"$repo/mix.cpp" <<'EOF'
#include <cstddef>

float Sum(const float* stereo, int frames) {
  float sum = 0.0f;
  for (int i = 0; i < frames; ++i) sum += stereo[i];
  return sum;
}
EOF
  cat >"$repo/old.cpp" <<'EOF'
int Old(int a) {
  int b = a+1;
  return b;
}
EOF
  cat >"$repo/table.cpp" <<'EOF'
// Written by tools/make_table.py; edit the script, not this file.
const int kTable[] = {
    1, 2, 3,
};
EOF
  printf '[\n' >"$tmp/build/compile_commands.json"
  for f in mix old table; do
    printf '{"directory": "%s", "file": "%s/%s.cpp", "command": "clang++ -std=c++20 -c %s/%s.cpp"},\n' \
      "$repo" "$repo" "$f" "$repo" "$f" >>"$tmp/build/compile_commands.json"
  done
  # No trailing comma after the last entry.
  sed -i '$ s/},$/}/' "$tmp/build/compile_commands.json"
  printf ']\n' >>"$tmp/build/compile_commands.json"
  git -C "$repo" init -q
  git -C "$repo" config user.email style@example.org
  git -C "$repo" config user.name "Style check"
  git -C "$repo" add -A
  git -C "$repo" commit -qm start
}

# change FILE PYTHON-REPLACEMENT: the file's text with one replacement,
# committed on top.
change() {
  python3 - "$repo/$1" "$2" "$3" <<'EOF'
import sys
path, old, new = sys.argv[1:]
text = open(path).read()
assert old in text, (path, old)
open(path, "w").write(text.replace(old, new, 1))
EOF
  git -C "$repo" commit -qam change
}

failures=0
# name | expected status | file | text replaced | replacement | words the output must hold
cases=(
  "a clean change|0|mix.cpp|sum += stereo[i];|sum += 2.0f * stereo[i];|are clean"
  "a badly laid out line|1|mix.cpp|  return sum;|  if(sum<0)   return -sum;\n  return sum;|mix.cpp"
  "a line too long|1|mix.cpp|  return sum;|  return sum + 0.0f * static_cast<float>(frames) + 0.0f * static_cast<float>(frames) + 0.0f * static_cast<float>(frames);|mix.cpp"
  "a product of ints used as an offset|1|mix.cpp|sum += stereo[i];|sum += stereo[2 * i];|bugprone-implicit-widening-of-multiplication-result"
  "a clean line next to an old bad one|0|old.cpp|  return b;|  return b * 2;|are clean"
  "a generated file laid out by its generator|0|table.cpp|    1, 2, 3,|    1, 2, 3, 4,   5,|no C++ lines changed"
)
for row in "${cases[@]}"; do
  IFS='|' read -r name want file old new words <<<"$row"
  fresh_repo
  change "$file" "$old" "$(printf '%b' "$new")"
  out="$(cd "$repo" && STYLE_BUILD_DIR="$tmp/build" "$src/scripts/style-check.sh" 2>&1)"
  got=$?
  if [ "$got" -ne "$want" ] || [[ "$out" != *"$words"* ]]; then
    echo "FAIL: $name: status $got (wanted $want), output lacks '$words' or is:"
    echo "$out"
    failures=$((failures + 1))
  fi
done

# The first commit has no parent: nothing to check.
fresh_repo
out="$(cd "$repo" && STYLE_BUILD_DIR="$tmp/build" "$src/scripts/style-check.sh" 2>&1)"
if [ $? -ne 0 ] || [[ "$out" != *"nothing to check"* ]]; then
  echo "FAIL: a first commit: $out"
  failures=$((failures + 1))
fi

# A base further back takes in every commit since: a bad line two commits
# back fails, though the last commit alone is clean.
fresh_repo
change mix.cpp "  return sum;" "$(printf '  if(sum<0)   return -sum;\n  return sum;')"
change old.cpp "  return b;" "  return b * 2;"
out="$(cd "$repo" && STYLE_BUILD_DIR="$tmp/build" "$src/scripts/style-check.sh" 2>&1)"
if [ $? -ne 0 ]; then
  echo "FAIL: the last commit alone is clean: $out"
  failures=$((failures + 1))
fi
out="$(cd "$repo" && STYLE_BUILD_DIR="$tmp/build" "$src/scripts/style-check.sh" HEAD~2 2>&1)"
if [ $? -ne 1 ] || [[ "$out" != *"mix.cpp"* ]]; then
  echo "FAIL: HEAD~2 as the base: $out"
  failures=$((failures + 1))
fi

[ "$failures" -eq 0 ] && echo "style-check: all cases as expected"
exit $((failures > 0))
