// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The frame loop over the game's screens, on the virtual clock with a seeded
// generator: the state transitions, pause in play and in the intro, the back
// key, the count-up after a won level, the one-second tick, the bird of
// level 6, the intro pan, and leaving the game.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "app/level_lifecycle.h"
#include "app/response_screens.h"
#include "core/frame_size.h"
#include "game/butterfly.h"
#include "game/game_parts.h"
#include "game/map_collect.h"
#include "game/message.h"
#include "game/start.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "scores/player_list.h"
#include "tests/app/flow_env.h"

namespace fc {
namespace {

using test::DrainEvents;

class FlowTest : public test::GameTest {
 public:
  // Start, then Arcade: the first level's intro.
  void ToIntro() {
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().Start && s().Start->ModeMenuOpen(); }));
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateIntro; }));
  }
  void ToPlaying() {
    ToIntro();
    Press(kSelectPressed);
    ASSERT_EQ(s().State, StatePlaying);
  }
  // Every level butterfly's coin has reached the score.
  void CatchAll() {
    for (uint32_t k = 0; k < s().Level; ++k) {
      ButterflyMachine& m = s().Butterflies[k]->Machine();
      m.catchState = kButterflyCoinFlying;
      m.shown = 0;
    }
  }
  void ToLevelWon() {
    ToPlaying();
    CatchAll();
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateLevelWon; }));
  }
  void ToLevelDone() {
    ToLevelWon();
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateLevelDone; }));
  }
  void ToTimeOver() {
    ToPlaying();
    s().TimeLeft = 0;
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateTimeOver; }));
  }
  void ThroughTenLevels();
  void ToPaused() {
    ToPlaying();
    Press(kPausePressed);
    ASSERT_EQ(s().State, StatePaused);
  }
};

TEST_F(FlowTest, StateTransitions) {
  using Step = std::function<void(FlowTest&)>;
  struct Case {
    const char* what;
    Step setup;
    Step act;
    GameState state;
    const char* screen;
    uint32_t level;
  };
  auto press = [](DobEvent w) { return [w](FlowTest& t) { t.Press(w); }; };
  auto settle = [](DobEvent w) {
    return [w](FlowTest& t) {
      t.Press(w);
      t.Frames(10);
    };
  };
  const Case cases[] = {
      {"menu: Start opens the mode menu", [](FlowTest&) {}, settle(kSelectPressed), StateMenu, "Diff_Scr", 0},
      {"mode menu: Arcade starts the intro", [](FlowTest& t) { t.Press(kSelectPressed); t.Frames(10); },
       settle(kSelectPressed), StateIntro, "NoRegion", 1},
      {"intro: select starts play", [](FlowTest& t) { t.ToIntro(); }, press(kSelectPressed), StatePlaying, "NoRegion", 1},
      {"intro: the pan ends in play", [](FlowTest& t) { t.ToIntro(); }, [](FlowTest& t) { t.Frames(140); },
       StatePlaying, "NoRegion", 1},
      {"play: pause", [](FlowTest& t) { t.ToPlaying(); }, press(kPausePressed), StatePaused, "NoRegion", 1},
      {"paused: pause again plays on", [](FlowTest& t) { t.ToPaused(); }, press(kPausePressed), StatePlaying,
       "NoRegion", 1},
      {"play: the time runs out",
       [](FlowTest& t) {
         t.ToPlaying();
         t.s().TimeLeft = 0;
       },
       [](FlowTest& t) { t.Frames(30); }, StateTimeOver, "GameOver_Scr", 1},
      {"play: the last catch wins the level", [](FlowTest& t) { t.ToPlaying(); },
       [](FlowTest& t) {
         t.CatchAll();
         t.Frames(2);
       },
       StateLevelWon, "NoRegion", 1},
      {"won: the count-up ends the level", [](FlowTest& t) { t.ToLevelWon(); }, [](FlowTest& t) { t.Frames(400); },
       StateLevelDone, "NextLevel_Scr", 1},
      {"level done: select goes on", [](FlowTest& t) { t.ToLevelDone(); }, press(kSelectPressed), StateNextLevel,
       "NextLevel_Scr", 1},
      {"next level: the next intro", [](FlowTest& t) { t.ToLevelDone(); }, settle(kSelectPressed), StateIntro,
       "NoRegion", 2},
      {"time over: select, then the hi-scores hand back the menu", [](FlowTest& t) { t.ToTimeOver(); },
       [](FlowTest& t) {
         DOB_PostEventWord(kSelectPressed);
         t.Frame();
         EXPECT_EQ(t.s().State, StateHiScores);
         // The score does not enter the default table: OK closes the screen.
         DOB_PostEventWord(kSelectPressed);
         t.Frames(3);
       },
       StateMenu, "Menu_Scr", 0},
      {"menu: Scores and back", [](FlowTest& t) { t.Tap(kKeyDown, DOB_DOWN); t.Frames(10); },
       [](FlowTest& t) {
         DOB_PostEventWord(kSelectPressed);
         ASSERT_TRUE(t.FramesUntil([&] { return t.s().State == StateHiScores; }));
         DOB_PostEventWord(kSelectPressed);  // OK on the hi-score screen
         t.Frames(10);
       },
       StateMenu, "Menu_Scr", 0},
      {"intro: back to the menu", [](FlowTest& t) { t.ToIntro(); }, press(kBackPressed), StateMenu, "Menu_Scr", 0},
      {"play: back to the menu", [](FlowTest& t) { t.ToPlaying(); }, press(kBackPressed), StateMenu, "Menu_Scr", 0},
      {"paused: back to the menu", [](FlowTest& t) { t.ToPaused(); }, press(kBackPressed), StateMenu, "Menu_Scr", 0},
      {"time over: back to the menu", [](FlowTest& t) { t.ToTimeOver(); }, press(kBackPressed), StateMenu,
       "Menu_Scr", 0},
      {"level done: back to the menu", [](FlowTest& t) { t.ToLevelDone(); }, press(kBackPressed), StateMenu,
       "Menu_Scr", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case from a fresh engine and game.
    TearDown();
    SetUp();
    c.setup(*this);
    c.act(*this);
    EXPECT_EQ(s().State, c.state);
    EXPECT_EQ(DOB_ActiveScreenName(), c.screen);
    EXPECT_EQ(s().Level, c.level);
  }
}

// Plays levels 1 to 10 by netting every level butterfly at once; ends on
// the first frame of the map screen.
void FlowTest::ThroughTenLevels() {
  ToPlaying();
  for (uint32_t level = 1; level <= 10; ++level) {
    SCOPED_TRACE(level);
    ASSERT_EQ(s().Level, level);
    if (s().State == StateIntro) Press(kSelectPressed);
    ASSERT_EQ(s().State, StatePlaying);
    CatchAll();
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateLevelDone; }));
    Press(kSelectPressed);
    ASSERT_TRUE(FramesUntil([&] { return s().State != StateNextLevel; }));
  }
  ASSERT_EQ(s().State, StateMapScreen);
}

TEST_F(FlowTest, AfterTheTenthLevelTheMapScreenThenTheHiScoresThenTheMenu) {
  const size_t onTheMenu = ImageStoreLiveCount();
  for (int game = 1; game <= 2; ++game) {
    SCOPED_TRACE(testing::Message() << "game " << game);
    ThroughTenLevels();
    if (HasFatalFailure()) return;
    EXPECT_EQ(s().Level, 11u);
    ASSERT_NE(s().Map, nullptr);
    // The first frame is the map and its squares, nothing of level 10.
    Frame();
    const uint16_t* screen = DOB_ImageLock(s().ScreenImage);
    const ImageHandle map = DOB_ImageLoad("data/map.jpg");
    const uint16_t* picture = DOB_ImageLock(map);
    size_t wrong = 0;
    for (int y = 0; y < kFrameHeight; ++y) {
      for (int x = 0; x < kFrameWidth; ++x) {
        bool square = false;
        for (const MapPlace& p : kMapPieces) square = square || (x >= p.x && x < p.x + 58 && y >= p.y && y < p.y + 57);
        const size_t i = size_t(y) * kFrameWidth + size_t(x);
        wrong += screen[i] != (square ? 0 : picture[i]);
      }
    }
    DOB_ImageRelease(map);
    EXPECT_EQ(wrong, 0u);
    EXPECT_EQ(s().ViewHeight, uint32_t(kFrameHeight));
    EXPECT_EQ(s().CameraX, 0u);
    EXPECT_EQ(s().CameraY, 0u);

    // Select does nothing until every piece has turned and the map faded.
    DOB_PostEventWord(kSelectPressed);
    Frames(30);
    EXPECT_EQ(s().State, StateMapScreen);
    ASSERT_TRUE(FramesUntil([&] { return s().Map->Faded(); }, 400));
    EXPECT_EQ(DOB_ActiveScreenName(), "TheEnd_Scr");
    // A click on the notice is the select.
    Click(320, 240);
    MoveMouse(0, 0);
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateHiScores; }, 5));
    // The score enters the hi-score table, where the player types a name
    // (raw keys: the keyboard is in text mode) and presses OK.
    const uint32_t score = s().ShownScore;
    EXPECT_EQ(score, s().Score);
    for (DobEvent word : {DOB_EVENT_KEYDOWN | 'A', DOB_EVENT_KEYDOWN | 'B', DOB_EVENT_KEYDOWN | 13u, kSelectPressed})
      DOB_PostEventWord(word);
    ASSERT_TRUE(FramesUntil([&] { return s().State == StateMenu; }, 50));
    PlayerList table;
    LoadPlayers(table);
    EXPECT_EQ(table[game - 1], (PlayerRecord{"AB", int32_t(score)}));
    EXPECT_EQ(s().Level, 0u);
    EXPECT_EQ(s().Map, nullptr);
    EXPECT_NE(s().Start, nullptr);
    EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
    // Every picture of the game went with it: the map and its strips too.
    EXPECT_EQ(ImageStoreLiveCount(), onTheMenu);
  }
}

TEST_F(FlowTest, LeavingOnTheMapScreenFreesItsPicturesOnce) {
  struct Case {
    const char* what;
    DobEvent word;
  };
  const Case cases[] = {{"the back key", kBackPressed}, {"the quit word", kQuitEvent}};
  // What a run quit in play leaves behind it, in pictures.
  GameLeave();
  FreshGame();
  size_t before = ImageStoreLiveCount();
  GameStartUp();
  ToPlaying();
  DOB_PostEventWord(kQuitEvent);
  ASSERT_FALSE(Frame());
  GameLeave();
  const size_t leftByARun = ImageStoreLiveCount() - before;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FreshGame();
    before = ImageStoreLiveCount();
    GameStartUp();
    GameSrand(1234);
    Pump();
    const size_t onTheMenu = ImageStoreLiveCount();
    ThroughTenLevels();
    if (HasFatalFailure()) return;
    Frames(15);  // among the cards
    ASSERT_FALSE(s().Map->CardsPlaced());
    const bool going = [&] {
      DOB_PostEventWord(c.word);
      bool g = Frame();
      for (int i = 0; i < 3 && g; ++i) g = Frame();
      return g;
    }();
    if (c.word == kBackPressed) {
      EXPECT_TRUE(going);
      EXPECT_EQ(s().State, StateMenu);
      EXPECT_EQ(s().Map, nullptr);
      EXPECT_EQ(ImageStoreLiveCount(), onTheMenu);
      // The menu's picture is the world's background, and alive.
      EXPECT_EQ(DOB_ImageIsValid(s().World->background), 1);
    } else {
      EXPECT_FALSE(going);
    }
    GameLeave();
    EXPECT_EQ(s().Map, nullptr);
    EXPECT_EQ(ImageStoreLiveCount() - before, leftByARun);
  }
  FreshGame();
  GameStartUp();
}

TEST_F(FlowTest, QuitEndsTheLoopInEveryState) {
  ToPlaying();
  DOB_PostEventWord(kQuitEvent);
  EXPECT_FALSE(Frame());
}

TEST_F(FlowTest, PauseInPlayStopsTimeAndIsAcknowledged) {
  ToPlaying();
  Frames(60);
  Press(kPausePressed);
  ASSERT_EQ(s().State, StatePaused);
  EXPECT_TRUE(DOB_PauseAcknowledged());
  const uint32_t left = s().TimeLeft;
  Frames(100);  // 3.5 s
  EXPECT_EQ(s().TimeLeft, left);
  Press(kPausePressed);
  EXPECT_EQ(s().State, StatePlaying);
  EXPECT_FALSE(DOB_PauseAcknowledged());
  Frames(60);  // 2.1 s
  EXPECT_LT(s().TimeLeft, left);
  // The seconds paused are not made up afterwards: a tick on the frame that
  // goes on, then one a second.
  EXPECT_GE(s().TimeLeft + 3, left);
}

TEST_F(FlowTest, PauseDuringTheIntroOnlyFlipsTheFlagUntilPlayStarts) {
  ToIntro();
  Press(kPausePressed);
  EXPECT_EQ(s().State, StateIntro);
  EXPECT_EQ(s().PauseFlag, 1);
  EXPECT_TRUE(DOB_PauseAcknowledged());
  Press(kSelectPressed);
  EXPECT_EQ(s().State, StatePlaying);
  EXPECT_EQ(s().PauseFlag, 0);
  EXPECT_FALSE(DOB_PauseAcknowledged());
  // The next pause key pauses at once.
  Press(kPausePressed);
  EXPECT_EQ(s().State, StatePaused);
}

TEST_F(FlowTest, IntroPansFiveStepsPerFrameOverTheWholeWorld) {
  ToIntro();
  const uint32_t start = s().CameraX;
  Frames(10);
  EXPECT_EQ(s().CameraX, start + 50);
  EXPECT_EQ(s().CameraY, 130u);
  EXPECT_EQ(s().ViewHeight, uint32_t(kFrameHeight));
  ASSERT_TRUE(FramesUntil([&] { return s().State == StatePlaying; }, 200));
  EXPECT_EQ(s().CameraX, 0u);
  EXPECT_EQ(s().CameraY, 224u);
  EXPECT_EQ(s().ViewHeight, 386u);
}

TEST_F(FlowTest, WonLevelCountsTwentySecondsIntoSixtyPointsBeforeGoingOn) {
  ToPlaying();
  Frames(3);
  s().TimeLeft = 20;
  s().LastSecondTick = s().FrameTime + 1000;  // no tick before the catch
  const uint32_t before = s().Score;
  CatchAll();
  Frame();
  ASSERT_EQ(s().State, StateLevelWon);
  // One Arcade level butterfly: 30 + 60, then 3 per second left.
  EXPECT_EQ(s().Score - before, 90u + 60u);
  struct Seen {
    uint32_t shown, left;
    GameState state;
    std::string screen;
  };
  std::vector<Seen> seen;
  while (s().State == StateLevelWon && seen.size() < 500) {
    Frame();
    seen.push_back({s().ShownScore, s().TimeLeft, s().State, DOB_ActiveScreenName()});
  }
  ASSERT_EQ(s().State, StateLevelDone);
  for (size_t i = 1; i < seen.size(); ++i) {
    // 3 points per step; each step also takes a second off until none is left.
    EXPECT_TRUE(seen[i].shown == seen[i - 1].shown || seen[i].shown == seen[i - 1].shown + 3) << i;
    if (seen[i].shown != seen[i - 1].shown && seen[i - 1].left > 0) {
      EXPECT_EQ(seen[i].left, seen[i - 1].left - 1) << i;
    }
    if (seen[i].state == StateLevelWon) {
      EXPECT_NE(seen[i].screen, "NextLevel_Scr") << i;
    }
  }
  EXPECT_EQ(s().ShownScore, s().Score);
  EXPECT_EQ(s().TimeLeft, 0u);
  EXPECT_EQ(DOB_ActiveScreenName(), "NextLevel_Scr");
}

TEST_F(FlowTest, CountUpSteps3PointsEvery50Ms) {
  ToPlaying();
  s().Score += 30;
  std::vector<uint32_t> times;
  uint32_t shown = s().ShownScore;
  while (s().ShownScore != s().Score) {
    Frame();
    if (s().ShownScore != shown) {
      times.push_back(s().FrameTime);
      shown = s().ShownScore;
    }
  }
  ASSERT_EQ(times.size(), 10u);
  for (size_t i = 1; i < times.size(); ++i) EXPECT_GE(times[i] - times[i - 1], 50u);
}

TEST_F(FlowTest, OneSecondTickCountsDownOncePerSecond) {
  ToPlaying();
  EXPECT_EQ(s().TimeLeft, 80u);  // Arcade, level 1
  Frames(40);
  const uint32_t t0 = s().FrameTime;
  const uint32_t left0 = s().TimeLeft;
  EXPECT_LT(left0, 80u);
  FramesUntil([&] { return s().FrameTime >= t0 + 10000; });
  EXPECT_NEAR(double(left0 - s().TimeLeft), 10.0, 1.0);
}

TEST_F(FlowTest, BirdCallsOnLevelSixAfterTenToFortyThreeSeconds) {
  ToPlaying();
  s().Level = 6;  // the rule looks only at the level number
  s().NextBirdCry = 0;
  struct Cry {
    uint32_t previousTick;  // the tick before the one that called
    uint32_t at;            // the tick that called
    uint32_t next;          // when the bird may call again
  };
  std::vector<Cry> cries;
  for (int i = 0; i < 6000 && cries.size() < 4; ++i) {
    const uint32_t previousTick = s().LastSecondTick;
    const uint32_t next = s().NextBirdCry;
    Frame();
    s().TimeLeft = 100;  // never runs out
    if (s().NextBirdCry != next) cries.push_back({previousTick, s().LastSecondTick, s().NextBirdCry});
  }
  ASSERT_EQ(cries.size(), 4u);
  for (const Cry& c : cries) {
    // The random part stops at 32767 although it is taken modulo 60000.
    EXPECT_GE(c.next - c.previousTick, 10000u);
    EXPECT_LE(c.next - c.previousTick, 10000u + 32767u);
  }
  // Each call comes at the first tick once the time set before has passed.
  for (size_t i = 1; i < cries.size(); ++i) {
    EXPECT_GE(cries[i].at, cries[i - 1].next);
    EXPECT_LT(cries[i].previousTick, cries[i - 1].next);
  }
}

TEST_F(FlowTest, BackOnTheMenuClosesTheModeMenuOrAsksToLeave) {
  Press(kSelectPressed);
  ASSERT_TRUE(FramesUntil([&] { return s().Start->ModeMenuOpen(); }));
  Press(kBackPressed);
  EXPECT_FALSE(s().Start->ModeMenuOpen());
  EXPECT_EQ(s().Start->Selection(), kMenuStart);
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
  EXPECT_TRUE(DrainEvents().empty());

  // Main menu: the question. No keeps the game going.
  DOB_PostEventWord(kBackPressed);
  DOB_PostEventWord(kSelectPressed);  // No is chosen at first
  EXPECT_TRUE(Frame());
  EXPECT_TRUE(Frame());
  EXPECT_EQ(DOB_ActiveScreenName(), "Menu_Scr");
  // Yes ends the loop.
  DOB_PostEventWord(kBackPressed);
  DOB_PostEventWord(DOB_EVENT_KEYDOWN | DOB_LEFT);
  DOB_PostEventWord(kSelectPressed);
  EXPECT_TRUE(Frame());
  EXPECT_FALSE(Frame());
}

TEST_F(FlowTest, LeavingTheMenuForALevelAndBackBuildsItAgain) {
  ToPlaying();
  const ImageHandle background = s().World->background;
  Press(kBackPressed);
  ASSERT_EQ(s().State, StateMenu);
  // The level's background went with it.
  EXPECT_FALSE(DOB_ImageIsValid(background) && background == s().World->background);
  ASSERT_NE(s().Start, nullptr);
  EXPECT_EQ(s().Boy, nullptr);
  ToPlaying();
  EXPECT_EQ(s().Level, 1u);
}

// The window answers a present request at once, and copies the frame only
// if the game is at its hold point then; one that finds it busy skips the
// frame, which for the loading picture means it is never seen.
TEST_F(FlowTest, PresentRequestsFindTheGameAtItsHoldPoint) {
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"the frame wait", [] { DOB_WaitFrame(); }},
      {"the loading picture", [] { ShowLoadingPicture(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<bool> held;
    SetWindowMessageWaker([&held] {
      for (WindowMessage m : TakeWindowMessages()) {
        if (m != WindowMessage::PresentRequest) continue;
        const bool got = BoundCore().hold.TryHoldForPresent();
        held.push_back(got);
        if (got) BoundCore().hold.EndPresent();
      }
    });
    c.run();
    SetWindowMessageWaker(nullptr);
    EXPECT_EQ(held, std::vector<bool>{true});
  }
}

TEST_F(FlowTest, LeavingTheGameFadesAndFreesEverything) {
  const size_t baseline = ImageStoreLiveCount();
  ToPlaying();
  Frames(20);
  Leave();
  // Each of the first 386 rows is black after the fade.
  const uint16_t* screen = DOB_ImageLock(s().ScreenImage);
  ASSERT_NE(screen, nullptr);
  size_t lit = 0;
  for (size_t i = 0; i < 386 * size_t{kFrameWidth}; ++i) lit += screen[i] != 0;
  EXPECT_EQ(lit, 0u);
  EXPECT_EQ(s().World, nullptr);
  EXPECT_EQ(s().Message, nullptr);
  EXPECT_EQ(s().Boy, nullptr);
  EXPECT_EQ(s().Cues, nullptr);
  // Only what lived before the game: the masks and the back buffer.
  EXPECT_LE(ImageStoreLiveCount(), baseline);
}

}  // namespace
}  // namespace fc
