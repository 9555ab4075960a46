// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/game_flow.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <optional>
#include <string>

#include "app/dialogs.h"
#include "app/level_lifecycle.h"
#include "app/response_screens.h"
#include "audio/music.h"
#include "audio/sound_cues.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "core/game_random.h"
#include "game/boy.h"
#include "game/butterfly.h"
#include "game/butterfly_bar.h"
#include "game/flow_calls.h"
#include "game/front.h"
#include "game/game_parts.h"
#include "game/message.h"
#include "game/start.h"
#include "game/time_score.h"
#include "gfx/font_obj.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "gfx/scene_view.h"
#include "help/help_screen.h"
#include "res/language.h"
#include "scores/hiscore_screen.h"

namespace fc {

namespace {

// The state last written to the log, so each change shows once.
uint32_t g_loggedState = ~0u;
// What the last trace line said (FLITCATCH_TRACE).
uint32_t g_tracedState = ~0u;
uint32_t g_tracedLevel = ~0u;
// Where the boy stood at his last trace line.
uint32_t g_tracedBoyX = ~0u;
constexpr uint32_t kBoyTraceStep = 16;
// LanguageChanges() when the run's pictures were last loaded.
uint32_t g_languageLoaded = 0;

// The command last written to the log.
BoyCommand g_loggedCommand = cmd::None;

// The real-window checks see the player's moves in play through these lines
// (the touch controls' walk, jumps, squat and net).
void LogBoyCommand(const GameSession& s) {
  if (s.BoyCommand == g_loggedCommand) return;
  g_loggedCommand = s.BoyCommand;
  if (s.State == StatePlaying) LogLine("boy command %u at %u ms", uint32_t(s.BoyCommand), MsSinceProcessStart());
}

void PlayMusic(int32_t tune) { DOB_MusicPlay(tune); }
void StopMusic(int32_t tune) { DOB_MusicStop(tune); }

void UpdateHiScores(GameSession& s) {
  if (s.NewHiScore) {
    // InitGame sets ShownScore to zero, so the score just reached is carried across it for the
    // hi-score screen.
    uint32_t shown = s.ShownScore;
    InitGame(true);
    s.ShownScore = shown;
    s.NewHiScore = 0;
    if (s.Cues) s.Cues->SwitchToLevel(s.Level);
    if (DOB_MusicIsPlaying(s.TuneStart) != 1) {
      StopMusic(s.TuneGameOver);
      StopMusic(s.TuneWinGame);
      PlayMusic(s.TuneStart);
    }
    RunHiScoreScreen(true, s.ShownScore);
    s.State = StateMenu;
    // This second call clears the score that was put back above, so the menu starts from zero
    // again.
    InitGame(true);
    RedrawMenu();
  } else {
    s.State = StateMenu;
    RunHiScoreScreen(false, 0);
  }
}

// Everything a level screen shows, erased, advanced and drawn again, then
// the game-wide timers.
void LevelFrame(GameSession& s) {
  for (const std::unique_ptr<APButterflyObj>& b : s.Butterflies) {
    if (b) b->RestoreDrawn();
  }
  if (s.Boy) s.Boy->RestoreDrawn();
  if (s.Panel) s.Panel->RestoreDrawn();
  if (s.Message) s.Message->RestoreDrawn();
  if (s.Front) s.Front->RestoreDrawn();

  if (s.State == StatePlaying) {
    if (s.Bar) s.Bar->JudgeCatches();
    if (s.Boy) s.Boy->Update(0, 0);
  }
  if (s.Front) s.Front->Update(0, 0);
  if (s.Panel) s.Panel->Update(0, 0);
  // The message object may start the next level from here.
  if (s.Message) s.Message->Update(0, 0);

  if (s.State == StatePlaying && s.FrameTime - s.LastSecondTick >= 1000) {
    if (s.Level == 6 && int32_t(s.FrameTime - s.NextBirdCry) >= 0) {
      if (s.Cues) s.Cues->PlayCueByName("BirdCry");
      // The generator stops at 32767, so the wait is 10 s to about 43 s.
      s.NextBirdCry = s.LastSecondTick + uint32_t(GameRand()) % 60000 + 10000;
    }
    if (s.TimeLeft != 0) --s.TimeLeft;
    if (s.Panel) s.Panel->ShowTime(s.TimeLeft);
    // The ticks keep to whole seconds from the first play frame, so a level
    // lasts its time and not a frame's rounding more per second; after a
    // pause the first tick falls on the frame that goes on, and they count
    // from there.
    s.LastSecondTick += 1000;
    if (s.FrameTime - s.LastSecondTick >= 1000) s.LastSecondTick = s.FrameTime;
    // Play ends on the tick that reaches 0, with 00:00 on the clock.
    if (s.TimeLeft == 0) {
      s.State = StateTimeOver;
      if (s.Cues) s.Cues->StopCueByName(LevelLoopCue(s.Level));
      PlayMusic(s.TuneGameOver);
      DOB_ActivateScreen("GameOver_Scr", true);
    }
  }

  if (s.ShownScore != s.Score && s.FrameTime - s.LastScoreTick >= 50) {
    s.ShownScore += 3;
    if (s.Panel) s.Panel->ShowScore(s.ShownScore);
    s.LastScoreTick = s.FrameTime;
    if (s.Cues) s.Cues->PlayCue(s.Cues->FindCue("AddScore"));
    if (s.State == StateLevelWon && s.TimeLeft != 0) --s.TimeLeft;
    if (s.Panel) s.Panel->ShowTime(s.TimeLeft);
  }

  if (s.TimeLeft == 0 && s.State == StateLevelWon && s.ShownScore == s.Score) {
    s.State = StateLevelDone;
    if (s.Cues) s.Cues->StopCueByName(LevelLoopCue(s.Level));
    PlayMusic(s.TuneWinLevel);
    DOB_ActivateScreen("NextLevel_Scr", true);
  }
}

// What the menu and the message object below ask of the flow.
class GameFlowCalls final : public FlowCalls {
 public:
  void ActivateScreen(const char* name, bool resetHover) override { DOB_ActivateScreen(name, resetHover); }
  std::string ActiveScreenName() override { return DOB_ActiveScreenName(); }
  // The qualified name reaches the free function; the bare name would find this method and call
  // itself without end.
  void RedrawMenu() override { fc::RedrawMenu(); }
  void StartChosenGame() override { fc::StartChosenGame(); }
  void ShowHelp(const char* page) override { RunHelpViewer(page); }
  void AskToLeave() override { DOB_ShowDialog(kLeaveGameDialog); }
  void LevelTransition() override { fc::LevelTransition(); }
};

// The visible part of the world, to the top left of the back buffer.
void CopyViewToScreen(GameSession& s) {
  // In play the view is 386 rows high, so the rows below it keep what the bar drew straight to the
  // screen.
  if (s.World) CopyWorldView(*s.World, s.ScreenImage, s.CameraX, s.CameraY, s.ViewWidth, s.ViewHeight);
}

}  // namespace

void RunHiScoreScreen(bool withNewScore, uint32_t score) {
  const ResponseScreenSwitch screens{[] { return DOB_ActiveScreenName(); },
                                     [](const std::string& name) { DOB_ActivateScreen(name, true); }};
  std::optional<int32_t> newScore;
  // The screen takes a signed score, so larger values are capped: 3000000000 becomes 2147483647
  // instead of turning negative.
  if (withNewScore) newScore = static_cast<int32_t>(std::min<uint32_t>(score, INT32_MAX));
  HiScoreScreen(newScore, screens);
}

void RunHelpViewer(const char* page) {
  HelpScreenHost host;
  host.activeScreenName = [] { return DOB_ActiveScreenName(); };
  host.activateScreen = [](const std::string& name) { DOB_ActivateScreen(name, true); };
  RunHelpScreen(page ? page : kHelpFirstPage, host);
}

void TogglePause() {
  GameSession& s = BoundGame().session;
  if (s.PauseFlag) {
    if (s.State == StatePaused) {
      s.State = StatePlaying;
      s.PauseFlag = 0;
      StopMusic(s.TunePause);
      if (s.Cues) s.Cues->PlayCueLoopedByName(LevelLoopCue(s.Level));
    }
    DOB_SetPauseAcknowledged(false);
  } else {
    s.PauseFlag = 1;
    if (s.State == StatePlaying) {
      s.State = StatePaused;
      if (s.Cues) s.Cues->StopCueByName(LevelLoopCue(s.Level));
      PlayMusic(s.TunePause);
      if (s.Message) s.Message->Update(0, 0);
    }
    DOB_SetPauseAcknowledged(true);
  }
}

void GoBack() {
  GameSession& s = BoundGame().session;
  s.BoyCommand = cmd::None;
  if (s.State != StateMenu) {
    s.State = StateLeaving;
    LevelTransition();
    return;
  }
  DOB_ActivateScreen("Menu_Scr", true);
  // A button pressed just before must not act once the question is answered.
  if (s.Start) s.Start->CancelPress();
  if (s.Start && s.Start->ModeMenuOpen()) {
    s.Start->RestoreDrawn();
    s.Start->Reset();
    RedrawMenu();
  } else {
    DOB_ShowDialog(kLeaveGameDialog);
  }
}

void GameStartUp() {
  GameSession& s = BoundGame().session;
  LogLine("GameEnter. General resources loading...");
  TuneHandles tunes;
  LoadTunes(tunes);
  s.TuneStart = tunes.TuneStart;
  s.TuneWinGame = tunes.TuneWinGame;
  s.TuneWinLevel = tunes.TuneWinLevel;
  s.TuneNextLevel = tunes.TuneNextLevel;
  s.TuneGameOver = tunes.TuneGameOver;
  s.TunePause = tunes.TunePause;

  BoundGame().flow = std::make_unique<GameFlowCalls>();
  // A frame that drew nothing into the back buffer asks for no present.
  SetPresentWantedHook([] { return BoundGfx().display.WrittenSinceCopy(BoundGfx().display.BackBuffer()); });
  s.LevelButterflies.fill(nullptr);
  s.Cues = std::make_unique<SoundCueTable>();
  s.Cues->LoadConfig("Flitcatcher.cfg");
  s.World = std::make_unique<Framebuffer>(1280, 610);
  BoundGfx().scene.World = s.World.get();
  if (!s.Message)
    s.Message = std::make_unique<APMessageObj>(ImageObjOptions{.capacity = 7, .imageName = "data/msg_gameover.tga"});
  s.Panel = std::make_unique<APTimeScoreObj>(ImageObjOptions{.capacity = 4, .imageName = "data/clock.tga"});
  s.PanelX = s.Panel->CoinX();
  s.OtherImg =
      std::make_unique<APOtherImgObj>(ImageObjOptions{.capacity = 2, .frameCount = 4, .imageName = "data/coin.tga"});
  s.Font = std::make_unique<APGameFontObj>(
      FontObjOptions{.capacity = 3, .frameCount = 95, .spacing = -6, .key = 0xFFFFFF, .imageName = "data/font1.tga"});
  s.Panel->PointFontAtScore(*s.Font);
  s.ScreenImage = DOB_ImageRegisterBackBuffer();
  s.ScreenPixels = DOB_ImageLock(s.ScreenImage);
  DOB_ImageUnlock(s.ScreenImage);
  BoundGfx().display.Clear(0);
  g_languageLoaded = LanguageChanges();
  TraceLine("[fc] language %s", GameLanguage().c_str());
  LogLine("GameStartScreen launch...");
  InitGame(true);
  DOB_NotifyReady();
  DOB_MusicAllowLoading();
}

bool GameFrame() {
  GameSession& s = BoundGame().session;
  s.FrameTime = DOB_GameClock();
  if (s.State != g_loggedState) {
    // The real-window checks follow the game through these lines.
    LogLine("state %u level %u mode %u difficulty %u at %u ms", uint32_t(s.State), s.Level, uint32_t(s.Mode),
            uint32_t(s.Difficulty), MsSinceProcessStart());
    g_loggedState = s.State;
  }
  if (s.State != g_tracedState || s.Level != g_tracedLevel) {
    TraceLine("[fc] state %u level %u", uint32_t(s.State), s.Level);
    g_tracedState = s.State;
    g_tracedLevel = s.Level;
  }
  // The page's tests see the boy walk by these: a line each time he has
  // moved a step from where the last one saw him.
  if (TraceLinesOn() && s.Boy) {
    const uint32_t x = s.Boy->Machine().x;
    if (g_tracedBoyX == ~0u || x >= g_tracedBoyX + kBoyTraceStep || x + kBoyTraceStep <= g_tracedBoyX) {
      TraceLine("[fc] boy x %u", x);
      g_tracedBoyX = x;
    }
  }
  s.ScreenPixels = DOB_ImageLock(s.ScreenImage);
  if (s.CameraMoved) {
    SetViewOrigin();
    s.CameraMoved = 0;
  }
  if (LanguageChanges() != g_languageLoaded && s.State == StateMenu && s.Start && !s.Start->ModeMenuOpen()) {
    g_languageLoaded = LanguageChanges();
    ReloadForLanguage();
    TraceLine("[fc] language %s", GameLanguage().c_str());
  }
  switch (s.State) {
    case StateMenu:
      if (s.Start) s.Start->Update(0, 0);
      break;
    case StateIntro:
      IntroStep();
      break;
    case StateHiScores:
      UpdateHiScores(s);
      break;
    case StateMapScreen:
      MapScreenFrame();
      break;
    case StatePaused:
      if (s.Message) s.Message->Update(0, 0);
      break;
    default:
      LevelFrame(s);
      break;
  }
  CopyViewToScreen(s);
  DOB_ImageUnlock(s.ScreenImage);

  DobEvent event = DOB_WaitFrame();
  s.Event = event;
  s.EventType = EventType(event);
  s.EventCode = EventCode(event);
  s.BoyCommand = BoyCommandFromKeys(DOB_PollKeys(event));
  LogBoyCommand(s);

  if (event == kPausePressed) {
    s.BoyCommand = cmd::Pause;
    TogglePause();
  } else if (event == kBackPressed) {
    GoBack();
    return true;
  } else if (s.BoyCommand == cmd::Net) {
    if (s.State == StateLevelDone) {
      s.State = StateNextLevel;
    } else if (s.State == StateTimeOver) {
      LevelTransition();
    }
  }
  return event != kQuitEvent;
}

void GameLeave() {
  GameSession& s = BoundGame().session;
  // Darken the picture in 64 passes, each blackening every s-th pixel.
  if (uint16_t* screen = DOB_ImageLock(s.ScreenImage)) {
    const size_t count = size_t(s.ViewHeight) * kFrameWidth;
    for (size_t step = 64; step >= 1; --step) {
      for (size_t i = 0; i < count; i += step) screen[i] = 0;
    }
    DOB_MarkRowsWritten(screen, kFrameWidth, s.ViewHeight);
    DOB_ImageUnlock(s.ScreenImage);
  }

  SetPresentWantedHook({});
  if (s.ButterfliesBuilt) DeleteButterflies(s);
  s.Font.reset();
  s.Panel.reset();
  s.Boy.reset();
  s.Front.reset();
  s.Bar.reset();
  s.OtherImg.reset();
  s.Message.reset();
  s.Start.reset();
  // A game closed on its map screen: the map picture, the world's background
  // then, goes with the map screen.
  const bool mapOwnsBackground = s.Map != nullptr && s.Level > static_cast<uint32_t>(kLevelCount);
  DeleteMapScreen();

  if (s.World) {
    if (s.Level > 0 && !mapOwnsBackground) DOB_ImageRelease(s.World->background);
    if (BoundGfx().scene.World == s.World.get()) BoundGfx().scene.World = nullptr;
    s.World.reset();
  }
  if (s.Cues) {
    s.Cues->Clear();
    s.Cues.reset();
  }
}

void GameEnter() {
  GameStartUp();
  while (GameFrame()) {
  }
  GameLeave();
}

}  // namespace fc
