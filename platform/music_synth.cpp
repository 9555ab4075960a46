// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/music_synth.h"

#include <dlfcn.h>
#include <fluidsynth.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "core/engine.h"

namespace fc {

namespace {

constexpr int kChannels = 16;
constexpr int kDrumChannel = 9;

// FluidSynth talks on stderr by default; its lines belong in our log.
void ToLog(int level, const char* message, void*) {
  const char* tag = level <= FLUID_ERR ? "error" : level == FLUID_WARN ? "warning" : "info";
  LogLine("fluidsynth %s: %s", tag, message ? message : "");
}

void RouteFluidLog() {
  static const bool done = [] {
    for (int level = FLUID_PANIC; level < LAST_LOG_LEVEL; ++level) {
      fluid_set_log_function(level, &ToLog, nullptr);
    }
    return true;
  }();
  (void)done;
}

// FluidSynth is built with OpenMP, whose first parallel region starts a
// pool of one thread per core that then waits for ever. The synthesiser is
// small work for one thread (about 1 % of a core), so each thread that
// calls it asks for no pool first. The setting belongs to the calling
// thread; libgomp is already loaded as FluidSynth's dependency, so it is
// looked up rather than linked.
void OneOpenMpThreadHere() {
  thread_local bool done = false;
  if (done) return;
  done = true;
  using SetThreads = void (*)(int);
  static const auto set = reinterpret_cast<SetThreads>(dlsym(RTLD_DEFAULT, "omp_set_num_threads"));
  if (set) set(1);
}

// The light room the tunes play in, and the synthesiser's level: at 0.6 the
// game's tunes sit near -25 dBFS RMS and peak around -10 dBFS, under the
// effects (which peak near -2 dBFS), with room for both.
constexpr double kRoomSize = 0.3;
constexpr double kRoomDamp = 0.4;
constexpr double kRoomWidth = 0.8;
constexpr double kRoomLevel = 0.25;
constexpr double kSynthGain = 0.6;

// A bank offset under which no bank of the soundfont is found (banks are
// 0..16383).
constexpr int kBanksOutOfReach = 1 << 20;

class FluidMusicSynth final : public MusicSynth {
 public:
  FluidMusicSynth(fluid_settings_t* settings, fluid_synth_t* synth, int sfont)
      : settings_(settings), synth_(synth), sfont_(sfont) {}
  ~FluidMusicSynth() override {
    delete_fluid_synth(synth_);
    delete_fluid_settings(settings_);
  }

  void NoteOn(int channel, int key, int velocity) override {
    fluid_synth_noteon(synth_, channel, key, velocity);
  }
  void NoteOff(int channel, int key) override { fluid_synth_noteoff(synth_, channel, key); }
  void ControlChange(int channel, int controller, int value) override {
    fluid_synth_cc(synth_, channel, controller, value);
  }
  void ProgramChange(int channel, int program) override {
    fluid_synth_program_change(synth_, channel, program);
  }
  void PitchBend(int channel, int value) override { fluid_synth_pitch_bend(synth_, channel, value); }
  void ChannelPressure(int channel, int value) override {
    fluid_synth_channel_pressure(synth_, channel, value);
  }
  void KeyPressure(int channel, int key, int value) override {
    fluid_synth_key_pressure(synth_, channel, key, value);
  }

  void AllNotesOff() override {
    for (int ch = 0; ch < kChannels; ++ch) {
      fluid_synth_cc(synth_, ch, 64, 0);  // sustain
      fluid_synth_cc(synth_, ch, 66, 0);  // sostenuto
    }
    fluid_synth_all_notes_off(synth_, -1);
  }

  void ResetChannels(uint16_t startProgram) override {
    for (int ch = 0; ch < kChannels; ++ch) {
      fluid_synth_cc(synth_, ch, 121, 0);
      fluid_synth_cc(synth_, ch, 7, 100);
      fluid_synth_cc(synth_, ch, 10, 64);
      fluid_synth_cc(synth_, ch, 11, 127);
      fluid_synth_pitch_bend(synth_, ch, 8192);
      // The drum channel keeps its percussion bank; a bank select there
      // would turn it into a melodic channel.
      if (ch != kDrumChannel) {
        fluid_synth_cc(synth_, ch, 0, 0);
        fluid_synth_cc(synth_, ch, 32, 0);
      }
      if (startProgram & (1u << ch)) {
        fluid_synth_program_change(synth_, ch, 0);
      } else {
        fluid_synth_unset_program(synth_, ch);
      }
    }
  }

  // A system reset also clears the reverb's and chorus's buffers. It gives
  // every channel program 0 again, which would read the piano's and the
  // drum kit's samples whether a tune plays them or not; with the
  // soundfont's banks moved out of reach meanwhile it finds no instrument,
  // and the channels are left with none.
  void Silence() override {
    fluid_synth_set_bank_offset(synth_, sfont_, kBanksOutOfReach);
    fluid_synth_system_reset(synth_);
    fluid_synth_set_bank_offset(synth_, sfont_, 0);
  }

  void SetGain(float gain) override { fluid_synth_set_gain(synth_, gain); }

  void Render(float* stereo, int frames) override {
    OneOpenMpThreadHere();
    fluid_synth_write_float(synth_, frames, stereo, 0, 2, stereo, 1, 2);
  }

  int ActiveVoices() const override { return fluid_synth_get_active_voice_count(synth_); }

  void ReleaseKeptInstruments() override {
    OneOpenMpThreadHere();
    for (int key : kept_) fluid_synth_unpin_preset(synth_, sfont_, key / 128, key % 128);
    if (!kept_.empty()) LogLine("music: %zu instruments let go", kept_.size());
    kept_.clear();
  }

  void KeepCurrentInstrument(int channel) override {
    OneOpenMpThreadHere();
    int sfont = 0, bank = 0, program = 0;
    if (fluid_synth_get_program(synth_, channel, &sfont, &bank, &program) != FLUID_OK) return;
    if (sfont != sfont_) return;  // nothing selected (no such instrument at all)
    const int key = bank * 128 + program;
    for (int kept : kept_) {
      if (kept == key) return;
    }
    if (fluid_synth_pin_preset(synth_, sfont, bank, program) == FLUID_OK) {
      kept_.push_back(key);
      LogLine("music: instrument %d:%d kept in memory", bank, program);
    }
  }

 private:
  fluid_settings_t* settings_;
  fluid_synth_t* synth_;
  int sfont_;
  std::vector<int> kept_;  // bank * 128 + program
};

}  // namespace

namespace {
void WarnNoSoundfont() {
  WarnLine("flitcatch: no General MIDI soundfont found (install fluid-soundfont-gm or set "
           "FLITCATCH_SOUNDFONT); only tunes recorded by an earlier run will play");
}
}  // namespace

bool MusicSynthBuiltIn() { return true; }

bool HaveSoundfont() {
  if (!FindSoundfont().empty()) return true;
  WarnNoSoundfont();
  return false;
}

std::unique_ptr<MusicSynth> OpenMusicSynth(int sampleRate, SampleLoading loading,
                                           const MusicSynthOptions& options) {
  RouteFluidLog();
  OneOpenMpThreadHere();
  const std::string soundfont = FindSoundfont();
  if (soundfont.empty()) {
    WarnNoSoundfont();
    return nullptr;
  }
  fluid_settings_t* settings = new_fluid_settings();
  if (!settings) {
    WarnLine("flitcatch: the MIDI synthesiser could not be set up; the game runs without music");
    return nullptr;
  }
  fluid_settings_setnum(settings, "synth.sample-rate", sampleRate);
  // One thread drives the synthesiser at a time, so FluidSynth's own mutex
  // is not needed. A General MIDI soundfont holds 128 instruments and the
  // drum kits (FluidR3_GM: 148 MB of samples); the tunes use a dozen, so
  // only the samples of instruments in use are read. The music worker
  // keeps every instrument the tunes play before the first tune starts
  // (KeepCurrentInstrument), so a program change never reads the disk
  // while music plays. No channel is given an instrument when the
  // soundfont is loaded: each tune sets up the channels it plays.
  fluid_settings_setint(settings, "synth.threadsafe-api", 0);
  fluid_settings_setint(settings, "synth.dynamic-sample-loading", loading == SampleLoading::InUse ? 1 : 0);
  fluid_settings_setint(settings, "synth.lock-memory", 0);
  fluid_settings_setint(settings, "synth.polyphony", options.polyphony);
  fluid_settings_setint(settings, "synth.cpu-cores", 1);
  // Chorus smears the simple children's tunes; a short, quiet room keeps
  // them from sounding dry without washing them out.
  fluid_settings_setint(settings, "synth.chorus.active", options.chorus ? 1 : 0);
  fluid_settings_setint(settings, "synth.reverb.active", options.reverb ? 1 : 0);
  fluid_settings_setnum(settings, "synth.reverb.room-size", kRoomSize);
  fluid_settings_setnum(settings, "synth.reverb.damp", kRoomDamp);
  fluid_settings_setnum(settings, "synth.reverb.width", kRoomWidth);
  fluid_settings_setnum(settings, "synth.reverb.level", kRoomLevel);
  fluid_settings_setnum(settings, "synth.gain", kSynthGain);

  fluid_synth_t* synth = new_fluid_synth(settings);
  if (!synth) {
    delete_fluid_settings(settings);
    WarnLine("flitcatch: the MIDI synthesiser could not be created; the game runs without music");
    return nullptr;
  }
  if (options.interpolation != 4) fluid_synth_set_interp_method(synth, -1, options.interpolation);
  const int sfont = fluid_synth_sfload(synth, soundfont.c_str(), 0);
  if (sfont == FLUID_FAILED) {
    LogLine("music: soundfont %s could not be loaded", soundfont.c_str());
    delete_fluid_synth(synth);
    delete_fluid_settings(settings);
    WarnLine("flitcatch: the soundfont %s could not be loaded; the game runs without music",
             soundfont.c_str());
    return nullptr;
  }
  LogLine("music: soundfont %s loaded, %d Hz%s", soundfont.c_str(), sampleRate,
          loading == SampleLoading::InUse ? ", samples read for the instruments in use" : "");
  return std::make_unique<FluidMusicSynth>(settings, synth, sfont);
}

std::string MusicSynthIdentity(int sampleRate, const MusicSynthOptions& options) {
  char text[512];
  std::snprintf(text, sizeof text,
                "fluidsynth %s; rate %d; polyphony %d; reverb %d %g %g %g %g; chorus %d; interpolation %d; gain %g",
                fluid_version_str(), sampleRate, options.polyphony, options.reverb ? 1 : 0, kRoomSize, kRoomDamp,
                kRoomWidth, kRoomLevel, options.chorus ? 1 : 0, options.interpolation, kSynthGain);
  return text;
}

std::string SoundfontIdentity() {
  const std::string soundfont = FindSoundfont();
  struct stat st;
  if (soundfont.empty() || ::stat(soundfont.c_str(), &st) != 0) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, " %lld %lld.%09ld", static_cast<long long>(st.st_size),
                static_cast<long long>(st.st_mtim.tv_sec), st.st_mtim.tv_nsec);
  return "soundfont " + soundfont + text;
}

}  // namespace fc
