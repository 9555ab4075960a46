// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Where the game's sound sits at the player's default volumes. Whole games:
// each committed recording replayed on the virtual clock with the sound
// device rendered offline in step with it (each time the game thread sleeps,
// in its frame waits and in the map's rests between cards, the mix is
// rendered for as long as it slept) and the music on the soundfont
// synthesiser; the mix must stay clear of the output limiter, with
// the music and the effects at levels a parent leaves alone (the figures per
// screen are printed). And sounds at full scale, which the limiter must hold
// below it without pumping.
#include <gtest/gtest.h>

#include <unistd.h>
#include <memory>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "app/player_settings.h"
#include "app/response_screens.h"
#include "audio/mixer.h"
#include "audio/music.h"
#include "audio/output_limiter.h"
#include "audio/pcm_block.h"
#include "audio/sound.h"
#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/recording.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "game/game_parts.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_store.h"
#include "platform/music_synth.h"

namespace fc {
namespace {

constexpr int kRate = 48000;
constexpr int kChunk = 480;  // 10 ms

// Level and loudness of one part of a game.
struct Stretch {
  double energy = 0;  // sum of squares, both channels
  double samples = 0;
  float peak = 0;
  double Rms() const { return samples > 0 ? std::sqrt(energy / samples) : 0; }
};

double Db(double level) { return level > 0 ? 20 * std::log10(level) : -200; }

struct GameMix {
  std::map<std::string, Stretch> parts;  // by screen
  Stretch whole;
  uint64_t fullScale = 0;  // samples at or above full scale
  int bursts = 0;          // runs of them at least 100 ms apart
  double loudestRms = 0;   // of the loudest 100 ms
  std::string loudestWhere;
  uint64_t limitedFrames = 0;
};

std::string PartName(const GameSession& s) {
  switch (s.State) {
    case StateMenu:
    case StateHiScores: return "menu";
    case StatePlaying: return "play";
    case StateMapScreen: return "map";
    default: return "between levels";
  }
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The virtual clock with the sound device behind it: every sleep hands the
// new time to `slept`, which renders the mix up to it.
class MixingClock : public VirtualClock {
 public:
  explicit MixingClock(std::function<void(uint32_t)> slept) : slept_(std::move(slept)) {}
  void SleepMs(uint32_t ms) override {
    VirtualClock::SleepMs(ms);
    slept_(NowMs());
  }

 private:
  std::function<void(uint32_t)> slept_;
};

// Replays `path` as --timedemo does, with the sound rendered into the figures.
GameMix ReplayMix(const std::string& path) {
  GameMix mix;
  Recording rec;
  std::string error;
  EXPECT_TRUE(ParseRecording(ReadFile(path), rec, error)) << error;
  char store[] = "/tmp/flitcatch_store_XXXXXX";
  EXPECT_NE(mkdtemp(store), nullptr);
  const char* oldHome = std::getenv("XDG_DATA_HOME");
  const std::string previous = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", store, 1);

  const GroupGains gains = GainsFor(UserSettings{});
  SetGroupGains(gains.music, gains.effects);
  std::vector<float> chunk(2 * kChunk);
  uint64_t rendered = 0;
  uint64_t lastFullScale = 0;
  double window = 0;  // energy of the last ten chunks
  std::vector<double> recent(10, 0.0);
  size_t slot = 0;
  const uint32_t startMs = 1000;
  MixingClock clock([&](uint32_t nowMs) {
    if (!SoundMixer()) return;
    const uint64_t until = uint64_t(nowMs - startMs) * kRate / 1000;
    const std::string part = PartName(BoundGame().session);
    while (rendered + kChunk <= until) {
      SoundRenderOffline(chunk.data(), kChunk);
      Stretch& s = mix.parts[part];
      double energy = 0;
      for (float x : chunk) {
        const float a = std::fabs(x);
        energy += double(x) * x;
        s.peak = std::max(s.peak, a);
        if (a >= 1.0f) {
          if (mix.fullScale == 0 || rendered - lastFullScale > kRate / 10) ++mix.bursts;
          ++mix.fullScale;
          lastFullScale = rendered;
        }
      }
      s.energy += energy;
      s.samples += chunk.size();
      window += energy - recent[slot];
      recent[slot] = energy;
      slot = (slot + 1) % recent.size();
      const double rms = std::sqrt(std::max(0.0, window) / (recent.size() * chunk.size()));
      if (rms > mix.loudestRms) {
        mix.loudestRms = rms;
        mix.loudestWhere = part + " on level " + std::to_string(BoundGame().session.Level) + " at " +
                           std::to_string(rendered / kRate) + " s";
      }
      rendered += kChunk;
    }
  });
  auto engine = std::make_unique<Engine>(&clock);
  ResetEventsForTest();
  TakeWindowMessages();
  SetMousePosition(0, 0);
  StartReplay(std::move(rec), true);
  StartGameClock();
  std::unique_ptr<MusicSynth> synth = OpenMusicSynth(kRate);
  EXPECT_NE(synth, nullptr) << "no soundfont";
  EXPECT_EQ(SoundInitOffline(kRate, std::move(synth)), 0);

  EXPECT_EQ(DOB_LoadResponseScreens(), 0);
  GameStartUp();
  while (GameFrame()) TakeWindowMessages();
  if (Mixer* mixer = SoundMixer()) mix.limitedFrames = mixer->LimitedFrames();
  GameLeave();
  StopTape();
  DOB_SoundShutdown();
  MusicReleaseAll();
  DOB_ReleaseResponseScreens();
  DOB_ImageReleaseAll();
  ResetEventsForTest();
  SetEngineRunning(false);
  engine.reset();
  SetGroupGains(1.0f, 1.0f);
  if (oldHome) setenv("XDG_DATA_HOME", previous.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(store);

  for (const auto& [name, s] : mix.parts) {
    mix.whole.energy += s.energy;
    mix.whole.samples += s.samples;
    mix.whole.peak = std::max(mix.whole.peak, s.peak);
  }
  return mix;
}

TEST(MixLevels, WholeGamesStayClearOfTheLimiterAtLevelsLeftAlone) {
  if (!MusicSynthBuiltIn()) GTEST_SKIP() << "built without a synthesiser";
  struct Case {
    const char* recording;
    const char* part;  // a screen of it whose level is checked
    double minRmsDb, maxRmsDb;
  } cases[] = {
      // The menu tune: heard first, and what a parent sets the speakers by.
      {"arcade-whole-game", "menu", -22, -16},
      {"alphabet-hard-pause-focus-leave", "menu", -22, -16},
      // A level: its loop with the net, the catches and the count-up; the
      // loops of levels 6 to 8 are the loudest.
      {"arcade-whole-game", "play", -26, -20},
      {"super-lost-at-level-3", "play", -30, -24},
      // The map: its cards with the end tune, and pauses between them.
      {"arcade-whole-game", "map", -33, -27},
  };
  std::map<std::string, GameMix> mixes;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.recording);
    if (!mixes.count(c.recording)) {
      GameMix mix = ReplayMix(std::string(FC_TEST_DIR) + "/../recordings/" + c.recording + ".rec");
      std::printf("%s: peak %.1f dBFS, %llu samples at full scale in %d bursts, loudest 100 ms %.1f dBFS (%s), "
                  "%llu frames limited\n",
                  c.recording, Db(mix.whole.peak), static_cast<unsigned long long>(mix.fullScale), mix.bursts,
                  Db(mix.loudestRms), mix.loudestWhere.c_str(), static_cast<unsigned long long>(mix.limitedFrames));
      for (const auto& [name, s] : mix.parts) {
        std::printf("  %-15s %6.1f s  RMS %6.1f dBFS  peak %6.1f dBFS\n", name.c_str(), s.samples / (2.0 * kRate),
                    Db(s.Rms()), Db(s.peak));
      }
      EXPECT_GT(mix.whole.samples, 2.0 * kRate * 10);
      EXPECT_LT(mix.whole.peak, OutputLimiter::kCeiling);
      EXPECT_EQ(mix.limitedFrames, 0u);
      mixes[c.recording] = mix;
    }
    const GameMix& mix = mixes[c.recording];
    ASSERT_TRUE(mix.parts.count(c.part)) << c.part;
    const double rms = Db(mix.parts.at(c.part).Rms());
    EXPECT_GT(rms, c.minRmsDb) << c.part;
    EXPECT_LT(rms, c.maxRmsDb) << c.part;
  }
}

std::shared_ptr<PcmBlock> Sine(double hz, double amplitude) {
  auto pcm = std::make_shared<PcmBlock>();
  pcm->rate = kRate;
  for (int i = 0; i < kRate; ++i) {
    pcm->samples.push_back(static_cast<int16_t>(std::lround(32767 * amplitude * std::sin(2 * M_PI * hz * i / kRate))));
  }
  return pcm;
}

std::vector<float> Pull(Mixer& mixer, int frames) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int done = 0; done < frames; done += kChunk) mixer.Render(out.data() + 2 * done, kChunk);
  return out;
}

float Peak(const std::vector<float>& stereo, size_t first, size_t count) {
  float peak = 0;
  for (size_t i = 2 * first; i < 2 * (first + count); ++i) peak = std::max(peak, std::fabs(stereo[i]));
  return peak;
}

// Full-scale sines at volume 255 with every player volume at 100 %: one
// alone comes out at the effects' level, untouched; three together are held
// under full scale by one steady gain, and a quiet sound that goes on after
// them is, 50 ms after they stop, exactly what it is on its own.
TEST(MixLevels, FullScaleSoundsAtFullVolumeStayUnderFullScaleWithoutPumping) {
  const GroupGains gains = GainsFor(UserSettings{});
  SetGroupGains(gains.music, gains.effects);
  auto play = [](Mixer& mixer, std::shared_ptr<PcmBlock> pcm) {
    const int v = mixer.AttachVoice(std::move(pcm));
    mixer.SetGain(v, 1.0f);
    mixer.Play(v, true);
    return v;
  };

  Mixer alone(kRate);
  play(alone, Sine(440, 1.0));
  const std::vector<float> one = Pull(alone, kRate / 2);
  EXPECT_NEAR(Peak(one, kRate / 4, kRate / 4), gains.effects, 1e-3);
  EXPECT_EQ(alone.LimitedFrames(), 0u);

  // The same four sounds at a quarter of the effects' level, well under the
  // ceiling: the held mix must be this one times one steady gain.
  auto four = [&](Mixer& mixer) {
    play(mixer, Sine(300, 0.05));
    return std::vector<int>{play(mixer, Sine(110, 1.0)), play(mixer, Sine(110, 1.0)), play(mixer, Sine(220, 1.0))};
  };
  SetGroupGains(gains.music, gains.effects / 4);
  Mixer unheld(kRate);
  four(unheld);
  const std::vector<float> plain = Pull(unheld, kRate);
  SetGroupGains(gains.music, gains.effects);
  Mixer together(kRate);
  Mixer quietOnly(kRate);
  play(quietOnly, Sine(300, 0.05));
  const std::vector<int> loud = four(together);
  const std::vector<float> held = Pull(together, kRate);
  Pull(quietOnly, kRate);  // kept in step with the other
  EXPECT_LE(Peak(held, 0, kRate), OutputLimiter::kCeiling);
  EXPECT_GT(Peak(held, 0, kRate), OutputLimiter::kCeiling * 0.99f);
  float lowest = 100, highest = 0;
  for (size_t i = 2 * (kRate / 10); i < held.size(); ++i) {  // past the first 100 ms
    if (std::fabs(plain[i]) < 0.05f) continue;
    lowest = std::min(lowest, held[i] / plain[i]);
    highest = std::max(highest, held[i] / plain[i]);
  }
  // The chord's own peaks come and go over its 100 ms period, and the gain
  // with them by a tenth of a dB; one that let go between the tone's peaks
  // would swing by dB at the tone's rate, which is heard as distortion.
  EXPECT_LT(Db(highest) - Db(lowest), 0.25);

  for (int v : loud) together.Stop(v);
  const std::vector<float> after = Pull(together, kRate / 2);
  const std::vector<float> quietAfter = Pull(quietOnly, kRate / 2);
  const size_t from = 2 * (kRate / 20);
  EXPECT_TRUE(std::equal(after.begin() + from, after.end(), quietAfter.begin() + from));
  EXPECT_GT(Peak(after, kRate / 20, kRate / 4), 0.02f);
  SetGroupGains(1.0f, 1.0f);
}

}  // namespace
}  // namespace fc
