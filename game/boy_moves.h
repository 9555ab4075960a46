// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The boy's moves as data: what each command does in each of his states,
// written once for a boy facing the way the command points (or the way he
// faces, for a command without a side). BoyMachine::Step looks a move up
// and carries it out; the move tests read the same rows. Game thread only.
#pragma once

#include <cstdint>
#include <span>

#include "game/game_session.h"

namespace fc::boy {

// A command without its side: GoLeft and GoRight are both Walk.
enum class Move : uint8_t { Walk, Up, Down, Net, SideUp, NetSide, NetUp, NetSideUp, Hold, Other };

struct CommandMove {
  Move move = Move::Other;
  // Left or Right for a command with a side, 0 for one that takes his facing.
  uint32_t side = 0;
  // Up within a moment of a walk is a side jump; any other walking or
  // squatting command ends that moment.
  bool endsAfterWalk = false;
  // A net sweep starts once per press: the command is used up.
  bool consumed = false;
};
CommandMove MoveOf(BoyCommand command);

// His state without the facing.
enum class Shape : uint8_t { Any, Stand, Walk, Squat, GroundSweep, UpJump, SideJump, Other };
Shape ShapeOf(uint32_t state);

// How his facing stands to the command's side.
enum class Toward : uint8_t { Either, Same, Other };
// Whether he stopped walking a moment ago.
enum class Walked : uint8_t { Either, Yes, No };

// What a move does besides the new state and pose, in the order listed.
enum Effect : uint16_t {
  kStandUp = 1 << 0,         // out of the squat: squatDrop higher, before the new pose
  kRoomAhead = 1 << 1,       // standing facing right, a side jump needs room before the edge
  kFeetKept = 1 << 2,        // the new frame keeps his feet where they were
  kFeetOnWalkLine = 1 << 3,  // the new frame's feet on the walking frames' line
  kCrouch = 1 << 4,          // into the squat: squatDrop lower
  kHalfTurn = 1 << 5,        // turning round: half the new frame toward the side
  kTimerZero = 1 << 6,       // the next animation step comes at once
  kTimerNow = 1 << 7,        // the next animation step, or the squat's hold, counts from now
  kConsume = 1 << 8,         // this command is used up
  kNetCue = 1 << 9,          // the net's swish, after everything else
};

// Set-up of a jump that the move starts.
enum class Launch : uint8_t { None, UpJump, HighJump, SideJump };
// What runs last, in the new state.
enum class Then : uint8_t { Nothing, WalkStep, Tick, SweepTick };

// Strip bases: the right-facing strip; the left-facing one follows it.
constexpr uint8_t kKeepStrip = 0xFF;
constexpr uint8_t kWalkStrips = 0;
constexpr uint8_t kJumpStrips = 2;
constexpr uint8_t kSweepStrips = 4;
constexpr uint8_t kStayStrips = 6;
constexpr uint32_t kKeepState = 0;

struct MoveRow {
  Move move;
  Shape shape;
  Toward toward;
  Walked walked;
  uint32_t nextState;  // without the facing, kKeepState to keep his state
  uint32_t addState;   // flags added to the state after that
  uint8_t strip;       // a strip base or kKeepStrip
  uint8_t frame[2];    // facing right, facing left
  uint16_t effects;
  Launch launch;
  Then then;
};

// The rows in lookup order: the first that fits is the move; with none
// the boy carries on with what he is doing (BoyMachine's idle step).
std::span<const MoveRow> MoveRows();
const MoveRow* FindMove(uint32_t state, BoyCommand command, bool afterWalk);

}  // namespace fc::boy
