// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/recording.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cerrno>
#include <cinttypes>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <sstream>

#include "core/core_parts.h"
#include "core/engine.h"

namespace fc {

namespace {

constexpr uint32_t kArrowBits = kKeyLeft | kKeyRight | kKeyUp | kKeyDown;
// Pointer positions beyond this are no window's (the window is 640 x 480;
// SDL reports a little outside it while a button is held).
constexpr int32_t kPointerLimit = 100000;
// About 39 hours of frames: more is no game, and would only fill memory.
constexpr unsigned long long kMaxFrames = 4000000;

std::atomic<TapeMode> g_mode{TapeMode::Off};

// Record.
FILE* g_out = nullptr;
FrameInput g_written;  // the last frame as the reader will rebuild it

// Replay.
Recording g_tape;
// StopTape leaves the seed as it was; GameWallSeconds reads it only while the mode is not Off.
uint32_t g_seed = 0;
uint32_t g_frame = 0;  // frames taken since the tape started
std::function<void(const TapeFigures&)> g_endHandler;

// Game-thread work per frame, in nanoseconds, and the replay's wall start.
std::vector<uint32_t> g_workNs;
std::chrono::steady_clock::time_point g_workStart;
// True between TapeWorkBegins and TapeWorkEnds, so that an end without a begin adds no sample.
bool g_working = false;
std::chrono::steady_clock::time_point g_replayStart;

bool IsDobKey(uint32_t code) {
  switch (code) {
    case DOB_UP: case DOB_DOWN: case DOB_LEFT: case DOB_RIGHT: case DOB_SELECT:
    case DOB_KEYA: case DOB_KEYB: case DOB_KEYC:
      return true;
    default:
      return false;
  }
}

// The frame after `previous` when nothing is written for it.
FrameInput Quiet(const FrameInput& previous) {
  FrameInput f = previous;
  f.clockMs = previous.clockMs + kFramePeriodMs;
  f.word = 0;
  return f;
}

// Compares every field of FrameInput. A field added there but not here could change without its
// frame being written.
bool SameInput(const FrameInput& a, const FrameInput& b) {
  return a.clockMs == b.clockMs && a.keys == b.keys && a.mouseX == b.mouseX && a.mouseY == b.mouseY &&
         a.word == b.word;
}

// Takes the samples by value because nth_element reorders them. With 200 samples, q = 0.99 picks
// sorted index 198; the min keeps q = 1 inside the vector. The result is in milliseconds, 0 for no
// samples.
double Percentile(std::vector<uint32_t> ns, double q) {
  if (ns.empty()) return 0;
  const size_t at = std::min(ns.size() - 1, static_cast<size_t>(q * static_cast<double>(ns.size())));
  std::nth_element(ns.begin(), ns.begin() + static_cast<std::ptrdiff_t>(at), ns.end());
  return ns[at] / 1e6;
}

void EndReplay() {
  TapeFigures figures;
  figures.frames = g_frame;
  figures.wallSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - g_replayStart).count();
  figures.medianFrameMs = Percentile(g_workNs, 0.5);
  figures.p99FrameMs = Percentile(g_workNs, 0.99);
  if (g_endHandler) g_endHandler(figures);
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// No slash passes, and no leading dot, so an accepted name is one plain file name and cannot lead
// into another folder.
bool SavedValueFileName(const std::string& file) {
  if (file.empty() || file.size() > 200 || file[0] == '.') return false;
  for (char c : file) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '%' ||
                    c == '.';
    if (!ok) return false;
  }
  return true;
}

bool KnownEventWord(DobEvent word) {
  const DobEvent type = EventType(word);
  const uint32_t code = EventCode(word);
  if (type == DOB_EVENT_KEYDOWN) return code != 0 && code <= 0xFF;  // game keys, and letters in text mode
  if (type == DOB_EVENT_KEYUP) return IsDobKey(code);
  if (type == DOB_EVENT_SYSTEM) return code == DOB_SYS_QUIT;
  // The response screens' words: buttons 10 to 21 with a key code.
  for (uint32_t n = 10; n <= 21; ++n) {
    if (type == DOB_EVENT_USER(n)) return IsDobKey(code) || code == DOB_MOUSEOVER;
  }
  return false;
}

// Reads in strict order: magic and version, seed, value lines, frame lines, end line. `previous`
// carries the last frame built, and each gap is filled from it. On failure `out` may hold what was
// parsed up to the bad line.
bool ParseRecording(const std::string& text, Recording& out, std::string& error) {
  out = Recording{};
  size_t pos = 0;
  uint32_t lineNo = 0;
  bool sawHeader = false, sawSeed = false;
  FrameInput previous;
  auto fail = [&](const std::string& why) {
    error = "line " + std::to_string(lineNo) + ": " + why;
    return false;
  };
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    // A last line without its newline was cut while being written.
    if (end == std::string::npos) break;
    std::string line = text.substr(pos, end - pos);
    pos = end + 1;
    ++lineNo;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line.find('\0') != std::string::npos) return fail("not text");
    std::istringstream in(line);
    if (!sawHeader) {
      std::string magic;
      long long version = -1;
      if (!(in >> magic) || magic != kRecordingMagic) {
        error = "not a flitcatch recording";
        return false;
      }
      if (!(in >> version)) return fail("no version");
      if (version != kRecordingVersion) {
        error = "recording version " + std::to_string(version) + ", this build reads version " +
                std::to_string(kRecordingVersion);
        return false;
      }
      sawHeader = true;
      continue;
    }
    std::string key;
    in >> key;
    if (!sawSeed) {
      unsigned long long seed = 0;
      // A negative seed wraps to a huge unsigned number when read, so the range test refuses it
      // too.
      if (key != "seed" || !(in >> seed) || seed > UINT32_MAX) return fail("the seed line is missing");
      out.seed = static_cast<uint32_t>(seed);
      sawSeed = true;
      continue;
    }
    if (out.complete) return fail("text after the end line");
    if (key == "value") {
      // value <file> <bytes in hex, '-' when empty>
      std::string file, hex, extra;
      if (!(in >> file >> hex) || (in >> extra)) return fail("a bad value line");
      if (!out.frames.empty()) return fail("a value line after the first frame");
      if (!SavedValueFileName(file)) return fail("a bad value name");
      if (hex == "-") hex.clear();
      // Two hex digits make one byte, so an odd length is an error. The size is tested before the
      // buffer is made.
      if (hex.size() % 2 || hex.size() / 2 > kMaxSavedValueBytes) return fail("a bad value");
      SavedValue value{file, std::string(hex.size() / 2, '\0')};
      for (size_t i = 0; i < value.bytes.size(); ++i) {
        const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return fail("a bad value");
        // The first digit is the high half: "4a" gives 4 * 16 + 10 = 74.
        value.bytes[i] = static_cast<char>(hi * 16 + lo);
      }
      out.values.push_back(std::move(value));
      continue;
    }
    if (key == "end") {
      unsigned long long frames = 0;
      std::string extra;
      if (!(in >> frames) || (in >> extra)) return fail("a bad end line");
      // The end line carries the total because quiet frames at the tail have no lines. With 6
      // frames built and "end 10", frames 7 to 10 are filled in below.
      if (frames < out.frames.size()) return fail("the end line counts fewer frames than the file has");
      if (frames > kMaxFrames) return fail("too many frames");
      while (out.frames.size() < frames) {
        previous = Quiet(previous);
        out.frames.push_back(previous);
      }
      out.complete = true;
      continue;
    }
    // <frame> <clock ms> <keys> <pointer x> <pointer y> <word, hex>
    char* after = nullptr;
    // strtoull sets errno on overflow but does not clear it on success, so an old value would look
    // like a fault.
    errno = 0;
    const unsigned long long frame = std::strtoull(key.c_str(), &after, 10);
    if (key.empty() || *after != '\0' || errno) return fail("not a frame line");
    long long clock = -1, keys = -1, x = 0, y = 0;
    std::string wordText, extra;
    if (!(in >> clock >> keys >> x >> y >> wordText) || (in >> extra)) return fail("not a frame line");
    errno = 0;
    const unsigned long long word = std::strtoull(wordText.c_str(), &after, 16);
    if (*after != '\0' || errno || word > UINT32_MAX) return fail("a bad event word");
    // Frame numbers are 1-based and must rise: with 5 frames built, 6 or more is accepted, while 5
    // is a duplicate.
    if (frame <= out.frames.size())
      return fail("frame " + std::to_string(frame) + " after frame " + std::to_string(out.frames.size()));
    // Must come before the filling loop, which would otherwise build as many frames as the line
    // asks for.
    if (frame > kMaxFrames) return fail("too many frames");
    if (keys < 0 || (static_cast<uint64_t>(keys) & ~uint64_t(kArrowBits))) return fail("bad key bits");
    if (x < -kPointerLimit || x > kPointerLimit || y < -kPointerLimit || y > kPointerLimit)
      return fail("a pointer outside any window");
    if (word != 0 && !KnownEventWord(static_cast<DobEvent>(word)))
      return fail("event word " + wordText + " is made by no key");
    // Stops one short of `frame`, whose own values come from the line. After frame 3, a line for
    // frame 7 fills 4, 5 and 6.
    while (out.frames.size() + 1 < frame) {
      previous = Quiet(previous);
      out.frames.push_back(previous);
    }
    // Compared after the gap is filled, so the clock may not fall below that of the last quiet
    // frame, which has already moved on by kFramePeriodMs for each frame filled.
    if (clock < 0 || clock > UINT32_MAX || static_cast<uint32_t>(clock) < previous.clockMs)
      return fail("the game clock goes backwards");
    previous.clockMs = static_cast<uint32_t>(clock);
    previous.keys = static_cast<uint32_t>(keys);
    previous.mouseX = static_cast<int32_t>(x);
    previous.mouseY = static_cast<int32_t>(y);
    previous.word = static_cast<DobEvent>(word);
    out.frames.push_back(previous);
  }
  if (!sawHeader) {
    error = "not a flitcatch recording";
    return false;
  }
  if (!sawSeed) {
    error = "the recording ends before its seed";
    return false;
  }
  return true;
}

TapeMode CurrentTapeMode() { return g_mode.load(); }

bool StartRecording(const std::string& path, uint32_t seed, const std::vector<SavedValue>& values,
                    std::string& error) {
  // Ends a tape still running first, so its end line is written with its own frame count before
  // g_frame is reset.
  StopTape();
  g_out = std::fopen(path.c_str(), "w");
  if (!g_out) {
    error = "cannot write " + path + ": " + std::strerror(errno);
    return false;
  }
  std::fprintf(g_out, "%s %u\nseed %u\n", kRecordingMagic, kRecordingVersion, seed);
  for (const SavedValue& v : values) {
    // Skips what ParseRecording would refuse, since one bad value line would make the whole
    // recording unreadable.
    if (!SavedValueFileName(v.file) || v.bytes.size() > kMaxSavedValueBytes) continue;
    std::fprintf(g_out, "value %s ", v.file.c_str());
    // The unsigned type matters: a negative char would be sign-extended and print eight digits
    // instead of two.
    for (unsigned char c : v.bytes) std::fprintf(g_out, "%02x", c);
    std::fprintf(g_out, "%s\n", v.bytes.empty() ? "-" : "");
  }
  std::fprintf(g_out, "# frame clock_ms keys pointer_x pointer_y word\n");
  std::fflush(g_out);
  g_seed = seed;
  g_frame = 0;
  // The same default frame that the parser starts from, so both predict the same first frame.
  g_written = FrameInput{};
  g_mode.store(TapeMode::Record);
  return true;
}

void StartReplay(Recording recording, bool timedemo) {
  StopTape();
  g_tape = std::move(recording);
  g_seed = g_tape.seed;
  g_frame = 0;
  g_workNs.clear();
  // Room for one sample per frame up front, so that the vector need not grow during the timed run.
  g_workNs.reserve(g_tape.frames.size());
  g_working = false;
  g_replayStart = std::chrono::steady_clock::now();
  g_mode.store(timedemo ? TapeMode::Timedemo : TapeMode::Replay);
  // An empty tape ends before its first frame.
  if (g_tape.frames.empty()) EndReplay();
}

void SetTapeEndHandler(std::function<void(const TapeFigures&)> handler) { g_endHandler = std::move(handler); }

void StopTape() {
  if (g_out) {
    // g_frame counts quiet frames as well, which lets the parser restore those after the last
    // written line.
    std::fprintf(g_out, "end %u\n", g_frame);
    std::fclose(g_out);
    g_out = nullptr;
  }
  g_tape = Recording{};
  g_mode.store(TapeMode::Off);
}

FrameInput TapeFrame(const FrameInput& live) {
  const TapeMode mode = g_mode.load();
  if (mode == TapeMode::Off) return live;
  // Counted before use, so the first frame is number 1, as in the file.
  ++g_frame;
  if (mode == TapeMode::Record) {
    // Quiet sets the word to 0, so a frame with an event is always written. One that only moves
    // the clock by kFramePeriodMs is not.
    if (g_out && !SameInput(live, Quiet(g_written))) {
      std::fprintf(g_out, "%u %u %u %d %d %x\n", g_frame, live.clockMs, live.keys, live.mouseX, live.mouseY,
                   live.word);
      // Written as the game goes: a crash keeps every frame before it.
      std::fflush(g_out);
    }
    g_written = live;
    return live;
  }
  if (g_frame > g_tape.frames.size()) {
    // Past the end: the window hands the game back to the player; the
    // timedemo closes the game.
    if (mode == TapeMode::Replay) {
      g_mode.store(TapeMode::Off);
      return live;
    }
    // Repeats the tape's last clock, keys and pointer under the quit word, so the live clock does
    // not show through. An empty tape has no last frame and uses the live one.
    FrameInput quit = g_tape.frames.empty() ? live : g_tape.frames.back();
    quit.word = kQuitEvent;
    return quit;
  }
  // The figures count from the first frame: start-up is not the frame loop.
  if (g_frame == 1) g_replayStart = std::chrono::steady_clock::now();
  FrameInput in = g_tape.frames[g_frame - 1];
  // The window's close button and Y still end a replay.
  if (live.word == kQuitEvent) in.word = kQuitEvent;
  return in;
}

void TapeWorkBegins() {
  const TapeMode mode = g_mode.load();
  if (mode != TapeMode::Replay && mode != TapeMode::Timedemo) return;
  g_workStart = std::chrono::steady_clock::now();
  g_working = true;
  // TapeFrame has already counted the frame whose work starts here. That work has no sample yet,
  // so the percentiles cover only work that has ended.
  if (g_frame == g_tape.frames.size()) EndReplay();
}

void TapeWorkEnds() {
  if (!g_working) return;
  g_working = false;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now() -
                                                                      g_workStart).count();
  // Clamped because a sample is 32 bits: anything over about 4.29 seconds is stored as that
  // maximum instead of wrapping to a small one.
  g_workNs.push_back(static_cast<uint32_t>(std::min<long long>(ns, UINT32_MAX)));
}

uint32_t GameWallSeconds() {
  if (g_mode.load() == TapeMode::Off) return BoundCore().clock().WallSeconds();
  return g_seed + DOB_GameClock() / 1000;
}

}  // namespace fc
