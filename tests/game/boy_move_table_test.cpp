// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every command in every state of the boy, for either facing: the state,
// strip and frame one Step leaves, where a command the way he faces and one
// the other way differ, and the moves that fit no row (he carries on).
#include <gtest/gtest.h>

#include <set>

#include "core/frame_size.h"
#include "game/boy_machine.h"
#include "game/boy_moves.h"
#include "game/game_session.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

using test::FakeScene;

enum class From { Stand, Walk, Squat, GroundSweep, UpJump, SideJump };
// The command relative to his facing: toward it, away from it, or one
// without a side.
enum class Way { Toward, Away, None };

struct Command {
  BoyCommand toRight, toLeft;
};
constexpr Command kWalk{cmd::GoRight, cmd::GoLeft};
constexpr Command kSideUp{cmd::RightUp, cmd::LeftUp};
constexpr Command kNetSide{cmd::NetRight, cmd::NetLeft};
constexpr Command kNetSideUp{cmd::NetRightUp, cmd::NetLeftUp};
constexpr Command Plain(BoyCommand c) { return {c, c}; }

struct Case {
  const char* name;
  From from;
  Command command;
  Way way;
  bool afterWalk;
  uint32_t state;      // after the step, without the facing
  bool turned;         // he faces the other way after it
  uint32_t stripBase;  // the right-facing strip; left is the next one
  uint32_t frame[2];   // facing right, facing left after the step
};

// Walk and sweep frames count up facing right and down facing left.
// clang-format off
const Case kCases[] = {
    {"stand, walk on", From::Stand, kWalk, Way::Toward, false, boy::Moving, false, boy::StripWalkRight, {6, 8}},
    {"stand, walk back", From::Stand, kWalk, Way::Away, false, boy::Moving, true, boy::StripWalkRight, {5, 0}},
    {"walk, walk on", From::Walk, kWalk, Way::Toward, false, boy::Moving, false, boy::StripWalkRight, {6, 4}},
    {"walk, turn", From::Walk, kWalk, Way::Away, false, boy::Moving, true, boy::StripWalkRight, {5, 0}},
    {"squat, walk on", From::Squat, kWalk, Way::Toward, false, boy::Moving, false, boy::StripWalkRight, {1, 4}},
    {"squat, turn", From::Squat, kWalk, Way::Away, false, boy::Squat, true, boy::StripStayRight, {1, 0}},
    {"stand after a walk, up", From::Stand, Plain(cmd::GoUp), Way::None, true, boy::Jump | boy::Moving | boy::Rising,
     false, boy::StripJumpRight, {0, 5}},
    {"stand, up", From::Stand, Plain(cmd::GoUp), Way::None, false, boy::Jump | boy::Rising, false,
     boy::StripJumpRight, {0, 5}},
    {"squat, up", From::Squat, Plain(cmd::GoUp), Way::None, false, boy::HighJump | boy::Rising, false,
     boy::StripJumpRight, {0, 5}},
    {"stand, down", From::Stand, Plain(cmd::GoDown), Way::None, false, boy::Squat, false, boy::StripStayRight, {1, 0}},
    {"squat, down", From::Squat, Plain(cmd::GoDown), Way::None, false, boy::Squat, false, boy::StripStayRight, {1, 0}},
    {"stand, net", From::Stand, Plain(cmd::Net), Way::None, false, boy::Sweep | boy::Ground, false,
     boy::StripSweepRight, {0, 5}},
    {"sweep, net", From::GroundSweep, Plain(cmd::Net), Way::None, false, boy::Sweep | boy::Ground, false,
     boy::StripSweepRight, {3, 1}},
    {"jump, net", From::UpJump, Plain(cmd::Net), Way::None, false, boy::Jump | boy::Rising | boy::Sweep, false,
     boy::StripJumpRight, {1, 4}},
    {"side jump, net", From::SideJump, Plain(cmd::Net), Way::None, false,
     boy::Jump | boy::Moving | boy::Rising | boy::Sweep, false, boy::StripJumpRight, {1, 4}},
    {"stand, side up", From::Stand, kSideUp, Way::Toward, false, boy::Jump | boy::Moving | boy::Rising, false,
     boy::StripJumpRight, {0, 5}},
    {"walk, side up", From::Walk, kSideUp, Way::Toward, false, boy::Jump | boy::Moving | boy::Rising, false,
     boy::StripJumpRight, {0, 5}},
    {"walk, net ahead", From::Walk, kNetSide, Way::Toward, false, boy::Sweep | boy::Ground, false,
     boy::StripSweepRight, {0, 5}},
    {"sweep, net ahead", From::GroundSweep, kNetSide, Way::Toward, false, boy::Sweep | boy::Ground, false,
     boy::StripSweepRight, {3, 1}},
    {"jump, net up", From::UpJump, Plain(cmd::NetUp), Way::None, false, boy::Jump | boy::Rising | boy::Sweep, false,
     boy::StripJumpRight, {1, 4}},
    {"side jump, net ahead and up", From::SideJump, kNetSideUp, Way::Toward, false,
     boy::Jump | boy::Moving | boy::Rising | boy::Sweep, false, boy::StripJumpRight, {3, 1}},
    {"stand, pause", From::Stand, Plain(cmd::Pause), Way::None, false, boy::Ground, false, boy::StripStayRight, {0, 1}},
    {"walk, back to menu", From::Walk, Plain(cmd::BackToMenu), Way::None, false, boy::Moving, false,
     boy::StripWalkRight, {5, 5}},
    // No row: he carries on as without a command.
    {"walk, nothing", From::Walk, Plain(cmd::None), Way::None, false, boy::Ground, false, boy::StripStayRight, {0, 1}},
    {"walk, down", From::Walk, Plain(cmd::GoDown), Way::None, false, boy::Ground, false, boy::StripStayRight, {0, 1}},
    {"walk, side up back", From::Walk, kSideUp, Way::Away, false, boy::Ground, false, boy::StripStayRight, {0, 1}},
    {"stand, net behind", From::Stand, kNetSide, Way::Away, false, boy::Ground, false, boy::StripStayRight, {0, 1}},
    // The squat's hold has run out: held down it holds, anything else stands him up.
    {"squat, net", From::Squat, Plain(cmd::Net), Way::None, false, boy::Ground, false, boy::StripStayRight, {0, 1}},
    {"side jump, net up", From::SideJump, Plain(cmd::NetUp), Way::None, false, boy::Jump | boy::Moving | boy::Rising,
     false, boy::StripJumpRight, {2, 2}},
    {"side jump, net ahead and up the other way", From::SideJump, kNetSideUp, Way::Away, false,
     boy::Jump | boy::Moving | boy::Rising, false, boy::StripJumpRight, {2, 2}},
    {"jump, net ahead and up", From::UpJump, kNetSideUp, Way::Toward, false, boy::Jump | boy::Rising, false,
     boy::StripJumpRight, {2, 2}},
};
// clang-format on

class BoyMoveTableTest : public ::testing::Test {
 protected:
  // The boy in the middle of the world, in the state asked for, with every
  // timer long run out.
  void Place(From from, uint32_t facing) {
    s = GameSession{};
    s.CameraX = 200;
    s.CameraY = 224;
    s.ViewWidth = kFrameWidth;
    s.ViewHeight = 386;
    s.FrameTime = 100000;
    boy = BoyMachine{};
    boy.Reset(s);
    scene.Fill(0);
    for (bool& p : scene.present) p = false;
    const bool left = facing == boy::Left;
    const uint32_t side = left ? 1 : 0;
    boy.x = 500;
    switch (from) {
      case From::Stand:
        boy.state = boy::Ground | facing;
        boy.strip = boy::StripStayRight + side;
        boy.frame = left ? 1 : 0;
        break;
      case From::Walk:
        boy.state = boy::Moving | facing;
        boy.strip = boy::StripWalkRight + side;
        boy.frame = 5;
        break;
      case From::Squat:
        boy.state = boy::Squat | facing;
        boy.strip = boy::StripStayRight + side;
        boy.frame = left ? 0 : 1;
        break;
      case From::GroundSweep:
        boy.state = boy::Sweep | boy::Ground | facing;
        boy.strip = boy::StripSweepRight + side;
        boy.frame = 2;
        break;
      case From::UpJump:
      case From::SideJump:
        boy.state = boy::Jump | boy::Rising | facing | (from == From::SideJump ? boy::Moving : 0);
        boy.strip = boy::StripJumpRight + side;
        boy.frame = 2;
        boy.ticksLeft = boy.phaseTicks = 7;
        boy.verticalSpeed = 20;
        boy.sideRange = 140;
        boy.sideTarget = left ? boy.x - 140 : boy.x + 140;
        break;
    }
    boy.y = s.GroundY - boy.FrameHeight() - (from == From::UpJump || from == From::SideJump ? 100 : 0);
    boy.NoteScreenX(s);
  }

  GameSession s;
  BoyMachine boy;
  FakeScene scene{s};
};

TEST_F(BoyMoveTableTest, EachCommandInEachStateForEitherFacing) {
  std::set<const boy::MoveRow*> used;
  for (const Case& c : kCases) {
    for (const uint32_t facing : {boy::Right, boy::Left}) {
      const bool left = facing == boy::Left;
      SCOPED_TRACE(testing::Message() << c.name << (left ? ", facing left" : ", facing right"));
      Place(c.from, facing);
      boy.afterWalk = c.afterWalk ? 1 : 0;
      const bool commandLeft = c.way == Way::Toward ? left : !left;
      const BoyCommand command = commandLeft ? c.command.toLeft : c.command.toRight;
      used.insert(boy::FindMove(boy.state, command, c.afterWalk));

      s.BoyCommand = command;
      boy.Step(s, scene);

      const uint32_t facingAfter = c.turned == left ? boy::Right : boy::Left;
      const bool leftAfter = facingAfter == boy::Left;
      EXPECT_EQ(boy.state, c.state | facingAfter);
      EXPECT_EQ(boy.strip, c.stripBase + (leftAfter ? 1 : 0));
      EXPECT_EQ(boy.frame, c.frame[leftAfter ? 1 : 0]);
    }
  }
  // A row that no case reaches is a move nobody checks.
  for (const boy::MoveRow& row : boy::MoveRows()) {
    EXPECT_TRUE(used.count(&row)) << "a row of move " << int(row.move) << " from shape " << int(row.shape)
                                  << " has no case";
  }
}

}  // namespace
}  // namespace fc
