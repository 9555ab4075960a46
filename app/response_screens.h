// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Mouse response screens: colour masks that turn the pointer into events.
// The game thread loads them once at start-up from "rsp_scr\mouse.ini",
// activates the one matching what it shows, rebuilds dialog masks and
// releases them all at shutdown. The window thread calls DOB_MouseHover and
// DOB_MouseClick on every pointer move and left click, then shows the hand or
// the arrow as HandCursor() says. Everything runs under one recursive lock,
// so a mask is never swapped while the window thread reads it. A hover and a
// click take the event lock first and then this one (docs/ARCHITECTURE.md).
#pragma once

#include <cstdint>
#include <string>

#include "core/events.h"
#include "core/ranked_mutex.h"

namespace fc {

// The mask colour of "no region".
constexpr uint16_t kMaskNoRegion = 0xF81F;
// The action half of a standard button: hovering posts its type with
// DOB_MOUSEOVER, clicking posts it with DOB_SELECT.
constexpr uint32_t DOB_MOUSESTANDART = 0x100;
// The system word of the maker's feedback page; a click returns it unposted
// and the window opens the page.
constexpr uint32_t kFeedbackAction = 2;
constexpr DobEvent kFeedbackPageWord = DOB_EVENT_SYSTEM | kFeedbackAction;

// The name that switches the mouse off.
constexpr const char* kNoRegion = "NoRegion";

// Reads the file and loads every mask. Raises FatalError with "Mouse ini file
// opening is failed.", "Mouse ini file is broken.", "Mouse events parsing.
// Unknown message type." or "Cannot load mouse image.". Returns 0.
int DOB_LoadResponseScreens();

// Makes the named screen active (case does not matter); 0, or -1 when no
// screen has that name (no screen is then active). A reset hover forgets the
// last hover colour, so the region the pointer is in is announced again at
// its next move.
int DOB_ActivateScreen(const std::string& name, bool resetHover);

// The active screen's name; "NoRegion" when none is active or none loaded.
std::string DOB_ActiveScreenName();

// The named screen's mask pixel (RGB565) at (x, y); -1 for no such screen
// or a point outside its mask.
int32_t DOB_ScreenMaskPixel(const std::string& name, int32_t x, int32_t y);

// Rebuilds the named screen's mask as a 640 x 480 picture with the original
// mask drawn at (x, y), so a dialog's buttons answer where the dialog is
// drawn. 0, or -1 (and no active screen) when no screen has that name.
int DOB_PlaceDialogMask(const std::string& name, int32_t x, int32_t y);

// Releases every mask and forgets the list. 0; -1 while the engine is off.
int DOB_ReleaseResponseScreens();

// Window thread, on a pointer move. Stores the position, shows the hand or
// the arrow, and announces a standard button the pointer has just entered
// (its type with DOB_MOUSEOVER): 0, 1 for a colour the screen does not list,
// -1 with no active screen.
int DOB_MouseHover(int32_t x, int32_t y);
// Window thread, after a screen change: the cursor for the new mask under the
// resting pointer. It announces nothing, since the pointer has not moved; the
// first move inside the region it rests on is announced.
int DOB_MouseHover();

// Window thread. Stores the click position and answers it: 0 (a word was
// posted), 1 (colour without entry), -1 (no active screen), or kFeedbackPageWord,
// which is not posted: the window opens the feedback page itself.
int32_t DOB_MouseClick(int32_t x, int32_t y);

// PostedEventCount() at the moment the last activation switched the mask:
// every word posted up to there came from the screen before (hover and
// click post under the same lock). The dialogs tell their own buttons' words
// from the menu's by it.
uint64_t PostedBeforeActivation();

// --- tests and the engine shutdown ---

// DOB_LoadResponseScreens from another table (test fixtures).
int LoadResponseScreensFrom(const std::string& iniName);

// True between a successful load and the release.
bool ResponseScreensLoaded();
// The event word of the first entry with that colour on the named screen, 0
// when none.
DobEvent ResponseScreenWord(const std::string& name, uint16_t colour);

}  // namespace fc
