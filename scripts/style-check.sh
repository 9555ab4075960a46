#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Holds the lines a change touches to .clang-format and .clang-tidy: the
# C++ lines changed from BASE to HEAD must be laid out as clang-format lays
# them, and clang-tidy must find nothing on the changed lines of the touched
# .cpp files. BASE defaults to HEAD's first parent; a commit without one has
# nothing to check. Prints the findings and ends with status 1 when there
# are any. Runs in the git repository of the current folder (.ci/run runs it
# from the top of the tree).
#
# clang-tidy reads the compile commands of a build: STYLE_BUILD_DIR names
# one (default build-style-check), which is configured here when it has no
# compile_commands.json yet. Generated files (those that say "edit the
# script, not this file") are left to their generators.
set -euo pipefail

top="$(git rev-parse --show-toplevel)"
cd "$top"

if [ $# -ge 1 ]; then
  base="$1"
elif git rev-parse -q --verify 'HEAD^1' >/dev/null; then
  base='HEAD^1'
else
  echo "style-check: HEAD has no parent, nothing to check"
  exit 0
fi
base="$(git rev-parse --verify "$base^{commit}")"

CLANG_FORMAT="${CLANG_FORMAT:-clang-format-14}"
CLANG_TIDY="${CLANG_TIDY:-clang-tidy-14}"
GIT_CLANG_FORMAT="${GIT_CLANG_FORMAT:-git-clang-format-14}"
CLANG_TIDY_DIFF="${CLANG_TIDY_DIFF:-/usr/bin/clang-tidy-diff-14.py}"

# The C++ files the change adds or modifies, as they are at HEAD.
files=()
while IFS= read -r -d '' f; do
  opening="$(git show "HEAD:$f" | sed -n 1,5p)"
  if [[ "$opening" == *"edit the script, not this file"* ]]; then continue; fi
  files+=("$f")
done < <(git diff -z --name-only --diff-filter=AM "$base" HEAD -- '*.cpp' '*.cc' '*.h' '*.hpp')

if [ ${#files[@]} -eq 0 ]; then
  echo "style-check: no C++ lines changed since $(git rev-parse --short "$base")"
  exit 0
fi

failed=0

# Layout: what clang-format would change on the changed lines of HEAD's files.
format_out="$("$GIT_CLANG_FORMAT" --binary "$(command -v "$CLANG_FORMAT")" --style file --diff "$base" HEAD \
  -- "${files[@]}" 2>&1)" || true
case "$format_out" in
  "" | "no modified files to format" | "clang-format did not modify any files") ;;
  *)
    echo "style-check: clang-format lays these changed lines out otherwise (.clang-format):"
    echo "$format_out"
    failed=1
    ;;
esac

# Findings: clang-tidy on the changed lines of the touched .cpp files that
# the build compiles.
cpp=()
for f in "${files[@]}"; do
  case "$f" in *.cpp | *.cc) cpp+=("$f") ;; esac
done
if [ ${#cpp[@]} -gt 0 ]; then
  build="${STYLE_BUILD_DIR:-build-style-check}"
  case "$build" in /*) ;; *) build="$top/$build" ;; esac
  if [ ! -f "$build/compile_commands.json" ]; then
    echo "style-check: configuring $build for its compile commands" >&2
    mkdir -p "$build"
    cmake -S "$top" -B "$build" -DCMAKE_EXPORT_COMPILE_COMMANDS=ON -DFC_BUILD_BENCH=OFF >"$build/configure.log" 2>&1 || {
      cat "$build/configure.log" >&2
      echo "style-check: cmake could not configure $build" >&2
      exit 2
    }
  fi
  compiled=()
  for f in "${cpp[@]}"; do
    if grep -qF "\"file\": \"$top/$f\"" "$build/compile_commands.json"; then compiled+=("$f"); fi
  done
  if [ ${#compiled[@]} -gt 0 ]; then
    # The diff comes from HEAD's commit; clang-tidy reads the files in the
    # working tree, which are HEAD's when the tree is clean.
    tidy_out="$(git diff -U0 --no-color "$base" HEAD -- "${compiled[@]}" |
      python3 "$CLANG_TIDY_DIFF" -p1 -path "$build" -clang-tidy-binary "$(command -v "$CLANG_TIDY")" \
        -iregex '.*\.(cpp|cc)' -quiet -j "${STYLE_JOBS:-4}" 2>&1)" || true
    findings="$(printf '%s\n' "$tidy_out" | grep -E '^[^ ]+:[0-9]+:[0-9]+: (warning|error):' || true)"
    if [ -n "$findings" ]; then
      echo "style-check: clang-tidy finds these on the changed lines (.clang-tidy):"
      printf '%s\n' "$tidy_out" | grep -vE '^([0-9]+ warnings? generated|Suppressed [0-9]+ warnings|Use -header-filter|clang-tidy-14 |No relevant changes)' || true
      failed=1
    fi
  fi
fi

if [ "$failed" -eq 0 ]; then
  echo "style-check: the lines changed since $(git rev-parse --short "$base") are clean"
fi
exit "$failed"
