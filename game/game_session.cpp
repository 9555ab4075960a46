// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_session.h"

#include "audio/sound_cues.h"
#include "game/boy.h"
#include "game/butterfly.h"
#include "game/butterfly_bar.h"
#include "game/front.h"
#include "game/map_collect.h"
#include "game/message.h"
#include "game/start.h"
#include "game/time_score.h"
#include "gfx/font_obj.h"
#include "gfx/framebuffer.h"

namespace fc {

BoyCommand BoyCommandFromKeys(uint32_t keys) {
  // Exact combinations are tried first, so Left + Up is a side jump and not
  // a plain walk; after that Left beats Right beats Up beats Down beats select.
  struct Exact {
    uint32_t bits;
    BoyCommand command;
  };
  static constexpr Exact kExact[] = {
      {kKeyLeft | kKeyUp, cmd::LeftUp},
      {kKeyRight | kKeyUp, cmd::RightUp},
      {kKeySelect | kKeyUp, cmd::NetUp},
      {kKeySelect | kKeyLeft, cmd::NetLeft},
      {kKeySelect | kKeyRight, cmd::NetRight},
      {kKeySelect | kKeyLeft | kKeyUp, cmd::NetLeftUp},
      {kKeySelect | kKeyRight | kKeyUp, cmd::NetRightUp},
  };
  for (const Exact& e : kExact) {
    if (keys == e.bits) return e.command;
  }
  if (keys & kKeyLeft) return cmd::GoLeft;
  if (keys & kKeyRight) return cmd::GoRight;
  if (keys & kKeyUp) return cmd::GoUp;
  if (keys & kKeyDown) return cmd::GoDown;
  if (keys & kKeySelect) return cmd::Net;
  return cmd::None;
}

SceneObjects::SceneObjects() = default;
SceneObjects::~SceneObjects() = default;
SceneObjects::SceneObjects(SceneObjects&&) noexcept = default;
SceneObjects& SceneObjects::operator=(SceneObjects&&) noexcept = default;

std::string LevelLoopCue(uint32_t level) { return "Level" + std::to_string(level) + "Fone"; }

void DeleteButterflies(GameSession& s) {
  for (std::unique_ptr<APButterflyObj>& b : s.Butterflies) b.reset();
  s.LevelButterflies.fill(nullptr);
}

}  // namespace fc
