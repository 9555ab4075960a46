// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of the running game: which screen is up, the level, mode and
// difficulty, score and time, camera and view, the content chosen for this
// game and the scene objects. The frame loop owns it; the level lifecycle,
// the start menu, the catch rules, the boy, the butterflies, the panel, the
// message object and the map screen read and write it. Game thread only.
//
// Fields keep the names the rest of the game uses for them (State, Level,
// ShownScore, CameraX ...), so the code reads like the rules it follows.
#pragma once

#include <array>
#include <cstdint>

#include "core/events.h"
#include "core/frame_size.h"

namespace fc {

class Framebuffer;
class APStartObj;
class APBoyObj;
class APButterflyObj;
class APButterflyBarObj;
class APTimeScoreObj;
class APMessageObj;
class APFrontObj;
class APOtherImgObj;
class APGameFontObj;
class APMapCollectObj;
class SoundCueTable;
class FlowCalls;

// The screen the frame loop is running. 4 is not used.
enum GameState : uint32_t {
  StateMenu = 0,
  StatePlaying = 1,
  StateLevelWon = 2,
  StateTimeOver = 3,
  StateIntro = 5,
  StateLevelDone = 6,
  StateMapScreen = 7,
  StateLeaving = 8,
  StateNextLevel = 9,
  StatePaused = 10,
  StateHiScores = 11,
};

// Super is Numeric with Difficulty::Super.
enum class GameMode : uint32_t { Arcade = 0, Alphabet = 1, Numeric = 2 };
enum class Difficulty : uint32_t { Easy = 0, Hard = 1, Super = 2 };

// The player's command of this frame, from the held arrows and a fresh
// select. The boy, the menu, the intro and the map screen read it; whoever
// acts on a command sets it back to None.
using BoyCommand = uint32_t;
namespace cmd {
constexpr BoyCommand None = 0;
constexpr BoyCommand GoLeft = 1;
constexpr BoyCommand GoRight = 2;
constexpr BoyCommand GoUp = 3;
constexpr BoyCommand GoDown = 4;
constexpr BoyCommand Net = 5;
constexpr BoyCommand Pause = 6;
constexpr BoyCommand BackToMenu = 7;
constexpr BoyCommand LeftUp = 8;
constexpr BoyCommand RightUp = 9;
constexpr BoyCommand NetUp = 10;
constexpr BoyCommand NetLeft = 11;
constexpr BoyCommand NetRight = 12;
constexpr BoyCommand NetLeftUp = 13;
constexpr BoyCommand NetRightUp = 14;
}  // namespace cmd

// Key-poll bits (kKeySelect | kKeyLeft ... of core/events.h) to the command:
// the exact combinations first, then Left, Right, Up, Down, select.
BoyCommand BoyCommandFromKeys(uint32_t keyBits);

constexpr int kLevelCount = 10;
constexpr int kButterflySlots = 10;

// Butterflies to catch and seconds allowed in one level.
struct LevelRow {
  uint32_t toCatch = 0;
  uint32_t seconds = 0;
};

// One Super-mode sum: op 1 plus, 2 minus; result equals the slot's label.
struct SumRecord {
  uint32_t first = 0;
  uint32_t second = 0;
  uint32_t op = 0;
  uint32_t result = 0;
};

struct GameSession {
  GameState State = StateMenu;
  // 0 before the first level, 1..10 while playing, 11 after the tenth.
  uint32_t Level = 0;
  GameMode Mode = GameMode::Arcade;
  fc::Difficulty Difficulty = fc::Difficulty::Easy;
  uint32_t Score = 0;
  uint32_t ShownScore = 0;
  uint32_t TimeLeft = 0;
  uint32_t ToCatch = 0;
  // Indexed by level 1..10; row 0 unused.
  std::array<LevelRow, kLevelCount + 1> LevelTable{};

  // Game content, chosen when a game is set up (kinds, labels, sums) and
  // when a level is built (extra labels).
  std::array<uint32_t, kButterflySlots> LevelKinds{};
  std::array<uint8_t, kButterflySlots> LevelLabels{};
  std::array<SumRecord, kButterflySlots> Sums{};
  std::array<uint8_t, kButterflySlots - 1> ExtraLabels{};
  // Slot of the last level butterfly caught in order, -1 when none.
  int32_t LastInOrder = -1;

  // Timing, all GameClock readings in ms.
  uint32_t FrameTime = 0;
  uint32_t LastSecondTick = 0;
  uint32_t LastScoreTick = 0;
  uint32_t IntroStepTime = 0;
  uint32_t NextBirdCry = 0;

  // The word taken this frame, split.
  DobEvent Event = 0;
  DobEvent EventType = 0;
  uint32_t EventCode = 0;
  fc::BoyCommand BoyCommand = cmd::None;

  uint8_t PauseFlag = 0;
  uint8_t NewHiScore = 0;

  // Camera and view, in world pixels.
  uint32_t CameraX = 0;
  uint32_t CameraY = 0;
  uint8_t CameraMoved = 0;
  uint32_t ViewWidth = kFrameWidth;
  uint32_t ViewHeight = kFrameHeight;
  uint32_t WorldWidth = 1280;
  uint32_t WorldHeight = 704;
  uint32_t GroundY = 580;

  // The back buffer as an image, and its pixels while locked this frame.
  int32_t ScreenImage = 0;
  uint16_t* ScreenPixels = nullptr;

  // Scratch text for sound and file names ("Level%dFone").
  char NameBuffer[256] = {};

  // Scene objects. The frame loop owns them; absent ones are null.
  Framebuffer* World = nullptr;
  APStartObj* Start = nullptr;
  APBoyObj* Boy = nullptr;
  // Slot k in placing order; level butterflies are slots 0..Level-1.
  std::array<APButterflyObj*, kButterflySlots> Butterflies{};
  // The level butterflies in catching order (the first Level slots).
  std::array<APButterflyObj*, kButterflySlots> LevelButterflies{};
  // True once a level has been built in this run (its butterflies exist).
  bool ButterfliesBuilt = false;
  APButterflyBarObj* Bar = nullptr;
  APTimeScoreObj* Panel = nullptr;
  APMessageObj* Message = nullptr;
  APFrontObj* Front = nullptr;
  APOtherImgObj* OtherImg = nullptr;
  APGameFontObj* Font = nullptr;
  APMapCollectObj* Map = nullptr;
  SoundCueTable* Cues = nullptr;
  // What the menu and the message object ask of the game flow; handed over
  // by the flow at start-up.
  FlowCalls* Flow = nullptr;

  // The six tunes (music handles, 0 when not loaded).
  int32_t TuneStart = 0;
  int32_t TuneWinGame = 0;
  int32_t TuneWinLevel = 0;
  int32_t TuneNextLevel = 0;
  int32_t TuneGameOver = 0;
  int32_t TunePause = 0;

  // Copied out of the time and score panel at start: the coin icon's x in
  // the view, where the flying coins head.
  uint32_t PanelX = 495;
};

// The session of this run.
GameSession& Session();

// Writes the name of the level's looped background cue, "Level<n>Fone",
// into s.NameBuffer.
void FormatLevelLoop(GameSession& s);
// Deletes every butterfly of the level (the level's and the extra ones) and
// empties the catching order.
void DeleteButterflies(GameSession& s);

}  // namespace fc
