// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/butterfly_machine.h"

#include "core/game_random.h"
#include "game/game_session.h"
#include "game/play_scene.h"
#include "game/wave_sine.h"

namespace fc {

namespace {

// The wave's offset from its base line, sin(0.017 * along) x amplitude
// toward zero: about 370 px from crest to crest. The coordinate goes in as
// the unsigned number it is: a step past 0 is refused by the bounds, and the
// other coordinate of that step takes the wave at the wrapped number.
uint32_t WaveAt(uint32_t along, uint32_t amplitude, uint32_t base) {
  const double offset = WaveSine(along) * static_cast<double>(amplitude);
  return static_cast<uint32_t>(static_cast<int32_t>(offset)) + base;
}

// One coordinate of the coin moved toward its target by at most step.
uint32_t Toward(uint32_t from, uint32_t to, uint32_t step) {
  if (from < to) return to - from < step ? to : from + step;
  if (from > to) return from - to < step ? to : from - step;
  return from;
}

}  // namespace

void ButterflyMachine::Place(uint32_t margin, uint32_t width, uint32_t worldWidth, uint32_t groundY) {
  amplitude = static_cast<uint32_t>(GameRand()) % 90 + 10;
  minX = margin + amplitude + 10;
  maxX = worldWidth - amplitude - margin - width - 11;
  x = static_cast<uint32_t>(GameRand()) % (maxX - minX) + minX;
  minY = margin + amplitude + 60;
  maxY = groundY - amplitude - 100;
  y = static_cast<uint32_t>(GameRand()) % (maxY - minY) + minY;
}

void ButterflyMachine::Reset(uint32_t level) {
  spinsLeft = coinSpins;
  // The wave swings about the amplitude until a course re-anchors it.
  baseX = baseY = amplitude;
  catchState = kButterflyFlying;
  flyTimer = 0;
  counted = 0;
  judged = 0;
  shown = 1;
  strip = kButterflyStripLeft;
  frame = 0;
  ChooseCourse(level);
}

void ButterflyMachine::ChooseCourse(uint32_t level) {
  const uint32_t old = direction;
  direction = static_cast<uint32_t>(GameRand()) % 4 + 1;
  speed = static_cast<uint32_t>(GameRand()) % 8 + level / 3;
  stepInterval = (10 - speed) * 4;
  stepsLeft = static_cast<uint32_t>(GameRand()) % (100 - 4 * level) + 1;
  // The first rule that matches moves the wave's base line under the
  // butterfly, so the new course starts where it is.
  if (direction == 1) {
    baseY = y;
  } else if (direction == 2 && old == 3) {
    baseY = y;
  } else if (old == 4) {
    baseY = y;
  } else if (direction == 3) {
    baseX = x;
  } else if (direction == 4 && old == 1) {
    baseX = x;
  } else if (old == 2) {
    baseX = x;
  }
}

void ButterflyMachine::Step(GameSession& s, PlayScene& scene) {
  if (!shown) return;
  switch (catchState) {
    case kButterflyFlying:
      Fly(s);
      break;
    case kButterflyCoinSpinning:
      SpinCoin(s, scene);
      break;
    case kButterflyCoinFlying:
      FlyCoin(s);
      break;
    default:
      break;
  }
}

void ButterflyMachine::Fly(const GameSession& s) {
  const uint32_t now = s.FrameTime;
  if (now - moveTimer < stepInterval) return;
  stepsLeft -= 1;
  if (stepsLeft == 0) ChooseCourse(s.Level);

  uint32_t nx = x;
  uint32_t ny = y;
  switch (direction) {
    case 1:
      nx = x - speed;
      ny = WaveAt(nx, amplitude, baseY);
      break;
    case 2:
      nx = x + speed;
      ny = WaveAt(nx, amplitude, baseY);
      break;
    case 3:
      ny = y - speed;
      nx = WaveAt(ny, amplitude, baseX);
      break;
    case 4:
      ny = y + speed;
      nx = WaveAt(ny, amplitude, baseX);
      break;
    default:
      break;
  }

  frame += 1;
  if (frame >= strips[strip].frames) frame = 0;
  moveTimer = now;

  // A step that would leave the bounds is dropped on that axis, and the
  // butterfly thinks again.
  if (nx < minX || nx > maxX) {
    ChooseCourse(s.Level);
  } else {
    if (nx > x && strip == kButterflyStripLeft) strip = kButterflyStripRight;
    if (nx < x && strip == kButterflyStripRight) strip = kButterflyStripLeft;
    x = nx;
  }
  if (ny < minY || ny > maxY) {
    ChooseCourse(s.Level);
  } else {
    y = ny;
  }
}

bool ButterflyMachine::Catch(GameSession& s, PlayScene& scene) {
  if (s.Difficulty == Difficulty::Super) {
    // One sum at a time: while a level coin spins the net takes nothing.
    for (uint32_t i = 0; i < s.Level && i < static_cast<uint32_t>(kButterflySlots); ++i) {
      const ButterflyMachine* b = scene.Butterfly(i);
      if (b && b->levelButterfly && b->catchState == kButterflyCoinSpinning) return false;
    }
  }
  const uint32_t drop = CoinDrop();
  catchState = kButterflyCoinSpinning;
  strip = kButterflyStripCoin;
  frame = 0;
  y += drop;
  coinTimer = 0;
  // A level butterfly's sound comes from the order rule.
  if (!levelButterfly) scene.PlayCue("BtrflyCatch");
  return true;
}

void ButterflyMachine::AdvanceCoinFrame() {
  frame += 1;
  if (frame >= strips[kButterflyStripCoin].frames) {
    frame = 0;
    if (catchState == kButterflyCoinSpinning && spinsLeft > 0) spinsLeft -= 1;
  }
}

void ButterflyMachine::SpinCoin(GameSession& s, PlayScene& scene) {
  const uint32_t now = s.FrameTime;
  if (now - coinTimer < coinFrameInterval) return;
  AdvanceCoinFrame();
  coinTimer = now;
  if (spinsLeft != 0) return;
  if (catchAccepted) {
    spinsLeft = coinSpins;
    catchState = kButterflyCoinFlying;
    if (levelButterfly) scene.UpdateBar();
  } else {
    Release(s, scene);
  }
}

void ButterflyMachine::FlyAgain() {
  catchState = kButterflyFlying;
  shown = 1;
  judged = 0;
  counted = 0;
  spinsLeft = coinSpins;
  // Back from the coin's place to the butterfly's frame. A coin that
  // vanished at the very top of the world would land above it; the
  // butterfly stays at the top edge instead, where the net still reaches.
  const uint32_t drop = CoinDrop();
  y = y >= drop ? y - drop : 0;
  strip = kButterflyStripLeft;
  frame = 0;
}

void ButterflyMachine::Release(GameSession& s, PlayScene& scene) {
  FlyAgain();
  if (s.LastInOrder >= 0) {
    scene.PlayCue("ReleaseBtrfly");
    ButterflyMachine* last = scene.Butterfly(static_cast<uint32_t>(s.LastInOrder));
    if (last) {
      // Its points were counted when its coin arrived; it must be caught again.
      if (!last->shown) s.ToCatch += 1;
      last->FlyAgain();
    }
    s.LastInOrder -= 1;
  }
  scene.ReleaseNotice();
  catchAccepted = 1;
}

void ButterflyMachine::FlyCoin(const GameSession& s) {
  const uint32_t now = s.FrameTime;
  if (now - coinTimer >= coinFrameInterval) {
    AdvanceCoinFrame();
    coinTimer = now;
  }
  if (now - flyTimer < flyInterval) return;
  flyTimer = now;
  // The coin icon of the panel, at the top edge of the view.
  const uint32_t tx = s.CameraX + s.PanelX;
  const uint32_t ty = s.CameraY;
  if (x == tx && y == ty) {
    shown = 0;
    return;
  }
  x = Toward(x, tx, flyStep);
  y = Toward(y, ty, flyStep);
}

uint32_t NetTestX(const ButterflyMachine& b) { return b.x + b.FrameWidth() / 2; }

uint32_t NetTestY(const ButterflyMachine& b) {
  if (b.frame < 4) return b.y + 50;
  if (b.frame < 7) return b.y + 37;
  return b.y + 45;
}

}  // namespace fc
