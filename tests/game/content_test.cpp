// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Level content over many seeds: the time table, the ten kinds, the labels
// of every mode, Super's sums and the extras' labels and kinds.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "core/game_random.h"
#include "game/game_session.h"
#include "game/level_content.h"

namespace fc {
namespace {

// Ties the level content functions to fixed ranges by running them over many seeds and checking
// each draw. The mode table feeds the seed loops: every seed gets a fresh session, is passed to
// GameSrand and then drawn with DrawGameContent, so a failing seed can be replayed alone.
// ChooseExtraLabels comes after that draw and after Level is set, since the extras are checked
// against the labels already drawn.
struct ModeCase {
  const char* name;
  GameMode mode;
  Difficulty difficulty;
};
const ModeCase kModes[] = {
    {"Arcade", GameMode::Arcade, Difficulty::Easy},
    {"Alphabet Easy", GameMode::Alphabet, Difficulty::Easy},
    {"Alphabet Hard", GameMode::Alphabet, Difficulty::Hard},
    {"Numeric Easy", GameMode::Numeric, Difficulty::Easy},
    {"Numeric Hard", GameMode::Numeric, Difficulty::Hard},
    {"Super", GameMode::Numeric, Difficulty::Super},
};

TEST(LevelContent, LevelTableOfEveryMode) {
  struct Case {
    GameMode mode;
    Difficulty difficulty;
    // Level 1 has 80 seconds in every mode and the expected values fit a fixed step per level:
    // Arcade adds 10, so level 2 has 90 and level 10 has 80 + 9 x 10 = 170; Super adds 30, giving
    // 110 and 350.
    uint32_t level2, level10;  // seconds
  };
  const Case cases[] = {
      {GameMode::Arcade, Difficulty::Easy, 90, 170},    {GameMode::Alphabet, Difficulty::Easy, 95, 215},
      {GameMode::Alphabet, Difficulty::Hard, 100, 260}, {GameMode::Numeric, Difficulty::Easy, 100, 260},
      {GameMode::Numeric, Difficulty::Hard, 105, 305},  {GameMode::Numeric, Difficulty::Super, 110, 350},
  };
  for (const Case& c : cases) {
    GameSession s;
    s.Mode = c.mode;
    s.Difficulty = c.difficulty;
    BuildLevelTable(s);
    for (uint32_t level = 1; level <= 10; ++level) EXPECT_EQ(s.LevelTable[level].toCatch, level);
    EXPECT_EQ(s.LevelTable[1].seconds, 80u);
    EXPECT_EQ(s.LevelTable[2].seconds, c.level2);
    EXPECT_EQ(s.LevelTable[10].seconds, c.level10);
  }
}

TEST(LevelContent, GameContentOverManySeeds) {
  for (const ModeCase& m : kModes) {
    SCOPED_TRACE(m.name);
    std::set<uint32_t> firsts;
    for (uint32_t seed = 1; seed <= 2000; ++seed) {
      GameSession s;
      s.Mode = m.mode;
      s.Difficulty = m.difficulty;
      GameSrand(seed);
      DrawGameContent(s);
      // A set drops duplicates, so a size of ten proves the kinds distinct, and its last element
      // is the largest, which bounds them all.
      const std::set<uint32_t> kinds(s.LevelKinds.begin(), s.LevelKinds.end());
      ASSERT_EQ(kinds.size(), 10u) << "seed " << seed;
      ASSERT_LT(*kinds.rbegin(), 30u);
      const auto& l = s.LevelLabels;
      firsts.insert(l[0]);
      // Super's labels are the results of its sums: they must differ but need not ascend, so this
      // branch skips the order and range checks below.
      if (m.difficulty == Difficulty::Super) {
        const std::set<uint32_t> results(l.begin(), l.end());
        ASSERT_EQ(results.size(), 10u) << "seed " << seed;
        for (uint32_t k = 0; k < 10; ++k) {
          const SumRecord& sum = s.Sums[k];
          ASSERT_GE(sum.first, 1u);
          ASSERT_LE(sum.first, 99u);
          ASSERT_EQ(sum.result, l[k]);
          // Any op but 1 is taken as a subtraction here; the last check limits op to 1 or 2. A
          // difference below zero cannot pass both this line and the cap of 99.
          ASSERT_EQ(sum.result, sum.op == 1 ? sum.first + sum.second : sum.first - sum.second);
          ASSERT_LE(sum.result, 99u);
          ASSERT_TRUE(sum.op == 1 || sum.op == 2);
        }
        continue;
      }
      for (uint32_t k = 1; k < 10; ++k) {
        ASSERT_LT(l[k - 1], l[k]) << "seed " << seed;
        // Easy labels run without gaps, so the first one fixes all ten; Hard ones only have to
        // ascend.
        if (m.difficulty == Difficulty::Easy) {
          ASSERT_EQ(l[k], l[k - 1] + 1);
        }
      }
      const uint32_t lo = m.mode == GameMode::Alphabet ? 'A' : 1;
      // An Easy set ends nine above its start: 'P' gives 'Y' and 88 gives 97.
      const uint32_t hi = m.mode == GameMode::Alphabet ? (m.difficulty == Difficulty::Hard ? 'Q' : 'Y')
                                                       : (m.difficulty == Difficulty::Hard ? 90 : 97);
      ASSERT_GE(l[0], lo);
      ASSERT_LE(l[9], hi);
    }
    // The seeds reach the whole range of starts.
    if (m.difficulty == Difficulty::Easy) {
      // Starts 'A' to 'P' make 16 and 1 to 88 make 88; one start never drawn fails this.
      EXPECT_EQ(firsts.size(), m.mode == GameMode::Alphabet ? 16u : 88u);
    }
  }
}

TEST(LevelContent, ExtrasNeverCarryALabelToCatch) {
  for (const ModeCase& m : kModes) {
    if (m.mode == GameMode::Arcade) continue;
    SCOPED_TRACE(m.name);
    for (uint32_t seed = 1; seed <= 150; ++seed) {
      GameSession s;
      s.Mode = m.mode;
      s.Difficulty = m.difficulty;
      GameSrand(seed);
      DrawGameContent(s);
      for (uint32_t level = 1; level <= 9; ++level) {
        s.Level = level;
        ChooseExtraLabels(s);
        // Ten butterflies less the level's own: level 3 uses the first 7 entries, and later
        // entries are not checked.
        const uint32_t count = 10 - level;
        const std::set<uint32_t> extras(s.ExtraLabels.begin(), s.ExtraLabels.begin() + count);
        ASSERT_EQ(extras.size(), count) << "seed " << seed << " level " << level;
        const uint32_t hi = m.mode == GameMode::Alphabet ? 'Z' : 99;
        for (uint32_t e : extras) {
          ASSERT_LE(e, hi);
          for (uint32_t k = 0; k < level; ++k) ASSERT_NE(e, s.LevelLabels[k]);
          // Nor the next in line (in Super a later result may fly as an extra).
          if (m.difficulty != Difficulty::Super) {
            // Labels ascend, so being above this one also puts an extra above all those to catch.
            // With 'Y' as the tenth label, level 9 can only use 'Z'.
            ASSERT_GT(e, s.LevelLabels[level]);
          }
        }
      }
    }
  }
}

TEST(LevelContent, LevelTenChoosesNoExtraLabels) {
  GameSession s;
  s.Mode = GameMode::Numeric;
  s.Level = 10;
  s.ExtraLabels.fill(77);
  GameSrand(5);
  DrawGameContent(s);
  // The next number after a plain draw marks the generator's position; repeating the seed with
  // ChooseExtraLabels added must give the same number.
  const int before = GameRand();
  GameSrand(5);
  DrawGameContent(s);
  ChooseExtraLabels(s);
  EXPECT_EQ(GameRand(), before);  // nothing drawn
  for (uint8_t e : s.ExtraLabels) EXPECT_EQ(e, 77);
}

TEST(LevelContent, ExtraKindsDifferFromEveryKindBefore) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    GameSrand(seed);
    uint32_t kinds[10];
    // On call j only the first j entries hold values, so the draw may compare with those alone.
    for (uint32_t j = 0; j < 10; ++j) kinds[j] = DrawExtraKind(kinds, j);
    ASSERT_EQ(std::set<uint32_t>(kinds, kinds + 10).size(), 10u);
  }
}

TEST(LevelContent, LabelsAndWhereTheyArePainted) {
  struct Case {
    GameMode mode;
    uint32_t label;
    const char* text;
    uint32_t x, y;
  };
  const Case cases[] = {
      {GameMode::Alphabet, 'K', "K", 5, 3},
      {GameMode::Numeric, 7, "7", 5, 4},
      {GameMode::Numeric, 0, "0", 5, 4},
      {GameMode::Numeric, 10, "10", 1, 4},
      {GameMode::Numeric, 99, "99", 1, 4},
  };
  for (const Case& c : cases) {
    char text[8];
    LabelText(c.mode, c.label, text, sizeof text);
    EXPECT_STREQ(text, c.text);
    const LabelPen pen = LabelPenFor(c.mode, c.label);
    EXPECT_EQ(pen.x, c.x) << c.text;
    EXPECT_EQ(pen.y, c.y) << c.text;
  }
}

}  // namespace
}  // namespace fc
