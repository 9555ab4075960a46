#include "app/player_settings.h"

#include "platform/web_page.h"

namespace fc {

GroupGains GainsFor(const UserSettings& s) {
  if (s.mute) return {0.0f, 0.0f};
  auto gain = [&](int group) {
    const float share = float(s.volume) * float(group) / 10000.0f;
    return share * share;
  };
  return {gain(s.musicVolume), gain(s.effectsVolume)};
}

std::string FeedbackPage(const UserSettings& s, const std::string& builtIn) {
  if (!s.feedbackPage.empty()) return s.feedbackPage;
  return IsWebAddress(builtIn) ? builtIn : std::string();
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
