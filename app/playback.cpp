// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/playback.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "core/core_parts.h"
#include "core/engine.h"
#include "core/frame_size.h"
#include "game/boy.h"
#include "game/butterfly.h"
#include "game/game_parts.h"
#include "gfx/image_store.h"
#include "platform/run_folder.h"
#include "platform/value_store.h"

namespace fc {

namespace {

// Recordings are a few hundred kilobytes; anything far larger is no
// recording of ours.
constexpr std::streamoff kMaxRecordingBytes = 64 << 20;
constexpr int kScreenPixels = kFrameWidth * kFrameHeight;

class Fnv {
 public:
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    for (size_t i = 0; i < size; ++i) {
      h_ ^= p[i];
      h_ *= 1099511628211ull;
    }
  }
  // Every value goes in as eight bytes, whatever its own width, so widening an unsigned field
  // leaves the hash alone.
  void Word(uint64_t v) {
    // Little-endian on every machine, so that hashes match across builds.
    uint8_t b[8];
    for (int i = 0; i < 8; ++i) b[i] = uint8_t(v >> (8 * i));
    Bytes(b, 8);
  }
  uint64_t Value() const { return h_; }

 private:
  uint64_t h_ = 14695981039346656037ull;
};

VirtualClock g_timedemoClock{1000};
bool g_timedemo = false;
constexpr const char* kReplayFolderPrefix = "flitcatch-replay-";
RunFolder g_privateStore;

// Every saved value in the store, as the game would find it now.
std::vector<SavedValue> ReadSavedValues() {
  std::vector<SavedValue> values;
  const std::string dir = ValueStoreDirectory();
  if (dir.empty()) return values;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return values;
  while (dirent* e = ::readdir(d)) {
    const std::string file = e->d_name;
    struct stat st;
    // The name is joined without a separator, so the directory string has to end in a slash.
    // S_ISREG drops folders, and the size limit is tested before anything is read.
    if (!SavedValueFileName(file) || ::stat((dir + file).c_str(), &st) != 0 || !S_ISREG(st.st_mode) ||
        static_cast<uint64_t>(st.st_size) > kMaxSavedValueBytes)
      continue;
    std::ifstream in(dir + file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    values.push_back({file, bytes.str()});
  }
  ::closedir(d);
  return values;
}

// A replay must neither read nor change the player's own saved values: it
// gets a store of its own, holding what the recorded game started with.
// Replays killed before their end left theirs; those go first.
bool UsePrivateStore(const std::vector<SavedValue>& values, std::string& error) {
  const std::string base = TemporaryFolderBase();
  RemoveStaleRunFolders(base, kReplayFolderPrefix);
  std::string why;
  if (!g_privateStore.Make(base, kReplayFolderPrefix, why)) {
    error = "no folder for the replay's saved values: " + why;
    return false;
  }
  setenv("XDG_DATA_HOME", g_privateStore.path().c_str(), 1);
  const std::string dir = ValueStoreDirectory();
  if (dir.empty()) {
    error = "cannot make a folder for the replay's saved values";
    return false;
  }
  for (const SavedValue& v : values) {
    std::ofstream(dir + v.file, std::ios::binary).write(v.bytes.data(), static_cast<std::streamsize>(v.bytes.size()));
  }
  return true;
}

}  // namespace

bool StartPlayback(PlaybackKind kind, const std::string& path, std::string& error) {
  if (kind == PlaybackKind::None) return true;
  if (kind == PlaybackKind::Record) return StartRecording(path, RealClock().WallSeconds(), ReadSavedValues(), error);
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = path + ": cannot be read";
    return false;
  }
  in.seekg(0, std::ios::end);
  const std::streamoff size = in.tellg();
  if (size < 0 || size > kMaxRecordingBytes) {
    error = path + ": too large for a recording";
    return false;
  }
  in.seekg(0);
  std::string text(static_cast<size_t>(size), '\0');
  in.read(text.data(), size);
  Recording recording;
  if (!ParseRecording(text, recording, error)) {
    error = path + ": " + error;
    return false;
  }
  if (!recording.complete)
    WarnLine("flitcatch: %s is cut short; the replay ends after frame %zu", path.c_str(), recording.frames.size());
  if (!UsePrivateStore(recording.values, error)) return false;
  const bool timedemo = kind == PlaybackKind::Timedemo;
  if (timedemo) {
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    g_timedemo = true;
    SetTapeEndHandler([](const TapeFigures& figures) {
      std::printf("%s\n", TimedemoLine(figures, BoundGame().session).c_str());
      std::fflush(stdout);
    });
  } else {
    SetTapeEndHandler([](const TapeFigures& figures) {
      const GameSession& s = BoundGame().session;
      WarnLine("flitcatch: the replay ended after frame %u (screen %016" PRIx64 ", session %016" PRIx64
               ", score %u); the keys are yours again",
               figures.frames, BackBufferHash(), SessionHash(s), s.Score);
    });
  }
  StartReplay(std::move(recording), timedemo);
  return true;
}

Clock* PlaybackClock() { return g_timedemo ? &g_timedemoClock : nullptr; }

void FinishPlayback() {
  StopTape();
  g_privateStore.Remove();
}

uint64_t BackBufferHash() {
  const GameSession& s = BoundGame().session;
  const uint16_t* px = DOB_ImageLock(s.ScreenImage);
  if (!px) return 0;
  Fnv h;
  for (int i = 0; i < kScreenPixels; ++i) h.Word(px[i]);
  DOB_ImageUnlock(s.ScreenImage);
  return h.Value();
}

uint64_t SessionHash(const GameSession& s) {
  Fnv h;
  for (uint64_t v : {uint64_t(s.State), uint64_t(s.Level), uint64_t(s.Mode), uint64_t(s.Difficulty),
                     uint64_t(s.Score), uint64_t(s.ShownScore), uint64_t(s.TimeLeft), uint64_t(s.ToCatch),
                     uint64_t(uint32_t(s.LastInOrder)), uint64_t(s.PauseFlag), uint64_t(s.CameraX),
                     uint64_t(s.CameraY), uint64_t(s.FrameTime)})
    h.Word(v);
  for (uint32_t v : s.LevelKinds) h.Word(v);
  for (uint8_t v : s.LevelLabels) h.Word(v);
  for (const SumRecord& r : s.Sums) {
    h.Word(r.first);
    h.Word(r.second);
    h.Word(r.op);
    h.Word(r.result);
  }
  for (uint8_t v : s.ExtraLabels) h.Word(v);
  if (s.Boy) {
    const BoyMachine& b = s.Boy->Machine();
    h.Word(b.x);
    h.Word(b.y);
    h.Word(b.state);
  }
  for (const std::unique_ptr<APButterflyObj>& b : s.Butterflies) {
    if (!b) continue;
    h.Word(b->Machine().x);
    h.Word(b->Machine().y);
    h.Word(b->Machine().catchState);
  }
  return h.Value();
}

std::string TimedemoLine(const TapeFigures& f, const GameSession& s) {
  char line[320];
  // 1234 frames in 0.210 s print as 5876; a run with no measured time prints 0 and avoids the
  // division.
  const double fps = f.wallSeconds > 0 ? f.frames / f.wallSeconds : 0;
  std::snprintf(line, sizeof line,
                "timedemo: %u frames, %.3f s, %.0f fps, game thread median %.3f ms, p99 %.3f ms, "
                "screen %016" PRIx64 ", session %016" PRIx64 ", score %u, shown %u, state %u, level %u",
                f.frames, f.wallSeconds, fps, f.medianFrameMs, f.p99FrameMs, BackBufferHash(), SessionHash(s),
                s.Score, s.ShownScore, static_cast<uint32_t>(s.State), s.Level);
  return line;
}

}  // namespace fc
