// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// The rules of one butterfly, apart from its pictures: where it starts, how it
// flies its sine paths inside its bounds, how the net turns it into a coin,
// how the coin spins and flies to the score, and how a catch the order rule
// refused sets it (and the last butterfly caught in order) free again.
// APButterflyObj draws what this decides; tests run it without pictures.
// Game thread only.
#pragma once

#include <array>
#include <cstdint>

namespace fc {

struct GameSession;
class PlayScene;

// Frames, frame width and frame height of one animation strip.
struct StripSize {
  uint32_t frames = 1;
  uint32_t width = 0;
  uint32_t height = 0;
};

// Catch states.
constexpr uint32_t kButterflyFlying = 1;
constexpr uint32_t kButterflyCoinSpinning = 2;
constexpr uint32_t kButterflyCoinFlying = 3;

// Strips: 0 flying facing left, 1 facing right, 2 the coin.
constexpr uint32_t kButterflyStripLeft = 0;
constexpr uint32_t kButterflyStripRight = 1;
constexpr uint32_t kButterflyStripCoin = 2;

struct ButterflyMachine {
  // Sizes of the pictures the butterfly is drawn with; the owner puts in the
  // sizes of the pictures it loaded.
  std::array<StripSize, 3> strips{{{8, 49, 73}, {8, 49, 73}, {4, 40, 40}}};

  uint32_t kind = 0;
  uint8_t levelButterfly = 0;
  uint32_t catchState = kButterflyFlying;
  uint8_t shown = 1;

  uint32_t direction = 0;  // 1 left, 2 right, 3 up, 4 down
  uint32_t speed = 0;
  uint32_t stepInterval = 0;
  uint32_t stepsLeft = 0;
  uint32_t amplitude = 0;
  uint32_t baseX = 0, baseY = 0;
  uint32_t minX = 0, maxX = 0, minY = 0, maxY = 0;

  uint32_t coinSpins = 2;
  uint32_t spinsLeft = 2;
  uint32_t coinFrameInterval = 100;
  uint32_t coinTimer = 0;
  uint32_t flyStep = 20;
  uint32_t flyInterval = 10;
  uint32_t flyTimer = 0;

  uint8_t catchAccepted = 1;
  uint8_t counted = 0;
  uint8_t judged = 0;
  uint32_t moveTimer = 0;

  // World position of the current frame's top-left corner, and the frame.
  uint32_t x = 0, y = 0;
  uint32_t strip = 0, frame = 0;

  uint32_t FrameWidth() const { return strips[strip].width; }
  uint32_t FrameHeight() const { return strips[strip].height; }
  bool Flying() const { return catchState == kButterflyFlying; }
  // What the net can take: a butterfly on the wing that is shown.
  bool FreeToCatch() const { return catchState == kButterflyFlying && shown; }
  // How far the coin sits below the butterfly's top edge.
  uint32_t CoinDrop() const { return strips[kButterflyStripLeft].height - strips[kButterflyStripCoin].height; }

  // Amplitude, bounds and a start position inside them for a level start
  // (margin 0 in play, 200 in the intro; width = the first level
  // butterfly's frame width).
  void Place(uint32_t margin, uint32_t width, uint32_t worldWidth, uint32_t groundY);
  // Back on the wing with a fresh course; bounds and position stay.
  void Reset(uint32_t level);
  void ChooseCourse(uint32_t level);

  // One frame of the butterfly at s.FrameTime, by its catch state.
  void Step(GameSession& s, PlayScene& scene);
  // The net hit it. False when Super refuses a second catch while a level
  // coin still spins.
  bool Catch(GameSession& s, PlayScene& scene);

 private:
  void Fly(const GameSession& s);
  void SpinCoin(GameSession& s, PlayScene& scene);
  void FlyCoin(const GameSession& s);
  void Release(GameSession& s, PlayScene& scene);
  void FlyAgain();
  void AdvanceCoinFrame();
};

// The test point of the net for a butterfly: its middle, at the height of
// its body in the current wing frame.
uint32_t NetTestX(const ButterflyMachine& b);
uint32_t NetTestY(const ButterflyMachine& b);

}  // namespace fc
