// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The mixer pulled through its render function into a buffer, no device.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <complex>
#include <cerrno>
#include <cstdlib>
#include <new>
#include <cstring>

#include <chrono>
#include <thread>

#include "audio/midi_file.h"
#include "audio/mixer.h"
#include "audio/music_stream.h"
#include "audio/volume.h"
#include "audio_test_util.h"
#include "platform/music_synth.h"

namespace fc {
namespace {

// Counts heap allocations (malloc and its kin, which operator new and
// FluidSynth both use) made on this thread while armed, to show that a
// render allocates nothing. (Sanitizer builds bring their own allocator,
// which must see every allocation: gcc names them with __SANITIZE_*__,
// clang before 14 only through __has_feature.)
#if defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
#define FC_SANITIZER_ALLOCATOR 1
#endif
#endif
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__) && !defined(FC_SANITIZER_ALLOCATOR)
thread_local bool g_countAllocations = false;
thread_local int g_allocations = 0;
#define FC_COUNT_ALLOCATIONS 1
#endif

std::shared_ptr<PcmBlock> Constant(int frames, int16_t value, int rate = kSoundRate) {
  auto pcm = std::make_shared<PcmBlock>();
  pcm->samples.assign(static_cast<size_t>(frames), value);
  pcm->rate = rate;
  return pcm;
}

// Sample i holds 10 * i: the output shows the read position.
std::shared_ptr<PcmBlock> Ramp(int frames) {
  auto pcm = std::make_shared<PcmBlock>();
  for (int i = 0; i < frames; ++i) pcm->samples.push_back(static_cast<int16_t>(10 * i));
  return pcm;
}

std::vector<float> Pull(Mixer& mixer, int frames, int chunk = 512) {
  std::vector<float> out(2 * static_cast<size_t>(frames));
  for (int done = 0; done < frames; done += chunk) {
    mixer.Render(out.data() + 2 * done, std::min(chunk, frames - done));
  }
  return out;
}

int NonZeroFrames(const std::vector<float>& out) {
  int n = 0;
  for (size_t i = 0; i < out.size(); i += 2) n += out[i] != 0.0f;
  return n;
}

// A sine at `amplitude` of full scale, `frames` long at `rate`.
std::shared_ptr<PcmBlock> Sine(int frames, double hz, int rate, double amplitude = 0.5) {
  auto pcm = std::make_shared<PcmBlock>();
  for (int i = 0; i < frames; ++i) {
    const double s = amplitude * std::sin(2 * M_PI * hz * i / rate);
    pcm->samples.push_back(static_cast<int16_t>(std::lround(32768.0 * s)));
  }
  pcm->rate = rate;
  return pcm;
}

// The spectrum of one tenth of a second of the left channel from `first`:
// a Hann-windowed DFT with 10 Hz bins, read as band levels relative to a
// full-scale sine.
class Spectrum {
 public:
  Spectrum(const std::vector<float>& stereo, int first, int rate) : n_(rate / 10) {
    std::vector<std::complex<double>> turn(static_cast<size_t>(n_));
    for (int j = 0; j < n_; ++j) turn[j] = std::polar(1.0, -2 * M_PI * j / n_);
    std::vector<double> x(static_cast<size_t>(n_));
    for (int j = 0; j < n_; ++j) x[j] = stereo[2 * (first + j)] * 0.5 * (1 - std::cos(2 * M_PI * j / n_));
    for (int k = 0; k <= n_ / 2; ++k) {
      std::complex<double> sum = 0;
      for (int j = 0; j < n_; ++j) sum += x[j] * turn[static_cast<size_t>(int64_t(k) * j % n_)];
      energy_.push_back(std::norm(sum));
    }
  }
  // A full-scale sine leaves 3 n^2 / 32 in its bins.
  double BandDb(double loHz, double hiHz) const {
    double sum = 1e-30;
    for (size_t k = 0; k < energy_.size(); ++k) {
      if (k * 10.0 >= loHz && k * 10.0 <= hiHz) sum += energy_[k];
    }
    return 10 * std::log10(sum / (3.0 * n_ * n_ / 32));
  }

 private:
  int n_;
  std::vector<double> energy_;
};

float MaxJump(const std::vector<float>& out) {
  float jump = 0.0f;
  for (size_t i = 2; i < out.size(); i += 2) jump = std::max(jump, std::fabs(out[i] - out[i - 2]));
  return jump;
}

TEST(MixerTest, VolumeMapsToAttenuationAndGain) {
  struct Case {
    int volume;
    int soundCb;
    int musicCb;
  };
  const Case cases[] = {
      {255, 0, 0},         {254, -19, -19},     {240, -294, -294}, {210, -882, -882},
      {200, -1078, -1078}, {150, -2058, -2058}, {128, -2490, -2490}, {1, -4980, -4980},
      {0, -10000, -5000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.volume);
    EXPECT_EQ(SoundVolumeToCentibels(c.volume), c.soundCb);
    EXPECT_EQ(MusicVolumeToCentibels(c.volume), c.musicCb);

    // A steady half-scale sound comes out at half scale times the gain.
    Mixer mixer(kSoundRate);
    const int v = mixer.AttachVoice(Constant(kSoundRate, 16384));
    const float gain = CentibelsToGain(c.soundCb);
    mixer.SetGain(v, gain);
    mixer.Play(v, true);
    const std::vector<float> out = Pull(mixer, 2000);
    EXPECT_NEAR(out[2 * 1999], 0.5f * std::pow(10.0f, c.soundCb / 2000.0f) * (c.volume != 0), 1e-6);
    EXPECT_EQ(out[2 * 1999], out[2 * 1999 + 1]);
  }
  EXPECT_EQ(CentibelsToGain(-10000), 0.0f);
}

TEST(MixerTest, RateSetsHowLongASoundPlays) {
  // A one-second sound at 22050 frames; the device runs at 44100 Hz.
  struct Case {
    const char* what;
    int soundRate;
    uint32_t rateHz;
    double expectedFrames;
  };
  const Case cases[] = {
      {"own rate", kSoundRate, 0, 44100.0},
      {"multiplier 1: 22000 Hz", kSoundRate, 22000, 22050.0 * 44100 / 22000},
      {"multiplier 2: 44000 Hz", kSoundRate, 44000, 22050.0 * 44100 / 44000},
      {"44.1 kHz sound at its own rate", 44100, 0, 22050.0},
      {"44.1 kHz sound, multiplier 1", 44100, 22000, 22050.0 * 44100 / (22000.0 * 2)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(44100);
    const int v = mixer.AttachVoice(Constant(22050, 8000, c.soundRate));
    mixer.SetGain(v, 1.0f);
    mixer.SetRate(v, c.rateHz);
    mixer.Play(v, false);
    const std::vector<float> out = Pull(mixer, 50000);
    EXPECT_NEAR(NonZeroFrames(out), c.expectedFrames, 1.5);
    EXPECT_FALSE(mixer.VoicePlaying(v));
  }
}

TEST(MixerTest, LoopingRepeatsAndAOneShotEndsRewound) {
  Mixer mixer(kSoundRate);  // one source frame per device frame
  const int loop = mixer.AttachVoice(Constant(100, 8000));
  mixer.SetGain(loop, 1.0f);
  mixer.Play(loop, true);
  std::vector<float> out = Pull(mixer, 350);
  for (int k = 100; k < 350; ++k) ASSERT_NEAR(out[2 * k], 8000 / 32768.0f, 1e-5) << "frame " << k;
  EXPECT_TRUE(mixer.VoicePlaying(loop));
  EXPECT_TRUE(mixer.VoiceLooping(loop));
  mixer.Stop(loop);
  Pull(mixer, 400);

  const int once = mixer.AttachVoice(Ramp(100));
  mixer.SetGain(once, 1.0f);
  mixer.Play(once, false);
  out = Pull(mixer, 300);
  // It sounds for its 100 frames and not one more.
  EXPECT_NE(out[2 * 99], 0.0f);
  for (int k = 100; k < 300; ++k) ASSERT_EQ(out[2 * k], 0.0f) << "frame " << k;
  EXPECT_FALSE(mixer.VoicePlaying(once));
  EXPECT_EQ(mixer.VoicePosition(once), 0u);
  // Played again after its end, it starts over.
  mixer.Play(once, false);
  out = Pull(mixer, 100);
  EXPECT_NEAR(out[2 * 60], 600.0f / 32768.0f, 1e-5);
}

TEST(MixerTest, ALoopRunsOnAcrossItsSeam) {
  // A sine whose period divides the loop must come out as one unbroken sine:
  // a seam read as silence, or read from the wrong end, shows at once.
  struct Case {
    const char* what;
    int loopFrames;
    int periods;
    int deviceRate;
  };
  const Case cases[] = {
      {"a loop longer than the filter, to 48 kHz", 400, 20, 48000},
      {"a loop shorter than the filter", 10, 1, 48000},
      {"to 44.1 kHz", 100, 5, 44100},
      {"at the sound's own rate", 100, 5, kSoundRate},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(c.deviceRate);
    const double cyclesPerFrame = double(c.periods) / c.loopFrames;
    const int v = mixer.AttachVoice(Sine(c.loopFrames, cyclesPerFrame * kSoundRate, kSoundRate));
    mixer.SetGain(v, 1.0f);
    mixer.Play(v, true);
    const std::vector<float> out = Pull(mixer, 3000);
    const double step = double(kSoundRate) / c.deviceRate;
    double worst = 0;
    for (int k = 300; k < 3000; ++k) {  // past the start ramp, over many seams
      worst = std::max(worst, std::fabs(out[2 * k] - 0.5 * std::sin(2 * M_PI * cyclesPerFrame * step * k)));
    }
    EXPECT_LT(worst, 2e-4);
    EXPECT_TRUE(mixer.VoiceLooping(v));
  }
}

// The voices' loop for AVX2 CPUs gives the plain loop's samples bit for
// bit: voices at the game's speeds and at eight times (the widest filter),
// looping across their seam, starting, gliding and stopping.
TEST(MixerTest, TheVectorLoopGivesThePlainLoopsSamples) {
  if (!Mixer::UseVectorLoop(true)) GTEST_SKIP() << "no AVX2";
  auto mix = [](bool avx2) {
    EXPECT_TRUE(Mixer::UseVectorLoop(avx2));
    Mixer mixer(48000);
    const uint32_t rates[] = {0, 11025, 44100, 176400};
    for (int i = 0; i < 4; ++i) {
      const int v = mixer.AttachVoice(Sine(3000 + 700 * i, 440.0 * (i + 1), kSoundRate, 0.2));
      mixer.SetGain(v, 0.3f + 0.2f * float(i));
      mixer.SetRate(v, rates[i]);
      mixer.Play(v, i % 2 == 0);
    }
    std::vector<float> out = Pull(mixer, 20000, 1024);
    mixer.StopAll();
    std::vector<float> more = Pull(mixer, 2048, 1024);
    out.insert(out.end(), more.begin(), more.end());
    return out;
  };
  const std::vector<float> plain = mix(false);
  const std::vector<float> vector = mix(true);
  Mixer::UseVectorLoop(true);
  ASSERT_EQ(plain.size(), vector.size());
  EXPECT_EQ(std::memcmp(plain.data(), vector.data(), plain.size() * sizeof(float)), 0);
  EXPECT_GT(NonZeroFrames(plain), 10000);
}

TEST(MixerTest, ImagesAndAliasesStayFarBelowTheTone) {
  // A one-second looping tone. Where its pitch stays under the device's
  // half rate it must come through, with every other band at least 60 dB
  // below it: resampling leaves mirror images of a 22 kHz sound between
  // 11 and 24 kHz that children can hear. A pitch the device cannot carry
  // must vanish rather than fold back down as a false tone.
  struct Case {
    const char* what;
    int soundRate;
    double toneHz;
    uint32_t rateHz;
    int deviceRate;
    double minToneDb;  // the tone's level against the sound's, when it stays
  };
  const Case cases[] = {
      {"22.05 kHz sound, 10 kHz tone, to 48 kHz", kSoundRate, 10000, 0, 48000, -8},
      {"the same to 44.1 kHz", kSoundRate, 10000, 0, 44100, -8},
      {"multiplier 2, 5 kHz tone", kSoundRate, 5000, 44000, 48000, -1},
      {"96 kHz sound, 8 kHz tone", 96000, 8000, 0, 48000, -1},
      {"96 kHz sound, 30 kHz tone", 96000, 30000, 0, 48000, 0},
      {"44.1 kHz sound at multiplier 2, 15 kHz tone", 44100, 15000, 44000, 48000, 0},
      {"multiplier 8, 5 kHz tone", kSoundRate, 5000, 176000, 48000, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Mixer mixer(c.deviceRate);
    const int v = mixer.AttachVoice(Sine(c.soundRate, c.toneHz, c.soundRate));
    mixer.SetGain(v, 1.0f);
    mixer.SetRate(v, c.rateHz);
    mixer.Play(v, true);
    const std::vector<float> out = Pull(mixer, 2000 + c.deviceRate / 10);
    const Spectrum spectrum(out, 2000, c.deviceRate);

    const double playRate = c.rateHz ? double(c.rateHz) * c.soundRate / kSoundRate : c.soundRate;
    const double outHz = c.toneHz * playRate / c.soundRate;
    const double half = c.deviceRate / 2.0;
    const double soundDb = 20 * std::log10(0.5);
    if (outHz < half) {
      const double toneDb = spectrum.BandDb(outHz - 50, outHz + 50);
      const double restDb = 10 * std::log10(std::pow(10, spectrum.BandDb(0, outHz - 1500) / 10) +
                                            std::pow(10, spectrum.BandDb(outHz + 1500, half) / 10));
      EXPECT_GT(toneDb - soundDb, c.minToneDb);
      EXPECT_LT(restDb, toneDb - 60) << "the tone is at " << toneDb << " dB";
    } else {
      const double allDb = spectrum.BandDb(0, half);
      EXPECT_LT(allDb, soundDb - 60);
    }
  }
}

TEST(MixerTest, StopRewindsAndAPlayingSoundIsNotRestarted) {
  Mixer mixer(kSoundRate);
  const int v = mixer.AttachVoice(Ramp(2000));
  mixer.SetGain(v, 1.0f);
  mixer.Play(v, false);
  std::vector<float> out = Pull(mixer, 300);

  // A second play while it sounds neither restarts it nor doubles it.
  mixer.Play(v, false);
  out = Pull(mixer, 200);
  for (int k = 0; k < 200; ++k) ASSERT_NEAR(out[2 * k], 10.0f * (300 + k) / 32768.0f, 1e-5) << k;
  EXPECT_EQ(mixer.VoicePosition(v), 500u);

  mixer.Stop(v);
  out = Pull(mixer, 1);
  EXPECT_FALSE(mixer.VoicePlaying(v));
  EXPECT_EQ(mixer.VoicePosition(v), 0u);
  Pull(mixer, 500);  // the fade-out is over
  mixer.Play(v, false);
  out = Pull(mixer, 200);
  EXPECT_NEAR(out[2 * 150], 1500.0f / 32768.0f, 1e-5);  // from the beginning again
}

TEST(MixerTest, TwoVoicesAreSummedAndAFreshVoiceIsSilent) {
  Mixer mixer(48000);
  const int a = mixer.AttachVoice(Constant(22050, 8192));   // 0.25
  const int b = mixer.AttachVoice(Constant(22050, 4096));   // 0.125
  const int quiet = mixer.AttachVoice(Constant(22050, 30000));
  mixer.SetGain(a, 1.0f);
  mixer.SetGain(b, 1.0f);
  mixer.Play(a, true);
  mixer.Play(b, true);
  mixer.Play(quiet, true);  // no volume set yet
  const std::vector<float> out = Pull(mixer, 4000);
  EXPECT_NEAR(out[2 * 3999], 0.375f, 1e-5);
  EXPECT_EQ(out[2 * 3999 + 1], out[2 * 3999]);
  EXPECT_TRUE(mixer.VoicePlaying(quiet));
}

TEST(MixerTest, StartsStopsAndVolumeChangesAreRamped) {
  Mixer mixer(44100);
  const int v = mixer.AttachVoice(Constant(44100, 32767, 44100));
  mixer.SetGain(v, 1.0f);
  mixer.Play(v, true);
  std::vector<float> all = Pull(mixer, 2000);
  mixer.SetGain(v, 0.1f);
  std::vector<float> more = Pull(mixer, 2000);
  all.insert(all.end(), more.begin(), more.end());
  mixer.Stop(v);
  more = Pull(mixer, 2000);
  all.insert(all.end(), more.begin(), more.end());
  // A hard switch of a full-scale signal would jump by up to 1.0.
  EXPECT_LT(MaxJump(all), 0.02f);
  EXPECT_EQ(all.back(), 0.0f);
  EXPECT_NEAR(all[2 * 3999], 0.1f * 32767 / 32768.0f, 1e-5);
}

TEST(MixerTest, FadeOutSilencesEverythingWithoutAClick) {
  Mixer mixer(48000);
  const int v = mixer.AttachVoice(Constant(48000, 32767, 48000));
  mixer.SetGain(v, 1.0f);
  mixer.Play(v, true);
  std::vector<float> out = Pull(mixer, 1000);
  mixer.FadeOut();
  std::vector<float> more = Pull(mixer, 2000);
  out.insert(out.end(), more.begin(), more.end());
  EXPECT_LT(MaxJump(out), 0.02f);  // a cut would jump by 1.0
  EXPECT_EQ(out.back(), 0.0f);
  mixer.Play(mixer.AttachVoice(Constant(100, 1000)), true);  // stays silent
  more = Pull(mixer, 500);
  EXPECT_EQ(*std::max_element(more.begin(), more.end()), 0.0f);
}

TEST(MixerTest, PlayersEffectsVolumeGlidesWithoutAClick) {
  struct Case {
    float effects;
    float level;  // of the 0.5 voice, once the glide is over
  } cases[] = {{0.5f, 0.25f}, {0.0f, 0.0f}, {1.0f, 0.5f}, {7.0f, 0.5f}, {-1.0f, 0.0f}};
  for (const Case& c : cases) {
    SetGroupGains(1.0f, 1.0f);
    Mixer mixer(48000);
    const int v = mixer.AttachVoice(Constant(48000, 16384, 48000));
    mixer.SetGain(v, 1.0f);
    mixer.Play(v, true);
    std::vector<float> out = Pull(mixer, 2048);
    SetGroupGains(1.0f, c.effects);
    std::vector<float> more = Pull(mixer, 2048);
    out.insert(out.end(), more.begin(), more.end());
    EXPECT_LT(MaxJump(out), 0.01f) << c.effects;
    EXPECT_NEAR(out.back(), c.level, 1e-5) << c.effects;
  }
  SetGroupGains(1.0f, 1.0f);
}

// The music group may lift the tunes (the synthesiser renders them well
// below full scale), up to four times.
TEST(MixerTest, PlayersMusicVolumeLiftsTheTunesUpToFourTimes) {
  std::vector<test::SynthCall> log;
  const MidiTune tune = [] {
    MidiTune t;
    std::string error;
    const std::vector<uint8_t> bytes = test::SmfBuilder(96).Track(test::SmfBuilder::BeatNotes(96, 8, 60)).Bytes();
    EXPECT_TRUE(ParseMidiFile(bytes.data(), bytes.size(), t, error));
    return t;
  }();
  struct Case {
    float music;
    float level;  // of the synthesiser's 0.5 played at 0.1
  } cases[] = {{1.0f, 0.05f}, {2.0f, 0.1f}, {4.0f, 0.2f}, {7.0f, 0.2f}, {-1.0f, 0.0f}};
  for (const Case& c : cases) {
    SetGroupGains(c.music, 1.0f);
    MusicStream music(48000, std::make_unique<test::RecordingSynth>(&log));
    Mixer mixer(48000);
    mixer.SetMusic(&music);
    music.Play(&tune, 0.1f);
    const std::vector<float> out = Pull(mixer, 4096);
    EXPECT_NEAR(out.back(), c.level, 1e-5) << c.music;
  }
  SetGroupGains(1.0f, 1.0f);
}

// Once its last sound has ended the mixer only writes silence; what comes
// in then still takes effect in the next render.
TEST(MixerTest, AQuietMixerWritesSilenceAndStillTakesCommands) {
  struct Case {
    const char* what;
    void (*command)(Mixer& mixer, int voice);
    float level;    // of the next 512 frames' last one
    int voicesInUse;  // after them
  } cases[] = {
      {"a start", [](Mixer& m, int v) { m.Play(v, true); }, 0.5f, 1},
      {"a release", [](Mixer& m, int v) { m.DetachVoice(v); }, 0.0f, 0},
      {"a volume, then a start",
       [](Mixer& m, int v) {
         m.SetGain(v, 0.5f);
         m.Play(v, true);
       },
       0.25f, 1},
  };
  for (const Case& c : cases) {
    Mixer mixer(48000);
    const int v = mixer.AttachVoice(Constant(48000, 16384, 48000));
    mixer.SetGain(v, 1.0f);
    mixer.Play(v, false);
    Pull(mixer, 1000);
    mixer.Stop(v);
    Pull(mixer, 2048);  // the stop's fade is over
    std::vector<float> out(2 * 512, 0.75f);  // whatever the device's buffer held
    mixer.Render(out.data(), 512);
    EXPECT_EQ(*std::max_element(out.begin(), out.end()), 0.0f) << c.what;
    c.command(mixer, v);
    out = Pull(mixer, 512);
    EXPECT_NEAR(out.back(), c.level, 1e-4) << c.what;
    EXPECT_EQ(mixer.VoicesInUse(), c.voicesInUse) << c.what;
  }
}

TEST(MixerTest, MixIsHeldBelowFullScale) {
  Mixer mixer(kSoundRate);
  for (int i = 0; i < 4; ++i) {
    const int v = mixer.AttachVoice(Constant(1000, 20000));
    mixer.SetGain(v, 1.0f);
    mixer.Play(v, true);
  }
  const std::vector<float> out = Pull(mixer, 500);
  EXPECT_FLOAT_EQ(out[2 * 400], OutputLimiter::kCeiling);
  EXPECT_LE(*std::max_element(out.begin(), out.end()), OutputLimiter::kCeiling);
  EXPECT_GT(mixer.LimitedFrames(), 450u);
}

TEST(MixerTest, ReleasedVoiceFadesBeforeItsSamplesAreFreed) {
  Mixer mixer(48000);
  auto pcm = Constant(22050, 16384);
  std::weak_ptr<PcmBlock> watch = pcm;
  const int v = mixer.AttachVoice(std::move(pcm));
  mixer.SetGain(v, 1.0f);
  mixer.Play(v, true);
  Pull(mixer, 1000);
  mixer.DetachVoice(v);
  std::vector<float> out = Pull(mixer, 64);
  EXPECT_GT(out[0], 0.4f);           // still fading out
  EXPECT_FALSE(watch.expired());     // so its samples are still there
  EXPECT_EQ(mixer.VoicesInUse(), 1);
  out = Pull(mixer, 1000);
  EXPECT_EQ(out.back(), 0.0f);
  EXPECT_EQ(mixer.VoicesInUse(), 0);
  EXPECT_TRUE(watch.expired());
  // Its number is free for the next sound.
  EXPECT_EQ(mixer.AttachVoice(Constant(10, 1)), v);
}

// The audio side stalls (no renders) while the game goes on sending: the
// game is never made to wait, and a sound released during the stall is
// still given back, with its samples, once rendering resumes.
TEST(MixerTest, AStalledAudioSideLosesNoAttachOrDetach) {
  Mixer mixer(48000);
  const int held = mixer.AttachVoice(Constant(100, 1000));
  for (int i = 0; i < 4094; ++i) mixer.SetGain(held, 0.5f);  // the ring holds 4096
  std::weak_ptr<const PcmBlock> watch;
  int v = -1;
  {
    std::shared_ptr<PcmBlock> pcm = Constant(100, 1000);
    watch = pcm;
    v = mixer.AttachVoice(std::move(pcm));
  }
  ASSERT_GE(v, 0);
  mixer.Play(v, true);
  mixer.DetachVoice(v);
  mixer.DetachVoice(held);
  EXPECT_EQ(mixer.VoicesInUse(), 2);
  Pull(mixer, 2000);
  EXPECT_EQ(mixer.VoicesInUse(), 0);
  EXPECT_TRUE(watch.expired());
}

#if defined(FC_COUNT_ALLOCATIONS)
// A synthesiser that allocates on every render, as FluidSynth does.
class AllocatingSynth : public test::RecordingSynth {
 public:
  AllocatingSynth() : RecordingSynth(&log_) {}
  void Render(float* stereo, int frames) override {
    std::vector<float> scratch(2 * static_cast<size_t>(frames), 0.25f);
    std::copy(scratch.begin(), scratch.end(), stereo);
  }

 private:
  std::vector<test::SynthCall> log_;
};

std::unique_ptr<MusicSynth> OpenAllocating(int) { return std::make_unique<AllocatingSynth>(); }
std::unique_ptr<MusicSynth> OpenFluid(int rate) { return OpenMusicSynth(rate); }

TEST(MixerTest, RenderDoesNotAllocateEvenWithMusic) {
  struct Case {
    const char* what;
    MusicStream::SynthOpener open;  // null: no music
  };
  const Case cases[] = {
      {"voices only", nullptr},
      {"voices and a synthesiser that allocates", &OpenAllocating},
      {"voices and FluidSynth", !MusicSynthBuiltIn() || FindSoundfont().empty() ? nullptr : &OpenFluid},
  };
  const MidiTune tune = [] {
    MidiTune t;
    std::string error;
    const std::vector<uint8_t> bytes =
        test::SmfBuilder(96).Track(test::SmfBuilder::BeatNotes(96, 8, 60)).Bytes();
    EXPECT_TRUE(ParseMidiFile(bytes.data(), bytes.size(), t, error));
    return t;
  }();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.open == nullptr && c.what != cases[0].what) continue;  // no soundfont
    Mixer mixer(48000);
    std::unique_ptr<MusicStream> music;
    if (c.open) {
      music = std::make_unique<MusicStream>(48000, c.open, 3 * 512);
      mixer.SetMusic(music.get());
      music->Prepare(&tune);
      music->Play(&tune, 1.0f);
      music->StartWorker();
      for (int i = 0; i < 2000 && !music->SynthReady(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      ASSERT_TRUE(music->SynthReady());
    }
    std::vector<int> voices;
    for (int i = 0; i < 8; ++i) {
      voices.push_back(mixer.AttachVoice(Constant(22050, 1000)));
      mixer.SetGain(voices.back(), 0.5f);
      mixer.Play(voices.back(), i % 2 == 0);
    }
    std::vector<float> out(2 * 512);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));  // let the worker fill its ring
    g_allocations = 0;
    g_countAllocations = true;
    for (int i = 0; i < 200; ++i) {
      mixer.Render(out.data(), 512);
      if (i == 50) {
        g_countAllocations = false;
        mixer.Stop(voices[0]);
        mixer.DetachVoice(voices[1]);
        mixer.SetRate(voices[2], 44000);
        mixer.SetRate(voices[3], 150000);  // faster than the device: another filter
        g_countAllocations = true;
      }
      // At the device's pace, so that the worker keeps up.
      if (music) std::this_thread::sleep_for(std::chrono::microseconds(2000));
    }
    g_countAllocations = false;
    EXPECT_EQ(g_allocations, 0);
    if (music) music->StopWorker();
  }
}
#endif

}  // namespace
}  // namespace fc

#if defined(FC_COUNT_ALLOCATIONS)
// Every allocation of the process passes here on its way to glibc's own.
extern "C" {
void* __libc_malloc(size_t);
void* __libc_calloc(size_t, size_t);
void* __libc_realloc(void*, size_t);
void* __libc_memalign(size_t, size_t);
void __libc_free(void*);

void* malloc(size_t size) {
  if (fc::g_countAllocations) ++fc::g_allocations;
  return __libc_malloc(size);
}
void* calloc(size_t n, size_t size) {
  if (fc::g_countAllocations) ++fc::g_allocations;
  return __libc_calloc(n, size);
}
void* realloc(void* p, size_t size) {
  if (fc::g_countAllocations) ++fc::g_allocations;
  return __libc_realloc(p, size);
}
void* memalign(size_t alignment, size_t size) {
  if (fc::g_countAllocations) ++fc::g_allocations;
  return __libc_memalign(alignment, size);
}
void* aligned_alloc(size_t alignment, size_t size) { return memalign(alignment, size); }
int posix_memalign(void** out, size_t alignment, size_t size) {
  void* p = memalign(alignment, size);
  if (!p) return ENOMEM;
  *out = p;
  return 0;
}
void free(void* p) { __libc_free(p); }
}
#endif
