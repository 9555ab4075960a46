// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/touch_keys.h"

#include <algorithm>
#include <cmath>

#include "core/frame_fit.h"
#include "core/virtual_keys.h"

namespace fc {

namespace {

constexpr double kMinTargetMm = 9;
constexpr double kMinTargetPoints = 48;
constexpr double kMmPerInch = 25.4;
constexpr int kEdge = 6;  // frame pixels between a control and the frame's edge
// The collection bar starts at row 386; the controls end above it.
constexpr int kControlsBottom = 380;
constexpr int kPickerGap = 4;
constexpr int kPickerKeyMin = 56;  // letters a five-year-old can hit at any scale

TouchButton Button(TouchButton::Face face, TouchRect rect, int key, bool slidesOn, std::string label = "") {
  return TouchButton{face, rect, TouchHit{key, slidesOn}, std::move(label)};
}

}  // namespace

TouchHit TouchLayout::HitAt(int x, int y) const {
  for (const TouchButton& b : buttons)
    if (b.rect.Contains(x, y)) return b.hit;
  return TouchHit{};
}

int TouchTargetSize(const TouchScale& scale) {
  const double drawable =
      std::max(kMinTargetPoints * scale.drawablePerPoint, kMinTargetMm / kMmPerInch * scale.drawableDpi);
  const double perFrame = scale.drawablePerFrame > 0 ? scale.drawablePerFrame : 1;
  return std::clamp(static_cast<int>(std::ceil(drawable / perFrame)), kTouchTargetMin, kTouchTargetMax);
}

TouchLayout PlayControls(int size) {
  using Face = TouchButton::Face;
  const int s = std::clamp(size, kTouchTargetMin, kTouchTargetMax);
  const int gap = s / 4;
  const int top = kControlsBottom - s;
  TouchLayout layout;
  layout.buttons = {
      Button(Face::Left, {kEdge, top, s, s}, vk::kLeft, true),
      Button(Face::Squat, {kEdge + s + gap, top, s, s}, vk::kDown, true),
      Button(Face::Right, {kEdge + 2 * (s + gap), top, s, s}, vk::kRight, true),
      Button(Face::Jump, {kFrameWidth - kEdge - 2 * s - gap, top, s, s}, vk::kUp, true),
      Button(Face::Net, {kFrameWidth - kEdge - s, top, s, s}, vk::kSpace, false),
      // A whole target apart, so that a finger reaching for pause does not
      // leave the game.
      Button(Face::Back, {kFrameWidth / 2 - s - s / 2, kEdge, s, s}, vk::kEscape, false),
      Button(Face::Pause, {kFrameWidth / 2 + s / 2, kEdge, s, s}, 'P', false),
  };
  return layout;
}

TouchLayout LetterPicker(int size, bool atTop) {
  using Face = TouchButton::Face;
  struct Item {
    Face face;
    int key;
    int span;  // cells
    std::string label;
  };
  std::vector<Item> items;
  for (char c = 'A'; c <= 'Z'; ++c) items.push_back({Face::Letter, c, 1, std::string(1, c)});
  items.push_back({Face::Letter, vk::kSpace, 2, ""});
  items.push_back({Face::Delete, vk::kBack, 1, ""});
  items.push_back({Face::Ok, vk::kReturn, 1, "OK"});

  const int cell = std::clamp(size, kPickerKeyMin, kLetterKeyMax);
  const int columns = kPickerColumns;
  // Cells of each row, wrapped where the next key would not fit.
  std::vector<std::vector<std::pair<Item, int>>> rows(1);  // item, first column
  int column = 0;
  for (const Item& item : items) {
    if (column + item.span > columns) {
      rows.emplace_back();
      column = 0;
    }
    rows.back().push_back({item, column});
    column += item.span;
  }
  const int rowCount = static_cast<int>(rows.size());
  const int height = rowCount * cell + (rowCount - 1) * kPickerGap;
  const int width = columns * cell + (columns - 1) * kPickerGap;
  const int left = (kFrameWidth - width) / 2;
  const int top = atTop ? kEdge : kFrameHeight - kEdge - height;
  TouchLayout layout;
  for (int r = 0; r < rowCount; ++r) {
    for (const auto& [item, first] : rows[r]) {
      const TouchRect rect{left + first * (cell + kPickerGap), top + r * (cell + kPickerGap),
                           item.span * cell + (item.span - 1) * kPickerGap, cell};
      layout.buttons.push_back(Button(item.face, rect, item.key, false, item.label));
    }
  }
  return layout;
}

TouchLayout LetterPickerClearOf(int size, int typedTop, int typedBottom) {
  TouchLayout below = LetterPicker(size, false);
  int top = kFrameHeight;
  for (const TouchButton& b : below.buttons) top = std::min(top, b.rect.y);
  const bool covered = typedTop >= 0 && typedBottom > top && typedTop < kFrameHeight;
  return covered ? LetterPicker(size, true) : below;
}

void TouchFingers::Take(int key, std::vector<TouchKeyChange>& out) {
  if (!key) return;
  if (holders_[key]++ == 0) out.push_back({key, true});
}

void TouchFingers::Leave(int key, std::vector<TouchKeyChange>& out) {
  if (!key) return;
  auto it = holders_.find(key);
  if (it == holders_.end()) return;
  if (--it->second == 0) {
    holders_.erase(it);
    out.push_back({key, false});
  }
}

std::vector<TouchKeyChange> TouchFingers::Down(int64_t finger, TouchHit hit) {
  std::vector<TouchKeyChange> out;
  // A finger id seen again without its lift (a lost event) lets go first.
  if (auto it = fingers_.find(finger); it != fingers_.end()) Leave(it->second, out);
  fingers_[finger] = hit.key;
  Take(hit.key, out);
  return out;
}

std::vector<TouchKeyChange> TouchFingers::Move(int64_t finger, TouchHit hit) {
  std::vector<TouchKeyChange> out;
  auto it = fingers_.find(finger);
  if (it == fingers_.end() || it->second == hit.key) return out;
  Leave(it->second, out);
  it->second = hit.slidesOn ? hit.key : 0;
  Take(it->second, out);
  return out;
}

std::vector<TouchKeyChange> TouchFingers::Up(int64_t finger) {
  std::vector<TouchKeyChange> out;
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return out;
  Leave(it->second, out);
  fingers_.erase(it);
  return out;
}

std::vector<TouchKeyChange> TouchFingers::ReleaseAll() {
  std::vector<TouchKeyChange> out;
  for (const auto& [finger, key] : fingers_) Leave(key, out);
  fingers_.clear();
  return out;
}

}  // namespace fc
