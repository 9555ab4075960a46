// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/player_settings.h"

#include "platform/web_page.h"
#include "res/language.h"

namespace fc {

namespace {
// Where the groups sit at 100 %, set by ear and checked over the committed
// games (tests/app/mix_levels_test.cpp): the tunes come from the
// synthesiser near -25 dBFS RMS and the level loops and effects near full
// scale, so that a loud loop with a catch over it went past full scale. The
// music is lifted 6 dB and the effects lowered 4.4 dB, which puts the menu
// tune near -19 dBFS RMS, a level being played near -23 to -27 and the
// loudest moment of a game about 2 dB under the output limiter.
constexpr float kMusicLevel = 2.0f;
constexpr float kEffectsLevel = 0.6f;
}  // namespace

GroupGains GainsFor(const UserSettings& s) {
  if (s.mute) return {0.0f, 0.0f};
  auto share = [&](int group) {
    const float part = float(s.volume) * float(group) / 10000.0f;
    return part * part;
  };
  return {kMusicLevel * share(s.musicVolume), kEffectsLevel * share(s.effectsVolume)};
}

std::string FeedbackPage(const UserSettings& s, const std::string& builtIn) {
  if (!s.feedbackPage.empty()) return s.feedbackPage;
  return IsWebAddress(builtIn) ? builtIn : std::string();
}

std::string PlayerSettings::NextLanguage(const std::string& current) {
  const std::string next = NextGameLanguage(current);
  file_.language = run_.language = next;
  return next;
}

std::string PlayerSettings::SoundKey(ShellKey key) {
  switch (key) {
    case ShellKey::ToggleMute:
      run_.mute = !run_.mute;
      break;
    case ShellKey::VolumeDown:
    case ShellKey::VolumeUp:
      run_.mute = false;
      run_.volume = StepVolume(run_.volume, key == ShellKey::VolumeUp ? 1 : -1);
      file_.volume = run_.volume;
      break;
    default: return "";
  }
  file_.mute = run_.mute;
  return SoundNote(run_);
}

}  // namespace fc
