// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The boy's rules held as tables: the net's catch boxes for every facing,
// ground or air and sweep frame; the camera while walking left and during a
// falling high jump; side-jump range and the room the edges leave; the walk
// and sweep intervals; and the right edge of the world, where a side jump or
// a turn in a squat must not take him past it.
#include <gtest/gtest.h>

#include <vector>

#include "core/frame_size.h"
#include "game/boy_machine.h"
#include "game/game_session.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

using test::FakeScene;

constexpr uint32_t kWorldWidth = 1280;
constexpr uint32_t kStandY = 419;  // ground line 580 - standing frame height 161

class BoyMachineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = GameSession{};
    s.CameraX = 0;
    s.CameraY = 224;
    s.ViewWidth = kFrameWidth;
    s.ViewHeight = 386;
    s.Level = 1;
    s.FrameTime = 100000;
    boy = BoyMachine{};
    boy.Reset(s);
    boy.NoteScreenX(s);
    scene.Fill(0);
    for (bool& p : scene.present) p = false;
  }

  // One frame at frame time + ms, as the frame loop runs the boy.
  void Frame(BoyCommand command, uint32_t ms = 35) {
    s.FrameTime += ms;
    s.BoyCommand = command;
    boy.Step(s, scene);
    boy.NoteScreenX(s);
  }
  void Idle(int frames, uint32_t ms = 35) {
    for (int i = 0; i < frames; ++i) Frame(cmd::None, ms);
  }
  bool Standing() const { return boy.state == boy::StandLeft || boy.state == boy::StandRight; }
  void WalkToTheRightEdge() {
    for (int i = 0; i < 400; ++i) Frame(cmd::GoRight);
    ASSERT_EQ(boy.x, kWorldWidth - 173 - 1);
  }

  GameSession s;
  BoyMachine boy;
  FakeScene scene{s};
};

// ---- the catch boxes ------------------------------------------------------

struct Box {
  int64_t left, top, right, bottom;
};

// Offsets for a boy facing right, as the game's table gives them.
constexpr Box kGround[3] = {{0, 4, 91, 40}, {80, 16, 156, 50}, {145, 40, 170, 220}};
constexpr Box kAir[3] = {{0, 0, 140, 75}, {120, 60, 160, 100}, {135, 48, 175, 220}};

TEST_F(BoyMachineTest, EverySweepFrameTestsItsOwnBoxStrictlyInside) {
  enum Kind { GroundSweep, AirSweep };
  struct Case {
    bool left;
    Kind kind;
    uint32_t frameBefore;  // the sweep frame before the tick
    int box;               // the box the tick tests, -1 none
  };
  // Ground right counts 0..5 then stands; ground left 5..0 then stands.
  // In the air, facing right only frame 3 tests (box 0); facing left the
  // frames count down and every frame tests one box.
  const Case cases[] = {
      {false, GroundSweep, 0, 0}, {false, GroundSweep, 1, 1}, {false, GroundSweep, 2, 1},
      {false, GroundSweep, 3, 2}, {false, GroundSweep, 4, 2}, {false, GroundSweep, 5, 2},
      {true, GroundSweep, 5, 0},  {true, GroundSweep, 4, 1},  {true, GroundSweep, 3, 1},
      {true, GroundSweep, 2, 2},  {true, GroundSweep, 1, 2},  {true, GroundSweep, 0, 2},
      {false, AirSweep, 0, -1},   {false, AirSweep, 1, -1},   {false, AirSweep, 2, 0},
      {false, AirSweep, 3, -1},   {false, AirSweep, 4, -1},   {false, AirSweep, 5, -1},
      {true, AirSweep, 5, 0},     {true, AirSweep, 4, 0},     {true, AirSweep, 3, 0},
      {true, AirSweep, 2, 1},     {true, AirSweep, 1, 2},     {true, AirSweep, 0, 2},
  };
  // Probes as fractions of the box: 0 = its left/top edge, 2 = its right/
  // bottom edge, 1 = the middle; edges are outside, one pixel in is inside.
  struct Probe {
    int fx, fy;   // 0, 1, 2: edge, middle, far edge
    int dx, dy;   // then moved this many pixels
    bool inside;
  };
  const Probe probes[] = {
      {0, 0, 1, 1, true},  {2, 2, -1, -1, true}, {0, 1, 0, 0, false},
      {2, 1, 0, 0, false}, {1, 0, 0, 0, false},  {1, 2, 0, 0, false},
  };
  // The butterfly's test point hangs 50, 37 or 45 px below its top by frame.
  const uint32_t butterflyFrames[] = {0, 5, 7};
  const uint32_t dropOf[] = {50, 37, 45};
  int n = 0;
  for (const Case& c : cases) {
    for (const Probe& p : probes) {
      SCOPED_TRACE(testing::Message() << (c.left ? "left " : "right ") << (c.kind == GroundSweep ? "ground" : "air")
                                      << " frame " << c.frameBefore << " probe " << p.fx << p.fy << p.dx << p.dy);
      SetUp();
      const uint32_t facing = c.left ? boy::Left : boy::Right;
      if (c.kind == GroundSweep) {
        boy.state = boy::Sweep | boy::Ground | facing;
        boy.strip = c.left ? boy::StripSweepLeft : boy::StripSweepRight;
        boy.y = 350;
      } else {
        // Rising, but the movement waits: the motion timer is this frame's.
        boy.state = boy::Jump | boy::Rising | boy::Sweep | facing;
        boy.strip = c.left ? boy::StripJumpLeft : boy::StripJumpRight;
        boy.y = 200;
        boy.ticksLeft = boy.phaseTicks = 7;
        boy.motionTimer = s.FrameTime + 35;
      }
      boy.x = 400;
      boy.frame = c.frameBefore;
      boy.animationTimer = 0;
      // Where the boy will be when the box is tested: the last ground frame
      // stands him up (69 px lower, the stand pose); nothing else moves.
      const bool endsGround = c.kind == GroundSweep && c.frameBefore == (c.left ? 0u : 5u);
      const int64_t bx = boy.x;
      const int64_t by = boy.y + (endsGround ? 69 : 0);
      const int64_t w = c.kind == GroundSweep ? 185 : 205;
      const int usedBox = c.box >= 0 ? c.box : 0;
      const Box& o = (c.kind == GroundSweep ? kGround : kAir)[usedBox];
      const int64_t shift = c.kind == AirSweep ? 10 : 0;
      Box world{};
      if (c.left) {
        world = {bx + w - o.right - shift, by + o.top, bx + w - o.left - shift, by + o.bottom};
      } else {
        world = {bx + o.left, by + o.top, bx + o.right, by + o.bottom};
      }
      auto at = [](int64_t lo, int64_t hi, int f) { return f == 0 ? lo : f == 2 ? hi : (lo + hi) / 2; };
      const int64_t px = at(world.left, world.right, p.fx) + p.dx;
      const int64_t py = at(world.top, world.bottom, p.fy) + p.dy;
      const uint32_t k = uint32_t(n++ % 3);
      ButterflyMachine& b = scene.butterflies[4];
      scene.present[4] = true;
      b.frame = butterflyFrames[k];
      b.x = uint32_t(px - 49 / 2);
      b.y = uint32_t(py - dropOf[k]);

      Frame(cmd::None);
      ASSERT_EQ(boy.frame, c.left ? (c.frameBefore == 0 ? (c.kind == AirSweep ? 5u : 1u) : c.frameBefore - 1)
                                  : (c.frameBefore == 5 ? 0u : c.frameBefore + 1));
      const bool caught = b.catchState == kButterflyCoinSpinning;
      EXPECT_EQ(caught, c.box >= 0 && p.inside);
    }
  }
}

// ---- the camera -----------------------------------------------------------

TEST_F(BoyMachineTest, CameraFollowsAWalkAndAFallingHighJump) {
  // Walking: one step of 10 px with the camera following or not. c is
  // 320 - 86 = 234, the screen x he is kept at; a step at exactly c follows.
  struct Walk {
    const char* name;
    uint32_t state, x, cameraX;
    BoyCommand command;
    uint32_t cameraAfter;
  };
  const Walk walks[] = {
      {"left from screen x 234", boy::WalkLeft, 534, 300, cmd::GoLeft, 290},
      {"left from screen x 235", boy::WalkLeft, 535, 300, cmd::GoLeft, 300},
      {"left from screen x 233", boy::WalkLeft, 533, 300, cmd::GoLeft, 290},
      {"right from screen x 234", boy::WalkRight, 534, 300, cmd::GoRight, 310},
      {"right from screen x 233", boy::WalkRight, 533, 300, cmd::GoRight, 300},
      {"left near the world's left edge", boy::WalkLeft, 100, 0, cmd::GoLeft, 0},
      {"left, camera still off the left edge", boy::WalkLeft, 200, 100, cmd::GoLeft, 90},
      {"right at the world's right edge", boy::WalkRight, 1000, 639, cmd::GoRight, 639},
  };
  for (const Walk& w : walks) {
    SCOPED_TRACE(w.name);
    SetUp();
    boy.state = w.state;
    boy.strip = (w.state & boy::Left) ? boy::StripWalkLeft : boy::StripWalkRight;
    boy.x = w.x;
    s.CameraX = w.cameraX;
    boy.NoteScreenX(s);
    boy.animationTimer = 0;
    Frame(w.command);
    EXPECT_EQ(s.CameraX, w.cameraAfter);
  }

  // A high jump from the ground with the view at the bottom (camera y 224):
  // the rise pulls the camera up to 3; falling, the camera follows by the
  // speed while he is within 68 px below its top, and goes back to 224 when
  // a step would take it past the bottom.
  SetUp();
  Frame(cmd::GoDown);
  Frame(cmd::GoUp);
  std::vector<uint32_t> cameras{s.CameraY};
  while (!Standing()) {
    Frame(cmd::None);
    if (cameras.back() != s.CameraY) cameras.push_back(s.CameraY);
  }
  // Rising: 35, 33, ... 1 px; the camera moves by the step once he is at
  // or above its top (202 <= 224: 195, ...; 10 > 8 leaves it at 8; 7 <= 8:
  // 5). Falling: 1, 3, 5 ... px; 231 is within 201 + 68 but 201 + 29 + 480
  // passes 703, so the camera goes back to 224.
  const std::vector<uint32_t> expected = {224, 195, 168, 143, 120, 99,  80,  63,  48,  35,  24,  15,  8,  5,
                                          6,   9,   14,  21,  30,  41,  54,  69,  86,  105, 126, 149, 174, 201, 224};
  EXPECT_EQ(cameras, expected);
}

// ---- jumps, edges and intervals -------------------------------------------

TEST_F(BoyMachineTest, SideJumpRangeAndTheRoomAtEitherEdge) {
  struct Case {
    const char* name;
    uint32_t x;
    uint32_t state;
    BoyCommand command;
    bool jumps;
    uint32_t range;  // when he jumps
  };
  const Case cases[] = {
      {"middle, right", 500, boy::WalkRight, cmd::RightUp, true, 140},
      {"middle, left", 500, boy::WalkLeft, cmd::LeftUp, true, 140},
      {"near the left edge", 100, boy::WalkLeft, cmd::LeftUp, true, 100},
      {"10 px from the left edge", 10, boy::WalkLeft, cmd::LeftUp, true, 10},
      {"9 px from the left edge", 9, boy::WalkLeft, cmd::LeftUp, false, 0},
      {"near the right edge", 1000, boy::WalkRight, cmd::RightUp, true, 1280 - 1000 - 173},
      {"at the walking limit", 1106, boy::WalkRight, cmd::RightUp, false, 0},
      // Standing, the jump needs x + 185 + 10 <= 1280 - 12.
      {"standing, room to spare", 1073, boy::StandRight, cmd::RightUp, true, 1280 - 1073 - 185},
      {"standing, a pixel short", 1074, boy::StandRight, cmd::RightUp, false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const bool walking = (c.state & boy::Moving) != 0;
    const bool left = (c.state & boy::Left) != 0;
    boy.state = c.state;
    boy.strip = walking ? (left ? boy::StripWalkLeft : boy::StripWalkRight) : boy::StripStayRight;
    boy.frame = walking ? 5 : 0;
    boy.x = c.x;
    boy.y = 580 - boy.FrameHeight();
    boy.sideRange = 0;  // a jump sets it; a short one may land in the same frame
    Frame(c.command);
    EXPECT_EQ(boy.sideRange != 0, c.jumps);
    if (!c.jumps) continue;
    EXPECT_EQ(boy.sideRange, c.range);
    EXPECT_EQ(boy.sideTarget, left ? c.x - c.range : c.x + c.range);
  }
}

TEST_F(BoyMachineTest, WalkStepsAndSweepFramesComeAtTheirIntervals) {
  struct Case {
    const char* name;
    BoyCommand start;
    BoyCommand held;
    uint32_t intervalMs;
  };
  const Case cases[] = {
      {"walk", cmd::GoRight, cmd::GoRight, 70},
      {"ground sweep", cmd::Net, cmd::None, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    Frame(c.start, 10);
    std::vector<uint32_t> times;
    uint32_t lastFrame = boy.frame, lastStrip = boy.strip;
    for (int i = 0; i < 40 && times.size() < 4; ++i) {
      Frame(c.held, 10);
      if (boy.frame != lastFrame || boy.strip != lastStrip) times.push_back(s.FrameTime);
      lastFrame = boy.frame;
      lastStrip = boy.strip;
    }
    ASSERT_EQ(times.size(), 4u);
    for (size_t i = 1; i < times.size(); ++i) EXPECT_EQ(times[i] - times[i - 1], c.intervalMs);
  }
}

// Walked to the right edge, stopped, Up within 200 ms (a side jump), or
// RightUp while still walking: no room, so no jump, and above all never a
// jump backwards.
TEST_F(BoyMachineTest, NoSideJumpWithoutRoomAtTheRightEdge) {
  struct Case {
    const char* name;
    bool stopFirst;
    BoyCommand command;
  };
  const Case cases[] = {
      {"stop, then Up", true, cmd::GoUp},
      {"RightUp while walking", false, cmd::RightUp},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    WalkToTheRightEdge();
    if (c.stopFirst) Frame(cmd::None, 10);
    const uint32_t x = boy.x;
    Frame(c.command, 10);
    EXPECT_FALSE(boy.state & boy::Jump);
    for (int i = 0; i < 40; ++i) {
      Frame(cmd::None);
      EXPECT_GE(boy.x, x);
      EXPECT_LE(boy.x, kWorldWidth - 173 - 1);
    }
    EXPECT_TRUE(Standing());
    EXPECT_EQ(boy.y, kStandY);
  }
}

// Turning round in a squat shifts him by half a frame; at either edge the
// shift stops at the walking limit. At the right edge: turned left while
// walking (x 1020), squat, Right would put him at 1112.
TEST_F(BoyMachineTest, TurningInASquatStaysWithinTheWalkingLimits) {
  struct Case {
    const char* name;
    BoyCommand toEdge, away, back;
    uint32_t x;  // after the turn in the squat
  };
  const Case cases[] = {
      {"right edge", cmd::GoRight, cmd::GoLeft, cmd::GoRight, kWorldWidth - 173 - 1},
      {"left edge", cmd::GoLeft, cmd::GoRight, cmd::GoLeft, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    for (int i = 0; i < 400; ++i) Frame(c.toEdge);
    Frame(c.away);  // the walking turn: half a walking frame back
    Idle(10);
    Frame(cmd::GoDown);
    Frame(c.back);
    EXPECT_TRUE(boy.state & boy::Squat);
    EXPECT_EQ(boy.x, c.x);
  }
}

}  // namespace
}  // namespace fc
