// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/play_scene.h"

#include "game/game_session.h"
#include "audio/sound_cues.h"
#include "game/butterfly.h"
#include "game/butterfly_bar.h"

namespace fc {

ButterflyMachine* SessionScene::Butterfly(uint32_t slot) {
  if (slot >= static_cast<uint32_t>(kButterflySlots)) return nullptr;
  APButterflyObj* b = session_.Butterflies[slot].get();
  return b ? &b->Machine() : nullptr;
}

void SessionScene::UpdateButterfly(uint32_t slot) {
  if (slot >= static_cast<uint32_t>(kButterflySlots)) return;
  if (APButterflyObj* b = session_.Butterflies[slot].get()) b->Update(0, 0);
}

void SessionScene::UpdateBar() {
  if (session_.Bar) session_.Bar->Update(0, 0);
}

void SessionScene::ReleaseNotice() {
  if (!session_.Bar) return;
  // The notice goes first, so the redraw comes after the bar has heard of the release.
  session_.Bar->NoticeRelease();
  session_.Bar->Update(0, 0);
}

void SessionScene::PlayCue(const char* name) {
  if (session_.Cues) session_.Cues->PlayCueByName(name);
}

}  // namespace fc
