#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Gives every source and script of the tree (tracked, or new and not ignored)
# the two SPDX lines of the project's licence, in the comment syntax of its
# type, and leaves alone a file that has them already. Safe to run again.
# Generated and binary files are not touched: .reuse/dep5 covers them, and a
# file matching one of its Files patterns is skipped. A text file whose type
# has no known comment syntax is named on stderr and makes the status 1: give
# it a header by hand or a dep5 entry.
set -euo pipefail
cd "$(dirname "$0")/.."

# REUSE-IgnoreStart
copyright="SPDX-FileCopyrightText: Flitcatch contributors"
licence="SPDX-License-Identifier: GPL-3.0-or-later"
tag="SPDX-License-Identifier:"
# REUSE-IgnoreEnd

# The Files patterns of .reuse/dep5 (each Files field on one line), whose *
# matches across folders.
mapfile -t covered < <(sed -n 's/^Files://p' .reuse/dep5 | tr ' ' '\n' | sed '/^$/d')

is_covered() {
  local pattern
  for pattern in "${covered[@]}"; do
    # shellcheck disable=SC2053
    [[ "$1" == $pattern ]] && return 0
  done
  return 1
}

# The comment syntax of a file as "open|close", or nothing when unknown.
syntax_of() {
  local path="$1" name="${1##*/}"
  case "$name" in
    *.cpp | *.cc | *.h | *.hpp | *.c | *.inc | *.js | *.mjs | *.ts) echo "// |" ;;
    *.css) echo "/* | */" ;;
    *.sh | *.py | *.cmake | CMakeLists.txt | *.supp | .gitignore | *.desktop | *.toml | *.yml | *.yaml | Makefile)
      echo "# |" ;;
    *.md | *.html | *.xml | *.svg) echo "<!-- | -->" ;;
    *.[1-8]) echo '.\" |' ;;
    *) if head -c 2 "$path" | grep -q '^#!'; then echo "# |"; fi ;;
  esac
}

unknown=0
changed=0
while IFS= read -r path; do
  [ -f "$path" ] && [ ! -L "$path" ] || continue
  case "$path" in COPYING | LICENSES/* | .reuse/*) continue ;; esac
  is_covered "$path" && continue
  # Binary files (a NUL byte) are left to dep5.
  grep -Iq . "$path" || [ ! -s "$path" ] || continue
  grep -q "$tag" "$path" && continue
  syntax="$(syntax_of "$path")"
  if [ -z "$syntax" ]; then
    echo "spdx-headers: no comment syntax known for $path" >&2
    unknown=1
    continue
  fi
  open="${syntax%%|*}" close="${syntax#*|}"
  header="$open$copyright$close"$'\n'"$open$licence$close"
  tmp="$(mktemp)"
  first="$(head -n 1 "$path")"
  if [[ "$first" == '#!'* || "$first" == '<?xml'* ]]; then
    # The interpreter line and the XML declaration must stay first.
    { printf '%s\n%s\n' "$first" "$header"; tail -n +2 "$path"; } >"$tmp"
  elif [[ "$open" == "# " || "$open" == "// " ]]; then
    { printf '%s\n' "$header"; cat "$path"; } >"$tmp"
  else
    { printf '%s\n\n' "$header"; cat "$path"; } >"$tmp"
  fi
  # Keep the file's mode (scripts stay executable).
  cat "$tmp" >"$path"
  rm -f "$tmp"
  changed=$((changed + 1))
done < <({ git ls-files --cached; git ls-files --others --exclude-standard; } | sort -u)

echo "spdx-headers: $changed file(s) given a header" >&2
exit "$unknown"
