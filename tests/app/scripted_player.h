// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The scripted player: reads the session, looks a little ahead along the
// flight of the next butterfly in line, tries walks, jumps and sweeps on a
// copy of the boy, and answers the command that nets it soonest. Shared by
// the scripted-player test and the recorder of the committed recordings.
#pragma once

#include <cmath>
#include <cstdint>
#include <vector>

#include "game/boy.h"
#include "game/butterfly.h"
#include "game/game_session.h"
#include "game/play_scene.h"

namespace fc::test {

constexpr uint32_t kFrameMs = 35;

// The boy's copy meets a lone butterfly at its predicted place.
class LoneButterfly : public PlayScene {
 public:
  ButterflyMachine b;
  ButterflyMachine* Butterfly(uint32_t slot) override { return slot == 0 ? &b : nullptr; }
  void UpdateButterfly(uint32_t) override {}
  void UpdateBar() override {}
  void ReleaseNotice() override {}
  void PlayCue(const char*) override {}
};

struct Seen {
  uint32_t x, y, frame;
};

// Where the butterfly will be after each of the next frames, as long as its
// course holds (a new course is a roll of the dice, so the look-ahead stops
// there).
inline std::vector<Seen> Predict(const ButterflyMachine& b, uint32_t now, uint32_t frames) {
  std::vector<Seen> out;
  uint32_t x = b.x, y = b.y, frame = b.frame, steps = b.stepsLeft, timer = b.moveTimer;
  for (uint32_t f = 1; f <= frames; ++f) {
    const uint32_t t = now + f * kFrameMs;
    if (t >= timer + b.stepInterval) {
      if (steps <= 1) break;
      steps -= 1;
      uint32_t nx = x, ny = y;
      auto wave = [&](uint32_t along, uint32_t base) {
        return static_cast<uint32_t>(static_cast<int32_t>(std::trunc(
                   std::sin(0.017 * static_cast<double>(along)) * static_cast<double>(b.amplitude)))) +
               base;
      };
      switch (b.direction) {
        case 1: nx = x - b.speed; ny = wave(nx, b.baseY); break;
        case 2: nx = x + b.speed; ny = wave(nx, b.baseY); break;
        case 3: ny = y - b.speed; nx = wave(ny, b.baseX); break;
        case 4: ny = y + b.speed; nx = wave(ny, b.baseX); break;
        default: break;
      }
      if (nx < b.minX || nx > b.maxX || ny < b.minY || ny > b.maxY) break;
      x = nx;
      y = ny;
      frame = (frame + 1) % 8;
      timer = t;
    }
    out.push_back({x, y, frame});
  }
  return out;
}

// The frame (1-based) in which the plan nets the butterfly, or 0.
inline uint32_t TryPlan(const GameSession& s0, const BoyMachine& boy0, const std::vector<BoyCommand>& plan,
                 const ButterflyMachine& target, const std::vector<Seen>& path) {
  // The rules' state of the session, without its scene objects.
  GameSession s;
  static_cast<GameProgress&>(s) = s0;
  static_cast<LevelContent&>(s) = s0;
  static_cast<GameTimers&>(s) = s0;
  static_cast<FrameWord&>(s) = s0;
  static_cast<CameraView&>(s) = s0;
  BoyMachine boy = boy0;
  LoneButterfly scene;
  scene.b = target;
  s.Level = 1;  // the lone butterfly is slot 0
  const uint32_t now = s0.FrameTime;
  for (uint32_t f = 1; f <= path.size(); ++f) {
    s.FrameTime = now + f * kFrameMs;
    scene.b.x = path[f - 1].x;
    scene.b.y = path[f - 1].y;
    scene.b.frame = path[f - 1].frame;
    s.BoyCommand = f - 1 < plan.size() ? plan[f - 1] : cmd::None;
    boy.Step(s, scene);
    boy.NoteScreenX(s);
    if (scene.b.catchState != kButterflyFlying) return f;
  }
  return 0;
}

class ScriptedPlayer {
 public:
  explicit ScriptedPlayer(GameSession& s) : s_(s) {}

  // The command for the coming frame.
  BoyCommand Next() {
    if (pos_ < plan_.size()) return plan_[pos_++];
    const BoyMachine& boy = s_.Boy->Machine();
    const bool standing = boy.state == boy::StandLeft || boy.state == boy::StandRight ||
                          boy.state == boy::WalkLeft || boy.state == boy::WalkRight;
    if (!standing) return cmd::None;
    const ButterflyMachine* target = Target();
    if (!target) return cmd::None;
    Plan(*target);
    pos_ = 0;
    return pos_ < plan_.size() ? plan_[pos_++] : cmd::None;
  }

 private:
  // The next level butterfly in line, when it may be caught now.
  const ButterflyMachine* Target() const {
    const int32_t next = s_.LastInOrder + 1;
    if (next < 0 || static_cast<uint32_t>(next) >= s_.Level) return nullptr;
    for (uint32_t i = 0; i < s_.Level; ++i) {
      const ButterflyMachine& b = s_.Butterflies[i]->Machine();
      // In Super the net takes nothing while a level coin spins.
      if (s_.Difficulty == Difficulty::Super && b.catchState == kButterflyCoinSpinning) return nullptr;
    }
    const ButterflyMachine& t = s_.Butterflies[static_cast<uint32_t>(next)]->Machine();
    return t.FreeToCatch() ? &t : nullptr;
  }

  void Plan(const ButterflyMachine& target) {
    const BoyMachine& boy = s_.Boy->Machine();
    const std::vector<Seen> path = Predict(target, s_.FrameTime, 70);
    uint32_t best = 0;
    std::vector<BoyCommand> bestPlan;
    for (BoyCommand walk : {cmd::None, cmd::GoLeft, cmd::GoRight}) {
      for (uint32_t w = 0; w <= 24; w += 2) {
        if (walk == cmd::None && w > 0) break;
        for (uint32_t wait : {0u, 1u, 7u}) {
          std::vector<BoyCommand> prefix(w, walk);
          prefix.insert(prefix.end(), wait, cmd::None);
          auto consider = [&](std::vector<BoyCommand> plan) {
            const uint32_t hit = TryPlan(s_, boy, plan, target, path);
            if (hit && (!best || hit < best)) {
              best = hit;
              bestPlan = std::move(plan);
            }
          };
          std::vector<BoyCommand> p = prefix;
          p.push_back(cmd::Net);
          consider(p);
          for (uint32_t k = 0; k <= 16; ++k) {
            p = prefix;
            p.push_back(cmd::GoUp);
            p.insert(p.end(), k, cmd::None);
            p.push_back(cmd::Net);
            consider(p);
          }
          for (uint32_t k = 0; k <= 36; ++k) {
            p = prefix;
            p.push_back(cmd::GoDown);
            p.push_back(cmd::GoUp);
            p.insert(p.end(), k, cmd::None);
            p.push_back(cmd::Net);
            consider(p);
          }
        }
      }
    }
    if (best) {
      plan_ = bestPlan;
      return;
    }
    // Nothing reaches it yet: walk under it for a moment and think again.
    const int64_t aim = static_cast<int64_t>(target.x) + 24 - (static_cast<int64_t>(boy.x) + 90);
    plan_.assign(4, aim < 0 ? cmd::GoLeft : cmd::GoRight);
    if (aim > -40 && aim < 40) plan_.assign(4, cmd::None);
  }

  GameSession& s_;
  std::vector<BoyCommand> plan_;
  size_t pos_ = 0;
};

}  // namespace fc::test
