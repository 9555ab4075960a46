#!/usr/bin/env bash
# SPDX-FileCopyrightText: Flitcatch contributors
# SPDX-License-Identifier: GPL-3.0-or-later
# Regenerates every data block under data/ (pictures, masks, fonts, help
# pages, sounds, tunes, configuration, and the same pictures with words in
# every language under data/lang), the contact sheets under docs/contact,
# the review sheets under docs/languages, the desktop icons and the
# software-centre screenshots (from the pictures under docs/).
# Deterministic: a second run writes the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/deps.sh --generators
py=/usr/bin/python3
time {
  $py tools/art/gen_scenes.py
  $py tools/art/gen_ui.py
  tools/audio/generate.sh
  $py tools/make_icon.py
  $py tools/make_screenshots.py
  $py tools/art/contact_sheet.py
  $py tools/lang/word_sheets.py
}
