// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cue table over the offline device, with a small configuration
// fixture whose blocks are all the fixture tone.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <map>

#include "audio/mixer.h"
#include "audio/sound_cues.h"
#include "audio_test_util.h"

namespace fc {
namespace {

using test::FixturePath;
using test::PullOffline;
using test::ReadFile;

// Successful lookups by CueFinder, counted per block name, so the cases can tell a fresh load from
// a sound that was kept. It is shared by the tests of this file and has to be cleared before a
// table is loaded whose counts matter.
std::map<std::string, int> g_loads;

// Every "fixture/..." block is the tone, except "fixture/missing.aif".
bool CueFinder(const std::string& name, DataBlockView& out) {
  // Read once and kept for the whole run: the views handed out point into this vector and own
  // nothing, so it must not go away while a sound may still use them.
  static const std::vector<uint8_t> tone = ReadFile(FixturePath("tone.ogg"));
  // rfind with start 0 matches only at the very beginning, so this is a prefix test. Names arrive
  // here with a backslash although the configuration writes "fixture/". A refused name is not
  // counted.
  if (name.rfind("fixture\\", 0) != 0 || name == "fixture\\missing.aif") return false;
  ++g_loads[name];
  out = {tone.data(), tone.size()};
  return true;
}

class SoundCueTest : public test::OfflineAudio {
 protected:
  // Works from the fixtures folder so that LoadConfig can be given bare file names. The old folder
  // is noted before the change, as TearDown needs it to go back.
  void SetUp() override {
    OfflineAudio::SetUp();
    char buf[4096];
    ASSERT_NE(getcwd(buf, sizeof buf), nullptr);
    oldCwd_ = buf;
    ASSERT_EQ(chdir((std::string(FC_TEST_DIR) + "/fixtures").c_str()), 0);
  }
  void TearDown() override {
    OfflineAudio::TearDown();
    // The working directory belongs to the whole process, so leaving it changed would move
    // relative paths for tests that run later.
    EXPECT_EQ(chdir(oldCwd_.c_str()), 0);
  }
  std::string oldCwd_;
};

// True if the cue at this position, counted from 1, has a sounding voice. The handle is looked at
// only once the cue is known to exist and to be loaded.
bool Playing(const SoundCueTable& t, int position) {
  const SoundCue* cue = t.Cue(position);
  return cue && cue->loaded && SoundMixer()->VoicePlaying(SoundHandleVoice(cue->handle));
}

bool AnyPlaying(const SoundCueTable& t) {
  for (int p = 1; p <= t.CueCount(); ++p) {
    if (Playing(t, p)) return true;
  }
  return false;
}

// How far the cue's voice has got, in frames of the sound itself rather than of the output. The
// name must be one in the table: the result of Cue is used without a check.
uint32_t Position(const SoundCueTable& t, const char* name) {
  return SoundMixer()->VoicePosition(SoundHandleVoice(t.Cue(t.FindCue(name))->handle));
}

TEST_F(SoundCueTest, EdgeCasesOfTheSoundSection) {
  // Each check gets its own freshly configured table with no level chosen yet, so the cases don't
  // depend on each other's order.
  struct Case {
    const char* what;
    std::function<void(SoundCueTable&)> check;
  };
  const Case cases[] = {
      {"keys are read up to the first missing number",
       [](SoundCueTable& t) {
         EXPECT_EQ(t.CueCount(), 22);
         EXPECT_EQ(t.FindCue("Filler22"), 22);
         EXPECT_EQ(t.FindCue("AfterTheGap"), -1);
         EXPECT_EQ(t.FindCue("Elsewhere"), -1);  // other section
       }},
      {"nothing is loaded before a level is chosen",
       [](SoundCueTable& t) {
         for (int p = 1; p <= t.CueCount(); ++p) EXPECT_FALSE(t.Cue(p)->loaded);
         EXPECT_TRUE(g_loads.empty());
       }},
      {"a cue of levels 0 and 11 is kept only in the menus and at the end",
       [](SoundCueTable& t) {
         const int p = t.FindCue("MenuAndEnd");
         t.SwitchToLevel(0);
         EXPECT_TRUE(t.Cue(p)->loaded);
         for (int level = 1; level <= 10; ++level) {
           t.SwitchToLevel(level);
           EXPECT_FALSE(t.Cue(p)->loaded) << level;
         }
         t.SwitchToLevel(11);
         EXPECT_TRUE(t.Cue(p)->loaded);
         // One load on entering level 0 and one on entering level 11. A larger count would mean
         // that a level between them had fetched the block too.
         EXPECT_EQ(g_loads["fixture\\menuandend.aif"], 2);
       }},
      {"switching to the same level twice loads nothing the second time",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         const std::map<std::string, int> before = g_loads;
         const int handle = t.Cue(1)->handle;
         t.SwitchToLevel(1);
         EXPECT_EQ(g_loads, before);
         EXPECT_EQ(t.Cue(1)->handle, handle);
       }},
      {"BadCatch plays nothing on level 1",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         EXPECT_FALSE(t.PlayCueByName("BadCatch"));
         PullOffline(512);
         EXPECT_FALSE(AnyPlaying(t));
         // The same call succeeds one level later, which shows that the silence came from the
         // cue's level mask and not from a bad name or block.
         t.SwitchToLevel(2);
         EXPECT_TRUE(t.PlayCueByName("BadCatch"));
         PullOffline(512);
         EXPECT_TRUE(Playing(t, t.FindCue("BadCatch")));
       }},
      {"after a looped play, a plain play of the cue loops too",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         const int p = t.FindCue("Loop");
         EXPECT_TRUE(t.PlayCueLoopedByName("Loop"));
         EXPECT_TRUE(t.Cue(p)->looping);
         // The cue's looping mark and the voice's loop setting are separate: stopping clears the
         // mark, yet the voice still loops when PlayCue starts it again without asking for a loop.
         EXPECT_TRUE(t.StopCueByName("Loop"));
         EXPECT_FALSE(t.Cue(p)->looping);
         EXPECT_TRUE(t.PlayCue(p));
         PullOffline(48000);  // twice the tone's length
         EXPECT_TRUE(Playing(t, p));
         EXPECT_TRUE(SoundMixer()->VoiceLooping(SoundHandleVoice(t.Cue(p)->handle)));
       }},
      {"level element 33 sets bit 1",
       [](SoundCueTable& t) {
         // The mask has 32 bits, so the element wraps round: 33 - 32 = 1, the bit of level 1.
         EXPECT_EQ(t.Cue(4)->levels, 1u << 1);
         t.SwitchToLevel(1);
         EXPECT_TRUE(t.Cue(4)->loaded);
       }},
      {"a key with an empty name keeps its position and is never loaded",
       [](SoundCueTable& t) {
         // The nameless key still takes up position 5, which is why Double stays at 6. With no
         // level bits set, no switch can select it.
         EXPECT_EQ(t.Cue(5)->name, "");
         EXPECT_EQ(t.Cue(5)->levels, 0u);
         EXPECT_EQ(t.FindCue("Double"), 6);
         t.SwitchToLevel(0);
         t.SwitchToLevel(1);
         EXPECT_FALSE(t.Cue(5)->loaded);
         EXPECT_EQ(g_loads.count("fixture\\unnamed.aif"), 0u);
       }},
      {"names are compared exactly, cut to 49 characters, and trimmed",
       [](SoundCueTable& t) {
         EXPECT_EQ(t.FindCue("level1fone"), -1);
         EXPECT_EQ(t.FindCue("Level1Fone"), 1);
         EXPECT_EQ(t.Cue(9)->name, std::string(49, 'N'));
         EXPECT_EQ(t.FindCue(std::string(49, 'N')), 9);
         EXPECT_EQ(t.Cue(2)->file, "fixture/menuandend.aif");
       }},
      {"a leading minus is skipped; speed counts in whole multiples of 1024",
       [](SoundCueTable& t) {
         const SoundCue* minus = t.Cue(t.FindCue("Minus"));
         // The sign is dropped, not applied: the volume reads as 128 and not as -128.
         EXPECT_EQ(minus->volume, 128);
         EXPECT_EQ(minus->speed, 1536);
         EXPECT_EQ(minus->levels, 1u << 1);
         t.SwitchToLevel(1);
         t.PlayCueByName("Minus");   // 1536: 22000 Hz
         t.PlayCueByName("Double");  // 2048: 44000 Hz
         t.PlayCueByName("Loop");    // 1024: 22000 Hz
         PullOffline(4800);          // 0.1 s
         // 4800 output frames are 0.1 s, so 22000 Hz gives 2200 and 44000 Hz gives 4400. Speed
         // 1536 holds one whole 1024 and therefore runs no faster than 1024, though the table
         // keeps 1536.
         EXPECT_NEAR(Position(t, "Minus"), 2200, 20);
         EXPECT_NEAR(Position(t, "Double"), 4400, 20);
         EXPECT_NEAR(Position(t, "Loop"), 2200, 20);
       }},
      {"the configured volume is applied after each load",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         t.PlayCueByName("Minus");  // volume 128: -24.9 dB
         float peak = 0;
         for (float s : PullOffline(4800)) peak = std::max(peak, std::fabs(s));
         // The tone peaks at half scale and the volume is in hundredths of a decibel: 0.5 *
         // 10^(-1.245) is about 0.028. Only this cue is playing, so the peak is its own.
         EXPECT_NEAR(peak, 0.5f * std::pow(10.0f, -2490 / 2000.0f), 0.004f);
       }},
      {"a cue whose block is missing stays unloaded and silent",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         EXPECT_FALSE(t.Cue(t.FindCue("Missing"))->loaded);
         EXPECT_FALSE(t.PlayCueByName("Missing"));
         EXPECT_FALSE(t.PlayCueLoopedByName("Missing"));
         EXPECT_FALSE(t.StopCueByName("Missing"));
         EXPECT_FALSE(t.PlayCueByName("NoSuchCue"));
         EXPECT_FALSE(t.StopCueByName("NoSuchCue"));
         // Positions run from 1 to 22; 0 and 23 are the nearest ones outside.
         EXPECT_FALSE(t.PlayCue(0));
         EXPECT_FALSE(t.PlayCue(23));
       }},
      {"the two halves: release first, load later",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         // Between the two calls the table holds only what both levels share: level 1's own sounds
         // are gone and level 2's are not there yet.
         t.ReleaseForLevel(2);
         EXPECT_FALSE(t.Cue(1)->loaded);                          // Level1Fone gone
         EXPECT_FALSE(t.Cue(t.FindCue("BadCatch"))->loaded);      // not loaded yet
         t.LoadForLevel(2);
         EXPECT_TRUE(t.Cue(t.FindCue("BadCatch"))->loaded);
         EXPECT_FALSE(t.Cue(1)->loaded);
       }},
      {"stopping every cue clears the loop marks and rewinds",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         t.PlayCueLoopedByName("Loop");
         t.PlayCueLoopedByName("Level1Fone");
         PullOffline(4800);
         t.StopAllCues();
         PullOffline(512);
         EXPECT_FALSE(t.Cue(1)->looping);
         EXPECT_FALSE(t.Cue(t.FindCue("Loop"))->looping);
         EXPECT_FALSE(AnyPlaying(t));
         // The cue is still loaded, so its voice can be asked; the 0.1 s already played would
         // otherwise leave it near 2200.
         EXPECT_EQ(Position(t, "Loop"), 0u);
       }},
      {"clear releases every sound",
       [](SoundCueTable& t) {
         t.SwitchToLevel(1);
         // Taken before Clear, since the emptied table has no cue to ask afterwards. The old
         // handle must then be refused by the mixer as well.
         const int handle = t.Cue(1)->handle;
         t.Clear();
         EXPECT_EQ(t.CueCount(), 0);
         EXPECT_EQ(DOB_SoundPlay(handle), 0);
         EXPECT_FALSE(t.PlayCueByName("Level1Fone"));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_EQ(StartSound(), -1);  // no music in these tests
    SetSoundBlockFinder(&CueFinder);
    g_loads.clear();
    SoundCueTable table;
    table.LoadConfig("cues.cfg");
    c.check(table);
    // The sounds are released while the mixer still runs; the shutdown after it lets the next case
    // start from a new one.
    table.Clear();
    DOB_SoundShutdown();
  }
}

// A failed load leaves a table that can still be used: switching levels and playing or stopping by
// name do nothing and ask for no block.
TEST_F(SoundCueTest, MissingFileOrSectionGivesAnEmptyTable) {
  StartSound();
  SetSoundBlockFinder(&CueFinder);
  g_loads.clear();
  for (const char* file : {"no_such_file.cfg", "nosection.cfg"}) {
    SCOPED_TRACE(file);
    SoundCueTable table;
    table.LoadConfig(file);
    EXPECT_EQ(table.CueCount(), 0);
    table.SwitchToLevel(1);
    EXPECT_FALSE(table.PlayCueByName("Level1Fone"));
    EXPECT_FALSE(table.StopCueByName("Level1Fone"));
    EXPECT_TRUE(g_loads.empty());
  }
}

TEST_F(SoundCueTest, TheGameConfigurationAndItsSounds) {
  StartSound();
  SoundCueTable table;
  table.LoadConfig("Flitcatcher.cfg");
  if (table.CueCount() == 0) GTEST_SKIP() << "no Flitcatcher.cfg block built in";
  ASSERT_EQ(table.CueCount(), 22);
  struct Expect {
    const char* name;
    int position;
    int volume;
    int speed;
    uint32_t levels;
  };
  const uint32_t play = 0x7FEu;  // levels 1..10
  // Bit n stands for level n. play & ~2u leaves out level 1, play & ~6u levels 1 and 2; 0x7FFu is
  // levels 0 to 10 and 0xFFFu levels 0 to 11.
  const Expect expects[] = {
      {"Level1Fone", 1, 255, 1024, 1u << 1},   {"Level10Fone", 10, 255, 1024, 1u << 10},
      {"NetFlipping", 11, 200, 1024, play},    {"PressButton", 15, 255, 1024, 0xFFFu},
      {"BadCatch", 16, 255, 1024, play & ~2u}, {"ReleaseBtrfly", 17, 255, 2048, play & ~6u},
      {"AddScore", 18, 150, 1536, 0x7FFu},     {"InsertMapPiece", 21, 255, 1024, 1u | 1u << 11},
      {"BirdCry", 22, 255, 1024, 1u << 6},
  };
  for (const Expect& e : expects) {
    SCOPED_TRACE(e.name);
    ASSERT_EQ(table.FindCue(e.name), e.position);
    const SoundCue* cue = table.Cue(e.position);
    EXPECT_EQ(cue->volume, e.volume);
    EXPECT_EQ(cue->speed, e.speed);
    EXPECT_EQ(cue->levels, e.levels);
  }
  // With the game's own sound blocks, every level loads exactly its cues.
  DataBlockView block;
  if (!FindDataBlock("DATA\\SOUND\\LEVEL1FONE.AIF", block)) GTEST_SKIP() << "no sound blocks";
  for (int level = 0; level <= 11; ++level) {
    SCOPED_TRACE(level);
    table.SwitchToLevel(level);
    for (int p = 1; p <= table.CueCount(); ++p) {
      // The shift binds tighter than the &, so this picks out the bit of the current level. As the
      // levels are walked in turn, it also catches a sound left over from the level before.
      EXPECT_EQ(table.Cue(p)->loaded, (table.Cue(p)->levels >> level & 1u) != 0) << table.Cue(p)->name;
    }
  }
  table.SwitchToLevel(3);
  EXPECT_TRUE(table.PlayCueLoopedByName("Level3Fone"));
  EXPECT_TRUE(table.PlayCueByName("NetFlipping"));
  PullOffline(4800);
  // The looped tune must keep its voice when a second cue is started over it.
  EXPECT_TRUE(Playing(table, 3));
  table.Clear();
}

}  // namespace
}  // namespace fc
