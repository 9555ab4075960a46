// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/boy.h"

#include "core/events.h"
#include "game/play_scene.h"
#include "game/scene_drawing.h"

namespace fc {

namespace {

struct StripPicture {
  const char* image;  // null: the strip before it, mirrored
  uint32_t frames;
};

// Strips 1 to 7 after the walking strip the constructor loads.
constexpr StripPicture kStrips[] = {
    {nullptr, 10}, {"data/jumpboy.tga", 6},      {nullptr, 6},
    {"data/netflipboy1.tga", 6}, {nullptr, 6},  {"data/staysitboy1.tga", 2},
    {nullptr, 2},
};

}  // namespace

APBoyObj::APBoyObj(const ImageObjOptions& options, GameSession& session) : APImageObj(options), session_(session) {
  for (const StripPicture& p : kStrips) {
    if (p.image) {
      LoadStrip(p.frames, options.key, p.image, options.transparent);
    } else {
      // The mirror image of the whole strip: frame i shows frame n - 1 - i
      // turned round, made once so that turning costs nothing.
      AddStrip(p.frames, DOB_ImageTransform(strips[stripCount - 1].image, 1, 0, 0, 0, 0));
    }
  }
  for (uint32_t i = 0; i < stripCount && i < machine_.strips.size(); ++i) {
    if (DOB_ImageIsValid(strips[i].image) == 1 && strips[i].frameWidth > 0) {
      machine_.strips[i] = StripSize{strips[i].frameCount, strips[i].frameWidth, strips[i].frameHeight};
    }
  }
  Reset();
}

bool APBoyObj::Reset() {
  machine_.Reset(session_);
  ClearDrawnMarks(*this);
  SelectFrame(machine_.strip, machine_.frame);
  x = machine_.x;
  y = machine_.y;
  return true;
}

void APBoyObj::Show() {
  SelectFrame(machine_.strip, machine_.frame);
  x = machine_.x;
  y = machine_.y;
}

int APBoyObj::Update(int, int) {
  session_.FrameTime = DOB_GameClock();
  SessionScene scene(session_);
  machine_.Step(session_, scene);
  Show();
  machine_.NoteScreenX(session_);
  AttachToWorld(*this);
  if (!ClipToView()) return 0;
  MarkDrawn();
  Draw();
  return 1;
}

}  // namespace fc
