// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/dialogs.h"

#include "app/response_screens.h"
#include "core/engine.h"
#include "core/events.h"
#include "game/game_parts.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"

namespace fc {

namespace {

constexpr int kYes = 1;
constexpr int kNo = 2;

int32_t BackBuffer() { return BoundGame().session.ScreenImage; }

void Centre(int32_t picture, int32_t& x, int32_t& y) {
  x = 320 - DOB_ImageGetWidth(picture) / 2;
  y = 240 - DOB_ImageGetHeight(picture) / 2;
}

// One frame of the dialog's loop: a short breath, then the frame wait.
DobEvent NextEvent() {
  DOB_Sleep(10);
  return DOB_WaitFrame();
}

}  // namespace

int DOB_YesNoDialog(const std::string& noPicture, const std::string& yesPicture) {
  if (!EngineRunning()) return 0;
  int32_t no = DOB_ImageLoad(noPicture.c_str());
  int32_t yes = DOB_ImageLoad(yesPicture.c_str());
  if (no <= 0 || yes <= 0) {
    if (no > 0) DOB_ImageRelease(no);
    if (yes > 0) DOB_ImageRelease(yes);
    return -1;
  }
  std::string previous = DOB_ActiveScreenName();
  int32_t x, y;
  Centre(no, x, y);
  DOB_ImageBlitWhole(BackBuffer(), x, y, no);
  DOB_PlaceDialogMask("YESNO_Dialog_Scr", x, y);
  DOB_ActivateScreen("YESNO_Dialog_Scr", true);
  // The menu's buttons post the same user words as Yes and No; those posted
  // before the question's mask went live (a hover or click on Start or
  // Scores) are no answer. Keys typed ahead still count.
  const uint64_t postedBefore = PostedBeforeActivation();

  int selection = kNo;
  int shown = kNo;
  DobEvent event = NextEvent();
  while (event != kQuitEvent) {
    if (event == kSelectPressed) break;
    if (event == (DOB_EVENT_KEYDOWN | DOB_LEFT)) {
      selection = kYes;
    } else if (event == (DOB_EVENT_KEYDOWN | DOB_RIGHT)) {
      selection = kNo;
    } else if ((EventType(event) == DOB_EVENT_USER10 || EventType(event) == DOB_EVENT_USER11) &&
               TakenEventCount() > postedBefore) {
      // Hovering over a button lights it; clicking it answers.
      selection = EventType(event) == DOB_EVENT_USER10 ? kYes : kNo;
      if (EventCode(event) == DOB_SELECT) break;
    }
    if (selection != shown) {
      DOB_ImageBlitWhole(BackBuffer(), x, y, selection == kYes ? yes : no);
      shown = selection;
    }
    event = NextEvent();
  }
  if (event == kQuitEvent) {
    // Closing the window answers No, and the frame loop must see the quit too.
    selection = kNo;
    DOB_PostEventWord(kQuitEvent);
  }
  DOB_ActivateScreen(previous, true);
  DOB_ImageRelease(no);
  DOB_ImageRelease(yes);
  return selection == kYes ? 1 : 0;
}

int DOB_OkDialog(const std::string& picture) {
  if (!EngineRunning()) return 0;
  int32_t image = DOB_ImageLoad(picture.c_str());
  if (image <= 0) return -1;
  std::string previous = DOB_ActiveScreenName();
  int32_t x, y;
  Centre(image, x, y);
  DOB_ImageBlitWhole(BackBuffer(), x, y, image);
  DOB_PlaceDialogMask("OK_Dialog_Scr", x, y);
  DOB_ActivateScreen("OK_Dialog_Scr", true);
  DobEvent event = NextEvent();
  while (event != kSelectPressed && event != kQuitEvent) event = NextEvent();
  if (event == kQuitEvent) DOB_PostEventWord(kQuitEvent);
  DOB_ActivateScreen(previous, true);
  DOB_ImageRelease(image);
  return 0;
}

int DOB_ShowDialog(int number) {
  if (number == kLeaveGameDialog) {
    if (DOB_YesNoDialog("DAILOGS\\LEAVEGAME\\NO.GIF", "DAILOGS\\LEAVEGAME\\YES.GIF") != 0) {
      DOB_PostEvent(DOB_EVENT_SYSTEM, DOB_SYS_QUIT);
    }
  }
  return 0;
}

}  // namespace fc
