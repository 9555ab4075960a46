#include "gfx/pixel_copy.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace fc::test {
namespace {

// The vector path must pick exactly the pixels the plain loop picks, for
// every row length around the 8- and 16-pixel steps and any alignment.
TEST(PixelCopyTest, KeyedCopyMatchesThePortableLoop) {
  std::mt19937 random(7);
  const uint16_t key = 0xF81F;
  for (int width = 1; width <= 40; ++width) {
    for (int offset = 0; offset < 3; ++offset) {
      const int height = 3, pitch = 48;
      std::vector<uint16_t> source(pitch * height), a(pitch * height), b;
      for (auto& v : source) v = random() % 3 == 0 ? key : uint16_t(random());
      for (auto& v : a) v = uint16_t(random());
      b = a;
      CopyPixelsKeyed(source.data() + offset, pitch, a.data() + 1, pitch, width, height, key);
      CopyPixelsKeyedPortable(source.data() + offset, pitch, b.data() + 1, pitch, width, height, key);
      ASSERT_EQ(a, b) << "width " << width << " offset " << offset;
    }
  }
}

// Copies inside one picture behave as if the source had been read first.
TEST(PixelCopyTest, OverlappingCopiesInsideOnePicture) {
  struct Case {
    int fromX, fromY, toX, toY;
  } cases[] = {{0, 0, 1, 0}, {1, 0, 0, 0}, {0, 0, 0, 1}, {0, 1, 0, 0}, {2, 1, 0, 0}, {0, 0, 3, 2}};
  const int pitch = 24, width = 17, height = 4;
  for (bool keyed : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (keyed ? "keyed " : "opaque ") << c.fromX << "," << c.fromY
                                      << " -> " << c.toX << "," << c.toY);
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
        CopyPixelsKeyed(from, pitch, to, pitch, width, height, 0xF81F);
      else
        CopyPixels(from, pitch, to, pitch, width, height);
      EXPECT_EQ(picture, expected);
    }
  }
}

}  // namespace
}  // namespace fc::test
