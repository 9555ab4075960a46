// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// A level scene of plain butterfly machines for the gameplay tests: it keeps
// the cues played and the bar's redraws, and follows the Super sum like the
// bar does, so the rules run without pictures.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/butterfly_machine.h"
#include "game/catch_rules.h"
#include "game/play_scene.h"

namespace fc::test {

class FakeScene : public PlayScene {
 public:
  explicit FakeScene(GameSession& s) : s_(s) {}

  std::array<ButterflyMachine, kButterflySlots> butterflies{};
  std::array<bool, kButterflySlots> present{};
  std::vector<std::string> cues;
  int barUpdates = 0;
  int releaseNotices = 0;
  SumBoard board;

  // Slots 0..level-1 level butterflies, the rest extras, all flying at
  // (x, y) spread 100 px apart unless moved.
  void Fill(uint32_t level) {
    for (uint32_t i = 0; i < kButterflySlots; ++i) {
      ButterflyMachine& b = butterflies[i];
      b = ButterflyMachine{};
      b.levelButterfly = i < level ? 1 : 0;
      b.minX = 0;
      b.maxX = 100000;
      b.minY = 0;
      b.maxY = 100000;
      b.x = 100 + 100 * i;
      b.y = 200;
      // Standing still: the tests move them only when they want to.
      b.stepInterval = 1u << 30;
      b.moveTimer = 0;
      present[i] = true;
    }
  }

  ButterflyMachine* Butterfly(uint32_t slot) override {
    return slot < kButterflySlots && present[slot] ? &butterflies[slot] : nullptr;
  }
  void UpdateButterfly(uint32_t slot) override {
    if (ButterflyMachine* b = Butterfly(slot)) b->Step(s_, *this);
  }
  void UpdateBar() override {
    ++barUpdates;
    board.Follow(s_, *this);
  }
  void ReleaseNotice() override {
    ++releaseNotices;
    board.releaseNotice = 1;
    UpdateBar();
  }
  void PlayCue(const char* name) override { cues.emplace_back(name); }

  int CueCount(const std::string& name) const {
    int n = 0;
    for (const std::string& c : cues) n += c == name;
    return n;
  }

 private:
  GameSession& s_;
};

}  // namespace fc::test
