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
  struct Case {
    const char* name;
    UserSettings file;
    LaunchOptions options;
    std::vector<ShellKey> keys;
    const char* note;  // after the last key
    bool runMute;
    int runVolume;
    bool fileMute;
    int fileVolume;
    int fileMusic;
  };
  UserSettings d;
  UserSettings quiet = d;
  quiet.volume = 40;
  quiet.musicVolume = 30;
  LaunchOptions none;
  LaunchOptions mute;
  mute.mute = true;
  LaunchOptions loudMusic;
  loudMusic.musicVolume = 90;
  const Case cases[] = {
      {"mute and back", d, none, {ShellKey::ToggleMute}, "Sound off", true, 100, true, 100, 100},
      {"twice", d, none, {ShellKey::ToggleMute, ShellKey::ToggleMute}, "Volume 100 %", false, 100, false, 100, 100},
      {"down", quiet, none, {ShellKey::VolumeDown}, "Volume 30 %", false, 30, false, 30, 30},
      {"up at the top", d, none, {ShellKey::VolumeUp}, "Volume 100 %", false, 100, false, 100, 100},
      {"down to nothing", quiet, none, std::vector<ShellKey>(6, ShellKey::VolumeDown), "Volume 0 %", false, 0, false,
       0, 30},
      // --mute for this run: a volume key turns the sound on; the file
      // never held the mute.
      {"--mute, then up", quiet, mute, {ShellKey::VolumeUp}, "Volume 50 %", false, 50, false, 50, 30},
      // --music-volume is not written back by a change of the overall volume.
      {"--music-volume, then down", quiet, loudMusic, {ShellKey::VolumeDown}, "Volume 30 %", false, 30, false, 30, 30},
      {"not a sound key", d, none, {ShellKey::ToggleFullscreen}, "", false, 100, false, 100, 100},
  };
  for (const Case& c : cases) {
    PlayerSettings s(c.file, c.options);
    std::string note;
    for (ShellKey k : c.keys) note = s.SoundKey(k);
    EXPECT_EQ(note, c.note) << c.name;
    EXPECT_EQ(s.run().mute, c.runMute) << c.name;
    EXPECT_EQ(s.run().volume, c.runVolume) << c.name;
    EXPECT_EQ(s.file().mute, c.fileMute) << c.name;
    EXPECT_EQ(s.file().volume, c.fileVolume) << c.name;
    EXPECT_EQ(s.file().musicVolume, c.fileMusic) << c.name;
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
