// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/response_screens.h"

#include <strings.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "gfx/mask_runs.h"
#include "res/ini_reader.h"
#include "res/streams.h"

namespace fc {

namespace {

struct ColourEvent {
  uint16_t Colour = 0;
  DobEvent Event = 0;
};

struct ResponseScreen {
  std::string MaskFile;
  uint32_t Loaded = 0;
  // The mask as the window thread reads it (under the lock): its own copy,
  // so hover never walks the image table that the game thread may be
  // growing.
  MaskRuns Mask;
  std::string Name;
  std::vector<ColourEvent> Entries;
};

const char* const kMouseIni = "rsp_scr\\mouse.ini";
const char* const kSection = "[Mouse]";

RankedMutex g_lock(LockRank::ResponseScreens, "response-screen lock");
std::vector<ResponseScreen> g_screens;
std::atomic<int32_t> g_active{-1};
std::atomic<int32_t> g_loaded{0};
uint16_t g_lastHover = 0;
// PostedEventCount() when the last activation switched the mask.
std::atomic<uint64_t> g_activationMark{0};

bool SameName(const std::string& a, const std::string& b) { return strcasecmp(a.c_str(), b.c_str()) == 0; }

// The index of the named screen; the closing "NoRegion" record is never an
// answer, so asking for it finds nothing.
int32_t FindScreen(const std::string& name) {
  for (size_t i = 0; i < g_screens.size(); ++i) {
    if (SameName(g_screens[i].Name, kNoRegion)) break;
    if (SameName(g_screens[i].Name, name)) return static_cast<int32_t>(i);
  }
  return -1;
}

// The display's pixel value for a colour, measured the way the display
// measures its key colours: paint a tiny image and read it back.
uint16_t DisplayPixelOf(uint32_t colorref) {
  int32_t probe = DOB_ImageCreate(2, 2);
  if (probe <= 0) return 0xFFFF;
  DOB_ImageFill(probe, colorref);
  uint16_t value = 0xFFFF;
  if (const uint16_t* pixels = DOB_ImageLock(probe)) value = pixels[0];
  DOB_ImageUnlock(probe);
  DOB_ImageRelease(probe);
  return value;
}

bool ParseEventType(const char* text, DobEvent& type) {
  if (std::strncmp(text, "DOB_EVENT_USER", 14) == 0) {
    type = DOB_EVENT_USER(static_cast<uint32_t>(std::atoi(text + 14)));
    return true;
  }
  if (std::strcmp(text, "DOB_EVENT_KEYDOWN") == 0) {
    type = DOB_EVENT_KEYDOWN;
    return true;
  }
  if (std::strcmp(text, "DOB_EVENT_SYSTEM") == 0) {
    type = DOB_EVENT_SYSTEM;
    return true;
  }
  return false;
}

bool ParseAction(const char* text, uint32_t& action) {
  static const struct {
    const char* keyword;
    uint32_t code;
  } kActions[] = {
      {"DOB_KEYC", DOB_KEYC},     {"DOB_LEFT", DOB_LEFT},
      {"DOB_RIGHT", DOB_RIGHT},   {"DOB_UP", DOB_UP},
      {"DOB_DOWN", DOB_DOWN},     {"ORIOLE_SITE_FEEDBACK_SHOW", kFeedbackAction},
      {"DOB_SELECT", DOB_SELECT}, {"DOB_MOUSESTANDART", DOB_MOUSESTANDART},
  };
  for (const auto& a : kActions) {
    if (std::strcmp(text, a.keyword) == 0) {
      action = a.code;
      return true;
    }
  }
  return false;
}

void ReleaseAllLocked() {
  g_loaded.exchange(0);
  g_screens.clear();
  g_active.exchange(-1);
  g_lastHover = 0;
}

[[noreturn]] void Fail(const char* text, int32_t stream) {
  if (stream > 0) DOB_StreamClose(stream);
  // Leave nothing half-built behind for a later attempt.
  ReleaseAllLocked();
  throw FatalError(text);
}

// The image becomes the screen's mask, and is released.
void TakeMask(ResponseScreen& screen, int32_t image) {
  screen.Mask = MaskRuns::Of(image);
  DOB_ImageRelease(image);
}

// The colour under the stored pointer position on the active mask; 0 (as
// black) outside the picture.
uint16_t PixelAt(const ResponseScreen& screen, int32_t x, int32_t y) { return screen.Mask.At(x, y); }

uint16_t PixelUnderPointer(const ResponseScreen& screen) { return PixelAt(screen, MouseX(), MouseY()); }

const ColourEvent* FindEntry(const ResponseScreen& screen, uint16_t colour) {
  for (const ColourEvent& e : screen.Entries) {
    if (e.Colour == colour) return &e;
  }
  return nullptr;
}

void ShowArrow() {
  if (HandCursor()) SetHandCursor(false);
}

// The active screen, or null; the lock must be held.
const ResponseScreen* ActiveScreen() {
  if (g_loaded.load() == 0) return nullptr;
  int32_t index = g_active.load();
  if (index < 0 || index >= static_cast<int32_t>(g_screens.size())) return nullptr;
  return &g_screens[static_cast<size_t>(index)];
}

}  // namespace

bool ResponseScreensLoaded() { return g_loaded.load() != 0; }

int DOB_LoadResponseScreens() { return LoadResponseScreensFrom(kMouseIni); }

int LoadResponseScreensFrom(const std::string& iniName) {
  if (!EngineRunning()) return -1;
  std::lock_guard<RankedMutex> lock(g_lock);
  ReleaseAllLocked();

  int32_t stream = DOB_StreamOpen(iniName);
  if (stream <= 0) Fail("Mouse ini file opening is failed.", 0);

  char name[1024];
  char file[1024];
  char prefix[1024];
  char element[1024];
  for (int n = 0;; ++n) {
    std::string key = "Resp_scr_" + std::to_string(n);
    if (DOB_IniGetElement(stream, key.c_str(), 1, ',', name, kSection) != 1) break;
    if (DOB_IniGetElement(stream, key.c_str(), 2, ',', file, kSection) != 1 ||
        DOB_IniGetElement(stream, key.c_str(), 3, ',', prefix, kSection) != 1) {
      Fail("Mouse ini file is broken.", stream);
    }
    ResponseScreen screen;
    screen.Name = name;
    screen.MaskFile = file;
    for (int m = 0;; ++m) {
      std::string colourKey = std::string(prefix) + std::to_string(m);
      if (DOB_IniGetElement(stream, colourKey.c_str(), 1, ',', element, kSection) != 1) break;
      // The file writes RRGGBB; colours travel as 0x00BBGGRR.
      uint32_t rgb = static_cast<uint32_t>(DOB_ParseHex(element));
      uint32_t colorref = ((rgb >> 16) & 0xFF) | (rgb & 0xFF00) | ((rgb & 0xFF) << 16);
      ColourEvent entry;
      entry.Colour = DisplayPixelOf(colorref);
      char typeText[1024];
      char actionText[1024];
      if (DOB_IniGetElement(stream, colourKey.c_str(), 2, ',', typeText, kSection) != 1 ||
          DOB_IniGetElement(stream, colourKey.c_str(), 3, ',', actionText, kSection) != 1) {
        Fail("Mouse ini file is broken.", stream);
      }
      DobEvent type = 0;
      uint32_t action = 0;
      if (!ParseEventType(typeText, type) || !ParseAction(actionText, action)) {
        Fail("Mouse events parsing. Unknown message type.", stream);
      }
      entry.Event = type | action;
      screen.Entries.push_back(entry);
    }
    g_screens.push_back(std::move(screen));
  }
  DOB_StreamClose(stream);

  ResponseScreen closing;
  closing.Name = kNoRegion;
  closing.Loaded = 1;
  g_screens.push_back(closing);

  for (size_t i = 0; i < g_screens.size(); ++i) {
    ResponseScreen& s = g_screens[i];
    if (SameName(s.Name, kNoRegion)) continue;
    // Screens sharing a mask picture get copies of the one decoded (each its
    // own, as inlays are drawn into them): decoding is most of the start.
    // One picture at a time is decoded and kept as runs.
    size_t same = 0;
    while (same < i && (SameName(g_screens[same].Name, kNoRegion) || !SameName(g_screens[same].MaskFile, s.MaskFile)))
      ++same;
    if (same < i) {
      s.Mask = g_screens[same].Mask;
    } else {
      const int32_t image = DOB_ImageLoad(s.MaskFile.c_str());
      if (image <= 0) Fail("Cannot load mouse image.", 0);
      TakeMask(s, image);
    }
    s.Loaded = 1;
  }
  g_loaded.exchange(1);

  // The Easy/Hard choices are small masks drawn into the mode-menu masks at
  // the place where the choice opens.
  static const struct {
    const char* screen;
    const char* file;
    int32_t x, y;
  } kInlays[] = {
      {"Diff2_Scr", "rsp_scr\\menu_diff2_mask.gif", 466, 235},
      {"Diff3_Scr", "rsp_scr\\menu_diff3_mask.gif", 446, 306},
  };
  for (const auto& inlay : kInlays) {
    int32_t picture = DOB_ImageLoad(inlay.file);
    int32_t index = FindScreen(inlay.screen);
    if (picture > 0 && index >= 0) {
      ResponseScreen& screen = g_screens[static_cast<size_t>(index)];
      const int32_t image = screen.Mask.ToImage();
      if (image > 0) {
        DOB_ImageBlitWhole(image, inlay.x, inlay.y, picture);
        TakeMask(screen, image);
      }
    }
    if (picture > 0) DOB_ImageRelease(picture);
  }
  return 0;
}

int DOB_ActivateScreen(const std::string& name, bool resetHover) {
  if (!EngineRunning() || g_loaded.load() == 0) return -1;
  int result;
  {
    std::lock_guard<RankedMutex> lock(g_lock);
    if (resetHover) g_lastHover = 0;
    int32_t index = FindScreen(name);
    g_active.exchange(index);
    g_activationMark.store(PostedEventCount());
    result = index >= 0 ? 0 : -1;
    // Evaluate hover and cursor again for the new mask under a still pointer.
    PostWindowMessage(WindowMessage::HoverRecheck);
  }
  std::this_thread::yield();
  return result;
}

std::string DOB_ActiveScreenName() {
  if (!EngineRunning()) return kNoRegion;
  std::lock_guard<RankedMutex> lock(g_lock);
  const ResponseScreen* screen = ActiveScreen();
  return screen ? screen->Name : std::string(kNoRegion);
}

int32_t DOB_ScreenMaskPixel(const std::string& name, int32_t x, int32_t y) {
  if (!EngineRunning() || g_loaded.load() == 0) return -1;
  std::lock_guard<RankedMutex> lock(g_lock);
  int32_t index = FindScreen(name);
  if (index < 0) return -1;
  const MaskRuns& mask = g_screens[static_cast<size_t>(index)].Mask;
  if (x < 0 || y < 0 || x >= mask.Width() || y >= mask.Height()) return -1;
  return mask.At(x, y);
}

int DOB_PlaceDialogMask(const std::string& name, int32_t x, int32_t y) {
  if (!EngineRunning() || g_loaded.load() == 0) return -1;
  std::lock_guard<RankedMutex> lock(g_lock);
  int32_t index = FindScreen(name);
  if (index < 0) {
    g_active.exchange(-1);
    return -1;
  }
  ResponseScreen& screen = g_screens[static_cast<size_t>(index)];
  int32_t picture = DOB_ImageLoad(screen.MaskFile.c_str());
  const int32_t image = DOB_ImageCreate(kFrameWidth, kFrameHeight);
  DOB_ImageFill(image, 0xFF00FF);
  if (picture > 0) {
    DOB_ImageBlitWhole(image, x, y, picture);
    DOB_ImageRelease(picture);
  }
  TakeMask(screen, image);
  return 0;
}

int DOB_ReleaseResponseScreens() {
  if (!EngineRunning()) return -1;
  std::lock_guard<RankedMutex> lock(g_lock);
  ReleaseAllLocked();
  return 0;
}

namespace {

// The hover at the stored pointer position. Only a pointer that moved
// announces a region: after a screen change a resting pointer may lie over a
// button of the new screen that the player never went to, and announcing it
// would pick that button for them. Such a region stays unannounced, so the
// first real move inside it is announced.
int HoverAtPointer(bool moved) {
  if (!EngineRunning()) return -1;
  // The word is posted under the screen lock, so that it falls before or
  // after a screen change as a whole.
  std::lock_guard<RankedMutex> lock(g_lock);
  const ResponseScreen* screen = ActiveScreen();
  if (!screen) {
    ShowArrow();
    return -1;
  }
  uint16_t pixel = PixelUnderPointer(*screen);
  if (pixel == kMaskNoRegion) {
    ShowArrow();
    g_lastHover = 0;
    return 0;
  }
  if (!HandCursor()) SetHandCursor(true);
  if (pixel == g_lastHover) return 0;
  const ColourEvent* entry = FindEntry(*screen, pixel);
  if (!moved) return entry ? 0 : 1;
  g_lastHover = pixel;
  if (!entry) return 1;
  if (EventCode(entry->Event) == DOB_MOUSESTANDART) DOB_PostEvent(EventType(entry->Event), DOB_MOUSEOVER);
  return 0;
}

}  // namespace

int DOB_MouseHover(int32_t x, int32_t y) {
  SetMousePosition(x, y);
  return HoverAtPointer(true);
}

int DOB_MouseHover() { return HoverAtPointer(false); }

int32_t DOB_MouseClick(int32_t x, int32_t y) {
  SetMousePosition(x, y);
  if (!EngineRunning()) return -1;
  // The word is posted under the screen lock, as in a hover.
  std::lock_guard<RankedMutex> lock(g_lock);
  const ResponseScreen* screen = ActiveScreen();
  if (!screen) return -1;
  const ColourEvent* entry = FindEntry(*screen, PixelUnderPointer(*screen));
  if (!entry) return 1;
  if (entry->Event == kFeedbackPageWord) return static_cast<int32_t>(kFeedbackPageWord);
  if (EventCode(entry->Event) == DOB_MOUSESTANDART) {
    DOB_PostEvent(EventType(entry->Event), DOB_SELECT);
  } else {
    DOB_PostEventWord(entry->Event);
  }
  return 0;
}

uint64_t PostedBeforeActivation() { return g_activationMark.load(); }

DobEvent ResponseScreenWord(const std::string& name, uint16_t colour) {
  std::lock_guard<RankedMutex> lock(g_lock);
  int32_t index = FindScreen(name);
  if (index < 0) return 0;
  const ColourEvent* entry = FindEntry(g_screens[static_cast<size_t>(index)], colour);
  return entry ? entry->Event : 0;
}

}  // namespace fc
