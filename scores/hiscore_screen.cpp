// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "scores/hiscore_screen.h"

#include <algorithm>
#include <cstdio>
#include <random>
#include <span>

#include "audio/sound.h"
#include "core/core_parts.h"
#include "core/engine.h"
#include "core/events.h"
#include "core/frame_size.h"
#include "core/shell_cells.h"
#include "core/window_messages.h"
#include "gfx/image_decoders.h"
#include "gfx/image_obj.h"
#include "gfx/image_store.h"
#include "gfx/pixel_blend.h"
#include "scores/name_entry.h"

namespace fc {

namespace {

constexpr uint32_t kMagenta = 0xFF00FF;
// Name entry polls five times per cursor blink, resting 50 ms after each
// frame wait: the cursor blinks about every half second.
constexpr int kPollsPerBlink = 5;
constexpr uint32_t kPollRestMs = 50;
// The OK button moves about nine times a second: each frame wait sleeps at
// least 100 + 7 ms.
constexpr uint32_t kButtonExtraSleepMs = 100;
constexpr uint32_t kPressedShowMs = 500;

// Shades a rectangle toward black, cut to the screen so that a font taller
// than planned cannot reach past the back buffer.
void ShadeRect(uint16_t* screen, int x, int y, int width, int height) {
  const int top = std::max(y, 0), bottom = std::min(y + height, kFrameHeight);
  const int left = std::max(x, 0), right = std::min(x + width, kFrameWidth);
  if (!screen || bottom <= top || right <= left) return;
  BlendRect(screen, left, top, (right - left) & ~1, bottom - top, kFrameWidth, kHiScoreShadeAlpha, 0);
}

std::string PlaceText(int row) { return std::to_string(row + 1) + "."; }

std::string ScoreText(int32_t score) {
  char text[16];
  std::snprintf(text, sizeof text, "%05d", static_cast<int>(score));
  return text;
}

// The blank-dot pairs that fill the rest of the name's width after text.
std::string LeadersAfter(const std::string& text) {
  std::string padded = text;
  fill_free_string(padded, HiScoreLayout::kNameWidth);
  return padded.substr(text.size());
}

bool EndsNameEntry(NameKey key) { return key != NameKey::Ignored; }

// The row of the new place while its name is typed: the editor image holds
// the row's shaded background with the place number and the score, the work
// image the editor plus the name of the moment.
class NameRow {
 public:
  NameRow(const HiScoreLayout& layout, int place, int32_t score, ImageHandle background, ImageHandle screen)
      : layout_(layout), top_(layout.RowTop(place) + 2), screen_(screen) {
    const int height = layout.lineHeight - 2;
    const int copyWidth = layout.scoreRight - 77;
    editor_ = DOB_ImageCreate((layout.scoreRight - 76) & ~1, height);
    DOB_ImageFill(editor_, kMagenta);
    DOB_ImageSetColorKey(editor_, kMagenta);
    DOB_ImageBlit(editor_, 0, 0, background, HiScoreLayout::kShadeX, top_, copyWidth, height);
    // The blend works in pixel pairs, as the other rows' shading does.
    BlendRect(DOB_ImageLock(editor_), 0, 0, copyWidth, height, DOB_ImageGetWidth(editor_), kHiScoreShadeAlpha, 0);
    DOB_ImageUnlock(editor_);
    DOB_ImageTextOut(editor_, PlaceText(place).c_str(), HiScoreLayout::kPlaceX - HiScoreLayout::kShadeX, -2,
                     kHiScoreTextColour);
    DOB_ImageTextOut(editor_, ScoreText(score).c_str(), HiScoreLayout::kScoreX - HiScoreLayout::kShadeX, -2,
                     kHiScoreTextColour);
    work_ = DOB_ImageDuplicate(editor_);
  }
  ~NameRow() {
    DOB_ImageRelease(work_);
    DOB_ImageRelease(editor_);
  }
  NameRow(const NameRow&) = delete;
  NameRow& operator=(const NameRow&) = delete;

  // The name and its leaders at leaderX (relative to the name's start), then
  // the row onto the screen.
  void Show(const std::string& name, const std::string& leaders, int leaderX) {
    const int nameX = layout_.nameX - HiScoreLayout::kShadeX;
    DOB_ImageBlitWhole(work_, 0, 0, editor_);
    DOB_ImageTextOut(work_, name.c_str(), nameX, -2, kHiScoreTextColour);
    if (!leaders.empty()) DOB_ImageTextOut(work_, leaders.c_str(), nameX + leaderX, -2, kHiScoreTextColour);
    DOB_ImageBlitWhole(screen_, HiScoreLayout::kShadeX, top_, work_);
  }

 private:
  HiScoreLayout layout_;
  int top_;
  ImageHandle screen_;
  ImageHandle editor_ = -1;
  ImageHandle work_ = -1;
};

// Name entry into the given place. True when the OK button follows (Enter
// or Escape), false after the back key or a quit (which is posted again).
bool EnterName(PlayerList& list, int place, int32_t score, const HiScoreLayout& layout,
               ImageHandle background, ImageHandle screen, FontHandle font) {
  NameRow row(layout, place, score, background, screen);
  NameEntry entry;
  std::string shown = entry.WithCursor();
  std::string leaders = LeadersAfter(shown);
  int leaderX = DOB_FontGetWidth(font, shown.c_str());
  SetTypingRows(layout.RowTop(place), layout.RowTop(place + 1));
  PostWindowMessage(WindowMessage::TextModeOn);

  NameKey key = NameKey::Ignored;
  while (true) {
    row.Show(shown, leaders, leaderX);
    DobEvent event = 0;
    for (int poll = 0; poll < kPollsPerBlink; ++poll) {
      event = DOB_WaitFrame();
      DOB_Sleep(kPollRestMs);
      key = entry.Apply(event);
      if (EndsNameEntry(key) || !EngineRunning()) break;
    }
    row.Show(shown, leaders, leaderX);
    shown = shown == entry.Typed() ? entry.WithCursor() : entry.Typed();
    if (!EngineRunning()) key = NameKey::Quit;
    if (key == NameKey::Ignored) continue;
    if (key != NameKey::Edited) break;
    shown = entry.WithCursor();
    leaders = LeadersAfter(shown);
    leaderX = DOB_FontGetWidth(font, shown.c_str());
  }

  list[place] = PlayerRecord{entry.Typed(), score};
  if (key == NameKey::Done) {
    std::string final = entry.Typed();
    fill_free_string(final, HiScoreLayout::kNameWidth);
    row.Show(final, "", 0);
  }
  PostWindowMessage(WindowMessage::TextModeOff);
  if (key == NameKey::Quit && EngineRunning()) DOB_PostEventWord(kQuitEvent);
  return key == NameKey::Done;
}

// The pixels the window shows are copied out while the game waits at its
// hold point; this waits there, so the pressed button is seen.
void ShowFor(uint32_t ms) {
  PostWindowMessage(WindowMessage::PresentRequest);
  BoundCore().hold.EnterSafe();
  DOB_Sleep(ms);
  BoundCore().hold.LeaveSafe();
}

// The OK button until select (Enter, Space, a click on its mask region),
// the back key or a quit (posted again).
void WaitForOk(ImageHandle screen, const ResponseScreenSwitch& screens) {
  const std::string previous = screens.activeName();
  screens.activate(kHiScoreMask);

  APImageObj button({.frameCount = 2, .key = kMagenta, .imageName = kHiScoreButton});
  button.worldMode = 0;
  button.SetTarget(DOB_ImageLock(screen), static_cast<uint32_t>(DOB_ImageGetPitch(screen)));
  DOB_ImageUnlock(screen);
  button.SelectFrame(0, 0);
  const int sound = DOB_SoundLoad(kHiScoreButtonSound);

  // Room for the jitter; images are made in even widths only.
  const int savedWidth = (static_cast<int>(button.frameWidth) + 3 + 1) & ~1;
  const int savedHeight = static_cast<int>(button.frameHeight) + 3;
  ImageHandle saved = DOB_ImageCreate(savedWidth, savedHeight);
  DOB_ImageBlit(saved, 0, 0, screen, kOkButtonX, kOkButtonY, savedWidth, savedHeight);

  // The jitter has its own generator, so the game's sequence stays as it is;
  // seeded from the game clock, so that a replay shakes it the same way.
  std::minstd_rand jitter(DOB_GameClock());
  while (EngineRunning()) {
    button.destX = static_cast<uint32_t>(kOkButtonX) + jitter() % 3;
    button.destY = static_cast<uint32_t>(kOkButtonY) + jitter() % 3;
    button.PlaceInTarget();
    DOB_ImageBlitWhole(screen, kOkButtonX, kOkButtonY, saved);
    button.Draw();
    const DobEvent event = DOB_WaitFrame(kButtonExtraSleepMs);
    if (event == kQuitEvent) {
      DOB_PostEventWord(kQuitEvent);
      break;
    }
    if (event == kSelectPressed || event == kBackPressed) break;
  }

  DOB_ImageBlitWhole(screen, kOkButtonX, kOkButtonY, saved);
  button.SelectFrame(0, 1);
  button.destX = kOkButtonX + 1;
  button.destY = kOkButtonY + 1;
  button.PlaceInTarget();
  button.Draw();
  DOB_SoundSetVolume(sound, 255);
  DOB_SoundPlay(sound);
  ShowFor(kPressedShowMs);

  screens.activate(previous);
  DOB_ImageRelease(saved);
  DOB_SoundRelease(sound);
}

void DrawTable(const PlayerList& list, const HiScoreLayout& layout, ImageHandle screen) {
  uint16_t* pixels = DOB_ImageLock(screen);
  for (int row = 0; row < static_cast<int>(kPlayerCount); ++row) {
    const int top = layout.RowTop(row);
    ShadeRect(pixels, HiScoreLayout::kShadeX, top + 2, layout.shadeWidth, layout.lineHeight - 2);
    DOB_ImageTextOut(screen, PlaceText(row).c_str(), HiScoreLayout::kPlaceX, top, kHiScoreTextColour);
    DOB_ImageTextOut(screen, list[row].name.c_str(), layout.nameX, top, kHiScoreTextColour);
    DOB_ImageTextOut(screen, ScoreText(list[row].score).c_str(), HiScoreLayout::kScoreX, top,
                     kHiScoreTextColour);
  }
  DOB_ImageUnlock(screen);
}

}  // namespace

HiScoreLayout MeasureHiScoreLayout(FontHandle font) {
  HiScoreLayout layout;
  layout.lineHeight = DOB_FontGetHeight(font);
  layout.nameX = HiScoreLayout::kPlaceX + DOB_FontGetWidth(font, "10. ");
  const int digits = DOB_FontGetWidth(font, "00000");
  layout.scoreRight = digits + HiScoreLayout::kScoreX;
  layout.shadeWidth = (digits + 411) & ~1;
  return layout;
}

int HiScoreScreen(std::optional<int32_t> newScore, const ResponseScreenSwitch& screens) {
  if (!EngineRunning()) return 0;
  PlayerList list;
  LoadPlayers(list);
  // Viewing from the menu never opens name entry, whatever the table holds.
  const int32_t score = newScore.value_or(0);
  const int place = newScore ? InsertScore(list, score) : -1;

  const FontHandle font = DOB_FontCreate("scores.fnt", "");
  const FontHandle previousFont = DOB_FontGetCurrent();
  DOB_FontSelect(font);
  auto restoreFont = [&] {
    if (font > 0) DOB_FontRelease(font);
    DOB_FontSelect(previousFont);
  };

  std::vector<std::string> names;
  names.reserve(list.size());
  for (const PlayerRecord& p : list) names.push_back(p.name);
  fill_free_string_list(std::span<std::string>(names), HiScoreLayout::kNameWidth);
  for (size_t i = 0; i < list.size(); ++i) list[i].name = names[i];

  const ImageHandle background = DOB_ImageLoad(kHiScoreBackground);
  if (background <= 0) {
    restoreFont();
    return -1;
  }
  const std::string previousScreen = screens.activeName();
  screens.activate(kHiScoreMask);

  // The current font is the text font now; measuring handle 0 would not be.
  const HiScoreLayout layout = MeasureHiScoreLayout(DOB_FontGetCurrent());
  const ImageHandle screen = DOB_ImageRegisterBackBuffer();
  DOB_ImageBlitWhole(screen, 0, 0, background);
  DrawTable(list, layout, screen);
  PostWindowMessage(WindowMessage::PresentRequest);

  bool withButton = true;
  if (place >= 0) withButton = EnterName(list, place, score, layout, background, screen, DOB_FontGetCurrent());
  if (withButton && EngineRunning()) WaitForOk(screen, screens);

  DOB_ImageRelease(background);
  restoreFont();
  SavePlayers(list);
  screens.activate(previousScreen);
  return 0;
}

}  // namespace fc
