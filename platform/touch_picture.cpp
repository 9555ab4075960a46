// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/touch_picture.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "core/frame_fit.h"
#include "platform/font_face.h"

namespace fc {

namespace {

using Face = TouchButton::Face;

// A button's picture at a point of its square, u and v from -1 (left, top)
// to 1 (right, bottom): which layer the point is in.
enum Layer { kNone, kBody, kEdge, kMark, kLayers };

struct Paint {
  uint16_t colour;
  uint8_t opacity;
};

// Milky, so the grass and the butterflies show through; the marks dark
// enough to read on sky and on grass.
constexpr Paint kPlayPaint[kLayers] = {{0, 0}, {0xFFFF, 120}, {0x2945, 150}, {0x18E7, 210}};
constexpr Paint kKeyPaint[kLayers] = {{0, 0}, {0xFFDE, 225}, {0x4A69, 235}, {0x18E7, 255}};
constexpr Paint kOkPaint[kLayers] = {{0, 0}, {0xB7F2, 230}, {0x2BA5, 240}, {0x0140, 255}};
constexpr Paint kPanel = {0x10A2, 120};

bool InTriangle(double u, double v, double ax, double ay, double bx, double by, double cx, double cy) {
  auto side = [](double px, double py, double x1, double y1, double x2, double y2) {
    return (px - x2) * (y1 - y2) - (x1 - x2) * (py - y2);
  };
  const double d1 = side(u, v, ax, ay, bx, by), d2 = side(u, v, bx, by, cx, cy), d3 = side(u, v, cx, cy, ax, ay);
  const bool negative = d1 < 0 || d2 < 0 || d3 < 0, positive = d1 > 0 || d2 > 0 || d3 > 0;
  return !(negative && positive);
}

// Distance from (u, v) to the segment from (ax, ay) to (bx, by).
double ToSegment(double u, double v, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay;
  const double t = std::clamp(((u - ax) * dx + (v - ay) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
  return std::hypot(u - ax - t * dx, v - ay - t * dy);
}

bool Mark(Face face, double u, double v) {
  switch (face) {
    case Face::Left: return InTriangle(u, v, -0.55, 0, 0.35, -0.5, 0.35, 0.5);
    case Face::Right: return InTriangle(u, v, 0.55, 0, -0.35, -0.5, -0.35, 0.5);
    case Face::Jump: return InTriangle(u, v, 0, -0.55, -0.5, 0.35, 0.5, 0.35);
    case Face::Squat: return InTriangle(u, v, 0, 0.55, -0.5, -0.35, 0.5, -0.35);
    case Face::Net: {
      // The hoop, its mesh and the handle, leaning as the boy holds it.
      const double r = std::hypot(u - 0.15, v + 0.15);
      if (r > 0.27 && r < 0.4) return true;
      if (r <= 0.27 && (std::fmod(std::fabs(u - v + 4), 0.18) < 0.05 || std::fmod(std::fabs(u + v + 4), 0.18) < 0.05))
        return true;
      return ToSegment(u, v, -0.13, 0.13, -0.55, 0.55) < 0.08;
    }
    case Face::Pause: return std::fabs(v) < 0.42 && std::fabs(std::fabs(u) - 0.22) < 0.1;
    case Face::Back: {
      // A house: home, the menu.
      if (InTriangle(u, v, 0, -0.6, -0.58, -0.05, 0.58, -0.05)) return true;
      const bool body = std::fabs(u) < 0.38 && v >= -0.1 && v < 0.5;
      const bool door = std::fabs(u) < 0.12 && v > 0.12;
      return body && !door;
    }
    case Face::Delete: {
      // A key-shaped arrow pointing left with a cross in it.
      const bool shape = InTriangle(u, v, -0.65, 0, -0.2, -0.38, -0.2, 0.38) ||
                         (u >= -0.2 && u < 0.6 && std::fabs(v) < 0.38);
      const bool cross = ToSegment(u, v, -0.02, -0.18, 0.38, 0.18) < 0.07 ||
                         ToSegment(u, v, -0.02, 0.18, 0.38, -0.18) < 0.07;
      return shape && !cross;
    }
    case Face::Letter:
    case Face::Ok: return false;
  }
  return false;
}

// The layer at (u, v) of a disc button.
Layer DiscLayer(Face face, double u, double v) {
  const double r = std::hypot(u, v);
  if (r > 0.96) return kNone;
  if (r > 0.86) return kEdge;
  return Mark(face, u, v) ? kMark : kBody;
}

// The layer at (u, v) of a rounded key `aspect` times as wide as high (u
// from -aspect to aspect).
Layer KeyLayer(Face face, double u, double v, double aspect) {
  const double radius = 0.3;
  const double dx = std::max(std::fabs(u) - (aspect - radius), 0.0), dy = std::max(std::fabs(v) - (1 - radius), 0.0);
  const double outside = std::hypot(dx, dy);
  if (outside > radius) return kNone;
  if (outside > radius - 0.08 || std::fabs(u) > aspect - 0.08 || std::fabs(v) > 0.92) return kEdge;
  if (face == Face::Letter && aspect > 1.5)  // the space: a wide bracket
    return (std::fabs(v - 0.3) < 0.07 && std::fabs(u) < aspect * 0.55) ||
                   (std::fabs(std::fabs(u) - aspect * 0.55) < 0.07 && v > 0.05 && v < 0.37)
               ? kMark
               : kBody;
  return Mark(face, u, v) ? kMark : kBody;
}

uint16_t Mix(uint16_t a, uint16_t b, double t) {  // a toward b by t
  auto channel = [&](int shift, int mask) {
    const double x = (a >> shift) & mask, y = (b >> shift) & mask;
    return (static_cast<int>(std::lround(x + (y - x) * t)) & mask) << shift;
  };
  return uint16_t(channel(11, 31) | channel(5, 63) | channel(0, 31));
}

// Paints a rect, each pixel from 4 x 4 samples of `layer`, over whatever is
// there (the panel behind the picker's keys).
void PaintRect(OverlayPicture& picture, const TouchRect& rect, const Paint (&paints)[kLayers],
               const std::function<Layer(double, double)>& layer) {
  constexpr int kSamples = 4;
  const double half = rect.height / 2.0;
  for (int y = std::max(rect.y, 0); y < std::min(rect.y + rect.height, picture.height); ++y) {
    for (int x = std::max(rect.x, 0); x < std::min(rect.x + rect.width, picture.width); ++x) {
      int counts[kLayers] = {};
      for (int sy = 0; sy < kSamples; ++sy)
        for (int sx = 0; sx < kSamples; ++sx) {
          const double u = (x - rect.x + (sx + 0.5) / kSamples - rect.width / 2.0) / half;
          const double v = (y - rect.y + (sy + 0.5) / kSamples - half) / half;
          ++counts[layer(u, v)];
        }
      const size_t at = size_t(y) * size_t(picture.width) + size_t(x);
      for (int l = kBody; l < kLayers; ++l) {
        if (!counts[l]) continue;
        const double share = double(counts[l]) / (kSamples * kSamples);
        const double a = share * paints[l].opacity / 255.0;
        const double before = picture.opacity[at] / 255.0;
        // Over what is there, layer by layer.
        const double after = a + before * (1 - a);
        if (after > 0) picture.pixels[at] = Mix(picture.pixels[at], paints[l].colour, a / after);
        picture.opacity[at] = static_cast<uint8_t>(std::lround(after * 255));
      }
    }
  }
}

OverlayPicture Blank() {
  OverlayPicture picture;
  picture.width = kFrameWidth;
  picture.height = kFrameHeight;
  picture.pixels.assign(size_t(kFrameWidth) * size_t(kFrameHeight), 0);
  picture.opacity.assign(size_t(kFrameWidth) * size_t(kFrameHeight), 0);
  return picture;
}

// The label drawn dark and opaque, centred on the key.
void PaintLabel(OverlayPicture& picture, const TouchRect& rect, const std::string& label, const FontFace& font,
                uint16_t colour) {
  const int width = font.TextWidth(label.c_str());
  if (width <= 0) return;
  const int height = font.Metrics().height;
  std::vector<uint16_t> glyphs(size_t(width) * size_t(height), 0);
  font.DrawText(glyphs.data(), width, height, width, label.c_str(), 0, 0, 255, 255, 255);
  const int left = rect.x + (rect.width - width) / 2, top = rect.y + (rect.height - height) / 2;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int px = left + x, py = top + y;
      if (px < 0 || py < 0 || px >= picture.width || py >= picture.height) continue;
      const double coverage = ((glyphs[size_t(y) * size_t(width) + size_t(x)] >> 5) & 63) / 63.0;
      if (coverage <= 0) continue;
      const size_t at = size_t(py) * size_t(picture.width) + size_t(px);
      picture.pixels[at] = Mix(picture.pixels[at], colour, coverage);
      picture.opacity[at] = static_cast<uint8_t>(std::max<double>(picture.opacity[at], coverage * 255));
    }
}

}  // namespace

OverlayPicture PaintPlayControls(const TouchLayout& layout) {
  OverlayPicture picture = Blank();
  for (const TouchButton& b : layout.buttons)
    PaintRect(picture, b.rect, kPlayPaint, [&b](double u, double v) { return DiscLayer(b.face, u, v); });
  return picture;
}

OverlayPicture PaintLetterPicker(const TouchLayout& layout, const FontFace* font) {
  OverlayPicture picture = Blank();
  if (layout.buttons.empty()) return picture;
  TouchRect panel = layout.buttons.front().rect;
  for (const TouchButton& b : layout.buttons) {
    const int right = std::max(panel.x + panel.width, b.rect.x + b.rect.width);
    const int bottom = std::max(panel.y + panel.height, b.rect.y + b.rect.height);
    panel.x = std::min(panel.x, b.rect.x);
    panel.y = std::min(panel.y, b.rect.y);
    panel.width = right - panel.x;
    panel.height = bottom - panel.y;
  }
  constexpr int kPanelMargin = 4;
  panel = TouchRect{panel.x - kPanelMargin, panel.y - kPanelMargin, panel.width + 2 * kPanelMargin,
                    panel.height + 2 * kPanelMargin};
  for (int y = std::max(panel.y, 0); y < std::min(panel.y + panel.height, picture.height); ++y)
    for (int x = std::max(panel.x, 0); x < std::min(panel.x + panel.width, picture.width); ++x) {
      const size_t at = size_t(y) * size_t(picture.width) + size_t(x);
      picture.pixels[at] = kPanel.colour;
      picture.opacity[at] = kPanel.opacity;
    }
  for (const TouchButton& b : layout.buttons) {
    const double aspect = double(b.rect.width) / b.rect.height;
    const Paint(&paints)[kLayers] = b.face == Face::Ok ? kOkPaint : kKeyPaint;
    PaintRect(picture, b.rect, paints, [&b, aspect](double u, double v) { return KeyLayer(b.face, u, v, aspect); });
    if (font && !b.label.empty()) PaintLabel(picture, b.rect, b.label, *font, paints[kMark].colour);
  }
  return picture;
}

}  // namespace fc
