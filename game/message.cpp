// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/message.h"

#include "audio/sound_cues.h"
#include "core/frame_size.h"
#include "core/game_random.h"
#include "game/flow_calls.h"
#include "game/game_parts.h"
#include "game/scene_drawing.h"

namespace fc {

APMessageObj::APMessageObj(const ImageObjOptions& options) : APImageObj(options) {
  LoadStrip(2, kKeyMagenta, "data/button_next.tga", 1);
  LoadStrip(1, kKeyMagenta, "data/msg_done.tga", 1);
  LoadStrip(1, kKeyMagenta, "data/msg_pause.tga", 1);
  LoadStrip(1, kKeyMagenta, "data/msg_continued.tga", 1);
  LoadStrip(1, kKeyMagenta, "data/msg_loading.tga", 1);
  AttachToWorld(*this);
}

bool APMessageObj::Reset() {
  ClearDrawnMarks(*this);
  // Lets the next StateNextLevel start a new press, with its own cue and wait.
  pressed_ = 0;
  return true;
}

void APMessageObj::DrawAt(uint32_t stripIndex, uint32_t frameIndex, int32_t atX, int32_t atY, bool mark) {
  DrawInView(*this, stripIndex, frameIndex, atX, atY, mark);
}

void APMessageObj::DrawCentred(uint32_t stripIndex, bool mark) {
  if (stripIndex >= stripCount) return;
  const ImageStrip& s = strips[stripIndex];
  const GameSession& session = BoundGame().session;
  int32_t atX = (kFrameWidth - int32_t(s.frameWidth)) / 2;
  int32_t atY = (int32_t(session.ViewHeight) - int32_t(s.frameHeight)) / 2;
  DrawAt(stripIndex, 0, atX, atY, mark);
}

int APMessageObj::Update(int, int) {
  GameSession& s = BoundGame().session;
  switch (s.State) {
    case StateIntro:
      if (stripCount > kMsgLevelTitle) DrawCentred(stripCount - 1, true);
      break;
    case StateTimeOver:
      DrawCentred(kMsgGameOver, true);
      break;
    case StateLevelWon:
    case StateLevelDone:
    case StateNextLevel:
      if (stripCount > kMsgDone)
        DrawAt(kMsgDone, 0, (kFrameWidth - int32_t(strips[kMsgDone].frameWidth)) / 2, 70, true);
      break;
    case StatePaused:
      DrawCentred(kMsgPause, true);
      break;
    case StateMapScreen:
      // Drawn once over the finished map, which stays as it is.
      DrawCentred(kMsgContinued, false);
      break;
    default:
      break;
  }
  const int32_t dx = 1 - GameRand() % 3;
  const int32_t dy = 1 - GameRand() % 3;
  const int32_t buttonX = (kFrameWidth - 253) / 2 + dx;
  const int32_t buttonY = 200 + dy;
  if (s.State == StateLevelDone) {
    DrawAt(kMsgNextButton, 0, buttonX, buttonY, true);
  } else if (s.State == StateNextLevel) {
    DrawAt(kMsgNextButton, 1, buttonX, buttonY, true);
    if (!pressed_) {
      pressed_ = 1;
      pressTime_ = s.FrameTime;
      if (s.Cues) s.Cues->PlayCueByName("PressButton");
    } else if (s.FrameTime - pressTime_ >= 100) {
      // The pressed button has shown long enough: on to the next level.
      BoundGame().flowCalls().LevelTransition();
    }
  }
  return 1;
}

void APMessageObj::RemoveLastStrip() { RemoveStrip(*this, stripCount - 1); }

// RemoveStrip takes only the last strip, hence the loop from the end; strips 0 to 5 stay.
void APMessageObj::DropLevelTitle() {
  while (stripCount > kMsgLevelTitle) RemoveLastStrip();
}

ImageHandle APMessageObj::LoadingImage() const {
  return stripCount > kMsgLoading ? strips[kMsgLoading].image : -1;
}

}  // namespace fc
