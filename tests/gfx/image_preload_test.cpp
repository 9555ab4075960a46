// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_preload.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "gfx/display.h"
#include "gfx/image_decoders.h"
#include "gfx_fixture.h"

namespace fc::test {
namespace {

class ImagePreloadTest : public GfxTest {
 protected:
  void TearDown() override {
    StopImagePreload();
    GfxTest::TearDown();
  }
};

// What a load gave: the handle and everything about the image behind it.
struct Loaded {
  ImageHandle handle = 0;
  int width = 0, height = 0, keyed = 0;
  std::vector<uint16_t> pixels;
};

Loaded Load(const std::string& name) {
  Loaded out;
  out.handle = DOB_ImageLoad(name);
  if (out.handle <= 0) return out;
  out.width = DOB_ImageGetWidth(out.handle);
  out.height = DOB_ImageGetHeight(out.handle);
  out.keyed = DOB_ImageHasColorKey(out.handle);
  const uint16_t* p = DOB_ImageLock(out.handle);
  out.pixels.assign(p, p + size_t(out.width) * size_t(out.height));
  DOB_ImageUnlock(out.handle);
  return out;
}

// A prepared picture loads as the same image, at the same handle, as one
// decoded by the load itself: JPEG without key, GIF under a TGA name with
// it, a name asked for twice for two loads, a name with no data, and a
// picture that was prepared and then left out of the next list.
TEST_F(ImagePreloadTest, PreparedPicturesLoadAsTheLoadDecodesThem) {
  struct Case {
    const char* label;
    std::vector<std::string> preload;  // before the loads
    std::vector<std::string> replaced;  // the list given after, before the loads
    std::vector<std::string> loads;
  } cases[] = {
      {"jpeg", {"data/backgnd1.jpg"}, {}, {"data/backgnd1.jpg"}},
      {"keyed gif", {"data/msg_level1.tga"}, {}, {"data/msg_level1.tga"}},
      {"twice", {"data/butterfly1.tga", "data/butterfly1.tga"}, {}, {"data/butterfly1.tga", "data/butterfly1.tga"}},
      {"no such block", {"data/no_such_picture.jpg"}, {}, {"data/no_such_picture.jpg"}},
      {"dropped", {"data/backgnd2.jpg"}, {"data/msg_level2.tga"}, {"data/backgnd2.jpg", "data/msg_level2.tga"}},
      {"in another order", {"data/toolbar.jpg", "data/walkboy1.tga"}, {}, {"data/walkboy1.tga", "data/toolbar.jpg"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    DOB_ImageReleaseAll();
    std::vector<Loaded> direct;
    for (const std::string& name : c.loads) direct.push_back(Load(name));
    DOB_ImageReleaseAll();
    PreloadImages(c.preload);
    WaitForImagePreload();
    if (!c.replaced.empty()) PreloadImages(c.replaced);
    WaitForImagePreload();
    for (size_t i = 0; i < c.loads.size(); ++i) {
      const Loaded ahead = Load(c.loads[i]);
      EXPECT_EQ(ahead.handle, direct[i].handle) << c.loads[i];
      EXPECT_EQ(ahead.width, direct[i].width) << c.loads[i];
      EXPECT_EQ(ahead.height, direct[i].height) << c.loads[i];
      EXPECT_EQ(ahead.keyed, direct[i].keyed) << c.loads[i];
      EXPECT_TRUE(ahead.pixels == direct[i].pixels) << c.loads[i];
    }
    StopImagePreload();
  }
}

// The worker's decode is the one the load would make, and is taken once.
TEST_F(ImagePreloadTest, TheWorkersDecodeIsTheLoadsDecode) {
  for (const char* name : {"data/backgnd3.jpg", "data/msg_level3.tga"}) {
    SCOPED_TRACE(name);
    const Loaded direct = Load(name);
    ASSERT_GT(direct.handle, 0);
    PreloadImages({name});
    WaitForImagePreload();
    std::unique_ptr<DisplaySurface> surface = TakePreloadedImage(name);
    ASSERT_TRUE(surface);
    ASSERT_EQ(surface->Width(), direct.width);
    ASSERT_EQ(surface->Height(), direct.height);
    EXPECT_EQ(std::memcmp(surface->Pixels(), direct.pixels.data(), direct.pixels.size() * 2), 0);
    // Taken once: the next load decodes it itself.
    EXPECT_FALSE(TakePreloadedImage(name));
  }
}

}  // namespace
}  // namespace fc::test
