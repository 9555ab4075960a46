# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# shellcheck shell=bash
# The web build's toolchain, sourced by the scripts beside this file.
# Installs what is missing of Debian's emscripten and its helpers (apt-get as
# root or through sudo), then exports:
#   FC_WEB_CACHE       the web build's cache folder (libraries, sources, emcc cache)
#   EM_CACHE           a writable copy of emscripten's library cache, with EM_FROZEN_CACHE=0
#   NODE_PATH          Debian's nodejs module folder, where emcc's optimizer finds acorn
#   FC_WEB_EMULATOR    how CMake runs a test program it built (CMAKE_CROSSCOMPILING_EMULATOR)
# Works under `set -euo pipefail` in the caller; progress goes to stderr.

fc_web_log() { echo "web: $*" >&2; }

# Installs the Debian packages behind the commands the web build runs, only
# those whose command is missing: a node and npm not from Debian (NodeSource's)
# serve as well as Debian's own.
fc_web_install_missing() {
  local missing=() want
  # package:command pairs; an empty command means "check the package itself"
  for want in emscripten:emcc node-acorn: nodejs:node npm:npm ninja-build:ninja cmake:cmake \
              dpkg-dev:dpkg-source pkg-config:pkg-config; do
    local package=${want%%:*} command=${want#*:}
    if [ -n "$command" ]; then
      command -v "$command" >/dev/null 2>&1 && continue
    elif dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
      continue
    fi
    missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  fc_web_log "installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 update -qq >&2
  $sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 install -y -qq \
    --no-install-recommends "${missing[@]}" >&2
}

fc_web_setup() {
  fc_web_install_missing || return 1

  FC_WEB_CACHE=${FC_WEB_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/flitcatch-web}
  mkdir -p "$FC_WEB_CACHE" || return 1
  FC_WEB_CACHE=$(cd "$FC_WEB_CACHE" && pwd)
  export FC_WEB_CACHE

  # Debian's library cache is read-only and frozen; emcc builds a system
  # library it lacks only into a cache it may write. One copy per emscripten
  # version, made under a temporary name so that an interrupted copy is
  # never taken for a whole one.
  local version frozen
  version=$(emcc -dumpversion) || return 1
  frozen=$(em-config CACHE) || return 1
  EM_CACHE="$FC_WEB_CACHE/emcache-$version"
  if [ ! -d "$EM_CACHE" ]; then
    fc_web_log "copying emscripten's library cache into $EM_CACHE"
    local partial="$EM_CACHE.partial.$$"
    rm -rf "$partial"
    cp -a "$frozen" "$partial" || return 1
    mv -T "$partial" "$EM_CACHE" 2>/dev/null || rm -rf "$partial"
  fi
  export EM_CACHE EM_FROZEN_CACHE=0

  # emcc's JavaScript optimizer needs acorn; a node not built by Debian
  # does not search Debian's module folder.
  local acorn modules
  acorn=$(dpkg -L node-acorn | grep '/acorn/package.json$') || return 1
  modules=$(dirname "$(dirname "${acorn%%$'\n'*}")")
  case ":${NODE_PATH:-}:" in
    *":$modules:"*) ;;
    *) NODE_PATH="$modules${NODE_PATH:+:$NODE_PATH}" ;;
  esac
  export NODE_PATH

  # emcmake's own emulator passes --experimental-wasm-threads, which node 20
  # refuses, and node 20's fetch cannot load a .wasm from a path.
  FC_WEB_EMULATOR="$(command -v node);--no-experimental-fetch"
  export FC_WEB_EMULATOR
}

fc_web_setup || { fc_web_log "the web toolchain is not ready"; return 1; }
