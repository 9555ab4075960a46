// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Whole games through the tape: a director plays the window's part at every
// frame wait (keys, held arrows, the window's pause on a focus loss, the
// close), the scripted player steers the boy, and the tape records it. The
// recording replayed on the virtual clock must end on the same back buffer
// and the same session, run after run.
//
// With FLITCATCH_RECORD_DIR set, WritesTheCommittedRecordings writes the
// recordings under tests/recordings/ again, with expected.txt, the lines
// their replays must end on:
//   FLITCATCH_RECORD_DIR=$PWD/tests/recordings build/tests/test_app --gtest_filter=Recording.Writes*
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "app/playback.h"
#include "app/response_screens.h"
#include "core/clock.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/recording.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "game/engine_owner.h"
#include "game/game_parts.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_store.h"
#include "gfx/scene_view.h"
#include "tests/app/scripted_player.h"

namespace fc {
namespace {

enum class Goal {
  ShortArcade,    // a few hundred frames of level 1, then the window closes
  Arcade,         // every level the player can win, to the end of the game
  SuperLostAt3,   // levels 1 and 2 won, level 3 left to run out
  AlphabetHard,   // pausing, a focus loss, back to the menu, the leave dialog
};

constexpr uint32_t kMaxFrames = 120000;

struct Outcome {
  uint64_t screen = 0;
  uint64_t session = 0;
  uint32_t score = 0;
  uint32_t shown = 0;
  uint32_t state = 0;
  uint32_t level = 0;
  uint32_t frames = 0;
};

// Where the game is now: the back buffer and the session.
Outcome Snapshot() {
  const GameSession& s = BoundGame().session;
  Outcome out;
  out.screen = BackBufferHash();
  out.session = SessionHash(s);
  out.score = s.Score;
  out.shown = s.ShownScore;
  out.state = s.State;
  out.level = s.Level;
  return out;
}

struct Step {
  DobEvent word = 0;
  uint32_t keys = 0;
  // Game time the window keeps the game stopped before this frame (focus
  // lost); it is left out of the game clock.
  uint32_t heldMs = 0;
  // The recording ends with this frame: the rest of the game is not on it.
  bool cut = false;
};

// Plays the window's part: what the player presses at each frame wait.
class Director {
 public:
  Director(Goal goal, VirtualClock& clock) : goal_(goal), clock_(clock) {}

  void OnFetch() {
    ++frames_;
    // The frame before was the last one on the tape.
    if (stopNext_) {
      StopTape();
      stopNext_ = false;
    }
    if (std::getenv("FLITCATCH_RECORD_TRACE")) {
      const GameSession& s = BoundGame().session;
      const std::string screen = DOB_ActiveScreenName();
      if (s.State != lastState_ || s.Level != lastLevel_ || screen != lastScreen_)
        std::fprintf(stderr, "frame %u: state %u level %u score %u screen %s\n", frames_, s.State, s.Level,
                     s.Score, screen.c_str());
      lastState_ = s.State;
      lastLevel_ = s.Level;
      lastScreen_ = screen;
    }
    // The whole game ends on the hi-score screen: a name typed into the new
    // place (text mode sends raw virtual keys), Enter, and the window closed
    // while the table shows.
    if (goal_ == Goal::Arcade && BoundGame().session.State == StateHiScores && !quit_) {
      script_.clear();
      Wait(20);
      for (char c : std::string("ANNA")) Press(DOB_EVENT_KEYDOWN | static_cast<uint32_t>(c), 4);
      Press(DOB_EVENT_KEYDOWN | 13, 40);
      // The recording ends on the table with its OK button.
      script_.push_back({0, 0, 0, true});
      Quit();
    }
    if (script_.empty()) Plan();
    Step step = script_.front();
    script_.pop_front();
    ClearHeldKeys();
    for (uint32_t bit : {kKeyLeft, kKeyRight, kKeyUp, kKeyDown})
      if (step.keys & bit) SetHeldKey(bit, true);
    if (step.heldMs) clock_.Advance(step.heldMs);
    if (step.word) DOB_PostEventWord(step.word);
    if (step.cut) {
      cut_ = Snapshot();
      stopNext_ = true;
    }
  }

  // Where the game was at the cut, if the recording was cut.
  const std::optional<Outcome>& Cut() const { return cut_; }

 private:
  void Wait(int frames) {
    for (int i = 0; i < frames; ++i) script_.push_back({});
  }
  void Press(DobEvent word, int after = 8) {
    script_.push_back({word, 0, 0});
    Wait(after);
  }
  void Tap(uint32_t bit, uint32_t code) {
    script_.push_back({DOB_EVENT_KEYDOWN | code, bit, 0});
    script_.push_back({0, bit, 0});
    script_.push_back({DOB_EVENT_KEYUP | code, 0, 0});
  }
  void Quit() {
    quit_ = true;
    script_.push_back({kQuitEvent, 0, 0});
    Wait(50);
  }

  void ChooseGame() {
    Press(kSelectPressed);  // Start
    switch (goal_) {
      case Goal::ShortArcade:
      case Goal::Arcade:
        Press(kSelectPressed);
        break;
      case Goal::SuperLostAt3:
        for (int i = 0; i < 3; ++i) Tap(kKeyDown, DOB_DOWN);
        Press(kSelectPressed);
        break;
      case Goal::AlphabetHard:
        Tap(kKeyDown, DOB_DOWN);
        Press(kSelectPressed);
        Tap(kKeyDown, DOB_DOWN);  // Hard
        Press(kSelectPressed);
        break;
    }
  }

  // Back on the menu after the game.
  void AfterGame() {
    if (goal_ != Goal::AlphabetHard) {
      Wait(20);
      Quit();
      return;
    }
    // The leave question, answered No, then again, answered Yes: the game
    // quits by itself.
    Wait(20);
    Press(kBackPressed, 10);
    Tap(kKeyRight, DOB_RIGHT);
    Press(kSelectPressed, 20);
    Press(kBackPressed, 10);
    Tap(kKeyLeft, DOB_LEFT);
    Press(kSelectPressed, 20);
    Quit();
  }

  void Play(GameSession& s) {
    if (!player_ || playerLevel_ != s.Level) {
      player_ = std::make_unique<test::ScriptedPlayer>(s);
      playerLevel_ = s.Level;
      levelFrames_ = 0;
    }
    ++levelFrames_;
    if (goal_ == Goal::ShortArcade && levelFrames_ == 300) return Quit();
    if (goal_ == Goal::SuperLostAt3 && s.Level == 3) return Wait(1);
    if (goal_ == Goal::AlphabetHard && s.Level == 1 && levelFrames_ == 15) {
      Press(kPausePressed, 40);
      Press(kPausePressed, 0);
      return;
    }
    if (goal_ == Goal::AlphabetHard && s.Level == 1 && levelFrames_ == 40) {
      // Focus lost: the window pauses the game and keeps it stopped for 8 s;
      // back in focus the player unpauses.
      script_.push_back({kPausePressed, 0, 0});
      script_.push_back({0, 0, 8000});
      Wait(20);
      Press(kPausePressed, 0);
      return;
    }
    if (goal_ == Goal::AlphabetHard && s.Level == 2 && levelFrames_ == 60) return Press(kBackPressed, 30);
    switch (player_->Next()) {
      case cmd::GoLeft: script_.push_back({0, kKeyLeft, 0}); break;
      case cmd::GoRight: script_.push_back({0, kKeyRight, 0}); break;
      case cmd::GoUp: script_.push_back({0, kKeyUp, 0}); break;
      case cmd::GoDown: script_.push_back({0, kKeyDown, 0}); break;
      case cmd::Net: script_.push_back({kSelectPressed, 0, 0}); break;
      default: Wait(1); break;
    }
  }

  void Plan() {
    GameSession& s = BoundGame().session;
    if (frames_ > kMaxFrames && !quit_) return Quit();
    const std::string screen = DOB_ActiveScreenName();
    // The lost game ends with the window closed on its game-over screen.
    if (goal_ == Goal::SuperLostAt3 && s.State == StateTimeOver && !quit_) {
      Wait(30);
      return Quit();
    }
    if (screen == "OK_Dialog_Scr") {
      Wait(10);
      return Press(kSelectPressed, 10);
    }
    switch (s.State) {
      case StateMenu:
        if (!chosen_) {
          chosen_ = true;
          Wait(5);
          return ChooseGame();
        }
        if (!quit_) return AfterGame();
        return Wait(1);
      case StateIntro: return Press(kSelectPressed, 2);
      case StatePlaying: return Play(s);
      case StateLevelDone: Wait(15); return Press(kSelectPressed, 4);
      case StateTimeOver: Wait(30); return Press(kSelectPressed, 4);
      // The map takes a select only once its pieces have all turned.
      case StateMapScreen: Wait(40); return Press(kSelectPressed, 0);
      default: return Wait(1);
    }
  }

  Goal goal_;
  VirtualClock& clock_;
  std::deque<Step> script_;
  std::unique_ptr<test::ScriptedPlayer> player_;
  uint32_t playerLevel_ = 0;
  uint32_t levelFrames_ = 0;
  uint32_t frames_ = 0;
  bool chosen_ = false;
  bool quit_ = false;
  bool stopNext_ = false;
  std::optional<Outcome> cut_;
  uint32_t lastState_ = 99, lastLevel_ = 99;
  std::string lastScreen_;
};

// The game thread's life as the program runs it, on the test thread: the
// start-up, the frame loop to the quit, the leave. The window's side of a
// frame is the hover re-check. `withEngine` sees the run's engine first.
Outcome RunGame(VirtualClock& clock, const std::function<void()>& afterFrame = {},
                const std::function<void(Engine&)>& withEngine = {}) {
  // An empty store of saved values, as a replay starts with (the program
  // gives a replay a store of its own).
  char store[] = "/tmp/flitcatch_store_XXXXXX";
  EXPECT_NE(mkdtemp(store), nullptr);
  const char* oldHome = std::getenv("XDG_DATA_HOME");
  const std::string previous = oldHome ? oldHome : "";
  setenv("XDG_DATA_HOME", store, 1);
  auto engine = std::make_unique<Engine>(&clock);
  if (withEngine) withEngine(*engine);
  ResetEventsForTest();
  TakeWindowMessages();
  SetMousePosition(0, 0);
  SetHandCursor(false);
  StartGameClock();
  EXPECT_EQ(DOB_LoadResponseScreens(), 0);
  GameStartUp();
  while (GameFrame()) {
    for (WindowMessage m : TakeWindowMessages()) {
      if (m == WindowMessage::HoverRecheck) DOB_MouseHover();
    }
    if (afterFrame) afterFrame();
  }
  Outcome out = Snapshot();
  GameLeave();
  DOB_ReleaseResponseScreens();
  DOB_ImageReleaseAll();
  ResetEventsForTest();
  SetEngineRunning(false);
  engine.reset();
  if (oldHome) setenv("XDG_DATA_HOME", previous.c_str(), 1);
  else unsetenv("XDG_DATA_HOME");
  std::filesystem::remove_all(store);
  return out;
}

Outcome Record(Goal goal, const std::string& path, uint32_t seed) {
  VirtualClock clock{5000};
  Director director(goal, clock);
  std::string error;
  EXPECT_TRUE(StartRecording(path, seed, {}, error)) << error;
  SetFrameFetchHook([&] { director.OnFetch(); });
  Outcome out = RunGame(clock);
  SetFrameFetchHook({});
  StopTape();
  return director.Cut() ? *director.Cut() : out;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

Outcome Replay(const std::string& path, const std::function<void()>& afterFrame = {},
               const std::function<void(Engine&)>& withEngine = {}) {
  Recording rec;
  std::string error;
  EXPECT_TRUE(ParseRecording(ReadFile(path), rec, error)) << error;
  EXPECT_TRUE(rec.complete);
  Outcome atEnd;
  SetTapeEndHandler([&](const TapeFigures& f) {
    atEnd.screen = BackBufferHash();
    atEnd.session = SessionHash(BoundGame().session);
    atEnd.score = BoundGame().session.Score;
    atEnd.shown = BoundGame().session.ShownScore;
    atEnd.state = BoundGame().session.State;
    atEnd.level = BoundGame().session.Level;
    atEnd.frames = f.frames;
  });
  StartReplay(std::move(rec), true);
  VirtualClock clock{1000};  // another start than the recording's: only game time counts
  RunGame(clock, afterFrame, withEngine);
  StopTape();
  SetTapeEndHandler({});
  return atEnd;
}

void ExpectSame(const Outcome& a, const Outcome& b) {
  EXPECT_EQ(a.screen, b.screen);
  EXPECT_EQ(a.session, b.session);
  EXPECT_EQ(a.score, b.score);
  EXPECT_EQ(a.shown, b.shown);
  EXPECT_EQ(a.state, b.state);
  EXPECT_EQ(a.level, b.level);
}

TEST(Recording, ReplayEndsOnTheRecordedGameEveryTime) {
  char name[] = "/tmp/flitcatch_tape_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  const Outcome recorded = Record(Goal::ShortArcade, name, 1700001234);
  ASSERT_EQ(recorded.state, StatePlaying);
  const Outcome first = Replay(name);
  const Outcome second = Replay(name);
  std::remove(name);
  ExpectSame(first, recorded);
  ExpectSame(second, recorded);
}

// The frames drawn by copying and drawing only what was written, against
// the same frames by whole rows and whole draws: every frame of every
// committed recording, in the back buffer and in the desktop copy the
// window shows.
TEST(Recording, DrawingOnlyWhatChangedShowsTheSameFrames) {
  struct Frames {
    std::vector<uint64_t> screen, desktop;
  };
  // Four pixels a step: the whole game is hashed twice a frame.
  auto hash = [](const uint16_t* px) {
    uint64_t h = 0;
    for (int i = 0; i < 640 * 480; i += 4) {
      uint64_t w;
      std::memcpy(&w, px + i, 8);
      h = (h ^ w) * 0x9E3779B97F4A7C15ull;
      h ^= h >> 29;
    }
    return h;
  };
  auto play = [&](const std::string& path, bool changedOnly) {
    SetChangedColumnsOnly(changedOnly);
    Frames frames;
    CDisplay* display = nullptr;
    Replay(
        path,
        [&] {
          DisplaySurface* back = ImageSurface(BoundGame().session.ScreenImage);
          ASSERT_NE(back, nullptr);
          frames.screen.push_back(hash(back->Pixels()));
          ASSERT_EQ(display->CopyToDesktopSurface(back), kDisplayOk);
          frames.desktop.push_back(hash(display->DesktopPixels()));
        },
        [&](Engine& engine) {
          display = &engine.gfx.display;
          EXPECT_EQ(display->CreateWindowedDisplay(640, 480), kDisplayOk);
        });
    SetChangedColumnsOnly(true);
    return frames;
  };
  for (const char* name : {"super-lost-at-level-3", "alphabet-hard-pause-focus-leave", "arcade-whole-game"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(FC_TEST_DIR) + "/../recordings/" + name + ".rec";
    const Frames changed = play(path, true);
    const Frames whole = play(path, false);
    ASSERT_EQ(changed.screen.size(), whole.screen.size());
    ASSERT_GT(changed.screen.size(), 100u);
    for (size_t i = 0; i < changed.screen.size(); ++i) {
      ASSERT_EQ(changed.screen[i], whole.screen[i]) << "back buffer, frame " << i;
      ASSERT_EQ(changed.desktop[i], whole.desktop[i]) << "desktop copy, frame " << i;
    }
  }
}

TEST(Recording, WritesTheCommittedRecordings) {
  const char* dir = std::getenv("FLITCATCH_RECORD_DIR");
  if (!dir) GTEST_SKIP() << "writes the recordings: FLITCATCH_RECORD_DIR=DIR test_app "
      << "--gtest_filter=Recording.WritesTheCommittedRecordings";
  struct Case {
    const char* file;
    Goal goal;
    uint32_t seed;
  } cases[] = {
      {"super-lost-at-level-3", Goal::SuperLostAt3, 1700000301},
      {"alphabet-hard-pause-focus-leave", Goal::AlphabetHard, 1700000202},
      {"arcade-whole-game", Goal::Arcade, 1700000103},
  };
  // What CTest's Replay.* tests expect (tests/CMakeLists.txt reads it).
  std::FILE* expected = std::fopen((std::string(dir) + "/expected.txt").c_str(), "w");
  ASSERT_NE(expected, nullptr);
  for (const Case& c : cases) {
    const std::string path = std::string(dir) + "/" + c.file + ".rec";
    Outcome recorded = Record(c.goal, path, c.seed);
    const Outcome replayed = Replay(path);
    ExpectSame(replayed, recorded);
    recorded.frames = replayed.frames;
    std::fprintf(expected, "%s screen %016llx, session %016llx, score %u, shown %u, state %u, level %u\n", c.file,
                 static_cast<unsigned long long>(recorded.screen), static_cast<unsigned long long>(recorded.session),
                 recorded.score, recorded.shown, recorded.state, recorded.level);
    std::printf("%s: %u frames\n", c.file, recorded.frames);
  }
  std::fclose(expected);
}

}  // namespace
}  // namespace fc
