// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The sound cues: the named sounds of the [Sound] section of the game
// configuration, each tied to a data block, a volume, a speed and the levels
// on which it is kept loaded. Game code plays sounds only by cue name or
// position. One table lives for the whole run; game thread only (the sound
// layer below does the locking).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace fc {

struct SoundCue {
  static constexpr size_t kMaxName = 49;
  static constexpr size_t kMaxFile = 255;

  int handle = -1;       // the loaded sound; meaningful only while loaded
  std::string name;      // compared exactly, case matters
  std::string file;      // data block for DOB_SoundLoad
  bool loaded = false;
  uint32_t levels = 0;   // bit L: needed on level L
  int volume = 0;        // 0..255, applied after each load
  int speed = 1024;      // 1024 = normal, applied after each load
  bool looping = false;  // set while it plays as an endless loop
};

class SoundCueTable {
 public:
  SoundCueTable() = default;
  ~SoundCueTable();
  SoundCueTable(const SoundCueTable&) = delete;
  SoundCueTable& operator=(const SoundCueTable&) = delete;

  // Reads keys Sound1, Sound2, ... of section "[Sound]" of the named file
  // (opened with DOB_StreamOpen) up to the first missing number. Nothing is
  // loaded yet. Empty when the file or the section is missing.
  void LoadConfig(const std::string& fileName);

  // 1-based position of the cue with exactly this name, or -1.
  int FindCue(const std::string& name) const;

  // Plays the cue once; false when it is not loaded.
  bool PlayCue(int position);
  bool PlayCueByName(const std::string& name);
  // Plays the cue as an endless loop; the sound stays a loop until it is
  // released, so every later PlayCue of it loops too. False when not loaded.
  bool PlayCueLooped(int position);
  bool PlayCueLoopedByName(const std::string& name);
  // Stops and rewinds the cue; false when it is not loaded.
  bool StopCueByName(const std::string& name);
  void StopAllCues();
  // Rate multiplier speed / 1024, rounded down (below 1024: the sound's own
  // rate); the speed is kept for later loads. True.
  bool SetCueSpeed(int position, int speed);

  // Releases the cues not needed on `level` and loads those needed and not
  // loaded yet; ReleaseForLevel and LoadForLevel are its two halves.
  void SwitchToLevel(int level);
  void LoadForLevel(int level);
  void ReleaseForLevel(int level);
  // The files LoadForLevel(level) would load now, in its order: those the
  // level needs that are not loaded (for decoding them ahead).
  std::vector<std::string> FilesToLoadFor(int level) const;

  // Releases every loaded sound and forgets the cues.
  void Clear();

  int CueCount() const { return static_cast<int>(cues_.size()); }
  // The cue at a 1-based position (null when out of range).
  const SoundCue* Cue(int position) const;

 private:
  SoundCue* At(int position);
  static bool Needed(const SoundCue& cue, int level);

  std::vector<SoundCue> cues_;
};

}  // namespace fc
