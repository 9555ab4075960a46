// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boy_moves.h"

#include <array>

#include "game/boy_machine.h"

namespace fc::boy {

namespace {

constexpr uint8_t kSquatFrames[2] = {1, 0};

// Frames are {facing right, facing left}: the left strips are mirror images,
// so a left-facing sequence starts from the other end.
// clang-format off
constexpr std::array<MoveRow, 22> kRows{{
    // Walking: a step at once the way he faces; turning round is a move of
    // its own, the first step comes with the next frame.
    {Move::Walk, Shape::Stand, Toward::Same, Walked::Either, Moving, 0, kWalkStrips, {5, 9}, kTimerZero, Launch::None,
     Then::WalkStep},
    {Move::Walk, Shape::Stand, Toward::Other, Walked::Either, Moving, 0, kWalkStrips, {5, 0}, kHalfTurn | kTimerZero,
     Launch::None, Then::Nothing},
    {Move::Walk, Shape::Walk, Toward::Same, Walked::Either, kKeepState, 0, kKeepStrip, {0, 0}, 0, Launch::None,
     Then::WalkStep},
    {Move::Walk, Shape::Walk, Toward::Other, Walked::Either, Moving, 0, kWalkStrips, {5, 0}, kHalfTurn, Launch::None,
     Then::Nothing},
    {Move::Walk, Shape::Squat, Toward::Same, Walked::Either, Moving, 0, kWalkStrips, {0, 5}, kStandUp, Launch::None,
     Then::WalkStep},
    // Turns round without standing up; the hold starts again.
    {Move::Walk, Shape::Squat, Toward::Other, Walked::Either, Squat, 0, kStayStrips, {kSquatFrames[0], kSquatFrames[1]},
     kHalfTurn | kTimerNow | kConsume, Launch::None, Then::Nothing},

    // Up: a side jump just after a walk, else straight up; out of a squat
    // the high jump.
    {Move::Up, Shape::Stand, Toward::Either, Walked::Yes, Jump | Moving | Rising, 0, kJumpStrips, {0, 5}, kFeetKept,
     Launch::SideJump, Then::Tick},
    {Move::Up, Shape::Stand, Toward::Either, Walked::No, Jump | Rising, 0, kJumpStrips, {0, 5}, kFeetKept,
     Launch::UpJump, Then::Tick},
    {Move::Up, Shape::Squat, Toward::Either, Walked::Either, HighJump | Rising, 0, kJumpStrips, {0, 5},
     kStandUp | kFeetKept, Launch::HighJump, Then::Tick},

    // Down squats; held down, the squat holds.
    {Move::Down, Shape::Stand, Toward::Either, Walked::Either, Squat, 0, kStayStrips,
     {kSquatFrames[0], kSquatFrames[1]}, kCrouch | kTimerNow, Launch::None, Then::Nothing},
    {Move::Down, Shape::Squat, Toward::Either, Walked::Either, kKeepState, 0, kKeepStrip, {0, 0}, 0, Launch::None,
     Then::Nothing},

    // The net: on the ground from standing (the first sweep frame comes
    // with the next Update), on and on while it sweeps, and once in a jump.
    {Move::Net, Shape::Stand, Toward::Either, Walked::Either, Sweep | Ground, 0, kSweepStrips, {0, 5},
     kFeetOnWalkLine | kTimerZero | kNetCue, Launch::None, Then::Nothing},
    {Move::Net, Shape::GroundSweep, Toward::Either, Walked::Either, kKeepState, 0, kKeepStrip, {0, 0}, 0, Launch::None,
     Then::SweepTick},
    {Move::Net, Shape::UpJump, Toward::Either, Walked::Either, kKeepState, Sweep, kJumpStrips, {0, 5},
     kTimerZero | kNetCue, Launch::None, Then::Tick},
    {Move::Net, Shape::SideJump, Toward::Either, Walked::Either, kKeepState, Sweep, kJumpStrips, {0, 5},
     kTimerZero | kNetCue, Launch::None, Then::Tick},

    // Up with a side: a side jump from standing or walking that way.
    {Move::SideUp, Shape::Stand, Toward::Same, Walked::Either, Jump | Moving | Rising, 0, kJumpStrips, {0, 5},
     kRoomAhead | kFeetKept, Launch::SideJump, Then::Tick},
    {Move::SideUp, Shape::Walk, Toward::Same, Walked::Either, Jump | Moving | Rising, 0, kJumpStrips, {0, 5}, kFeetKept,
     Launch::SideJump, Then::Tick},

    // The net with a side: a sweep out of the walk that way.
    {Move::NetSide, Shape::Walk, Toward::Same, Walked::Either, Sweep | Ground, 0, kSweepStrips, {0, 5},
     kFeetOnWalkLine | kTimerZero | kNetCue, Launch::None, Then::Nothing},
    {Move::NetSide, Shape::GroundSweep, Toward::Same, Walked::Either, kKeepState, 0, kKeepStrip, {0, 0}, 0,
     Launch::None, Then::SweepTick},

    // The net with Up: only in a jump straight up.
    {Move::NetUp, Shape::UpJump, Toward::Either, Walked::Either, kKeepState, Sweep, kJumpStrips, {0, 5},
     kTimerZero | kNetCue, Launch::None, Then::Tick},

    // The net with a side and Up: in a side jump that way, the sweep joins
    // the jump's frames where they are.
    {Move::NetSideUp, Shape::SideJump, Toward::Same, Walked::Either, kKeepState, Sweep, kKeepStrip, {0, 0}, kNetCue,
     Launch::None, Then::Tick},

    // Pause and back-to-menu are the frame loop's; the boy stands still for them.
    {Move::Hold, Shape::Any, Toward::Either, Walked::Either, kKeepState, 0, kKeepStrip, {0, 0}, 0, Launch::None,
     Then::Nothing},
}};
// clang-format on

bool Fits(const MoveRow& row, Move move, Shape shape, bool same, bool afterWalk) {
  if (row.move != move) return false;
  if (row.shape != Shape::Any && row.shape != shape) return false;
  if (row.toward == Toward::Same && !same) return false;
  if (row.toward == Toward::Other && same) return false;
  if (row.walked == Walked::Yes && !afterWalk) return false;
  if (row.walked == Walked::No && afterWalk) return false;
  return true;
}

}  // namespace

CommandMove MoveOf(BoyCommand command) {
  switch (command) {
    case cmd::GoLeft: return {Move::Walk, Left, true, false};
    case cmd::GoRight: return {Move::Walk, Right, true, false};
    case cmd::GoUp: return {Move::Up, 0, false, false};
    case cmd::GoDown: return {Move::Down, 0, true, false};
    case cmd::Net: return {Move::Net, 0, false, true};
    case cmd::Pause:
    case cmd::BackToMenu: return {Move::Hold, 0, false, false};
    case cmd::LeftUp: return {Move::SideUp, Left, false, false};
    case cmd::RightUp: return {Move::SideUp, Right, false, false};
    case cmd::NetUp: return {Move::NetUp, 0, false, true};
    case cmd::NetLeft: return {Move::NetSide, Left, false, true};
    case cmd::NetRight: return {Move::NetSide, Right, false, true};
    case cmd::NetLeftUp: return {Move::NetSideUp, Left, false, true};
    case cmd::NetRightUp: return {Move::NetSideUp, Right, false, true};
    default: return {};
  }
}

Shape ShapeOf(uint32_t state) {
  switch (state & ~(Left | Right)) {
    case Ground: return Shape::Stand;
    case Moving: return Shape::Walk;
    case Squat: return Shape::Squat;
    case Sweep | Ground: return Shape::GroundSweep;
    // A side jump stays Rising until he lands; a sweep that ends on the way
    // up turns it into Falling.
    case Jump | Moving | Rising:
    case Jump | Moving | Falling: return Shape::SideJump;
    default: break;
  }
  const bool upright = ((state & Jump) && !(state & Moving)) || (state & HighJump);
  return upright && !(state & Sweep) ? Shape::UpJump : Shape::Other;
}

std::span<const MoveRow> MoveRows() { return kRows; }

const MoveRow* FindMove(uint32_t state, BoyCommand command, bool afterWalk) {
  const CommandMove m = MoveOf(command);
  const uint32_t facing = state & (Left | Right);
  const bool same = m.side == 0 || m.side == facing;
  const Shape shape = ShapeOf(state);
  for (const MoveRow& row : kRows) {
    if (Fits(row, m.move, shape, same, afterWalk)) return &row;
  }
  return nullptr;
}

}  // namespace fc::boy
