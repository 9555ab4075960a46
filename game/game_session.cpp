// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_session.h"

#include <cstdio>

#include "game/butterfly.h"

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

void FormatLevelLoop(GameSession& s) {
  std::snprintf(s.NameBuffer, sizeof s.NameBuffer, "Level%uFone", s.Level);
}

void DeleteButterflies(GameSession& s) {
  for (APButterflyObj*& b : s.Butterflies) {
    delete b;
    b = nullptr;
  }
  s.LevelButterflies.fill(nullptr);
}

}  // namespace fc
