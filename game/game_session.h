// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The one record of the running game: which screen is up, the level, mode and
// difficulty, score and time, camera and view, the content chosen for this
// game and the scene objects. The engine owner holds it (game/game_parts.h);
// the frame loop, the level lifecycle, the start menu, the catch rules, the
// boy, the butterflies, the panel, the message object and the map screen
// read and write it. Game thread only.
//
// Fields keep the names the rest of the game uses for them (State, Level,
// ShownScore, CameraX ...), so the code reads like the rules it follows.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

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

// Where the run stands: the screen up, the level, mode and difficulty, the
// score and the time.
struct GameProgress {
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
  uint8_t PauseFlag = 0;
  uint8_t NewHiScore = 0;
};

// Game content, chosen when a game is set up (kinds, labels, sums) and when
// a level is built (extra labels).
struct LevelContent {
  std::array<uint32_t, kButterflySlots> LevelKinds{};
  std::array<uint8_t, kButterflySlots> LevelLabels{};
  std::array<SumRecord, kButterflySlots> Sums{};
  std::array<uint8_t, kButterflySlots - 1> ExtraLabels{};
  // Slot of the last level butterfly caught in order, -1 when none.
  int32_t LastInOrder = -1;
};

// The game-wide timers, all GameClock readings in ms.
struct GameTimers {
  uint32_t FrameTime = 0;
  uint32_t LastSecondTick = 0;
  uint32_t LastScoreTick = 0;
  uint32_t IntroStepTime = 0;
  uint32_t NextBirdCry = 0;
};

// The word taken this frame, split, and the command made of it.
struct FrameWord {
  DobEvent Event = 0;
  DobEvent EventType = 0;
  uint32_t EventCode = 0;
  fc::BoyCommand BoyCommand = cmd::None;
};

// Camera and view, in world pixels, and where the view's parts lie.
struct CameraView {
  uint32_t CameraX = 0;
  uint32_t CameraY = 0;
  uint8_t CameraMoved = 0;
  uint32_t ViewWidth = kFrameWidth;
  uint32_t ViewHeight = kFrameHeight;
  uint32_t WorldWidth = 1280;
  uint32_t WorldHeight = 704;
  uint32_t GroundY = 580;
  // Copied out of the time and score panel at start: the coin icon's x in
  // the view, where the flying coins head.
  uint32_t PanelX = 495;
};

// The back buffer as an image, and its pixels while locked this frame.
struct ScreenTarget {
  int32_t ScreenImage = 0;
  uint16_t* ScreenPixels = nullptr;
};

// The scene objects, owned here; absent ones are null.
struct SceneObjects {
  // Out of line, where the objects' classes are complete.
  SceneObjects();
  ~SceneObjects();
  SceneObjects(SceneObjects&&) noexcept;
  SceneObjects& operator=(SceneObjects&&) noexcept;

  std::unique_ptr<Framebuffer> World;
  std::unique_ptr<APStartObj> Start;
  std::unique_ptr<APBoyObj> Boy;
  // Slot k in placing order; level butterflies are slots 0..Level-1.
  std::array<std::unique_ptr<APButterflyObj>, kButterflySlots> Butterflies;
  // The level butterflies in catching order (the first Level slots); they
  // point into Butterflies.
  std::array<APButterflyObj*, kButterflySlots> LevelButterflies{};
  // True once a level has been built in this run (its butterflies exist).
  bool ButterfliesBuilt = false;
  std::unique_ptr<APButterflyBarObj> Bar;
  std::unique_ptr<APTimeScoreObj> Panel;
  std::unique_ptr<APMessageObj> Message;
  std::unique_ptr<APFrontObj> Front;
  std::unique_ptr<APOtherImgObj> OtherImg;
  std::unique_ptr<APGameFontObj> Font;
  std::unique_ptr<APMapCollectObj> Map;
  std::unique_ptr<SoundCueTable> Cues;
};

// The six tunes (music handles, 0 when not loaded).
struct SessionTunes {
  int32_t TuneStart = 0;
  int32_t TuneWinGame = 0;
  int32_t TuneWinLevel = 0;
  int32_t TuneNextLevel = 0;
  int32_t TuneGameOver = 0;
  int32_t TunePause = 0;
};

// The parts are bases, so the rules read s.Score and s.Boy as they always
// have, and a unit that needs one part can take just that one.
struct GameSession : GameProgress,
                     LevelContent,
                     GameTimers,
                     FrameWord,
                     CameraView,
                     ScreenTarget,
                     SceneObjects,
                     SessionTunes {};

// The name of the level's looped background cue, "Level<n>Fone".
std::string LevelLoopCue(uint32_t level);
// Deletes every butterfly of the level (the level's and the extra ones) and
// empties the catching order.
void DeleteButterflies(GameSession& s);

}  // namespace fc
