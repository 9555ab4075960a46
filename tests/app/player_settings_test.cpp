// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound keys and fullscreen on the two sets of settings: the run's and
// the file's, which must never take in an option given for one run.
#include "app/player_settings.h"

#include <gtest/gtest.h>

#include <vector>

namespace fc {
namespace {

TEST(PlayerSettingsTest, KeysChangeTheRunAndTheFileButOptionsStayOutOfTheFile) {
  // The run's sound, and the file's with its music volume, after the keys.
  struct RunSound {
    bool mute = false;
    int volume = 100;
  };
  struct FileSound {
    bool mute = false;
    int volume = 100, music = 100;
  };
  struct Case {
    const char* name;
    UserSettings file{};
    LaunchOptions options{};
    std::vector<ShellKey> keys;
    const char* note;  // after the last key
    RunSound run{};
    FileSound saved{};
  };
  UserSettings quiet;
  quiet.volume = 40;
  quiet.musicVolume = 30;
  LaunchOptions mute;
  mute.mute = true;
  LaunchOptions loudMusic;
  loudMusic.musicVolume = 90;
  const Case cases[] = {
      {.name = "mute and back",
       .keys = {ShellKey::ToggleMute},
       .note = "Sound off",
       .run = {.mute = true},
       .saved = {.mute = true}},
      {.name = "twice", .keys = {ShellKey::ToggleMute, ShellKey::ToggleMute}, .note = "Volume 100 %"},
      {.name = "down",
       .file = quiet,
       .keys = {ShellKey::VolumeDown},
       .note = "Volume 30 %",
       .run = {.volume = 30},
       .saved = {.volume = 30, .music = 30}},
      {.name = "up at the top", .keys = {ShellKey::VolumeUp}, .note = "Volume 100 %"},
      {.name = "down to nothing",
       .file = quiet,
       .keys = std::vector<ShellKey>(6, ShellKey::VolumeDown),
       .note = "Volume 0 %",
       .run = {.volume = 0},
       .saved = {.volume = 0, .music = 30}},
      // --mute for this run: a volume key turns the sound on; the file
      // never held the mute.
      {.name = "--mute, then up",
       .file = quiet,
       .options = mute,
       .keys = {ShellKey::VolumeUp},
       .note = "Volume 50 %",
       .run = {.volume = 50},
       .saved = {.volume = 50, .music = 30}},
      // --music-volume is not written back by a change of the overall volume.
      {.name = "--music-volume, then down",
       .file = quiet,
       .options = loudMusic,
       .keys = {ShellKey::VolumeDown},
       .note = "Volume 30 %",
       .run = {.volume = 30},
       .saved = {.volume = 30, .music = 30}},
      {.name = "not a sound key", .keys = {ShellKey::ToggleFullscreen}, .note = ""},
  };
  for (const Case& c : cases) {
    PlayerSettings s(c.file, c.options);
    std::string note;
    for (ShellKey k : c.keys) note = s.SoundKey(k);
    EXPECT_EQ(note, c.note) << c.name;
    EXPECT_EQ(s.run().mute, c.run.mute) << c.name;
    EXPECT_EQ(s.run().volume, c.run.volume) << c.name;
    EXPECT_EQ(s.file().mute, c.saved.mute) << c.name;
    EXPECT_EQ(s.file().volume, c.saved.volume) << c.name;
    EXPECT_EQ(s.file().musicVolume, c.saved.music) << c.name;
  }
}

TEST(PlayerSettingsTest, FullscreenGoesIntoTheFileAndTheOptionOnlyIntoTheRun) {
  LaunchOptions options;
  options.fullscreen = true;
  PlayerSettings s(UserSettings{}, options);
  EXPECT_TRUE(s.run().fullscreen);
  EXPECT_FALSE(s.file().fullscreen);
  s.SetFullscreen(false);
  EXPECT_FALSE(s.run().fullscreen);
  s.SetFullscreen(true);
  EXPECT_TRUE(s.file().fullscreen);
}

TEST(PlayerSettingsTest, GainsFollowTheVolumesAndMute) {
  struct Case {
    int volume, music, effects;
    bool mute;
    float musicGain, effectsGain;
  } cases[] = {{100, 100, 100, false, 2.0f, 0.6f}, {50, 100, 100, false, 0.5f, 0.15f},
               {100, 50, 0, false, 0.5f, 0.0f},    {100, 100, 100, true, 0.0f, 0.0f},
               {0, 100, 100, false, 0.0f, 0.0f}};
  for (const Case& c : cases) {
    UserSettings s;
    s.volume = c.volume;
    s.musicVolume = c.music;
    s.effectsVolume = c.effects;
    s.mute = c.mute;
    const GroupGains g = GainsFor(s);
    EXPECT_FLOAT_EQ(g.music, c.musicGain) << c.volume << " " << c.music;
    EXPECT_FLOAT_EQ(g.effects, c.effectsGain) << c.volume << " " << c.effects;
  }
}

// The feedback sign opens the player's address, else the one the build was
// given; with neither (or a build address that is no web page) it opens
// nothing.
TEST(PlayerSettingsTest, FeedbackPageFromTheSettingsOrTheBuild) {
  struct Case {
    const char* settings;
    const char* builtIn;
    const char* page;
  } cases[] = {
      {"", "", ""},
      {"https://ours.example.org/", "", "https://ours.example.org/"},
      {"", "https://maker.example.org/feedback", "https://maker.example.org/feedback"},
      {"https://ours.example.org/", "https://maker.example.org/", "https://ours.example.org/"},
      {"", "ftp://maker.example.org/", ""},
      {"", "maker.example.org", ""},
  };
  for (const Case& c : cases) {
    UserSettings s;
    s.feedbackPage = c.settings;
    EXPECT_EQ(FeedbackPage(s, c.builtIn), c.page) << c.settings << " | " << c.builtIn;
  }
}

}  // namespace
}  // namespace fc
