// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of the boy, apart from his pictures: carrying out the moves of
// game/boy_moves.h, idle handling, walking, the three kinds of jump, net
// sweeps on the ground and in the air with their catch boxes, and the
// camera he pushes along.
// APBoyObj draws what this decides; tests run it without pictures.
// Game thread only.
#pragma once

#include <array>
#include <cstdint>

#include "game/butterfly_machine.h"

namespace fc {

struct GameSession;
class PlayScene;

namespace boy {

// State flags, several at once.
constexpr uint32_t Left = 0x001;
constexpr uint32_t Right = 0x002;
constexpr uint32_t Rising = 0x004;
constexpr uint32_t Falling = 0x008;
constexpr uint32_t Ground = 0x010;
constexpr uint32_t Moving = 0x020;
constexpr uint32_t Squat = 0x040;
constexpr uint32_t Jump = 0x080;
constexpr uint32_t HighJump = 0x100;
constexpr uint32_t Sweep = 0x200;

constexpr uint32_t StandLeft = Ground | Left;
constexpr uint32_t StandRight = Ground | Right;
constexpr uint32_t WalkLeft = Moving | Left;
constexpr uint32_t WalkRight = Moving | Right;
constexpr uint32_t SquatLeft = Squat | Left;
constexpr uint32_t SquatRight = Squat | Right;
constexpr uint32_t SideJumpLeft = Jump | Moving | Rising | Left;
constexpr uint32_t SideJumpRight = Jump | Moving | Rising | Right;
constexpr uint32_t SweepLeft = Sweep | Ground | Left;
constexpr uint32_t SweepRight = Sweep | Ground | Right;

// Strips: walking, jumping, ground sweep, standing/squatting; even facing
// right, odd the mirror image facing left.
constexpr uint32_t StripWalkRight = 0;
constexpr uint32_t StripWalkLeft = 1;
constexpr uint32_t StripJumpRight = 2;
constexpr uint32_t StripJumpLeft = 3;
constexpr uint32_t StripSweepRight = 4;
constexpr uint32_t StripSweepLeft = 5;
constexpr uint32_t StripStayRight = 6;
constexpr uint32_t StripStayLeft = 7;

}  // namespace boy

// A catch box as offsets from the boy's position, for a boy facing right.
struct CatchBox {
  int32_t left, top, right, bottom;
};

struct BoyMachine {
  // Sizes of the eight strips; the owner puts in those of its pictures.
  std::array<StripSize, 8> strips{{{10, 173, 161},
                                   {10, 173, 161},
                                   {6, 205, 250},
                                   {6, 205, 250},
                                   {6, 185, 230},
                                   {6, 185, 230},
                                   {2, 185, 161},
                                   {2, 185, 161}}};

  // Settings.
  uint32_t walkStep = 10;
  uint32_t walkInterval = 70;
  uint32_t squatDrop = 10;
  uint32_t squatHold = 1000;
  uint32_t afterWalkWindow = 200;
  uint32_t motionInterval = 30;
  uint32_t sweepInterval = 40;
  uint32_t gravity = 2;

  uint32_t state = boy::StandRight;
  uint8_t afterWalk = 0;
  uint32_t animationTimer = 0;
  uint32_t motionTimer = 0;
  uint32_t verticalSpeed = 0;
  uint32_t phaseTicks = 0;
  uint32_t ticksLeft = 0;
  uint32_t sideStep = 10;
  uint32_t sideRange = 100;
  uint32_t sideTarget = 0;
  uint32_t butterfliesToTest = 10;

  std::array<CatchBox, 3> groundBoxes{{{0, 4, 91, 40}, {80, 16, 156, 50}, {145, 40, 170, 220}}};
  std::array<CatchBox, 3> airBoxes{{{0, 0, 140, 75}, {120, 60, 160, 100}, {135, 48, 175, 220}}};

  // World position of the current frame's top-left corner, and the frame.
  uint32_t x = 0, y = 0;
  uint32_t strip = 0, frame = 0;
  // His x on the screen at his last drawing: the camera follows by it.
  uint32_t screenX = 0;

  uint32_t FrameWidth() const { return strips[strip].width; }
  uint32_t FrameHeight() const { return strips[strip].height; }
  bool FacingLeft() const { return (state & boy::Left) != 0; }

  // Standing facing right in the middle of the left half of the world.
  void Reset(const GameSession& s);
  // Applies this frame's command at s.FrameTime: the move its row gives, or
  // the idle step where no row fits.
  void Step(GameSession& s, PlayScene& scene);
  // Where the view puts him now: the screen x he will be drawn at, unchanged
  // when he is outside the view (as clipping leaves it).
  void NoteScreenX(const GameSession& s);

  // Tests the net box against the butterflies from slot `first` on; the
  // first slot hit, or -1.
  int32_t FindHit(PlayScene& scene, const CatchBox& box, bool ground, uint32_t first) const;

 private:
  void Select(uint32_t newStrip, uint32_t newFrame);
  void StandPose();
  void SquatPose();
  void Idle(GameSession& s, PlayScene& scene);
  void WalkStepLeft(GameSession& s);
  void WalkStepRight(GameSession& s);
  void FollowLeft(GameSession& s, uint32_t step);
  void FollowRight(GameSession& s, uint32_t step);
  uint32_t SideJumpRange(const GameSession& s, bool left) const;
  void Tick(GameSession& s, PlayScene& scene);
  void AdvanceAirSweep(GameSession& s, PlayScene& scene);
  void EndAirSweep();
  void GroundSweepTick(GameSession& s, PlayScene& scene);
  void Land();
  void CatchLoop(GameSession& s, PlayScene& scene, uint32_t box);
  bool InJump() const { return (state & (boy::Jump | boy::HighJump)) != 0; }
};

}  // namespace fc
