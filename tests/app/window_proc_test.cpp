// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The window procedure: the key table, the repeat rule, text mode, focus,
// the present gate and mouse hover, with a fake window.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <deque>
#include <optional>
#include <thread>
#include <vector>

#include "app/language_flag.h"
#include "app/window_proc.h"
#include "core/clock.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/recording.h"
#include "game/engine_owner.h"
#include "res/language.h"

namespace fc {
namespace {

class FakeHost : public WindowHost {
 public:
  void StartPresentTimer() override { timer = true; }
  void StopPresentTimer() override { timer = false; }
  bool PresentTimerRunning() override { return timer; }
  bool PresentFrame(std::string& error) override {
    ++presents;
    if (failPresent) error = "lost";
    return !failPresent;
  }
  void PostDestroy() override { ++destroyPosts; }
  void SetHandCursor(bool h) override { hand = h; }
  void OpenFeedbackPage() override { ++feedbackOpened; }
  bool HasFocus() override { return true; }
  void QuitLoop(int code) override {
    quit = true;
    exitCode = code;
  }
  void AllowGamePresents(bool allowed) override { gamePresents = allowed; }
  void ShowBadge(const uint16_t* pixels, int width, int height, int x, int y) override {
    badge.assign(pixels, pixels ? pixels + size_t(width) * size_t(height) : pixels);
    badgeX = x;
    badgeY = y;
    ++badgeCalls;
  }
  std::vector<uint16_t> badge;  // empty: none up
  int badgeX = -1, badgeY = -1, badgeCalls = 0;
  bool gamePresents = false;
  bool timer = false, hand = false, quit = false, failPresent = false;
  int presents = 0, destroyPosts = 0, feedbackOpened = 0, exitCode = -1;
};

class WindowProcTest : public ::testing::Test {
 protected:
  void SetUp() override {
    owner_.emplace(&clock_);
    ResetEventsForTest();
    StartGameClock();
  }
  void TearDown() override {
    SetEngineRunning(false);
    owner_.reset();
  }
  std::deque<DobEvent> Drain() {
    std::deque<DobEvent> out;
    // The queue is only reachable through the frame wait.
    while (PendingEventCount() > 0) out.push_back(DOB_WaitFrame());
    return out;
  }
  VirtualClock clock_;
  // Fresh per case.
  std::optional<Engine> owner_;
  FakeHost host_;
};

// The upper half of a word is 1 for a press and 2 for a release, the lower half is the game's key
// code: Return gives 0x00010085, then 0x00020085. P and Escape send the same press words as B and
// C, but no release.
TEST_F(WindowProcTest, KeyTablePostsTheGameWords) {
  struct Case {
    int key;
    DobEvent down;  // 0: nothing
    DobEvent up;
  } cases[] = {
      {vk::kReturn, 0x00010085, 0x00020085}, {vk::kSpace, 0x00010085, 0x00020085},
      {vk::kLeft, 0x00010083, 0x00020083},   {vk::kUp, 0x00010081, 0x00020081},
      {vk::kRight, 0x00010084, 0x00020084},  {vk::kDown, 0x00010082, 0x00020082},
      {'A', 0x00010092, 0x00020092},         {'B', 0x00010093, 0x00020093},
      {'P', 0x00010093, 0},                  {'C', 0x00010094, 0x00020094},
      {vk::kEscape, 0x00010094, 0},          {'Q', 0, 0},
      {vk::kBack, 0, 0},
  };
  for (const Case& c : cases) {
    // A new procedure for each row, so that no key remembered from the row before can filter this
    // one.
    WindowProc proc(host_, {});
    proc.KeyDown(c.key);
    proc.KeyUp(c.key);
    std::deque<DobEvent> want;
    if (c.down) want.push_back(c.down);
    if (c.up) want.push_back(c.up);
    EXPECT_EQ(Drain(), want) << "key " << c.key;
  }
}

// A press is dropped only if it repeats the latest key. Left, Left, Left, Up, Left gives three
// words: the last Left counts although no release came between.
TEST_F(WindowProcTest, HeldKeyRepeatsAreDroppedButANewPressCounts) {
  WindowProc proc(host_, {});
  proc.KeyDown(vk::kLeft);
  proc.KeyDown(vk::kLeft);  // auto-repeat
  proc.KeyDown(vk::kLeft);
  proc.KeyDown(vk::kUp);    // a second key
  proc.KeyDown(vk::kLeft);  // and the first again
  EXPECT_EQ(Drain(), (std::deque<DobEvent>{0x00010083, 0x00010081, 0x00010083}));
}

TEST_F(WindowProcTest, YEndsTheProgramThroughTheDestroyMessage) {
  WindowProc proc(host_, {});
  proc.KeyDown('Y');
  EXPECT_EQ(host_.destroyPosts, 1);
  EXPECT_TRUE(Drain().empty());
}

// In text mode the key's own code goes under the press bit: Y (0x59) arrives as 0x10059, twice for
// two presses, and does not end the program. Backspace, silent in game mode, gives 0x10008. Return
// changes from 0x1000D back to 0x00010085 once the mode is off.
TEST_F(WindowProcTest, TextModeSendsRawKeysWithoutRepeatFiltering) {
  WindowProc proc(host_, {});
  proc.Message(WindowMessage::TextModeOn);
  proc.KeyDown('Y');
  proc.KeyDown('Y');
  proc.KeyDown(vk::kBack);
  proc.KeyDown(vk::kReturn);
  proc.Message(WindowMessage::TextModeOff);
  proc.KeyDown(vk::kReturn);
  EXPECT_EQ(host_.destroyPosts, 0);
  EXPECT_EQ(Drain(), (std::deque<DobEvent>{0x10059, 0x10059, 0x10008, 0x1000D, 0x00010085}));
}

TEST_F(WindowProcTest, FocusLossPostsPauseOnlyUntilAcknowledged) {
  struct Case {
    bool acknowledged;
    bool textMode;
    bool postsPause;
  } cases[] = {{false, false, true}, {true, false, false}, {false, true, false}};
  for (const Case& c : cases) {
    WindowProc proc(host_, {});
    DOB_SetPauseAcknowledged(c.acknowledged);
    if (c.textMode) proc.Message(WindowMessage::TextModeOn);
    proc.FocusLost();
    EXPECT_TRUE(proc.holdsGameUnfocused());
    proc.FocusGained();
    EXPECT_FALSE(proc.holdsGameUnfocused());
    EXPECT_EQ(Drain(), c.postsPause ? std::deque<DobEvent>{0x00010093} : std::deque<DobEvent>{});
  }
}

// A child mashing keys over another window: nothing of it may reach the
// game when the focus comes back, in game mode or in text mode.
TEST_F(WindowProcTest, KeysWhileUnfocusedAreDropped) {
  for (bool textMode : {false, true}) {
    SCOPED_TRACE(textMode ? "text mode" : "game keys");
    WindowProc proc(host_, {});
    if (textMode) proc.Message(WindowMessage::TextModeOn);
    DOB_SetPauseAcknowledged(true);  // so the focus loss posts no pause
    proc.FocusLost();
    proc.KeyDown(vk::kReturn);
    proc.KeyUp(vk::kReturn);
    proc.KeyDown(vk::kLeft);
    proc.KeyDown('Y');
    proc.FocusGained();
    // Polled key state is a second way for input to reach the game, so it has to be empty as well
    // as the queue.
    EXPECT_EQ(DOB_PollKeys(0), 0u);
    EXPECT_EQ(host_.destroyPosts, 0);
    EXPECT_TRUE(Drain().empty());
    // With the focus back, keys count again.
    proc.KeyUp(vk::kLeft);
    proc.KeyDown(vk::kReturn);
    // Two words: the release of Left, whose press was dropped, and the new press of Return. Only
    // the count is compared, because the words differ between the modes.
    EXPECT_EQ(Drain().size(), 2u);
    if (textMode) proc.Message(WindowMessage::TextModeOff);
  }
}

// The game gets to act on the pause before the window holds it: the focus
// loss waits for the acknowledgement, and a game that answers never waits
// out the bound.
TEST_F(WindowProcTest, FocusLossWaitsForThePauseToBeAcknowledged) {
  WindowProc proc(host_, {});
  DOB_SetPauseAcknowledged(false);
  std::atomic<bool> stop{false};
  std::atomic<int> pausesSeen{0};
  std::thread game([&] {
    while (!stop) {
      if (DOB_WaitFrame() == kPausePressed) {
        ++pausesSeen;
        DOB_SetPauseAcknowledged(true);
      }
    }
  });
  proc.FocusLost();
  EXPECT_TRUE(proc.holdsGameUnfocused());
  EXPECT_EQ(pausesSeen, 1);
  EXPECT_TRUE(DOB_PauseAcknowledged());
  stop = true;
  proc.FocusGained();
  game.join();
}

TEST_F(WindowProcTest, FocusLossHoldsTheGameAtItsNextFetch) {
  WindowProc proc(host_, {});
  DOB_SetPauseAcknowledged(true);
  proc.FocusLost();
  DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_SELECT);  // the window may still post
  std::atomic<bool> atFetch{false}, fetched{false};
  SetFrameFetchHook([&] { atFetch = true; });
  std::thread game([&] {
    DOB_WaitFrame();
    fetched = true;
  });
  // Only once the game is at its fetch: from there, without the hold, it
  // takes the word at once, however late its thread started.
  while (!atFetch) std::this_thread::yield();
  std::this_thread::sleep_for(std::chrono::milliseconds(30));
  EXPECT_FALSE(fetched);
  EXPECT_EQ(PendingEventCount(), 1u);
  proc.FocusGained();
  game.join();
  SetFrameFetchHook({});
  EXPECT_TRUE(fetched);
}

TEST_F(WindowProcTest, NothingIsPresentedBeforeTheReadyNoticeOrWhileMinimised) {
  WindowProc proc(host_, {});
  BoundCore().hold.EnterSafe();  // the game sleeps in its frame wait
  proc.Message(WindowMessage::PresentRequest);
  EXPECT_EQ(host_.presents, 0);
  proc.Message(WindowMessage::Ready);
  EXPECT_TRUE(host_.timer);
  proc.Message(WindowMessage::PresentRequest);
  EXPECT_EQ(host_.presents, 1);
  proc.Minimised();
  EXPECT_FALSE(host_.timer);
  proc.Message(WindowMessage::PresentRequest);
  EXPECT_EQ(host_.presents, 1);
  proc.Restored();
  EXPECT_TRUE(host_.timer);
  proc.TimerTick();
  EXPECT_EQ(host_.presents, 2);
  BoundCore().hold.LeaveSafe();
}

// The game may put its frames up itself only while the window would present
// them: after the ready notice, not while minimised, never once closing.
TEST_F(WindowProcTest, GamePresentsFollowThePresentGate) {
  WindowProc proc(host_, {});
  EXPECT_FALSE(host_.gamePresents);
  proc.Message(WindowMessage::Ready);
  EXPECT_TRUE(host_.gamePresents);
  proc.Minimised();
  EXPECT_FALSE(host_.gamePresents);
  proc.Restored();
  EXPECT_TRUE(host_.gamePresents);
  proc.Destroy();
  EXPECT_FALSE(host_.gamePresents);
  proc.Restored();
  EXPECT_FALSE(host_.gamePresents);
}

TEST_F(WindowProcTest, AFailedPresentStopsTheTimerAndEndsTheGame) {
  WindowProc proc(host_, {});
  BoundCore().hold.EnterSafe();
  proc.Message(WindowMessage::Ready);
  host_.failPresent = true;
  proc.TimerTick();
  EXPECT_FALSE(host_.timer);
  EXPECT_EQ(host_.destroyPosts, 1);
  BoundCore().hold.LeaveSafe();
}

// A move to where the pointer already is, and the re-check after a screen
// change, are no movement: they must not reach the hover as one.
TEST_F(WindowProcTest, OnlyARealMoveHovers) {
  // The first move and the one to (11, 20) count, the repeated (10, 20) does not, which makes two.
  // The re-check has its own callback and leaves that count alone.
  int hovers = 0, rechecks = 0;
  GameLink link;
  link.mouseHover = [&](int32_t, int32_t) { ++hovers; };
  link.hoverRecheck = [&] { ++rechecks; };
  WindowProc proc(host_, link);
  proc.MouseMove(10, 20);
  proc.MouseMove(10, 20);
  proc.MouseMove(11, 20);
  EXPECT_EQ(hovers, 2);
  proc.Message(WindowMessage::HoverRecheck);
  EXPECT_EQ(hovers, 2);
  EXPECT_EQ(rechecks, 1);
}

TEST_F(WindowProcTest, FeedbackClickPausesAndOpensThePage) {
  GameLink link;
  link.mouseClick = [](int32_t, int32_t) -> uint32_t { return DOB_EVENT_SYSTEM | 2; };
  link.feedbackPage = true;
  WindowProc proc(host_, link);
  proc.MouseButtonDown(600, 440);
  EXPECT_EQ(host_.feedbackOpened, 1);
  EXPECT_FALSE(proc.holdsGameUnfocused());  // the window kept the focus
  EXPECT_EQ(Drain(), (std::deque<DobEvent>{0x00010093}));
}

// Without a page to open the sign does nothing: no pause, no browser.
TEST_F(WindowProcTest, FeedbackClickWithoutAPageDoesNothing) {
  GameLink link;
  link.mouseClick = [](int32_t, int32_t) -> uint32_t { return DOB_EVENT_SYSTEM | 2; };
  WindowProc proc(host_, link);
  proc.MouseButtonDown(600, 440);
  EXPECT_EQ(host_.feedbackOpened, 0);
  EXPECT_FALSE(proc.holdsGameUnfocused());
  EXPECT_EQ(Drain(), std::deque<DobEvent>{});
}

TEST_F(WindowProcTest, DestroyPostsQuitWaitsForTheGameAndStopsTheLoop) {
  bool waited = false, forced = false;
  GameLink link;
  link.waitForGameThread = [&](uint32_t ms) {
    EXPECT_EQ(ms, 5000u);
    waited = true;
    return false;  // stuck
  };
  link.forceEngineShutdown = [&] { forced = true; };
  WindowProc proc(host_, link);
  proc.FocusLost();
  proc.Destroy();
  EXPECT_FALSE(proc.holdsGameUnfocused());
  EXPECT_TRUE(waited);
  EXPECT_TRUE(forced);
  EXPECT_TRUE(host_.quit);
  EXPECT_EQ(Drain().back(), kQuitEvent);
  // Once closing, input is ignored.
  proc.KeyDown(vk::kSpace);
  EXPECT_EQ(PendingEventCount(), 0u);
}

// The language flag: up on the main menu only, a click on it goes on to the
// next language and never reaches the game, and elsewhere clicks do.
TEST_F(WindowProcTest, TheLanguageFlagOnTheMainMenu) {
  SetGameLanguage("en");
  const LanguageFlag flags;
  ASSERT_TRUE(flags.loaded());
  auto flag = [&](const char* code) {
    const uint16_t* p = flags.Pixels(code);
    return std::vector<uint16_t>(p, p + size_t(flags.width()) * size_t(flags.height()));
  };
  bool menu = true;
  int nexts = 0, clicks = 0;
  GameLink link;
  link.mainMenuShown = [&] { return menu; };
  link.nextLanguage = [&] {
    ++nexts;
    SetGameLanguage(NextGameLanguage(GameLanguage()));
  };
  link.mouseClick = [&](int32_t, int32_t) {
    ++clicks;
    return 0u;
  };
  WindowProc proc(host_, link);
  const int32_t onFlagX = LanguageFlag::kX + 5, onFlagY = LanguageFlag::kY + 5;
  proc.TimerTick();
  EXPECT_TRUE(host_.badge.empty()) << "no flag before the game's first frame";
  proc.Message(WindowMessage::Ready);
  EXPECT_EQ(host_.badge, flag("en"));
  EXPECT_EQ(host_.badgeX, LanguageFlag::kX);
  EXPECT_EQ(host_.badgeY, LanguageFlag::kY);

  struct Step {
    const char* what;
    bool menu;
    int32_t x, y;
    const char* language;  // after the click
    int nexts, clicks;     // the flag's and the game's clicks so far
    bool flagUp;
  } steps[] = {
      {"on the flag", true, onFlagX, onFlagY, "fr", 1, 0, true},
      {"on it again", true, onFlagX, onFlagY, "de", 2, 0, true},
      {"beside it", true, LanguageFlag::kX - 1, onFlagY, "de", 2, 1, true},
      {"below it", true, onFlagX, LanguageFlag::kY + flags.height(), "de", 2, 2, true},
      {"where it was, off the main menu", false, onFlagX, onFlagY, "de", 2, 3, false},
      {"back on the main menu", true, onFlagX, onFlagY, "es", 3, 3, true},
  };
  for (const Step& s : steps) {
    menu = s.menu;
    proc.Message(WindowMessage::HoverRecheck);
    proc.MouseButtonDown(s.x, s.y);
    EXPECT_EQ(GameLanguage(), s.language) << s.what;
    EXPECT_EQ(nexts, s.nexts) << s.what;
    EXPECT_EQ(clicks, s.clicks) << s.what;
    EXPECT_EQ(host_.badge.empty(), !s.flagUp) << s.what;
    if (s.flagUp) {
      EXPECT_EQ(host_.badge, flag(s.language)) << s.what;
    }
  }
  const int calls = host_.badgeCalls;
  proc.TimerTick();
  EXPECT_EQ(host_.badgeCalls, calls) << "an unchanged flag is not handed over again";

  // No flag on a tape: the game's reload after a click would not be on it.
  const std::string tape = testing::TempDir() + "flag_test.rec";
  std::string error;
  ASSERT_TRUE(StartRecording(tape, 1, {}, error)) << error;
  proc.TimerTick();
  EXPECT_TRUE(host_.badge.empty());
  proc.MouseButtonDown(onFlagX, onFlagY);
  EXPECT_EQ(nexts, 3);
  StopTape();
  std::remove(tape.c_str());
  proc.TimerTick();
  EXPECT_FALSE(host_.badge.empty());
  SetGameLanguage("en");
}

}  // namespace
}  // namespace fc
