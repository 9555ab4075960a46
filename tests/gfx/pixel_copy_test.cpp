// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/pixel_copy.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace fc::test {
namespace {

// Every vector kernel must leave exactly the pixels the plain loop leaves,
// for row lengths around the 8- and 16-pixel steps and the overlapping last
// step, for any alignment of source and destination, and for each key the
// game uses (magenta, black, white).
TEST(PixelCopyTest, VectorKernelsMatchThePlainLoop) {
  struct Case {
    int width;
    int sourceOffset, destOffset;  // pixels, shifting the 32-byte alignment
    uint16_t key;
  };
  std::vector<Case> cases;
  const uint16_t keys[] = {0xF81F, 0x0000, 0xFFFF};
  for (int width : {1, 2, 7, 8, 9, 15, 16, 17, 23, 31, 32, 33, 47, 63, 64, 65, 205, 640})
    for (int offset : {0, 1, 3, 8, 15})
      cases.push_back({width, offset, (offset * 7) % 16, keys[size_t(width + offset) % 3]});
  std::mt19937 random(7);
  for (CopyKernel kernel : {CopyKernel::Sse2, CopyKernel::Avx2}) {
    if (!CopyKernelSupported(kernel)) continue;
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << CopyKernelName(kernel) << " width " << c.width << " offsets "
                                      << c.sourceOffset << "/" << c.destOffset << " key " << c.key);
      const int height = 4, pitch = 672;
      std::vector<uint16_t> source(size_t(pitch) * height), expected(size_t(pitch) * height);
      for (auto& v : source) v = random() % 3 == 0 ? c.key : uint16_t(random());
      const uint16_t* from = source.data() + c.sourceOffset;
      for (bool keyed : {false, true}) {
        // A fresh destination each time, so that no pixel already holds
        // what the copy would put there.
        for (auto& v : expected) v = uint16_t(random());
        std::vector<uint16_t> got = expected;
        if (keyed) {
          CopyPixelsKeyed(from, pitch, expected.data() + c.destOffset, pitch, c.width, height, c.key, CopyKernel::Plain);
          CopyPixelsKeyed(from, pitch, got.data() + c.destOffset, pitch, c.width, height, c.key, kernel);
        } else {
          CopyPixels(from, pitch, expected.data() + c.destOffset, pitch, c.width, height, CopyKernel::Plain);
          CopyPixels(from, pitch, got.data() + c.destOffset, pitch, c.width, height, kernel);
        }
        ASSERT_EQ(got, expected) << (keyed ? "keyed" : "opaque");
      }
    }
  }
}

// The span of a row's changes, for every kernel: changes at either end, in
// the middle, one pixel, all of them, none, around the 8-pixel steps and
// at any alignment.
TEST(PixelCopyTest, DifferingSpanFindsTheFirstAndLastChange) {
  struct Case {
    int width;
    std::vector<int> changed;  // columns
  };
  std::vector<Case> cases = {{640, {}}, {640, {0}}, {640, {639}}, {640, {0, 639}}, {640, {300, 301, 350}},
                             {1, {}},   {1, {0}},   {7, {3}},     {9, {8}},        {17, {7, 8}}};
  for (int width : {8, 15, 16, 17, 23, 31, 32, 33, 64, 205})
    for (int at : {0, 1, 7, 8, 9, 15, 16, 17}) {
      if (at < width) cases.push_back({width, {at}});
      if (at < width) cases.push_back({width, {at, width - 1 - at / 2}});
    }
  for (CopyKernel kernel : {CopyKernel::Plain, CopyKernel::Sse2, CopyKernel::Avx2}) {
    if (!CopyKernelSupported(kernel)) continue;
    for (int offset : {0, 3}) {
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << CopyKernelName(kernel) << " width " << c.width << " offset " << offset
                                        << " changes " << c.changed.size());
        std::vector<uint16_t> a(size_t(c.width + offset), 0x1234), b = a;
        int expectLeft = c.width, expectRight = 0;
        for (int x : c.changed) {
          b[size_t(offset + x)] = 0x4321;
          expectLeft = std::min(expectLeft, x);
          expectRight = std::max(expectRight, x + 1);
        }
        int left = -1, right = -1;
        const bool differ = DifferingSpan(a.data() + offset, b.data() + offset, c.width, left, right, kernel);
        EXPECT_EQ(differ, !c.changed.empty());
        if (c.changed.empty()) expectLeft = expectRight = 0;
        EXPECT_EQ(left, expectLeft);
        EXPECT_EQ(right, expectRight);
      }
    }
  }
}

// The plain loop itself, on a row small enough to check by eye.
TEST(PixelCopyTest, KeyedCopySkipsExactlyTheKey) {
  const uint16_t source[] = {0xF81F, 1, 0xF81F, 0xF81E, 0};
  uint16_t dest[] = {9, 9, 9, 9, 9};
  CopyPixelsKeyed(source, 5, dest, 5, 5, 1, 0xF81F, CopyKernel::Plain);
  EXPECT_EQ(std::vector<uint16_t>(dest, dest + 5), (std::vector<uint16_t>{9, 1, 9, 0xF81E, 0}));
}

// Copies inside one picture behave as if the source had been read first.
TEST(PixelCopyTest, OverlappingCopiesInsideOnePicture) {
  struct Case {
    int fromX, fromY, toX, toY;
  } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {2, 1, 0, 0}, {0, 0, 3, 2}};
  const int pitch = 24, width = 17, height = 4;
  for (CopyKernel kernel : {CopyKernel::Plain, CopyKernel::Sse2, CopyKernel::Avx2}) {
  if (!CopyKernelSupported(kernel)) continue;
  for (bool keyed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << CopyKernelName(kernel) << (keyed ? " keyed " : " opaque ") << c.fromX
                                      << "," << c.fromY << " -> " << c.toX << "," << c.toY);
      std::vector<uint16_t> picture(pitch * 8);
      for (size_t i = 0; i < picture.size(); ++i) picture[i] = uint16_t(i % 5 == 0 ? 0xF81F : i + 1);
      std::vector<uint16_t> expected = picture;
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
          uint16_t v = picture[(c.fromY + y) * pitch + c.fromX + x];
          if (!keyed || v != 0xF81F) expected[(c.toY + y) * pitch + c.toX + x] = v;
        }
      const uint16_t* from = picture.data() + c.fromY * pitch + c.fromX;
      uint16_t* to = picture.data() + c.toY * pitch + c.toX;
      if (keyed)
        CopyPixelsKeyed(from, pitch, to, pitch, width, height, 0xF81F, kernel);
      else
        CopyPixels(from, pitch, to, pitch, width, height, kernel);
      EXPECT_EQ(picture, expected);
    }
  }
  }
}

}  // namespace
}  // namespace fc::test
