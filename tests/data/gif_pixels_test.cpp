// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
// Every GIF the game ships decodes to the very pixels it always has: the
// RGB565 values of each picture, summed up by FNV-1a over the rows, are the
// ones the game showed before GIF decoding moved to giflib.
#include <cstdint>
#include <map>
#include <string>

#include "data_fixture.h"
#include "gfx/image_decoders.h"
#include "gfx/image_store.h"
#include "platform/picture_decoder.h"
#include "res/data_blocks.h"

namespace fc {
namespace {

uint64_t PixelHash(const uint16_t* px, int width, int height) {
  uint64_t h = 1469598103934665603ull;
  for (int i = 0; i < width * height; ++i) {
    h = (h ^ (px[i] & 0xFF)) * 1099511628211ull;
    h = (h ^ (px[i] >> 8)) * 1099511628211ull;
  }
  return h;
}

// Resource name -> hash of its pixels, decoded without key.
const std::map<std::string, uint64_t>& KnownPixels() {
  static const std::map<std::string, uint64_t> known = {
#include "gif_pixels.inc"
  };
  return known;
}

TEST_F(DataBlocksTest, EveryGifKeepsItsPixels) {
  int checked = 0;
  for (size_t i = 0; i < DataBlockCount(); ++i) {
    const std::string name = DataBlockName(i);
    DataBlockView block;
    ASSERT_TRUE(FindDataBlock(name, block)) << name;
    if (SniffPictureFormat(block.data, block.size) != PictureFormat::Gif) continue;
    SCOPED_TRACE(name);
    ImageHandle h = DOB_ImageLoadPicture(block.data, int(block.size));
    ASSERT_GT(h, 0);
    const uint16_t* px = DOB_ImageLock(h);
    const uint64_t hash = PixelHash(px, DOB_ImageGetWidth(h), DOB_ImageGetHeight(h));
    DOB_ImageUnlock(h);
    DOB_ImageRelease(h);
    auto it = KnownPixels().find(name);
    if (it == KnownPixels().end()) {
      ADD_FAILURE() << "no pixels known for {\"" << name << "\", 0x" << std::hex << hash << "ull},";
      continue;
    }
    EXPECT_EQ(hash, it->second) << std::hex << "{\"" << name << "\", 0x" << hash << "ull},";
    ++checked;
  }
  EXPECT_EQ(size_t(checked), KnownPixels().size());
}

}  // namespace
}  // namespace fc
