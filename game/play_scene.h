// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// What the scene objects of a level reach of one another while it is played:
// the butterfly in a slot, the collection bar and the sound cues. The boy's
// net, the butterflies' coins and the catch rules talk only through this, so
// the rules run the same over the real objects of the GameSession
// (SessionScene) and over plain machines in a test. Game thread only.
#pragma once

#include <cstdint>

namespace fc {

struct GameSession;
struct ButterflyMachine;

class PlayScene {
 public:
  virtual ~PlayScene() = default;
  // The rules of the butterfly in slot 0..9; null when the slot is empty.
  virtual ButterflyMachine* Butterfly(uint32_t slot) = 0;
  // The butterfly's per-frame Update: its step, then its drawing.
  virtual void UpdateButterfly(uint32_t slot) = 0;
  // The collection bar redraws itself.
  virtual void UpdateBar() = 0;
  // A rejected catch set butterflies free: the bar hears of it and redraws.
  virtual void ReleaseNotice() = 0;
  virtual void PlayCue(const char* name) = 0;
};

// The scene of the running game: the objects the GameSession holds.
class SessionScene : public PlayScene {
 public:
  explicit SessionScene(GameSession& session) : session_(session) {}
  ButterflyMachine* Butterfly(uint32_t slot) override;
  void UpdateButterfly(uint32_t slot) override;
  void UpdateBar() override;
  void ReleaseNotice() override;
  void PlayCue(const char* name) override;

 private:
  GameSession& session_;
};

}  // namespace fc
