// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The real device path through SDL: the dummy driver (as under ctest), no
// driver at all, and the listening check, which runs only under the disk
// driver and writes a cue and a tune to SDL_DISKAUDIOFILE for a look with
// sox.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <thread>

#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/ogg_tune_writer.h"
#include "audio/sound_cues.h"
#include "audio/tune_recording.h"
#include "audio_test_util.h"
#include "platform/audio_device.h"
#include "platform/music_synth.h"

#include <unistd.h>

namespace fc {
namespace {

using test::FixturePath;
using test::ReadFile;

bool ToneFinder(const std::string&, DataBlockView& out) {
  static const std::vector<uint8_t> tone = ReadFile(FixturePath("tone.ogg"));
  out = {tone.data(), tone.size()};
  return true;
}

std::string Driver() {
  const char* d = std::getenv("SDL_AUDIODRIVER");
  return d ? d : "";
}

class DeviceTest : public ::testing::Test {
 protected:
  void SetUp() override { SetEngineRunning(true); }
  void TearDown() override {
    DOB_SoundShutdown();
    MusicReleaseAll();
    SetSoundBlockFinder(nullptr);
    SetEngineRunning(false);
  }
};

TEST_F(DeviceTest, DummyDevicePlaysThroughTheCallback) {
  if (Driver() == "disk") GTEST_SKIP() << "listening run";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const int result = DOB_SoundInit();
  // Music plays from a soundfont, or without one from the recordings an
  // earlier run made, so it is set up whenever there is a cache folder.
  EXPECT_EQ(result, 0);
  const int rate = SoundDeviceRate();
  EXPECT_TRUE(rate == 44100 || rate == 48000) << rate;
  // The latency of a sound start: at most 2048 frames at 44.1 kHz.
  EXPECT_LE(SoundDeviceBufferFrames() * 44100.0 / rate, 2048.0);

  SetSoundBlockFinder(&ToneFinder);
  const int h = DOB_SoundLoad("data/sound/anything.aif");
  ASSERT_GT(h, 0);
  DOB_SoundSetVolume(h, 255);
  DOB_SoundPlay(h);
  std::this_thread::sleep_for(std::chrono::milliseconds(150));
  Mixer* mixer = SoundMixer();
  ASSERT_NE(mixer, nullptr);
  EXPECT_TRUE(mixer->VoicePlaying(SoundHandleVoice(h)));
  EXPECT_GT(mixer->VoicePosition(SoundHandleVoice(h)), 1000u);
  EXPECT_EQ(DOB_SoundShutdown(), 0);
}

TEST_F(DeviceTest, WithoutADeviceTheGameRunsSilentAfterOneLine) {
  if (Driver() == "disk") GTEST_SKIP() << "listening run";
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  testing::internal::CaptureStderr();
  EXPECT_EQ(DOB_SoundInit(), -1);
  const std::string said = testing::internal::GetCapturedStderr();
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_NE(said.find("without sound"), std::string::npos) << said;
  EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
  EXPECT_EQ(SoundMixer(), nullptr);
  SetSoundBlockFinder(&ToneFinder);
  EXPECT_EQ(DOB_SoundLoad("data/sound/anything.aif"), -1);
  EXPECT_EQ(DOB_MusicLoad("data\\music\\start.mid"), -1);
  SoundCueTable table;
  table.LoadConfig("Flitcatcher.cfg");
  table.SwitchToLevel(1);
  EXPECT_FALSE(table.PlayCueByName("NetFlipping"));
}

TEST_F(DeviceTest, WithNoSoundfontMusicIsOnWhileThereIsACacheForRecordings) {
  if (Driver() == "disk") GTEST_SKIP() << "listening run";
  if (!MusicSynthBuiltIn()) GTEST_SKIP() << "built without a synthesiser";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  setenv("FLITCATCH_SOUNDFONT", "/no/such/soundfont.sf2", 1);
  struct Case {
    const char* cache;  // FLITCATCH_MUSIC_CACHE; null: unset
    int init;
  } cases[] = {{nullptr, 0}, {"0", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cache ? c.cache : "(unset)");
    if (c.cache) setenv("FLITCATCH_MUSIC_CACHE", c.cache, 1);
    else unsetenv("FLITCATCH_MUSIC_CACHE");
    // A music stream made before is kept by the next start at its rate;
    // starting without one drops it.
    SoundInitOffline(48000, nullptr);
    DOB_SoundShutdown();
    EXPECT_EQ(DOB_SoundInit(), c.init);
    EXPECT_EQ(DOB_SoundShutdown(), 0);
  }
  unsetenv("FLITCATCH_MUSIC_CACHE");
  unsetenv("FLITCATCH_SOUNDFONT");
}

// The start tune's shipped recording (a second of a tone), made for the
// rate of the device that plays it; no other tune has one.
std::vector<uint8_t> g_startOgg;
bool StartOggFinder(const std::string& name, DataBlockView& out) {
  if (name != "tunes\\start.ogg") return false;
  out = {g_startOgg.data(), g_startOgg.size()};
  return true;
}

TEST_F(DeviceTest, WithoutASynthesiserTheTunesPlayFromTheRecordingsShippedAsBlocks) {
  if (Driver() == "disk") GTEST_SKIP() << "listening run";
  if (MusicSynthBuiltIn()) GTEST_SKIP() << "built with a synthesiser, whose recordings the tunes play from";
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // Neither a soundfont nor a cache folder is wanted.
  setenv("FLITCATCH_MUSIC_CACHE", "0", 1);
  ASSERT_EQ(DOB_SoundInit(), 0);
  unsetenv("FLITCATCH_MUSIC_CACHE");
  TuneHandles tunes;
  LoadTunes(tunes);
  const MidiTune* start = MusicTune(tunes.TuneStart);
  const MidiTune* gameOver = MusicTune(tunes.TuneGameOver);
  ASSERT_NE(start, nullptr);
  ASSERT_NE(gameOver, nullptr);
  const int rate = SoundDeviceRate();
  std::vector<float> tone(2 * static_cast<size_t>(rate));
  for (size_t i = 0; i < tone.size(); ++i) tone[i] = 0.2f * static_cast<float>(std::sin(0.05 * static_cast<double>(i / 2)));
  ASSERT_TRUE(EncodeOggTune(
      tone.data(), {.rate = rate, .fingerprint = TuneFingerprint(*start), .headFrames = 0,
                    .loopFrames = static_cast<uint64_t>(rate), .quality = 0.0f, .serial = 1},
      g_startOgg));
  SetSoundBlockFinder(&StartOggFinder);

  testing::internal::CaptureStderr();
  auto waitFor = [](const MidiTune* tune) {
    for (int i = 0; i < 500 && MusicSoundingTune() != tune; ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return MusicSoundingTune() == tune;
  };
  EXPECT_EQ(DOB_MusicPlay(tunes.TuneStart), 1);
  EXPECT_TRUE(waitFor(start));
  EXPECT_EQ(DOB_MusicPlay(tunes.TuneGameOver), 1);
  EXPECT_TRUE(waitFor(gameOver));
  EXPECT_EQ(DOB_SoundShutdown(), 0);
  const std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(said.find("tunes\\start.ogg"), std::string::npos) << said;
  EXPECT_NE(said.find("tunes\\game_over.ogg cannot be played (there is no such block)"), std::string::npos) << said;
}

// SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/tmp/x.raw test_audio
//   --gtest_filter=DeviceTest.ListeningCheck
// then: sox -t raw -r <rate> -e float -b 32 -c 2 /tmp/x.raw x.wav
TEST_F(DeviceTest, ListeningCheck) {
  if (Driver() != "disk") GTEST_SKIP() << "writes a listening file: SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=FILE test_audio "
      << "--gtest_filter=DeviceTest.ListeningCheck";
  DOB_SoundInit();
  std::printf("device: %d Hz, %d frames, float stereo\n", SoundDeviceRate(), SoundDeviceBufferFrames());
  TuneHandles tunes;
  LoadTunes(tunes);
  SoundCueTable cues;
  cues.LoadConfig("Flitcatcher.cfg");
  cues.SwitchToLevel(1);
  auto wait = [](int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); };

  // 0 s: the next-level tune; 3 s: the level loop starts as the tune stops;
  // effects at 4, 4.5 and 5 s; 6.5 s: loop stopped, win-level tune; end 10 s.
  DOB_MusicPlay(tunes.TuneNextLevel);
  wait(3000);
  DOB_MusicStop(tunes.TuneNextLevel);
  cues.PlayCueLoopedByName("Level1Fone");
  wait(1000);
  cues.PlayCueByName("NetFlipping");
  wait(500);
  cues.PlayCueByName("BtrflyCatch");
  wait(500);
  cues.PlayCueByName("LevelBtrflyCatch");
  wait(1500);
  cues.StopCueByName("Level1Fone");
  DOB_MusicPlay(tunes.TuneWinLevel);
  wait(3500);
  cues.Clear();
}

// A render that never returns (as a damaged tune once made the sequencer
// do) must not keep the process alive: closing gives up on it after its
// time limit, and the process ends shortly after even though what follows
// the close (here: nothing; in the game: SDL_Quit) would wait for ever.
TEST(DeviceDeathTest, AStuckCallbackCannotKeepTheProcessAlive) {
  if (Driver() == "disk") GTEST_SKIP() << "listening run";
  {
    std::string error;
    if (!AudioDevice::Open([](void*, float*, int) {}, nullptr, error)) GTEST_SKIP() << "no device: " << error;
  }
  EXPECT_EXIT(
      {
        alarm(20);
        static std::atomic<bool> entered{false};
        auto stuck = [](void*, float*, int) {
          entered.store(true);
          for (;;) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        };
        std::string error;
        std::unique_ptr<AudioDevice> device = AudioDevice::Open(stuck, nullptr, error);
        if (!device) std::_Exit(2);
        device->Start();
        while (!entered.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        device.reset();
        for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
      },
      ::testing::ExitedWithCode(1), "the audio thread is stuck");
}

}  // namespace
}  // namespace fc
