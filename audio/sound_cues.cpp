// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "audio/sound_cues.h"

#include "res/ini_reader.h"
#include "audio/sound.h"
#include "res/streams.h"

namespace fc {

namespace {

const char kSection[] = "[Sound]";
constexpr char kSeparator = ',';

// The configuration's numbers: unsigned decimal, where a leading minus sign
// is passed over and every other character counts as a digit.
uint32_t ParseNumber(const char* text) {
  // "-12" gives 12 and an empty string 0. In "1A" the letter counts as 'A' - '0' = 17, giving 1 *
  // 10 + 17 = 27. Large values wrap at 32 bits.
  if (*text == '-') ++text;
  uint32_t value = 0;
  for (; *text; ++text) value = value * 10u + static_cast<uint32_t>(*text - '0');
  return value;
}

std::string KeyName(int n) { return "Sound" + std::to_string(n); }

// The mask has 32 bits, so levels 32 apart share one: level 33 uses the bit of level 1. The mask
// also keeps the shift in range for a negative level.
uint32_t LevelBit(int level) { return 1u << (static_cast<unsigned>(level) & 31u); }

}  // namespace

SoundCueTable::~SoundCueTable() { Clear(); }

void SoundCueTable::LoadConfig(const std::string& fileName) {
  // The old cues are released even if the new file then fails to open, which leaves an empty
  // table.
  Clear();
  const int stream = DOB_StreamOpen(fileName);
  if (stream < 0) return;
  char element[kIniLineBytes];

  // Counts keys from Sound1 up to the first missing number: with Sound1, Sound2 and Sound4 the
  // count is 2 and Sound4 is not read. Result 0 still counts as a key.
  int count = 0;
  for (;;) {
    const int r = DOB_IniGetElement(stream, KeyName(count + 1).c_str(), 1, kSeparator, element, kSection);
    if (r != 0 && r != 1) break;
    ++count;
  }

  cues_.assign(static_cast<size_t>(count), SoundCue{});
  for (int n = 1; n <= count; ++n) {
    SoundCue& cue = cues_[static_cast<size_t>(n - 1)];
    const std::string key = KeyName(n);
    // A key whose first element is empty keeps an empty record, so that
    // positions stay the key numbers.
    if (DOB_IniGetElement(stream, key.c_str(), 1, kSeparator, element, kSection) != 1) continue;
    // A longer name is stored cut, and FindCue compares whole strings, so asking for the uncut
    // name finds nothing.
    cue.name = std::string(element).substr(0, SoundCue::kMaxName);
    if (DOB_IniGetElement(stream, key.c_str(), 2, kSeparator, element, kSection) == 1) {
      cue.file = std::string(element).substr(0, SoundCue::kMaxFile);
    }
    cue.volume = 0;
    if (DOB_IniGetElement(stream, key.c_str(), 3, kSeparator, element, kSection) == 1) {
      cue.volume = static_cast<int>(ParseNumber(element));
    }
    cue.speed = 0;
    if (DOB_IniGetElement(stream, key.c_str(), 4, kSeparator, element, kSection) == 1) {
      cue.speed = static_cast<int>(ParseNumber(element));
    }
    cue.levels = 0;
    // Elements from the fifth on are level numbers, up to the first one that is empty or missing.
    // Levels 1 and 3 give 2 | 8 = 10; with none the mask stays 0 and the cue is not loaded for any
    // level.
    for (int e = 5; DOB_IniGetElement(stream, key.c_str(), e, kSeparator, element, kSection) == 1; ++e) {
      cue.levels |= 1u << (ParseNumber(element) % 32u);
    }
    cue.loaded = false;
    cue.looping = false;
  }
  DOB_StreamClose(stream);
}

// The first of several equal names wins. The -1 for an unknown name may be passed straight on,
// since Cue turns it into null.
int SoundCueTable::FindCue(const std::string& name) const {
  for (size_t i = 0; i < cues_.size(); ++i) {
    if (cues_[i].name == name) return static_cast<int>(i) + 1;
  }
  return -1;
}

const SoundCue* SoundCueTable::Cue(int position) const {
  if (position < 1 || position > static_cast<int>(cues_.size())) return nullptr;
  return &cues_[static_cast<size_t>(position - 1)];
}

SoundCue* SoundCueTable::At(int position) { return const_cast<SoundCue*>(Cue(position)); }

bool SoundCueTable::Needed(const SoundCue& cue, int level) { return (cue.levels & LevelBit(level)) != 0; }

bool SoundCueTable::PlayCue(int position) {
  SoundCue* cue = At(position);
  if (!cue || !cue->loaded) return false;
  DOB_SoundPlay(cue->handle);
  return true;
}

bool SoundCueTable::PlayCueByName(const std::string& name) { return PlayCue(FindCue(name)); }

bool SoundCueTable::PlayCueLooped(int position) {
  SoundCue* cue = At(position);
  if (!cue || !cue->loaded) return false;
  // Comes before the play, which hands the flag to the mixer as it starts. The sound keeps the
  // flag until released, so a later PlayCue of this cue loops too.
  DOB_SoundSetLooping(cue->handle);
  DOB_SoundPlay(cue->handle);
  cue->looping = true;
  return true;
}

bool SoundCueTable::PlayCueLoopedByName(const std::string& name) { return PlayCueLooped(FindCue(name)); }

bool SoundCueTable::StopCueByName(const std::string& name) {
  SoundCue* cue = At(FindCue(name));
  if (!cue || !cue->loaded) return false;
  DOB_SoundStop(cue->handle);
  // Clears only this record's mark; the loaded sound itself stays set to loop.
  cue->looping = false;
  return true;
}

void SoundCueTable::StopAllCues() {
  // Stops every sound in the handle table, including those loaded outside these cues.
  DOB_SoundStopAll();
  for (SoundCue& cue : cues_) cue.looping = false;
}

bool SoundCueTable::SetCueSpeed(int position, int speed) {
  SoundCue* cue = At(position);
  if (!cue) return true;
  // Only a loaded cue's handle is its own; a stale one may belong to
  // another sound by now.
  // Whole multiples only: 1536 plays at the sound's own rate.
  const int multiplier = speed / 1024;
  if (cue->loaded) DOB_SoundSetSpeed(cue->handle, static_cast<float>(multiplier));
  cue->speed = speed;
  return true;
}

// Cues the new level also needs are left alone: they keep their handles and go on playing.
void SoundCueTable::ReleaseForLevel(int level) {
  for (SoundCue& cue : cues_) {
    if (!Needed(cue, level) && cue.loaded) {
      DOB_SoundRelease(cue.handle);
      cue.loaded = false;
      cue.looping = false;
    }
  }
}

std::vector<std::string> SoundCueTable::FilesToLoadFor(int level) const {
  std::vector<std::string> files;
  for (const SoundCue& cue : cues_)
    if (Needed(cue, level) && !cue.loaded) files.push_back(cue.file);
  return files;
}

void SoundCueTable::LoadForLevel(int level) {
  for (size_t i = 0; i < cues_.size(); ++i) {
    SoundCue& cue = cues_[i];
    if (!Needed(cue, level) || cue.loaded) continue;
    const int handle = DOB_SoundLoad(cue.file);
    if (handle <= 0) continue;  // a missing block leaves the cue silent
    cue.handle = handle;
    cue.loaded = true;
    // A new sound has neither speed nor volume from its record. It starts at volume 0, so without
    // the volume call below it would play unheard.
    SetCueSpeed(static_cast<int>(i) + 1, cue.speed);
    DOB_SoundSetVolume(cue.handle, static_cast<uint8_t>(cue.volume));
  }
}

void SoundCueTable::SwitchToLevel(int level) {
  // One pass, record by record. The game uses the two halves when a new
  // level's sounds must wait until the old level's are gone.
  for (size_t i = 0; i < cues_.size(); ++i) {
    SoundCue& cue = cues_[i];
    if (!Needed(cue, level)) {
      if (cue.loaded) {
        DOB_SoundRelease(cue.handle);
        cue.loaded = false;
        cue.looping = false;
      }
    } else if (!cue.loaded) {
      const int handle = DOB_SoundLoad(cue.file);
      if (handle <= 0) continue;
      cue.handle = handle;
      cue.loaded = true;
      SetCueSpeed(static_cast<int>(i) + 1, cue.speed);
      DOB_SoundSetVolume(cue.handle, static_cast<uint8_t>(cue.volume));
    }
  }
}

void SoundCueTable::Clear() {
  for (SoundCue& cue : cues_) {
    // Does nothing once the engine has stopped; the sound shutdown then frees the sounds.
    if (cue.loaded) DOB_SoundRelease(cue.handle);
  }
  cues_.clear();
}

}  // namespace fc
