// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/game_parts.h"

#include <atomic>

namespace fc {

namespace {

class NoFlow final : public FlowCalls {
 public:
  void ActivateScreen(const char*, bool) override {}
  std::string ActiveScreenName() override { return "NoRegion"; }
  void RedrawMenu() override {}
  void StartChosenGame() override {}
  void ShowHelp(const char*) override {}
  void AskToLeave() override {}
  void LevelTransition() override {}
};

std::atomic<GameParts*> g_bound{nullptr};

}  // namespace

FlowCalls& GameParts::flowCalls() {
  static NoFlow none;
  return flow ? *flow : none;
}

void BindGame(GameParts* parts) { g_bound.store(parts, std::memory_order_release); }

GameParts& BoundGame() {
  GameParts* parts = g_bound.load(std::memory_order_acquire);
  if (parts) return *parts;
  static GameParts fallback;
  return fallback;
}

}  // namespace fc
