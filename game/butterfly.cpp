// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/butterfly.h"

#include <cstdio>

#include "core/events.h"
#include "game/front.h"
#include "game/play_scene.h"
#include "game/scene_drawing.h"

namespace fc {

namespace {

constexpr COLORREF kKey = 0xFF00FF;
constexpr uint32_t kWingFrames = 8;
constexpr uint32_t kCoinFrames = 4;

const char* PictureOf(uint32_t kind) {
  static char name[64];
  ButterflyPictureName(kind, name, sizeof name);
  return name;
}

}  // namespace

void ButterflyPictureName(uint32_t kind, char* out, uint32_t size) {
  std::snprintf(out, size, "data/butterfly%u.tga", static_cast<unsigned>(kind + 1));
}

APButterflyObj::APButterflyObj(uint32_t kind, GameSession& session)
    : APImageObj({.capacity = 3, .frameCount = kWingFrames, .key = kKey, .imageName = PictureOf(kind)}),
      session_(session) {
  // Facing right is the whole strip mirrored: frame k becomes frame 7 - k.
  AddStrip(kWingFrames, DOB_ImageTransform(strips[0].image, 1, 0, 0, 0, 0));
  // The coin belongs to the shared pictures; the butterfly only shows it.
  const ImageHandle coin = session_.OtherImg && session_.OtherImg->stripCount > kOtherCoin
                               ? session_.OtherImg->strips[kOtherCoin].image
                               : -1;
  AddStrip(kCoinFrames, coin);
  strips[kButterflyStripCoin].owned = 0;
  // Rules run on the sizes of the pictures actually loaded; a missing
  // picture keeps the sizes the art is made to.
  for (uint32_t i = 0; i < stripCount && i < machine_.strips.size(); ++i) {
    if (DOB_ImageIsValid(strips[i].image) == 1 && strips[i].frameWidth > 0) {
      machine_.strips[i] = StripSize{strips[i].frameCount, strips[i].frameWidth, strips[i].frameHeight};
    }
  }
  machine_.kind = 0;
  machine_.levelButterfly = 0;
  machine_.catchAccepted = 1;
  Reset();
  machine_.kind = kind;
}

bool APButterflyObj::Reset() {
  machine_.Reset(session_.Level);
  ClearDrawnMarks(*this);
  SelectFrame(machine_.strip, machine_.frame);
  active = machine_.shown;
  return true;
}

void APButterflyObj::Place(uint32_t margin) {
  // Bounds are made for the width of the first level butterfly, so all
  // butterflies of a level share the same room.
  uint32_t width = machine_.strips[kButterflyStripLeft].width;
  if (APButterflyObj* first = session_.LevelButterflies[0]) {
    width = first->machine_.strips[kButterflyStripLeft].width;
  }
  machine_.Place(margin, width, session_.WorldWidth, session_.GroundY);
  x = machine_.x;
  y = machine_.y;
}

bool APButterflyObj::Catch() {
  SessionScene scene(session_);
  return machine_.Catch(session_, scene);
}

int APButterflyObj::Update(int, int) {
  session_.FrameTime = DOB_GameClock();
  if (!machine_.shown) return 0;
  SessionScene scene(session_);
  machine_.Step(session_, scene);
  active = machine_.shown;
  if (!machine_.shown) return 0;
  SelectFrame(machine_.strip, machine_.frame);
  x = machine_.x;
  y = machine_.y;
  AttachToWorld(*this);
  if (!ClipToView()) return 0;
  MarkDrawn();
  Draw();
  return 1;
}

}  // namespace fc
