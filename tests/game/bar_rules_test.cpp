// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The catch rules as scripts of catches on the virtual frame loop: the order
// rule with its sounds and releases, the points of every mode, the won
// level, the Super bar's sum text and the bar's label layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_session.h"
#include "game/butterfly_bar.h"
#include "game/catch_rules.h"
#include "tests/game/fake_scene.h"

namespace fc {
namespace {

using test::FakeScene;

// A Catch takes no time: it acts on the slot at once, so two in a row fall within the same frame.
// Only Run moves the clock and has the catches judged.
enum class Op { Catch, Run };
struct Step {
  Op op;
  uint32_t arg;  // slot, or milliseconds of frames
};
Step C(uint32_t slot) { return {Op::Catch, slot}; }
Step R(uint32_t ms) { return {Op::Run, ms}; }

// Plays one script against a fresh session. Steps can be fed in several Run calls, since the
// clock, score and butterflies carry over from one call to the next.
struct Play {
  GameSession s;
  // Must stay declared after s: members are built in declaration order, and the scene is
  // constructed from the session.
  FakeScene scene{s};
  uint32_t now = 1000;

  Play(GameMode mode, Difficulty difficulty, uint32_t level, uint32_t timeLeft) {
    s.Mode = mode;
    s.Difficulty = difficulty;
    s.Level = level;
    // Counts down to 0 at the won level; a release raises it again, so it starts at the full
    // level.
    s.ToCatch = level;
    s.TimeLeft = timeLeft;
    s.State = StatePlaying;
    s.LastInOrder = -1;
    s.CameraX = 0;
    s.CameraY = 224;
    // Slots 0 to level - 1 become the level butterflies, to be caught in slot order; the remaining
    // slots are extras.
    scene.Fill(level);
  }
  void Run(const std::vector<Step>& steps) {
    for (const Step& st : steps) {
      if (st.op == Op::Catch) {
        scene.butterflies[st.arg].Catch(s, scene);
        continue;
      }
      // Whole frames only, rounded up: R(35) is one frame, R(105) three, and R(2000) 58 frames or
      // 2030 ms. R(0) would judge nothing.
      for (uint32_t t = 0; t < st.arg; t += 35) {
        now += 35;
        s.FrameTime = now;
        JudgeCatches(s, scene);
      }
    }
  }
  // Lists slots in ascending order, so the expected lists must be ascending too.
  std::vector<uint32_t> Flying() const {
    std::vector<uint32_t> out;
    for (uint32_t i = 0; i < kButterflySlots; ++i) {
      if (scene.butterflies[i].FreeToCatch()) out.push_back(i);
    }
    return out;
  }
};

TEST(CatchRules, OrderRuleReleasesAndScores) {
  struct Case {
    const char* name;
    GameMode mode;
    Difficulty difficulty;
    uint32_t level;
    uint32_t timeLeft;
    std::vector<Step> steps;
    uint32_t score;
    uint32_t toCatch;
    // Highest slot caught in order so far, -1 while there is none.
    int32_t lastInOrder;
    GameState state;
    std::vector<uint32_t> flying;  // butterflies on the wing at the end
    // good counts level butterflies only, extras leave it alone; released counts an earlier catch
    // set free by a mistake, not the early butterfly itself.
    int good, bad, released;       // cues heard
  };
  // Points once given survive a release. In the second row slots 0 and 1 score 2 * 120 = 240 and
  // bring toCatch from 4 to 2; catching slot 3 early frees slot 1, so toCatch is 3 and lastInOrder
  // 0, but the score stays 240. In the third row slot 1 scores a second time: 5 * 120, plus 100 s
  // * 3 = 900.
  const Case cases[] = {
      {"all in order wins with 3 points a second",
       GameMode::Arcade, Difficulty::Easy, 3, 20,
       {C(0), R(2000), C(1), R(2000), C(2), R(2000)},
       3 * 90 + 60, 0, 2, StateLevelWon, {3, 4, 5, 6, 7, 8, 9}, 3, 0, 0},
      {"slot 3 while slot 2 flies: both it and slot 1 fly again",
       GameMode::Numeric, Difficulty::Easy, 4, 100,
       {C(0), R(2000), C(1), R(2000), C(3), R(2000)},
       2 * 120, 3, 0, StatePlaying, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 2, 1, 1},
      {"released butterflies are caught and scored again",
       GameMode::Numeric, Difficulty::Easy, 4, 100,
       {C(0), R(2000), C(1), R(2000), C(3), R(2000), C(1), R(2000), C(2), R(2000), C(3), R(2000)},
       5 * 120 + 300, 0, 3, StateLevelWon, {4, 5, 6, 7, 8, 9}, 5, 1, 1},
      {"too early with nothing in order frees only itself",
       GameMode::Arcade, Difficulty::Easy, 2, 50,
       {C(1), R(2000)},
       0, 2, -1, StatePlaying, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 1, 0},
      {"slot 0 first is in order, even after a release",
       GameMode::Arcade, Difficulty::Easy, 2, 50,
       {C(1), R(2000), C(0), R(2000)},
       90, 1, 0, StatePlaying, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 1, 0},
      {"the next one may be caught while the coin before it spins",
       GameMode::Alphabet, Difficulty::Hard, 3, 50,
       {C(0), R(105), C(1), R(2000)},
       2 * 120, 1, 1, StatePlaying, {2, 3, 4, 5, 6, 7, 8, 9}, 2, 0, 0},
      {"after a refused catch the next one is refused too",
       GameMode::Alphabet, Difficulty::Easy, 3, 50,
       {C(1), R(105), C(2), R(2000)},
       0, 3, -1, StatePlaying, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, 0, 2, 0},
      {"one sweep frame taking two level butterflies in order",
       GameMode::Numeric, Difficulty::Hard, 2, 40,
       {C(0), C(1), R(2000)},
       2 * 135 + 120, 0, 1, StateLevelWon, {2, 3, 4, 5, 6, 7, 8, 9}, 2, 0, 0},
      {"extras give 30 points and are not judged",
       GameMode::Arcade, Difficulty::Easy, 2, 50,
       {C(5), C(7), R(2000)},
       60, 2, -1, StatePlaying, {0, 1, 2, 3, 4, 6, 8, 9}, 0, 0, 0},
      {"Super takes one level coin at a time",
       GameMode::Numeric, Difficulty::Super, 3, 50,
       {C(0), R(105), C(1), R(2000)},
       150, 2, 0, StatePlaying, {1, 2, 3, 4, 5, 6, 7, 8, 9}, 1, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Built anew for each row, so no score, cue or clock leaks into the next one.
    Play p(c.mode, c.difficulty, c.level, c.timeLeft);
    p.Run(c.steps);
    EXPECT_EQ(p.s.Score, c.score);
    EXPECT_EQ(p.s.ToCatch, c.toCatch);
    EXPECT_EQ(p.s.LastInOrder, c.lastInOrder);
    EXPECT_EQ(p.s.State, c.state);
    EXPECT_EQ(p.Flying(), c.flying);
    EXPECT_EQ(p.scene.CueCount("LevelBtrflyCatch"), c.good);
    EXPECT_EQ(p.scene.CueCount("BadCatch"), c.bad);
    EXPECT_EQ(p.scene.CueCount("ReleaseBtrfly"), c.released);
  }
}

// Every mode: an extra gives 30, a level butterfly 30 plus the mode's
// bonus, and each second left at the won level 3.
TEST(CatchRules, PointsOfEveryMode) {
  struct Case {
    const char* name;
    GameMode mode;
    Difficulty difficulty;
    uint32_t levelPoints;
  };
  const Case cases[] = {
      {"Arcade", GameMode::Arcade, Difficulty::Easy, 90},
      {"Alphabet Easy", GameMode::Alphabet, Difficulty::Easy, 105},
      {"Alphabet Hard", GameMode::Alphabet, Difficulty::Hard, 120},
      {"Numeric Easy", GameMode::Numeric, Difficulty::Easy, 120},
      {"Numeric Hard", GameMode::Numeric, Difficulty::Hard, 135},
      {"Super", GameMode::Numeric, Difficulty::Super, 150},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(LevelCatchPoints(c.mode, c.difficulty), c.levelPoints);
    // With level 1 slot 0 is the only level butterfly, which makes slot 4 an extra and the catch
    // of slot 0 the win.
    Play p(c.mode, c.difficulty, 1, 20);
    p.Run({C(4), R(2000)});
    EXPECT_EQ(p.s.Score, 30u);
    EXPECT_EQ(p.s.State, StatePlaying);
    p.Run({C(0), R(2000)});
    // Run leaves TimeLeft alone, so the full 20 s pay 20 * 3 = 60. Arcade ends at 30 + 90 + 60 =
    // 180.
    EXPECT_EQ(p.s.Score, 30u + c.levelPoints + 60u);
    EXPECT_EQ(p.s.State, StateLevelWon);
    // The one cue comes from the extra in slot 4; the level butterfly sounds LevelBtrflyCatch
    // instead.
    EXPECT_EQ(p.scene.CueCount("BtrflyCatch"), 1);
  }
}

// The Super bar: the sum while its butterfly flies, with the result while
// the coin spins, the next sum once the coin flies off; a release takes it
// back one sum, and on the last slot the completed sum stays.
TEST(CatchRules, SuperBarFollowsTheSums) {
  Play p(GameMode::Numeric, Difficulty::Super, 3, 100);
  // Two operands, the sign and the result: sign 1 shows as +, 2 as -.
  p.s.Sums[0] = {12, 3, 1, 15};
  p.s.Sums[1] = {40, 8, 2, 32};
  p.s.Sums[2] = {7, 0, 1, 7};
  // The sums were set after the scene was filled, so the bar is refreshed by hand before its first
  // reading.
  p.scene.UpdateBar();
  auto text = [&] { return std::string(p.scene.board.text); };
  EXPECT_EQ(text(), "12 + 3 = ");
  p.Run({C(0), R(35)});
  EXPECT_EQ(text(), "12 + 3 = 15");
  p.Run({R(1000)});
  EXPECT_EQ(text(), "40 - 8 = ");
  // Slot 2 is too early while slot 1 still flies. After one frame the sum is unchanged; the
  // release of slot 0 shows only after the longer run below.
  p.Run({C(2), R(35)});
  EXPECT_EQ(text(), "40 - 8 = ");
  p.Run({R(1000)});
  EXPECT_EQ(p.s.LastInOrder, -1);
  EXPECT_EQ(text(), "12 + 3 = ");
  // The run between the catches is needed: Super does not take a second level butterfly while the
  // coin of the first still spins.
  p.Run({C(0), R(1000), C(1), R(1000)});
  EXPECT_EQ(text(), "7 + 0 = ");
  p.Run({C(2), R(35)});
  EXPECT_EQ(text(), "7 + 0 = 7");
  p.Run({R(2000)});
  EXPECT_EQ(text(), "7 + 0 = 7");
  EXPECT_EQ(p.s.State, StateLevelWon);
}

TEST(CatchRules, BarLabelsOfHardShowOnlyTheEnds) {
  struct Case {
    Difficulty difficulty;
    uint32_t level;
    // One entry for each slot, so its size must equal level.
    std::vector<bool> shown;
  };
  const Case cases[] = {
      {Difficulty::Hard, 5, {true, false, false, false, true}},
      {Difficulty::Easy, 5, {true, true, true, true, true}},
      {Difficulty::Hard, 2, {true, true}},
      {Difficulty::Hard, 1, {true}},
  };
  for (const Case& c : cases) {
    for (uint32_t i = 0; i < c.level; ++i) EXPECT_EQ(BarLabelShown(c.difficulty, i, c.level), c.shown[i]) << i;
  }
  // Slots lie 56 px apart, so slot 2 adds 112. A two-digit number starts 10 px further left than a
  // single digit, at 36 instead of 46.
  EXPECT_EQ(BarLabelX(GameMode::Numeric, 2, 7), 46u + 112u);
  EXPECT_EQ(BarLabelX(GameMode::Numeric, 2, 42), 36u + 112u);
  // 'M' has the value 77 yet keeps the single-character position, because the mode decides whether
  // the value is laid out as a number or a letter.
  EXPECT_EQ(BarLabelX(GameMode::Alphabet, 0, 'M'), 46u);
}

}  // namespace
}  // namespace fc
