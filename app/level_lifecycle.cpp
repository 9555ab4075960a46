// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/level_lifecycle.h"

#include <cstdio>
#include <cstring>

#include "app/game_flow.h"
#include "app/response_screens.h"
#include "audio/music.h"
#include "audio/sound_cues.h"
#include "audio/sound_preload.h"
#include "core/core_parts.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "core/window_messages.h"
#include "game/boy.h"
#include "game/butterfly.h"
#include "game/butterfly_bar.h"
#include "game/front.h"
#include "game/game_parts.h"
#include "game/level_content.h"
#include "game/map_collect.h"
#include "game/message.h"
#include "game/start.h"
#include "game/time_score.h"
#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx/image_decoders.h"
#include "gfx/image_preload.h"
#include "gfx/image_store.h"

namespace fc {

namespace {

constexpr uint16_t kLoadingShade = 0x0968;
constexpr uint32_t kLoadingShowMs = 20;

void StopTunes(std::initializer_list<int32_t> tunes) {
  for (int32_t t : tunes) DOB_MusicStop(t);
}

// After the tenth level the world's background is the map picture, which
// the map screen owns and releases itself.
void ReleaseLevelBackground(GameSession& s) {
  if (s.Level > static_cast<uint32_t>(kLevelCount)) return;
  if (s.World && s.World->background > 0) DOB_ImageRelease(s.World->background);
}

uint16_t* ScreenPixels(GameSession& s) {
  if (!s.ScreenPixels) {
    s.ScreenPixels = DOB_ImageLock(s.ScreenImage);
    DOB_ImageUnlock(s.ScreenImage);
  }
  return s.ScreenPixels;
}


// The pictures and sounds a level's building decodes, handed to the
// workers ahead of it, so that only the loading notice's pause is waited
// for. The level's butterfly kinds were drawn with the game's content.
void PreloadLevel(GameSession& s, uint32_t level) {
  if (level < 1 || level > static_cast<uint32_t>(kLevelCount)) {
    PreloadImages({});
    PreloadSounds({});
    return;
  }
  PreloadSounds(s.Cues ? s.Cues->FilesToLoadFor(static_cast<int>(level)) : std::vector<std::string>{});
  char name[64];
  std::vector<std::string> names;
  // The bar's and the boy's, in the order their objects load them.
  if (level == 1)
    names = {"data/toolbar.jpg",   "data/boxbutterfly.tga", "data/box.jpg",         "data/walkboy1.tga",
             "data/jumpboy.tga",   "data/netflipboy1.tga",  "data/staysitboy1.tga"};
  std::snprintf(name, sizeof name, "data/backgnd%u.jpg", level);
  names.emplace_back(name);
  std::snprintf(name, sizeof name, "data/msg_level%u.tga", level);
  names.emplace_back(name);
  for (std::string& picture : FrontPicturesForLevel(level)) names.push_back(std::move(picture));
  // The butterflies to catch (the extras' kinds are drawn as the level is
  // built, and are decoded then).
  for (uint32_t k = 0; k < level && k < static_cast<uint32_t>(kButterflySlots); ++k) {
    ButterflyPictureName(s.LevelKinds[k], name, sizeof name);
    names.emplace_back(name);
  }
  PreloadImages(names);
}

// GameEnd: past the tenth level. The map screen replaces the level.
void GameEnd(GameSession& s) {
  s.Level = 11;
  s.State = StateMapScreen;
  DeleteMapScreen();
  s.Map =
      std::make_unique<APMapCollectObj>(ImageObjOptions{.capacity = 13, .imageName = "data/map.jpg", .transparent = 0});
  if (s.World) s.World->SetBackground(s.Map->strips[kMapStripMap].image);
  if (s.Cues) s.Cues->LoadForLevel(11);
  s.CameraMoved = 1;
  FirstMapFrame();
  DOB_MusicStop(s.TuneNextLevel);
}

}  // namespace

void SetViewOrigin() {
  GameSession& s = BoundGame().session;
  // The image objects clip against the scene view; it follows the camera
  // exactly when the world buffer's view origin does.
  SceneView& view = BoundGfx().scene;
  view.CameraX = s.CameraX;
  view.CameraY = s.CameraY;
  view.ViewWidth = s.ViewWidth;
  view.ViewHeight = s.ViewHeight;
  if (s.World) s.World->SetViewOrigin();
}

void ShowLoadingPicture() {
  GameSession& s = BoundGame().session;
  uint16_t* screen = DOB_ImageLock(s.ScreenImage);
  if (!screen) return;
  BlendRect(screen, 0, 0, kFrameWidth, kFrameHeight, kFrameWidth, 200, kLoadingShade);
  if (s.Message) {
    int32_t picture = s.Message->LoadingImage();
    const uint16_t* source = DOB_ImageLock(picture);
    if (source) {
      BlendImage(source, screen, 210, 370, DOB_ImageGetWidth(picture), DOB_ImageGetHeight(picture), kFrameWidth, 255,
                 kMaskNoRegion);
      DOB_ImageUnlock(picture);
    }
  }
  DOB_ImageUnlock(s.ScreenImage);
  // The window presents only while the game waits at its hold point, and
  // the building that follows draws nothing to the screen: wait there for a
  // moment so the notice is seen while the level loads. The request goes
  // out once the game is there, or the window finds it busy and skips it.
  BoundCore().hold.EnterSafe();
  PostWindowMessage(WindowMessage::PresentRequest);
  DOB_Sleep(kLoadingShowMs);
  BoundCore().hold.LeaveSafe();
}

void InitGame(bool withMenu) {
  GameSession& s = BoundGame().session;
  if (!withMenu) DOB_ActivateScreen(kNoRegion, true);
  if (!s.Start) {
    if (s.Cues && DOB_MusicIsPlaying(s.TuneStart) != 1) {
      StopTunes({s.TuneGameOver, s.TuneWinGame, s.TuneWinLevel, s.TuneNextLevel, s.TunePause});
      s.Cues->StopAllCues();
    }
    ShowLoadingPicture();
    s.Boy.reset();
    s.Bar.reset();
    DeleteMapScreen();
    // The last level's butterflies too: a game over or a finished game
    // leaves nothing of itself behind the menu.
    DeleteButterflies(s);
    s.ButterfliesBuilt = false;
    s.Start = std::make_unique<APStartObj>(
        ImageObjOptions{.capacity = 13, .imageName = "data/start_screen.jpg", .transparent = 0});
  }
  s.Level = 0;
  s.ShownScore = 0;
  s.Score = 0;
  s.IntroStepTime = 0;
  s.WorldWidth = 1280;
  s.WorldHeight = 704;
  s.CameraX = 0;
  s.CameraY = 0;
  s.ViewWidth = kFrameWidth;
  s.ViewHeight = kFrameHeight;
  s.GroundY = 580;
  s.CameraMoved = 1;
  if (s.Cues) s.Cues->SwitchToLevel(0);
  DOB_MusicStop(s.TuneNextLevel);
  if (DOB_MusicIsPlaying(s.TuneStart) != 1) {
    StopTunes({s.TuneGameOver, s.TuneWinGame, s.TuneWinLevel, s.TuneNextLevel, s.TunePause, s.TuneStart});
    if (s.Cues) s.Cues->StopAllCues();
    DOB_MusicPlay(s.TuneStart);
  }
  if (s.World) s.World->SetBackground(s.Start->strips[0].image);
  BuildLevelTable(s);
  s.Front.reset();
  ChooseGameContent(s);
  s.Start->Reset();
  PreloadLevel(s, 1);
  if (withMenu) DOB_ActivateScreen("Menu_Scr", false);
}

void GameLevel() {
  GameSession& s = BoundGame().session;
  ShowLoadingPicture();
  s.Start.reset();
  if (s.Level == 0) {
    s.Bar.reset();
    s.Boy.reset();
    s.Bar = std::make_unique<APButterflyBarObj>(
        ImageObjOptions{.capacity = 3, .imageName = "data/toolbar.jpg", .transparent = 0});
    s.Boy =
        std::make_unique<APBoyObj>(ImageObjOptions{.capacity = 8, .frameCount = 10, .imageName = "data/walkboy1.tga"});
  }
  ++s.Level;
  DOB_MusicStop(s.TuneWinLevel);
  DOB_MusicStop(s.TuneStart);
  if (s.Level <= 10) DOB_MusicPlay(s.TuneNextLevel);
  if (s.Cues) s.Cues->ReleaseForLevel(s.Level);
  if (s.Level > 1) {
    // The background of the level just played (Level has moved on).
    if (s.World && s.World->background > 0) DOB_ImageRelease(s.World->background);
  }
  if (s.Level > 10) {
    GameEnd(s);
    return;
  }
  int32_t background = DOB_ImageLoad("data/backgnd" + std::to_string(s.Level) + ".jpg");
  if (s.World) s.World->SetBackground(background);
  if (s.Cues) s.Cues->LoadForLevel(s.Level);
  if (s.Message) {
    // A title left behind by a game that was left during its intro goes
    // first, so the new level shows its own.
    s.Message->DropLevelTitle();
    const std::string title = "data/msg_level" + std::to_string(s.Level) + ".tga";
    s.Message->LoadStrip(1, 0xFF00FF, title.c_str(), 1);
  }
  if (s.ButterfliesBuilt) DeleteButterflies(s);
  s.Front.reset();
  s.Front = BuildFrontForLevel(s.Level);
  CreateLevelButterflies(s);
  CreateExtraButterflies(s);
  s.ButterfliesBuilt = true;
  PreloadLevel(s, s.Level + 1);
  InitLevel(true);
}

void InitLevel(bool intro) {
  GameSession& s = BoundGame().session;
  s.TimeLeft = s.LevelTable[s.Level].seconds;
  s.ToCatch = s.LevelTable[s.Level].toCatch;
  s.FrameTime = 0;
  s.LastSecondTick = 0;
  s.LastScoreTick = 0;
  s.IntroStepTime = 0;
  s.PauseFlag = 0;
  // The acknowledgement follows the flag, or a pause key left over from the
  // menu (a focus loss there) would keep the window from pausing this level
  // when the focus goes.
  DOB_SetPauseAcknowledged(false);
  s.LastInOrder = -1;
  if (s.Bar) s.Bar->Reset();
  if (s.Boy) s.Boy->Reset();
  if (s.Message) s.Message->Reset();
  if (s.Front) s.Front->Reset();
  if (s.Panel) s.Panel->Reset();
  s.ViewWidth = kFrameWidth;
  uint32_t margin;
  uint32_t toPlace;
  if (intro) {
    s.State = StateIntro;
    s.ViewHeight = kFrameHeight;
    margin = 200;
    toPlace = s.Level;
  } else {
    s.State = StatePlaying;
    s.ViewHeight = 386;
    margin = 0;
    toPlace = kButterflySlots;
    if (s.Bar) {
      // The bar sits below the play view and draws straight to the screen.
      s.Bar->SetTarget(ScreenPixels(s), 1280);
      s.Bar->Update(0, 0);
    }
  }
  s.CameraY = 610 - s.ViewHeight;
  s.CameraX = 0;
  s.CameraMoved = 1;
  for (uint32_t k = 0; k < toPlace && k < kButterflySlots; ++k) {
    if (APButterflyObj* b = s.Butterflies[k].get()) {
      b->Place(margin);
      b->Reset();
    }
  }
  if (s.Panel) {
    s.Panel->ShowScore(s.ShownScore);
    // The clock shows the level's whole time from the first play frame on.
    if (!intro) s.Panel->ShowTime(s.TimeLeft);
  }
  s.BoyCommand = cmd::None;
}

void LevelTransition() {
  GameSession& s = BoundGame().session;
  switch (s.State) {
    case StateIntro:
      if (s.Message) s.Message->RemoveLastStrip();
      InitLevel(false);
      FirstPlayFrame();
      DOB_MusicStop(s.TuneNextLevel);
      if (s.Cues) s.Cues->PlayCueLoopedByName(LevelLoopCue(s.Level));
      break;
    case StateTimeOver:
      ReleaseLevelBackground(s);
      s.BoyCommand = cmd::None;
      s.State = StateHiScores;
      s.NewHiScore = 1;
      break;
    case StateNextLevel:
      DOB_ActivateScreen(kNoRegion, true);
      GameLevel();
      if (s.State != StateMapScreen) StartIntro();
      break;
    case StateLeaving:
      ReleaseLevelBackground(s);
      s.State = StateMenu;
      InitGame(true);
      RedrawMenu();
      break;
    default:
      break;
  }
}

void IntroStep() {
  GameSession& s = BoundGame().session;
  if (DOB_GameClock() - s.IntroStepTime < 5) return;
  auto restore = [&s] {
    if (s.Front) s.Front->RestoreDrawn();
    if (s.Message) s.Message->RestoreDrawn();
    for (uint32_t k = 0; k < s.Level && k < kButterflySlots; ++k) {
      if (s.Butterflies[k]) s.Butterflies[k]->RestoreDrawn();
    }
  };
  restore();
  if (s.BoyCommand == cmd::Net) {
    LevelTransition();
    return;
  }
  if (s.Front) s.Front->Update(0, 0);
  if (s.Message) s.Message->Update(0, 0);
  for (uint32_t k = 0; k < s.Level && k < kButterflySlots; ++k) {
    if (s.Butterflies[k]) s.Butterflies[k]->Update(0, 0);
  }
  if (s.CameraX + kFrameWidth < s.WorldWidth) {
    s.CameraX += 5;
    s.CameraMoved = 1;
    s.IntroStepTime = s.FrameTime;
  } else {
    restore();
    LevelTransition();
    s.IntroStepTime = s.FrameTime;
  }
}

void StartIntro() {
  GameSession& s = BoundGame().session;
  SetViewOrigin();
  IntroStep();
  SetViewOrigin();
  s.BoyCommand = cmd::None;
  DOB_Sleep(100);
  DOB_ActivateScreen(kNoRegion, true);
}

void ReloadForLanguage() {
  GameSession& s = BoundGame().session;
  s.Message.reset();
  s.Message = std::make_unique<APMessageObj>(ImageObjOptions{.capacity = 7, .imageName = "data/msg_gameover.tga"});
  if (s.State != StateMenu || !s.Start) return;
  // The world shows the old menu's background until the new one replaces it.
  auto fresh = std::make_unique<APStartObj>(
      ImageObjOptions{.capacity = 13, .imageName = "data/start_screen.jpg", .transparent = 0});
  if (s.World) s.World->SetBackground(fresh->strips[0].image);
  s.Start.reset();
  s.Start = std::move(fresh);
  s.Start->Reset();
  s.CameraMoved = 1;
  RedrawMenu();
}

void RedrawMenu() {
  GameSession& s = BoundGame().session;
  SetViewOrigin();
  s.BoyCommand = cmd::None;
  if (s.Start) s.Start->Update(0, 0);
  SetViewOrigin();
  s.BoyCommand = cmd::None;
  DOB_Sleep(100);
}

void FirstPlayFrame() {
  GameSession& s = BoundGame().session;
  SetViewOrigin();
  if (s.Bar) s.Bar->JudgeCatches();
  if (s.Boy) s.Boy->Update(0, 0);
  if (s.Front) s.Front->Update(0, 0);
  if (s.Panel) s.Panel->Update(0, 0);
  if (s.Message) s.Message->Update(0, 0);
  SetViewOrigin();
  s.BoyCommand = cmd::None;
  DOB_Sleep(100);
  // The first second counts from the moment the first play frame goes to
  // the screen, so it lasts a whole second like the others.
  s.LastSecondTick = DOB_GameClock();
}

void FirstMapFrame() {
  GameSession& s = BoundGame().session;
  s.BoyCommand = cmd::None;
  s.CameraY = 0;
  s.CameraX = 0;
  s.ViewWidth = kFrameWidth;
  s.ViewHeight = kFrameHeight;
  SetViewOrigin();
  if (s.Map) {
    s.Map->Reset();
    s.Map->Update(0, 0);
  }
  SetViewOrigin();
  s.BoyCommand = cmd::None;
  DOB_Sleep(100);
}

void StartChosenGame() {
  GameSession& s = BoundGame().session;
  InitGame(false);
  GameLevel();
  if (s.State != StateMapScreen) StartIntro();
}

void MapScreenFrame() {
  GameSession& s = BoundGame().session;
  if (s.Map) s.Map->Update(0, 0);
}

void DeleteMapScreen() {
  GameSession& s = BoundGame().session;
  s.Map.reset();
}

}  // namespace fc
