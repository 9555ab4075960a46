// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The boy's moves on the virtual clock: jumps and where they land, sweeps in
// the air, the after-walk window, the squat, the camera at the world's edges
// and the net's catch loop.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "core/game_random.h"
#include "game/boy_machine.h"
#include "game/engine_owner.h"
#include "game/game_session.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

using test::FakeScene;

constexpr uint32_t kGround = 580;
constexpr uint32_t kStandY = 419;  // ground line - standing frame height

class BoyTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    StartGameClock();
    s.CameraX = 0;
    s.CameraY = 224;
    s.ViewWidth = kFrameWidth;
    s.ViewHeight = 386;
    s.Level = 1;
    boy.Reset(s);
    boy.NoteScreenX(s);
    scene.Fill(0);
    for (bool& p : scene.present) p = false;
  }
  void TearDown() override {
    SetEngineRunning(false);
    owner_.reset();
  }

  // One frame like the frame loop runs it: clock, command, the boy, his
  // clipping.
  void Frame(BoyCommand command, uint32_t ms = kFramePeriodMs) {
    clock_.Advance(ms);
    s.FrameTime = DOB_GameClock();
    s.BoyCommand = command;
    boy.Step(s, scene);
    boy.NoteScreenX(s);
  }
  void Idle(uint32_t frames) {
    for (uint32_t i = 0; i < frames; ++i) Frame(cmd::None);
  }
  uint32_t Feet() const { return boy.y + boy.FrameHeight(); }
  bool Standing() const { return boy.state == boy::StandLeft || boy.state == boy::StandRight; }

  // Frames until he stands again, tracking the highest point of his feet.
  uint32_t RunJump(uint32_t& highestFeet, uint32_t limit = 200) {
    uint32_t frames = 0;
    highestFeet = Feet();
    while (!Standing() && frames < limit) {
      Frame(cmd::None);
      highestFeet = std::min(highestFeet, Feet());
      ++frames;
    }
    return frames;
  }

  VirtualClock clock_{5000};
  // Fresh per case.
  std::optional<Engine> owner_;
  GameSession s;
  BoyMachine boy;
  FakeScene scene{s};
};

TEST_F(BoyTest, ResetStandsInTheMiddleOfTheLeftHalf) {
  EXPECT_EQ(boy.x, 234u);
  EXPECT_EQ(boy.y, kStandY);
  EXPECT_EQ(boy.state, boy::StandRight);
  EXPECT_EQ(boy.strip, boy::StripStayRight);
  EXPECT_EQ(boy.frame, 0u);
}

// Both vertical jumps, facing either way, rise exactly their height and
// land on the ground line.
TEST_F(BoyTest, VerticalJumpsRiseTheirHeightAndLandOnTheGroundLine) {
  struct Case {
    const char* name;
    bool faceLeft;
    bool fromSquat;
    uint32_t rise;
  };
  const Case cases[] = {
      {"jump up right", false, false, 98},
      {"jump up left", true, false, 98},
      {"high jump right", false, true, 324},
      {"high jump left", true, true, 324},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    if (c.faceLeft) {
      Frame(cmd::GoLeft);
      Idle(10);
    }
    ASSERT_TRUE(Standing());
    const uint32_t x = boy.x;
    if (c.fromSquat) Frame(cmd::GoDown);
    Frame(cmd::GoUp);
    uint32_t highest = 0;
    RunJump(highest);
    EXPECT_EQ(kGround - highest, c.rise);
    EXPECT_EQ(boy.y, kStandY);
    EXPECT_EQ(Feet(), kGround);
    EXPECT_EQ(boy.x, x);
    EXPECT_EQ(boy.state, c.faceLeft ? boy::StandLeft : boy::StandRight);
  }
}

TEST_F(BoyTest, HighJumpLiftsTheCameraAndBringsItBack) {
  Frame(cmd::GoDown);
  Frame(cmd::GoUp);
  uint32_t lowestCamera = s.CameraY;
  while (!Standing()) {
    Frame(cmd::None);
    lowestCamera = std::min(lowestCamera, s.CameraY);
  }
  EXPECT_LT(lowestCamera, 224u);
  EXPECT_EQ(s.CameraY, 224u);
}

// A sweep started in any frame of a jump, up or down, still brings the boy
// back exactly onto the ground line.
TEST_F(BoyTest, AirSweepAtAnyMomentOfAJumpStillLands) {
  struct Case {
    const char* name;
    bool faceLeft;
    bool fromSquat;
    BoyCommand sweep;
  };
  const Case cases[] = {
      {"jump up right, Net", false, false, cmd::Net},
      {"jump up left, NetUp", true, false, cmd::NetUp},
      {"high jump right, Net", false, true, cmd::Net},
      {"high jump right, NetUp", false, true, cmd::NetUp},
      {"high jump left, Net", true, true, cmd::Net},
  };
  for (const Case& c : cases) {
    for (uint32_t at = 0; at < 40; ++at) {
      SCOPED_TRACE(testing::Message() << c.name << " after " << at << " frames");
      SetUp();
      if (c.faceLeft) {
        Frame(cmd::GoLeft);
        Idle(10);
      }
      if (c.fromSquat) Frame(cmd::GoDown);
      Frame(cmd::GoUp);
      uint32_t frames = 0;
      while (frames < at && !Standing()) {
        Frame(cmd::None);
        ++frames;
      }
      if (Standing()) break;  // the jump is over before this frame
      Frame(c.sweep);
      EXPECT_TRUE((boy.state & boy::Sweep) || Standing());
      uint32_t highest = 0;
      RunJump(highest);
      EXPECT_TRUE(Standing());
      EXPECT_EQ(boy.y, kStandY);
      EXPECT_LE(kGround - highest, c.fromSquat ? 324u : 98u);
    }
  }
}

TEST_F(BoyTest, SweepInTheRiseOfAHighJumpBringsHimDownEarly) {
  Frame(cmd::GoDown);
  Frame(cmd::GoUp);
  Idle(3);
  ASSERT_TRUE(boy.state & boy::Rising);
  Frame(cmd::Net);
  uint32_t highest = 0;
  RunJump(highest);
  EXPECT_LT(kGround - highest, 324u);
  EXPECT_EQ(boy.y, kStandY);
}

TEST_F(BoyTest, SideJumpsLandOnTheGroundLineWithOrWithoutASweep) {
  struct Case {
    const char* name;
    BoyCommand jump;
    BoyCommand sweep;  // None: no sweep
    int dx;            // sign of the way he travels
  };
  const Case cases[] = {
      {"walking right, RightUp", cmd::RightUp, cmd::None, +1},
      {"walking left, LeftUp", cmd::LeftUp, cmd::None, -1},
      {"right with NetRightUp", cmd::RightUp, cmd::NetRightUp, +1},
      {"left with NetLeftUp", cmd::LeftUp, cmd::NetLeftUp, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    const BoyCommand walk = c.dx > 0 ? cmd::GoRight : cmd::GoLeft;
    for (int i = 0; i < 8; ++i) Frame(walk);
    const uint32_t x = boy.x;
    Frame(c.jump);
    ASSERT_TRUE(boy.state & boy::Moving);
    ASSERT_TRUE(boy.state & boy::Jump);
    if (c.sweep != cmd::None) {
      Frame(c.sweep);
      EXPECT_TRUE(boy.state & boy::Sweep);
    }
    uint32_t highest = 0;
    RunJump(highest);
    EXPECT_TRUE(Standing());
    EXPECT_EQ(boy.y, kStandY);
    EXPECT_GT(kGround, highest);
    if (c.dx > 0) {
      EXPECT_GT(boy.x, x);
    } else {
      EXPECT_LT(boy.x, x);
    }
  }
}

// Up shortly after a walk stops is a side jump that way; once the window
// has closed it is a jump up.
TEST_F(BoyTest, UpJustAfterAWalkIsASideJump) {
  struct Case {
    BoyCommand walk;
    uint32_t idleMs;  // idle frames of 10 ms after the walk stopped
    uint32_t expect;  // state right after Up
  };
  const Case cases[] = {
      {cmd::GoRight, 10, boy::SideJumpRight},  {cmd::GoRight, 190, boy::SideJumpRight},
      {cmd::GoRight, 200, boy::Jump | boy::Rising | boy::Right},
      {cmd::GoRight, 600, boy::Jump | boy::Rising | boy::Right},
      {cmd::GoLeft, 100, boy::SideJumpLeft},   {cmd::GoLeft, 200, boy::Jump | boy::Rising | boy::Left},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << (c.walk == cmd::GoRight ? "right" : "left") << " idle " << c.idleMs);
    SetUp();
    for (int i = 0; i < 6; ++i) Frame(c.walk);
    Frame(cmd::None);  // the walk stops here
    ASSERT_TRUE(Standing());
    for (uint32_t t = 0; t < c.idleMs; t += 10) Frame(cmd::None, 10);
    Frame(cmd::GoUp, 10);
    EXPECT_EQ(boy.state & ~boy::Sweep, c.expect);
  }
}

TEST_F(BoyTest, SquatHoldsWhileDownIsHeldAndEndsAfterASecond) {
  struct Case {
    uint32_t heldMs;      // Down held from the squat's start
    uint32_t standsAtMs;  // first frame standing, counted from the squat's start
  };
  // 35 ms frames: the first frame at or past 1000 ms is 1015 ms.
  const Case cases[] = {{35, 1015}, {700, 1015}, {3500, 3535}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "held " << c.heldMs);
    SetUp();
    Frame(cmd::GoDown);
    const uint32_t start = s.FrameTime;
    EXPECT_EQ(boy.state, boy::SquatRight);
    EXPECT_EQ(boy.y, kStandY + 10);
    while (s.FrameTime - start < c.heldMs) {
      Frame(cmd::GoDown);
      EXPECT_EQ(boy.state, boy::SquatRight);
    }
    while (boy.state == boy::SquatRight && s.FrameTime - start < 10000) Frame(cmd::None);
    EXPECT_EQ(boy.state, boy::StandRight);
    EXPECT_EQ(s.FrameTime - start, c.standsAtMs);
    EXPECT_EQ(boy.y, kStandY);
  }
}

TEST_F(BoyTest, LeftInASquatRightTurnsTheSquatRound) {
  Frame(cmd::GoDown);
  Idle(20);  // 700 ms into the squat
  Frame(cmd::GoLeft);
  EXPECT_EQ(boy.state, boy::SquatLeft);
  const uint32_t turned = s.FrameTime;
  while (boy.state == boy::SquatLeft) Frame(cmd::None);
  EXPECT_GE(s.FrameTime - turned, 1000u);
  EXPECT_EQ(boy.state, boy::StandLeft);
}

TEST_F(BoyTest, CameraStopsAtBothWorldEdges) {
  uint32_t highestCamera = 0;
  for (int i = 0; i < 400; ++i) {
    Frame(cmd::GoRight);
    highestCamera = std::max(highestCamera, s.CameraX);
    ASSERT_LE(boy.x + boy.FrameWidth(), 1280u);
  }
  EXPECT_EQ(highestCamera, 639u);
  EXPECT_EQ(s.CameraX, 639u);
  EXPECT_EQ(boy.x, 1280u - 173u - 1u);
  // Pressing on at the edge changes nothing.
  for (int i = 0; i < 20; ++i) Frame(cmd::RightUp);
  EXPECT_LE(s.CameraX, 639u);

  for (int i = 0; i < 400; ++i) {
    Frame(cmd::GoLeft);
    ASSERT_LE(s.CameraX, 639u);
  }
  EXPECT_EQ(s.CameraX, 0u);
  EXPECT_EQ(boy.x, 0u);
  for (int i = 0; i < 20; ++i) Frame(cmd::LeftUp);
  EXPECT_EQ(s.CameraX, 0u);
}

TEST_F(BoyTest, CameraKeepsAWalkingBoyAtTheSameScreenX) {
  for (int i = 0; i < 60; ++i) Frame(cmd::GoRight);
  ASSERT_GT(s.CameraX, 0u);
  EXPECT_EQ(boy.screenX, 234u);
}

// Any mix of commands keeps him in the world and the camera within its
// limits, and left alone he ends standing on the ground line.
TEST_F(BoyTest, RandomCommandsKeepHimInTheWorld) {
  GameSrand(7);
  for (int round = 0; round < 40; ++round) {
    for (int i = 0; i < 400; ++i) {
      Frame(static_cast<BoyCommand>(GameRand() % 15));
      // The standing pose is wider than the walking one and may reach past
      // the edge; the walking frame never does.
      ASSERT_LE(boy.x + 173u, 1280u) << "round " << round;
      ASSERT_LE(s.CameraX, 639u);
      ASSERT_LE(s.CameraY, 224u);
      ASSERT_LE(Feet(), kGround + 10);
    }
    Idle(100);
    ASSERT_TRUE(Standing()) << "round " << round;
    ASSERT_EQ(boy.y, kStandY);
  }
}

TEST_F(BoyTest, EverySweepStartPlaysTheNetSound) {
  Frame(cmd::Net);
  Idle(20);
  ASSERT_EQ(boy.state, boy::StandRight);
  Frame(cmd::GoUp);
  Frame(cmd::Net);
  uint32_t highest = 0;
  RunJump(highest);
  for (int i = 0; i < 4; ++i) Frame(cmd::GoRight);
  Frame(cmd::RightUp);
  Frame(cmd::NetRightUp);
  RunJump(highest);
  EXPECT_EQ(scene.CueCount("NetFlipping"), 3);
  // Net with Up on the ground does nothing.
  Frame(cmd::NetUp);
  EXPECT_EQ(boy.state, boy::StandRight);
  EXPECT_EQ(scene.CueCount("NetFlipping"), 3);
}

// Two butterflies in the box of one sweep frame: both are caught, in Super
// only the one in the lower slot.
TEST_F(BoyTest, OneSweepFrameCatchesEveryButterflyInItsBox) {
  struct Case {
    const char* name;
    Difficulty difficulty;
    bool faceLeft;
    std::vector<uint32_t> caught;
  };
  const Case cases[] = {
      {"Easy, right", Difficulty::Easy, false, {3, 5}},
      {"Easy, left", Difficulty::Easy, true, {3, 5}},
      {"Super, right", Difficulty::Super, false, {3}},
      {"Super, left", Difficulty::Super, true, {3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    s.Difficulty = c.difficulty;
    if (c.faceLeft) {
      Frame(cmd::GoLeft);
      Idle(10);
    }
    scene.Fill(1);
    // Ground box 0 of the first sweep frame; the boy's sweep frame starts
    // at y = 350. Test points 20 px into the box.
    const int32_t boxLeft = c.faceLeft ? static_cast<int32_t>(boy.x) + 185 - 91 : static_cast<int32_t>(boy.x);
    for (uint32_t slot : {3u, 5u}) {
      ButterflyMachine& b = scene.butterflies[slot];
      b.x = static_cast<uint32_t>(boxLeft + 30 - 24);
      b.y = 350 + 4 + 20 - 50;
      b.frame = 0;
    }
    Frame(cmd::Net);
    Frame(cmd::None);  // the first sweep tick: frame 1, box 0
    std::vector<uint32_t> caught;
    for (uint32_t i = 0; i < kButterflySlots; ++i) {
      if (scene.butterflies[i].catchState == kButterflyCoinSpinning) caught.push_back(i);
    }
    EXPECT_EQ(caught, c.caught);
  }
}

TEST_F(BoyTest, GroundSweepShowsSixFramesAndStandsAgain) {
  Frame(cmd::Net);
  EXPECT_EQ(boy.state, boy::SweepRight);
  EXPECT_EQ(boy.y, kStandY - 69);
  std::vector<uint32_t> frames;
  while (boy.state == boy::SweepRight) {
    Frame(cmd::None);
    if (boy.strip == boy::StripSweepRight && (frames.empty() || frames.back() != boy.frame)) {
      frames.push_back(boy.frame);
    }
  }
  EXPECT_EQ(frames, (std::vector<uint32_t>{1, 2, 3, 4, 5}));
  EXPECT_EQ(boy.state, boy::StandRight);
  EXPECT_EQ(boy.y, kStandY);
}

}  // namespace
}  // namespace fc
