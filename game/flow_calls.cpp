// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/flow_calls.h"

#include "game/game_session.h"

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

}  // namespace

FlowCalls& Flow() {
  static NoFlow none;
  FlowCalls* calls = Session().Flow;
  return calls ? *calls : none;
}

}  // namespace fc
