#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Plays Flitcatch in a browser: installs what is missing on a Debian 12
# machine (the game's build packages, emscripten, node and npm, through
# apt-get as root or through sudo), builds the libraries and the game for
# the web into build-web-page/ (scripts/web/build-game.sh), and serves the
# page on 127.0.0.1 with the isolation headers its threads need. Prints the
# address to open; Ctrl+C stops the server. PORT picks the port (default 8080).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh
page=$(scripts/web/build-game.sh build-web-page | tail -1)
echo "Open the address below in a browser (Ctrl+C stops the server):" >&2
exec python3 scripts/web/serve.py --root "$page" --host 127.0.0.1 --port "${PORT:-8080}"
