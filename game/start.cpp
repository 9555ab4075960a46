// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "game/start.h"

#include "audio/sound_cues.h"
#include "core/events.h"
#include "core/game_random.h"
#include "game/flow_calls.h"
#include "game/game_parts.h"
#include "game/scene_drawing.h"

namespace fc {

namespace {

constexpr uint32_t kStripStart = 1;
constexpr uint32_t kStripScores = 2;
constexpr uint32_t kStripExit = 3;
constexpr uint32_t kStripCaptionMain = 4;
constexpr uint32_t kStripCaptionMode = 5;
constexpr uint32_t kStripArcade = 6;
constexpr uint32_t kStripAlphabet = 7;
constexpr uint32_t kStripNumeric = 8;
constexpr uint32_t kStripSuper = 9;
constexpr uint32_t kStripChoice = 10;
constexpr uint32_t kStripRules = 11;

struct Button {
  uint32_t selection;
  uint32_t strip;
  int32_t x, y;
};

// Top to bottom the selections run 0 to 3, so adding or subtracting one in HandleCommand moves to
// the neighbouring button. Strip numbers follow the load order instead, which is why Rules is
// selection 2 but strip 11.
constexpr Button kMainButtons[] = {
    {kMenuStart, kStripStart, 215, 205},
    {kMenuScores, kStripScores, 210, 263},
    {kMenuRules, kStripRules, 250, 315},
    {kMenuExit, kStripExit, 270, 385},
};

constexpr Button kModeButtons[] = {
    {kMenuArcade, kStripArcade, 217, 135},
    {kMenuAlphabet, kStripAlphabet, 196, 204},
    {kMenuNumeric, kStripNumeric, 217, 274},
    {kMenuSuper, kStripSuper, 228, 350},
};

// How long a pressed button shows before its action runs.
constexpr uint32_t kPressShowsMs = 100;

// The response screen that switches the mouse off.
constexpr const char* kMouseOff = "NoRegion";

void Cue(const char* name) {
  if (SoundCueTable* cues = BoundGame().session.Cues.get()) cues->PlayCueByName(name);
}

// A user event word's number n (10..21), or 0 for any other word.
uint32_t UserNumber(DobEvent type) {
  for (uint32_t n = 10; n <= 21; ++n) {
    if (type == DOB_EVENT_USER(n)) return n;
  }
  return 0;
}

}  // namespace

APStartObj::APStartObj(const ImageObjOptions& options) : APImageObj(options) {
  static const struct {
    uint32_t frames;
    const char* name;
    uint8_t transparent;
  } kStrips[] = {
      {3, "data/button_start.tga", 1},   {3, "data/button_scores.tga", 1},   {3, "data/button_exit.tga", 1},
      {1, "data/caption_btrfly.jpg", 0}, {1, "data/caption_mode.jpg", 0},    {3, "data/button_arcade.tga", 1},
      {3, "data/button_alphabet.tga", 1}, {3, "data/button_numeric.tga", 1}, {3, "data/button_super.tga", 1},
      {2, "data/submenu.tga", 1},        {3, "data/button_rules.tga", 1},
  };
  for (const auto& s : kStrips) LoadStrip(s.frames, s.transparent ? kKeyMagenta : 0, s.name, s.transparent);
  AttachToWorld(*this);
}

bool APStartObj::Reset() {
  ClearDrawnMarks(*this);
  pending_ = 0;
  modeMenuOpen_ = 0;
  choiceOpen_ = 0;
  pressed_ = 0;
  selection_ = kMenuStart;
  lastUpdate_ = 0;
  easy_ = 1;
  return true;
}

void APStartObj::CancelPress() {
  pending_ = 0;
  pressed_ = 0;
}

bool APStartObj::RunDueAction() {
  GameSession& s = BoundGame().session;
  if (!pending_ || s.FrameTime - pressTime_ < kPressShowsMs) return true;
  switch (selection_) {
    case kMenuStart:
      modeMenuOpen_ = 1;
      selection_ = kMenuArcade;
      pending_ = 0;
      pressed_ = 0;
      BoundGame().flowCalls().RedrawMenu();
      return false;
    case kMenuScores:
      s.State = StateHiScores;
      pending_ = 0;
      pressed_ = 0;
      return false;
    case kMenuRules:
      pending_ = 0;
      pressed_ = 0;
      BoundGame().flowCalls().ShowHelp("data/help/index.hvl");
      return false;
    case kMenuArcade:
      s.Mode = GameMode::Arcade;
      s.Difficulty = Difficulty::Easy;
      BoundGame().flowCalls().StartChosenGame();  // deletes this menu
      return false;
    case kMenuAlphabet:
      s.Mode = GameMode::Alphabet;
      choiceOpen_ = 1;
      return true;
    case kMenuNumeric:
      s.Mode = GameMode::Numeric;
      choiceOpen_ = 1;
      return true;
    case kMenuSuper:
      s.Mode = GameMode::Numeric;
      s.Difficulty = Difficulty::Super;
      BoundGame().flowCalls().StartChosenGame();  // deletes this menu
      return false;
    default:
      return true;
  }
}

bool APStartObj::HandleCommand() {
  GameSession& s = BoundGame().session;
  switch (s.BoyCommand) {
    case cmd::GoLeft:
    case cmd::GoRight:
      choiceOpen_ = 0;
      pending_ = 0;
      pressed_ = 0;
      break;
    case cmd::GoUp:
      if (choiceOpen_) {
        easy_ = 1;
      } else if (modeMenuOpen_) {
        selection_ = selection_ <= kMenuArcade ? kMenuSuper : selection_ - 1;
      } else {
        selection_ = selection_ == kMenuStart ? kMenuExit : selection_ - 1;
      }
      Cue("ChangeButton");
      break;
    case cmd::GoDown:
      if (choiceOpen_) {
        easy_ = 0;
      } else if (modeMenuOpen_) {
        selection_ = selection_ >= kMenuSuper ? kMenuArcade : selection_ + 1;
      } else {
        selection_ = selection_ >= kMenuExit ? kMenuStart : selection_ + 1;
      }
      Cue("ChangeButton");
      break;
    case cmd::Net:
      s.BoyCommand = cmd::None;
      pressed_ = 1;
      Cue("PressButton");
      if (choiceOpen_) {
        BoundGame().flowCalls().ActivateScreen(kMouseOff, true);
        s.Difficulty = easy_ ? Difficulty::Easy : Difficulty::Hard;
        choiceOpen_ = 0;
        BoundGame().flowCalls().StartChosenGame();  // deletes this menu
        return false;
      }
      break;
    default:
      break;
  }
  return true;
}

// Clicks and hovers are taken only from the buttons of the menu level on
// show: the masks of both levels overlap (Start lies where Alphabet is), and
// a word the main menu's mask posted just before the mode menu opened must
// not pick a mode, nor a mode word move the main menu's selection.
void APStartObj::HandleClick() {
  GameSession& s = BoundGame().session;
  uint32_t n = UserNumber(s.EventType);
  if (n >= 10 && n <= 13) {
    if (modeMenuOpen_) return;
    selection_ = kMenuStart + (n - 10);
    pressed_ = 1;
    Cue("PressButton");
  } else if (n >= 14 && n <= 17) {
    if (!modeMenuOpen_) return;
    selection_ = kMenuArcade + (n - 14);
    choiceOpen_ = 0;
    pending_ = 0;
    pressed_ = 1;
    Cue("PressButton");
  } else if (n >= 18 && n <= 21) {
    easy_ = (n == 18 || n == 20) ? 1 : 0;
    if (!pending_) pressTime_ = s.FrameTime;
    pending_ = 1;
    choiceOpen_ = 1;
    pressed_ = 1;
    // The game starts at the next update through the select command.
    DOB_PostEvent(DOB_EVENT_KEYDOWN, DOB_SELECT);
  }
}

void APStartObj::HandleHover() {
  GameSession& s = BoundGame().session;
  uint32_t n = UserNumber(s.EventType);
  if (n >= 10 && n <= 13) {
    if (modeMenuOpen_) return;
    selection_ = kMenuStart + (n - 10);
    pending_ = 0;
    pressed_ = 0;
  } else if (n >= 14 && n <= 17) {
    if (!modeMenuOpen_) return;
    const uint32_t over = kMenuArcade + (n - 14);
    // The button the choice opened beside keeps it; another mode closes it.
    if (over != selection_) choiceOpen_ = 0;
    selection_ = over;
    pending_ = 0;
    pressed_ = 0;
  } else if (n >= 18 && n <= 21) {
    easy_ = (n == 18 || n == 20) ? 1 : 0;
    pressed_ = 0;
  }
}

APStartObj::Tremble APStartObj::RollTremble() {
  Tremble t;
  t.dx = 1 - static_cast<int32_t>(GameRand() % 3);
  t.dy = 1 - static_cast<int32_t>(GameRand() % 3);
  return t;
}

uint32_t APStartObj::ButtonFrame(uint32_t button) {
  if (button != selection_) return 0;
  if (!pressed_) return 1;
  if (!pending_) pressTime_ = BoundGame().session.FrameTime;
  pending_ = 1;
  return 2;
}

bool APStartObj::DrawMenu() {
  GameSession& s = BoundGame().session;
  RestoreDrawn();
  const auto [dx, dy] = RollTremble();
  bool askLeave = false;
  if (!modeMenuOpen_) {
    DrawAt(kStripCaptionMain, 0, 83, 15);
    for (const Button& b : kMainButtons) {
      uint32_t frame;
      if (b.selection == kMenuExit && selection_ == kMenuExit && pressed_) {
        // Exit never shows pressed: it asks at once.
        pending_ = 0;
        pressed_ = 0;
        askLeave = true;
        frame = 1;
      } else {
        frame = ButtonFrame(b.selection);
      }
      bool trembles = b.selection == selection_;
      DrawAt(b.strip, frame, b.x + (trembles ? dx : 0), b.y + (trembles ? dy : 0));
    }
  } else {
    DrawAt(kStripCaptionMode, 0, 152, 20);
    for (const Button& b : kModeButtons) {
      uint32_t frame = ButtonFrame(b.selection);
      bool trembles = b.selection == selection_ &&
                      !(choiceOpen_ && (b.selection == kMenuAlphabet || b.selection == kMenuNumeric));
      DrawAt(b.strip, frame, b.x + (trembles ? dx : 0), b.y + (trembles ? dy : 0));
    }
    if (choiceOpen_ && (selection_ == kMenuAlphabet || selection_ == kMenuNumeric)) {
      int32_t x = selection_ == kMenuAlphabet ? 426 : 406;
      int32_t y = selection_ == kMenuAlphabet ? 211 : 281;
      DrawAt(kStripChoice, easy_ ? 0 : 1, x + dx, y + dy);
    }
  }
  FollowMask();
  lastUpdate_ = s.FrameTime;
  return askLeave;
}

void APStartObj::FollowMask() {
  const char* mask = "Menu_Scr";
  // A new mask forgets the region last announced, so the first move inside
  // the one the pointer rests on is announced for the new buttons.
  bool resetHover = true;
  if (modeMenuOpen_) {
    mask = "Diff_Scr";
    // The choice's masks keep the mode buttons: the pointer that chose the
    // mode is still on its button, which is not announced again.
    if (choiceOpen_ && selection_ == kMenuAlphabet) {
      mask = "Diff2_Scr";
      resetHover = false;
    } else if (choiceOpen_ && selection_ == kMenuNumeric) {
      mask = "Diff3_Scr";
      resetHover = false;
    }
  }
  FlowCalls& flow = BoundGame().flowCalls();
  if (flow.ActiveScreenName() != mask) flow.ActivateScreen(mask, resetHover);
}

void APStartObj::DrawAt(uint32_t stripIndex, uint32_t frameIndex, int32_t atX, int32_t atY) {
  DrawInView(*this, stripIndex, frameIndex, atX, atY, true);
}

bool APStartObj::EventWantsUpdate() const {
  const GameSession& s = BoundGame().session;
  if (s.Event == 0) return false;
  if (pending_ && s.FrameTime - pressTime_ >= kPressShowsMs) return true;
  switch (s.BoyCommand) {
    case cmd::GoLeft:
    case cmd::GoRight:
    case cmd::GoUp:
    case cmd::GoDown:
    case cmd::Net: return true;
    default: return UserNumber(s.EventType) != 0;
  }
}

int APStartObj::Update(int, int) {
  GameSession& s = BoundGame().session;
  if (s.FrameTime - lastUpdate_ < updateInterval_) {
    if (s.Event == 0) return 1;
    if (!EventWantsUpdate()) {
      // The picture stays, but the word still takes the two numbers of a
      // tremble from the generator, as when every word redrew the menu:
      // recordings made then end on the same picture.
      RollTremble();
      return 1;
    }
  }
  if (!RunDueAction()) return 1;
  if (!HandleCommand()) return 1;
  if (s.EventCode == DOB_SELECT && EventType(s.Event) != DOB_EVENT_KEYDOWN) HandleClick();
  if (s.EventCode == DOB_MOUSEOVER) HandleHover();
  if (DrawMenu()) BoundGame().flowCalls().AskToLeave();
  return 1;
}

}  // namespace fc
