// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The DOB_Sound family over the offline device: handles, neutral values,
// volume and speed, the error of a broken block, and the silent game.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>

#include "audio/mixer.h"
#include "audio/ogg_decoder.h"
#include "audio/sound_preload.h"
#include "audio_test_util.h"

namespace fc {
namespace {

using test::FixturePath;
using test::PullOffline;
using test::ReadFile;

// "FIXTURE\TONE.AIF" is the fixture tone, "FIXTURE\BROKEN.AIF" is noise;
// every other name is missing. Counts the look-ups.
std::vector<uint8_t>& Tone() {
  static std::vector<uint8_t> bytes = ReadFile(FixturePath("tone.ogg"));
  return bytes;
}
int g_lookups = 0;
bool FixtureFinder(const std::string& resourceName, DataBlockView& out) {
  ++g_lookups;
  std::string name = resourceName;  // resource names match ignoring case
  for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  static const std::vector<uint8_t> noise(2000, 0x5A);
  if (name == "FIXTURE\\TONE.AIF" || name == "FIXTURE\\TONE_COPY.AIF") {
    out = {Tone().data(), Tone().size()};
    return true;
  }
  if (name == "FIXTURE\\BROKEN.AIF") {
    out = {noise.data(), noise.size()};
    return true;
  }
  return false;
}

class SoundTest : public test::OfflineAudio {
 protected:
  void SetUp() override {
    OfflineAudio::SetUp();
    SetSoundBlockFinder(&FixtureFinder);
    g_lookups = 0;
  }
  bool Playing(int handle) { return SoundMixer()->VoicePlaying(SoundHandleVoice(handle)); }
};

TEST_F(SoundTest, NeutralValuesWhileNotRunningOrDisabled) {
  // Disabled: no device was ever opened.
  for (bool running : {false, true}) {
    SCOPED_TRACE(running ? "engine running, sound disabled" : "engine not running");
    SetEngineRunning(running);
    EXPECT_EQ(DOB_SoundLoad("fixture/tone.aif"), -1);
    EXPECT_EQ(DOB_SoundPlay(1), 0);
    EXPECT_EQ(DOB_SoundStop(1), 0);
    EXPECT_EQ(DOB_SoundSetLooping(1), 0);
    EXPECT_EQ(DOB_SoundStopAll(), 0);
    EXPECT_EQ(DOB_SoundSetVolume(1, 255), 0);
    EXPECT_EQ(DOB_SoundSetSpeed(1, 1.0f), 0);
    EXPECT_EQ(DOB_SoundRelease(1), 0);
    EXPECT_EQ(g_lookups, 0);
  }
  SetEngineRunning(false);
  EXPECT_EQ(SoundInitOffline(kRate, nullptr), -1);
  SetEngineRunning(true);
  // Sound without music: ready, but the result says music is missing.
  EXPECT_EQ(StartSound(), -1);
  EXPECT_GT(DOB_SoundLoad("fixture/tone.aif"), 0);
}

TEST_F(SoundTest, HandlesAreReusedMostRecentFirstAndTheTableGrowsBy50) {
  StartSound();
  std::vector<int> handles;
  for (int i = 0; i < 50; ++i) handles.push_back(DOB_SoundLoad("fixture/tone.aif"));
  for (int i = 0; i < 50; ++i) EXPECT_EQ(handles[i], i + 1);
  EXPECT_EQ(SoundTableCapacity(), 50u);
  EXPECT_EQ(DOB_SoundLoad("fixture/tone.aif"), 51);
  EXPECT_EQ(SoundTableCapacity(), 100u);

  EXPECT_EQ(DOB_SoundRelease(7), 1);
  EXPECT_EQ(DOB_SoundRelease(30), 1);
  EXPECT_EQ(DOB_SoundRelease(30), 1);  // already released: still 1
  EXPECT_EQ(DOB_SoundPlay(30), 0);
  EXPECT_EQ(DOB_SoundLoad("fixture/tone.aif"), 30);
  EXPECT_EQ(DOB_SoundLoad("fixture/tone.aif"), 7);
  EXPECT_EQ(DOB_SoundLoad("fixture/tone.aif"), 52);

  for (int bad : {0, -1, 101, 99}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DOB_SoundPlay(bad), 0);
    EXPECT_EQ(DOB_SoundStop(bad), 0);
    EXPECT_EQ(DOB_SoundSetLooping(bad), 0);
    EXPECT_EQ(DOB_SoundSetVolume(bad, 1), 0);
    EXPECT_EQ(DOB_SoundSetSpeed(bad, 1.0f), 0);
    EXPECT_EQ(DOB_SoundRelease(bad), 1);
  }
}

TEST_F(SoundTest, LoadLooksOnlyForDataBlocksByResourceName) {
  StartSound();
  EXPECT_GT(DOB_SoundLoad("fixture/tone.aif"), 0);
  EXPECT_GT(DOB_SoundLoad("FIXTURE\\TONE.AIF"), 0);
  EXPECT_GT(DOB_SoundLoad("fixture/tone copy.aif"), 0);  // blank as '_'
  EXPECT_EQ(DOB_SoundLoad("fixture/missing.aif"), -1);
  EXPECT_EQ(DOB_SoundLoad(".\\fixture\\tone.aif"), -1);  // no leading ".\" is stripped
}

TEST_F(SoundTest, BrokenBlockRaisesAndReleasesTheLock) {
  StartSound();
  try {
    DOB_SoundLoad("fixture/broken.aif");
    ADD_FAILURE() << "no error raised";
  } catch (const FatalError& e) {
    EXPECT_STREQ(e.what(), "Error in open Vorbis File: ov_open_callbacks function.");
  }
  // The audio lock was let go on the way out.
  EXPECT_GT(DOB_SoundLoad("fixture/tone.aif"), 0);
}

TEST_F(SoundTest, FreshSoundIsSilentUntilItsVolumeIsSet) {
  StartSound();
  const int h = DOB_SoundLoad("fixture/tone.aif");
  EXPECT_EQ(DOB_SoundPlay(h), 1);
  std::vector<float> out = PullOffline(2000);
  EXPECT_TRUE(Playing(h));
  for (float s : out) ASSERT_EQ(s, 0.0f);
  DOB_SoundSetVolume(h, 255);
  out = PullOffline(2000);
  float peak = 0;
  for (float s : out) peak = std::max(peak, std::fabs(s));
  EXPECT_GT(peak, 0.4f);
}

TEST_F(SoundTest, SpeedMultiplierSetsTheRate) {
  // The 0.5 s tone lasts 0.5 s at its own rate, 22050/22000 of that at
  // multiplier 1 and half of that at 2. Rejected rates keep the old one.
  struct Case {
    float multiplier;
    double seconds;
  };
  const Case cases[] = {
      {0.0f, 0.5}, {1.0f, 0.5 * 22050 / 22000}, {2.0f, 0.5 * 22050 / 44000},
      {1.5f, 0.5 * 22050 / 33000}, {-1.0f, 0.5}, {0.001f, 0.5}, {100.0f, 0.5},
  };
  StartSound();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.multiplier);
    const int h = DOB_SoundLoad("fixture/tone.aif");
    DOB_SoundSetVolume(h, 255);
    EXPECT_EQ(DOB_SoundSetSpeed(h, c.multiplier), 1);
    DOB_SoundPlay(h);
    int frames = 0;
    PullOffline(1);
    while (Playing(h) && frames < kRate) {
      PullOffline(16, 16);
      frames += 16;
    }
    EXPECT_NEAR(frames / double(kRate), c.seconds, 0.001);
    DOB_SoundRelease(h);
  }
}

TEST_F(SoundTest, LoopingMarkStaysAndStopAllRewindsEverySound) {
  StartSound();
  const int a = DOB_SoundLoad("fixture/tone.aif");
  const int b = DOB_SoundLoad("fixture/tone.aif");
  DOB_SoundSetVolume(a, 255);
  DOB_SoundSetVolume(b, 255);
  EXPECT_EQ(DOB_SoundSetLooping(a), 1);
  DOB_SoundPlay(a);
  DOB_SoundPlay(b);
  PullOffline(kRate);  // 1 s: b (0.5 s) has ended, a goes round
  EXPECT_TRUE(Playing(a));
  EXPECT_FALSE(Playing(b));
  EXPECT_EQ(DOB_SoundStopAll(), 1);
  PullOffline(512);
  EXPECT_FALSE(Playing(a));
  EXPECT_EQ(SoundMixer()->VoicePosition(SoundHandleVoice(a)), 0u);
  // Still a loop on the next play.
  DOB_SoundPlay(a);
  PullOffline(kRate);
  EXPECT_TRUE(Playing(a));
  EXPECT_TRUE(SoundMixer()->VoiceLooping(SoundHandleVoice(a)));
}

// A sound decoded ahead is the one the load would decode and is what the
// load takes; a broken block still raises at its load, on the game thread,
// and a missing one still loads as nothing.
TEST_F(SoundTest, PreparedSoundsAreTheDecodedOnesAndTheLoadTakesThem) {
  StartSound();
  struct Case {
    const char* name;
    bool decodes;
    bool raises;
  } cases[] = {
      {"fixture/tone.aif", true, false},
      {"fixture/broken.aif", false, true},
      {"fixture/missing.aif", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PreloadSounds({c.name});
    WaitForSoundPreload();
    const std::shared_ptr<PcmBlock> ahead = TakePreloadedSound(c.name);
    ASSERT_EQ(ahead != nullptr, c.decodes);
    if (ahead) {
      const std::shared_ptr<PcmBlock> direct = DecodeOggBlock(Tone().data(), Tone().size());
      EXPECT_EQ(ahead->rate, direct->rate);
      EXPECT_TRUE(ahead->samples == direct->samples);
    }
    PreloadSounds({c.name, "fixture/tone_copy.aif"});
    WaitForSoundPreload();
    int handle = -1;
    if (c.raises) EXPECT_THROW(DOB_SoundLoad(c.name), FatalError);
    else handle = DOB_SoundLoad(c.name);
    EXPECT_EQ(handle > 0, c.decodes);
    EXPECT_FALSE(TakePreloadedSound(c.name)) << "the load left the prepared sound behind";
    if (handle > 0) DOB_SoundRelease(handle);
    // The next list leaves the copy out: it is freed, not kept for a load.
    PreloadSounds({});
    EXPECT_FALSE(TakePreloadedSound("fixture/tone_copy.aif"));
  }
  StopSoundPreload();
}

TEST_F(SoundTest, ShutdownDisablesEverything) {
  StartSound();
  const int h = DOB_SoundLoad("fixture/tone.aif");
  EXPECT_EQ(DOB_SoundShutdown(), 0);
  EXPECT_EQ(DOB_SoundPlay(h), 0);
  EXPECT_EQ(DOB_SoundLoad("fixture/tone.aif"), -1);
  EXPECT_EQ(SoundMixer(), nullptr);
  const std::vector<float> out = PullOffline(100);
  for (float s : out) ASSERT_EQ(s, 0.0f);
  EXPECT_EQ(DOB_SoundShutdown(), 0);  // a second time does no harm
}

}  // namespace
}  // namespace fc
