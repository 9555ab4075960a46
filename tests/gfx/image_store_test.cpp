// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_store.h"

#include <gtest/gtest.h>

#include <vector>

#include "core/frame_size.h"
#include "gfx/colors.h"
#include "gfx/gfx_parts.h"
#include "gfx_fixture.h"

namespace fc::test {
namespace {

using ImageStoreTest = GfxTest;

// Free handles behave as a stack. Releasing 1 and then 3 leaves 3 on top, so the next two images
// get 3 and then 1. A handle kept after its release may therefore lead to a different image later.
TEST_F(ImageStoreTest, HandlesComeInOrderAndReleasedOnesFirst) {
  EXPECT_EQ(DOB_ImageCreate(2, 2), 1);
  EXPECT_EQ(DOB_ImageCreate(2, 2), 2);
  EXPECT_EQ(DOB_ImageCreate(2, 2), 3);
  DOB_ImageRelease(2);
  EXPECT_EQ(DOB_ImageCreate(2, 2), 2);
  // The most recently released handle is handed out first.
  DOB_ImageRelease(1);
  DOB_ImageRelease(3);
  EXPECT_EQ(DOB_ImageCreate(2, 2), 3);
  EXPECT_EQ(DOB_ImageCreate(2, 2), 1);
}

TEST_F(ImageStoreTest, TableGrowsByFiftyFromTheTopOfTheNewRange) {
  std::vector<ImageHandle> handles;
  for (int i = 0; i < 51; ++i) handles.push_back(DOB_ImageCreate(2, 2));
  EXPECT_EQ(handles[48], 49);
  // Handles 1 to 49 use up the first fifty slots, as 0 is not handed out. The 50th image makes the
  // table grow from 50 to 100 slots, and the new ones are given out downwards: 99, then 98.
  EXPECT_EQ(handles[49], 99);  // the 50th live image
  EXPECT_EQ(handles[50], 98);
  EXPECT_EQ(ImageStoreSlotCount(), 100u);
  // After the engine shutdown the table starts over.
  DOB_ImageReleaseAll();
  EXPECT_EQ(ImageStoreLiveCount(), 0u);
  EXPECT_EQ(DOB_ImageCreate(2, 2), 1);
}

TEST_F(ImageStoreTest, InvalidHandlesGiveNeutralValues) {
  DOB_ImageCreate(4, 4);  // handle 1 exists; the others do not
  // Zero, a negative number, a free number next to the live handle and one far past the table. The
  // failure value differs by call, -1 for sizes and fills but 0 for blits and lines, so callers
  // can't test them all alike.
  for (ImageHandle bad : {0, -1, 2, 1000}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(DOB_ImageIsValid(bad), 0);
    EXPECT_EQ(DOB_ImageGetWidth(bad), -1);
    EXPECT_EQ(DOB_ImageGetHeight(bad), -1);
    EXPECT_EQ(DOB_ImageGetPitch(bad), -1);
    EXPECT_EQ(DOB_ImageLock(bad), nullptr);
    EXPECT_EQ(DOB_ImageUnlock(bad), -1);
    EXPECT_EQ(DOB_ImageHasColorKey(bad), -1);
    EXPECT_EQ(DOB_ImageGetColorKey(bad), 0xFFFF);
    EXPECT_EQ(DOB_ImageSetColorKey(bad, kKeyMagenta), 0);
    EXPECT_EQ(DOB_ImageClearColorKey(bad), 0);
    EXPECT_EQ(DOB_ImageGetPixel(bad, 0, 0), 0u);
    EXPECT_EQ(DOB_ImageBlit(1, 0, 0, bad, 0, 0, -1, -1), 0);
    EXPECT_EQ(DOB_ImageBlit(bad, 0, 0, 1, 0, 0, -1, -1), 0);
    EXPECT_EQ(DOB_ImageFill(bad, 0), -1);
    EXPECT_EQ(DOB_ImageLine(bad, 0, 0, 1, 1, 0), 0);
    EXPECT_EQ(DOB_ImageDuplicate(bad), -1);
    EXPECT_EQ(DOB_ImageTransform(bad, 0, 0, 0, 0, 0), -1);
    // Releasing a handle with nothing behind it still answers 1, so the result doesn't tell
    // whether an image went away.
    EXPECT_EQ(DOB_ImageRelease(bad), 1);
  }
  EXPECT_EQ(ImageStoreLiveCount(), 1u);
}

TEST_F(ImageStoreTest, NothingHappensWhileTheEngineIsNotRunning) {
  ImageHandle image = DOB_ImageCreate(4, 4);
  SetEngineRunning(false);
  EXPECT_EQ(DOB_ImageCreate(4, 4), 0);
  EXPECT_EQ(DOB_ImageIsValid(image), 0);
  EXPECT_EQ(DOB_ImageLock(image), nullptr);
  // A stopped engine gives 0 here, where a bad handle under a running engine gives -1; release
  // likewise gives 0 instead of 1.
  EXPECT_EQ(DOB_ImageFill(image, 0xFFFFFF), 0);
  EXPECT_EQ(DOB_ImageRelease(image), 0);
  SetEngineRunning(true);
  EXPECT_EQ(ImageStoreLiveCount(), 1u);
  EXPECT_EQ(DOB_ImageGetPixel(image, 0, 0), 0u);  // the fill did not happen
}

TEST_F(ImageStoreTest, ColourConversionsAreExactBitMoves) {
  struct Case {
    // COLORREF holds red in its low byte and blue in the high one, the reverse of RGB565. 0xC81400
    // has blue 0xC8 >> 3 = 25, green 0x14 >> 2 = 5 and red 0, which gives 5 << 5 | 25 = 0x00B9.
    COLORREF colour;
    uint16_t rgb565;
    // The way back shifts the bits up and leaves the low ones 0, so white returns as 0xF8FCF8 and
    // not 0xFFFFFF. Comparisons with a colour read from a picture must allow for that.
    COLORREF back;
  } cases[] = {
      {0xFF00FF, 0xF81F, 0xF800F8},  // magenta, the sprite key
      {0xF800F8, 0xF81F, 0xF800F8},
      {0x0000FF, 0xF800, 0x0000F8},  // red
      {0x00FF00, 0x07E0, 0x00FC00},  // green
      {0xFF0000, 0x001F, 0xF80000},  // blue
      {0xFFFFFF, 0xFFFF, 0xF8FCF8},
      {0xC81400, 0x00B9, 0xC81400},  // the hi-score text colour
      {0x070707, 0x0020, 0x000400},  // bits below the 5/6/5 are dropped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    EXPECT_EQ(ColorToRgb565(c.colour), c.rgb565);
    EXPECT_EQ(Rgb565ToColor(c.rgb565), c.back);
  }
}

// Destination 8 x 6, all 0; source 16 x 4 with pixel (x, y) = 1 + x + 16 y.
TEST_F(ImageStoreTest, ClippedCopyAtEveryEdge) {
  struct Area {
    int left = 0, top = 0, width = 0, height = 0;
  };
  struct Case {
    const char* name;
    int x = 0, y = 0;  // where the copy is asked to land
    Area source{};     // the source rectangle asked for
    int result = 1;
    Area lands{};              // what lands in the destination; none by default
    int fromX = 0, fromY = 0;  // the source pixel landing at its top left
  } cases[] = {
      {.name = "inside", .x = 2, .y = 1, .source = {0, 0, 4, 3}, .lands = {2, 1, 4, 3}},
      {.name = "source offset", .x = 1, .y = 1, .source = {5, 1, 3, 2}, .lands = {1, 1, 3, 2}, .fromX = 5, .fromY = 1},
      {.name = "left of the destination",
       .x = -10,
       .y = 1,
       .source = {0, 0, 12, 3},
       .lands = {0, 1, 2, 3},
       .fromX = 10},
      {.name = "cut at the right", .x = 6, .y = 1, .source = {0, 0, 4, 3}, .lands = {6, 1, 2, 3}},
      {.name = "x equal to the width", .x = 8, .y = 1, .source = {0, 0, 4, 3}},
      {.name = "x beyond the width", .x = 9, .y = 1, .source = {0, 0, 4, 3}},
      {.name = "above the destination", .x = 1, .y = -2, .source = {0, 0, 3, 3}, .lands = {1, 0, 3, 1}, .fromY = 2},
      {.name = "cut at the bottom", .x = 1, .y = 5, .source = {0, 0, 3, 3}, .lands = {1, 5, 3, 1}},
      {.name = "y equal to the height", .x = 1, .y = 6, .source = {0, 0, 3, 3}},
      {.name = "y beyond the height", .x = 1, .y = 7, .source = {0, 0, 3, 3}},
      {.name = "top-left corner",
       .x = -1,
       .y = -1,
       .source = {0, 0, 3, 3},
       .lands = {0, 0, 2, 2},
       .fromX = 1,
       .fromY = 1},
      {.name = "wider on both sides", .x = -2, .source = {0, 0, 16, 1}, .lands = {0, 0, 8, 1}, .fromX = 2},
      {.name = "width -1 to the source edge", .source = {12, 0, -1, 1}, .lands = {0, 0, 4, 1}, .fromX = 12},
      {.name = "height -1 to the source edge", .source = {0, 1, 1, -1}, .lands = {0, 0, 1, 3}, .fromY = 1},
      {.name = "negative width", .source = {0, 0, -2, 1}, .result = 0},
      {.name = "zero height", .source = {0, 0, 2, 0}},
      {.name = "source rectangle leaves the source", .source = {14, 0, 4, 1}},
      {.name = "entirely left of the destination", .x = -20, .source = {0, 0, 16, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DOB_ImageReleaseAll();
    ImageHandle source = MakeImage(16, 4, [](int x, int y) { return uint16_t(1 + x + 16 * y); });
    ImageHandle dest = DOB_ImageCreate(8, 6);
    const Area& from = c.source;
    EXPECT_EQ(DOB_ImageBlit(dest, c.x, c.y, source, from.left, from.top, from.width, from.height), c.result);
    for (int y = 0; y < 6; ++y) {
      for (int x = 0; x < 8; ++x) {
        const Area& l = c.lands;
        bool inside = x >= l.left && x < l.left + l.width && y >= l.top && y < l.top + l.height;
        uint16_t expected = inside ? uint16_t(1 + (c.fromX + x - l.left) + 16 * (c.fromY + y - l.top)) : 0;
        ASSERT_EQ(Pixel565(dest, x, y), expected) << "at " << x << "," << y;
      }
    }
  }
}

// A 4 x 1 source of magenta, black, white and green copied over a field of
// 0x1234 with a key set from various colours.
TEST_F(ImageStoreTest, KeyColoursThatKeyAlike) {
  const uint16_t row[4] = {0xF81F, 0x0000, 0xFFFF, 0x07E0};
  struct Case {
    COLORREF key;
    // The key is cut to 5/6/5 bits before it is matched, so 0xFA03FC becomes 0xF800F8, the same as
    // magenta. Hidden and reported values part ways for green: the getter gives 0x07E0 although
    // green pixels are copied.
    uint16_t skipped;     // the source value the key hides
    int reportedKey;      // DOB_ImageGetColorKey
  } cases[] = {
      {0xFF00FF, 0xF81F, 0xF81F},
      {0xF800F8, 0xF81F, 0xF81F},  // the same entry once masked
      {0xFA03FC, 0xF81F, 0xF81F},  // low bits do not matter either
      {0x000000, 0x0000, 0x0000},
      {0xFFFFFF, 0xFFFF, 0xFFFF},
      {0xF8FCF8, 0xFFFF, 0xFFFF},
      {0x00FF00, 0x0000, 0x07E0},  // not a cached colour: black becomes transparent
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    DOB_ImageReleaseAll();
    ImageHandle source = MakeImage(4, 1, [&](int x, int) { return row[x]; });
    ImageHandle dest = MakeImage(4, 1, [](int, int) { return uint16_t(0x1234); });
    ASSERT_EQ(DOB_ImageSetColorKey(source, c.key), 1);
    EXPECT_EQ(DOB_ImageHasColorKey(source), 1);
    EXPECT_EQ(DOB_ImageGetColorKey(source), c.reportedKey);
    DOB_ImageBlitWhole(dest, 0, 0, source);
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(Pixel565(dest, x, 0), row[x] == c.skipped ? 0x1234 : row[x]) << x;
  }
}

TEST_F(ImageStoreTest, ClearedKeyCopiesOpaqueAndReadsAsNoKey) {
  ImageHandle source = MakeImage(2, 1, [](int, int) { return kKeyMagenta565; });
  ImageHandle dest = DOB_ImageCreate(2, 1);
  DOB_ImageSetColorKey(source, kKeyMagenta);
  EXPECT_EQ(DOB_ImageClearColorKey(source), 1);
  EXPECT_EQ(DOB_ImageHasColorKey(source), 0);
  // 0xFFFF is also what a white key reports, so it takes DOB_ImageHasColorKey to tell the two
  // apart.
  EXPECT_EQ(DOB_ImageGetColorKey(source), 0xFFFF);
  DOB_ImageBlitWhole(dest, 0, 0, source);
  EXPECT_EQ(Pixel565(dest, 1, 0), kKeyMagenta565);
}

TEST_F(ImageStoreTest, PixelReads) {
  ImageHandle image = MakeImage(4, 2, [](int x, int y) { return x == 1 && y == 1 ? kKeyMagenta565 : 0; });
  EXPECT_EQ(DOB_ImageGetPixel(image, 1, 1), 0xF800F8u);
  for (auto [x, y] : {std::pair{-1, 0}, {0, -1}, {4, 0}, {0, 2}})
    EXPECT_EQ(DOB_ImageGetPixel(image, x, y), 0u) << x << "," << y;
}

// A strip of three 2-pixel frames A, B, C; pixel = frame * 16 + column * 4 + row + 1.
TEST_F(ImageStoreTest, MirroringAStripReversesItsFrames) {
  ImageHandle strip = MakeImage(6, 2, [](int x, int y) { return uint16_t((x / 2) * 16 + (x % 2) * 4 + y + 1); });
  DOB_ImageSetColorKey(strip, kKeyMagenta);
  // Mode 1 mirrors left to right, and a width and height of 0 take the whole image. The strip is
  // flipped as one picture, so code that picks frames by index must count from the other end
  // afterwards.
  ImageHandle mirrored = DOB_ImageTransform(strip, 1, 0, 0, 0, 0);
  ASSERT_GT(mirrored, 0);
  EXPECT_EQ(DOB_ImageGetWidth(mirrored), 6);
  EXPECT_EQ(DOB_ImageGetHeight(mirrored), 2);
  EXPECT_EQ(DOB_ImageGetColorKey(mirrored), 0xF81F);
  for (int k = 0; k < 3; ++k)
    for (int c = 0; c < 2; ++c)
      for (int r = 0; r < 2; ++r)
        EXPECT_EQ(Pixel565(mirrored, k * 2 + c, r), (2 - k) * 16 + (1 - c) * 4 + r + 1)
            << "frame " << k << " column " << c << " row " << r;
}

TEST_F(ImageStoreTest, TransformCopiesARectangleWithoutKey) {
  ImageHandle source = MakeImage(6, 4, [](int x, int y) { return uint16_t(1 + x + 10 * y); });
  // Mode 0 copies without mirroring. The rectangle is x, y, width, height, so (0, 0) of the part
  // is source (2, 1) with the value 13, and (1, 1) is source (3, 2) with 24.
  ImageHandle part = DOB_ImageTransform(source, 0, 2, 1, 2, 2);
  ASSERT_GT(part, 0);
  EXPECT_EQ(DOB_ImageHasColorKey(part), 0);
  EXPECT_EQ(Pixel565(part, 0, 0), 1 + 2 + 10);
  EXPECT_EQ(Pixel565(part, 1, 1), 1 + 3 + 20);
  EXPECT_EQ(DOB_ImageTransform(source, 2, 0, 0, 0, 0), -1);  // no such mode
}

TEST_F(ImageStoreTest, DuplicateKeepsKeyPixelsAndKey) {
  ImageHandle source = MakeImage(4, 2, [](int x, int) { return x == 0 ? kKeyMagenta565 : uint16_t(0x0841 * x); });
  DOB_ImageSetColorKey(source, kKeyMagenta);
  // The source has its key set while it is duplicated. A keyed copy would leave column 0 at the 0
  // of a fresh image, so the key must not act on this copy, yet both images must have it
  // afterwards.
  ImageHandle copy = DOB_ImageDuplicate(source);
  ASSERT_GT(copy, 0);
  EXPECT_EQ(Pixel565(copy, 0, 1), kKeyMagenta565);  // copied, not skipped
  EXPECT_EQ(Pixel565(copy, 3, 0), 0x0841 * 3);
  EXPECT_EQ(DOB_ImageGetColorKey(copy), 0xF81F);
  EXPECT_EQ(DOB_ImageHasColorKey(source), 1);
}

TEST_F(ImageStoreTest, ResizeTakesTheNearestPixel) {
  ImageHandle source = MakeImage(2, 2, [](int x, int y) { return uint16_t(1 + x + 2 * y); });
  DOB_ImageSetColorKey(source, kKeyWhite);
  ImageHandle big = DOB_ImageResize(source, 4, 4);
  ASSERT_GT(big, 0);
  EXPECT_EQ(DOB_ImageGetColorKey(big), 0xFFFF);
  // Integer division turns each source pixel into a 2 x 2 block: (3, 2) reads source (1, 1), which
  // is 1 + 1 + 2 = 4.
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Pixel565(big, x, y), 1 + x / 2 + 2 * (y / 2));
  ImageHandle small = DOB_ImageResize(big, 2, 2);
  EXPECT_EQ(Pixel565(small, 1, 1), 4);
}

TEST_F(ImageStoreTest, RawBlitFindsImagesByAddress) {
  // Several images, so that the address look-up has neighbours to confuse.
  ImageHandle before = DOB_ImageCreate(8, 8);
  ImageHandle source = MakeImage(8, 4, [](int x, int y) { return x == 3 ? kKeyMagenta565 : uint16_t(1 + x + 8 * y); });
  ImageHandle dest = MakeImage(10, 6, [](int, int) { return uint16_t(0x5555); });
  ImageHandle after = DOB_ImageCreate(8, 8);
  (void)before;
  (void)after;
  DOB_ImageSetColorKey(source, kKeyWhite);  // its own key must survive the raw copy
  // The raw calls take pixel pointers but pitches in bytes: 16 for 8 pixels, 20 for 10. The
  // position is inside the pointer, s + 8 + 2 being row 1, column 2, so the image has to be found
  // from the address.
  uint16_t* s = DOB_ImageLock(source);
  uint16_t* d = DOB_ImageLock(dest);
  // Source (2, 1), 3 x 2 block, keyed with magenta, to destination (4, 3).
  DOB_BlitRaw(s + 8 + 2, 16, d + 3 * 10 + 4, 20, 3, 2, kKeyMagenta565, 0);
  EXPECT_EQ(Pixel565(dest, 4, 3), 1 + 2 + 8);
  EXPECT_EQ(Pixel565(dest, 5, 3), 0x5555);  // source column 3 is magenta
  EXPECT_EQ(Pixel565(dest, 6, 4), 1 + 4 + 16);
  EXPECT_EQ(Pixel565(dest, 7, 3), 0x5555);
  EXPECT_EQ(DOB_ImageGetColorKey(source), 0xFFFF);
  EXPECT_EQ(DOB_ImageHasColorKey(source), 1);
  // Opaque: the magenta column lands too.
  DOB_CopyRaw(s + 8 + 2, 16, d + 3 * 10 + 4, 20, 3, 2);
  EXPECT_EQ(Pixel565(dest, 5, 3), kKeyMagenta565);
  EXPECT_EQ(DOB_ImageHasColorKey(source), 1);
}

TEST_F(ImageStoreTest, RawBlitIgnoresWhatIsNotInTheStore) {
  ImageHandle image = MakeImage(8, 2, [](int x, int) { return uint16_t(x + 1); });
  uint16_t* pixels = DOB_ImageLock(image);
  // 0x7777 is none of the image's values 1 to 8, so a pixel that crossed over in either direction
  // would stand out.
  std::vector<uint16_t> outside(16, 0x7777);
  struct Case {
    const char* name;
    const uint16_t* source;
    uint32_t sourcePitch;
    uint16_t* dest;
    uint32_t destPitch;
  } cases[] = {
      {"from a buffer outside the store", outside.data(), 16, pixels, 16},
      {"into a buffer outside the store", pixels, 16, outside.data(), 16},
      {"source pitch not the image's", pixels + 8, 12, pixels, 16},
      {"destination pitch not the image's", pixels + 8, 16, pixels, 18},
      {"null source", nullptr, 16, pixels, 16},
      {"zero pitch", pixels + 8, 0, pixels, 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DOB_CopyRaw(c.source, c.sourcePitch, c.dest, c.destPitch, 2, 1);
    for (int x = 0; x < 8; ++x) EXPECT_EQ(pixels[x], x + 1);
    for (uint16_t v : outside) EXPECT_EQ(v, 0x7777);
  }
  // Just past the image's last pixel lies outside it.
  DOB_CopyRaw(pixels, 16, pixels + 16, 16, 2, 1);
  EXPECT_EQ(pixels[0], 1);
}

// An 8 x 3 buffer, pitch 8, outside the store: the fill works on any buffer.
TEST_F(ImageStoreTest, RawFillWritesPixelPairs) {
  struct Case {
    uint32_t x, y, width, height;
    // The start is rounded down to an even column and at least two pixels are written. x = 3 with
    // width 3 changes columns 2 to 4, and x = 5 with width 1 changes 4 and 5, so an odd x or a
    // width of 1 touches a neighbour.
    int first, last;  // columns that change in each row y .. y + height - 1
  } cases[] = {
      {2, 0, 2, 1, 2, 3},
      {3, 0, 2, 1, 2, 3},  // starts at the even pixel below
      {2, 1, 3, 2, 2, 4},
      {3, 1, 3, 1, 2, 4},
      {2, 0, 1, 1, 2, 3},  // a width of 1 changes two
      {5, 2, 1, 1, 4, 5},
      {0, 0, 8, 3, 0, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y << " " << c.width << "x" << c.height);
    std::vector<uint16_t> buffer(24, 0);
    // The pitch here counts pixels, 8 per row, unlike the byte pitches of DOB_BlitRaw and
    // DOB_CopyRaw.
    DOB_FillRaw16(buffer.data(), 8, c.x, c.y, c.width, c.height, 0xABCD);
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x) {
        bool changed = y >= int(c.y) && y < int(c.y + c.height) && x >= c.first && x <= c.last;
        EXPECT_EQ(buffer[y * 8 + x], changed ? 0xABCD : 0) << x << "," << y;
      }
  }
}

TEST_F(ImageStoreTest, FillsAndLines) {
  ImageHandle image = DOB_ImageCreate(6, 4);
  EXPECT_EQ(DOB_ImageFill(image, 0x0000FF), 1);
  EXPECT_EQ(Pixel565(image, 5, 3), 0xF800);
  EXPECT_EQ(DOB_ImageFillRect(image, 1, 1, 2, 2, 0xFFFFFF), 1);
  EXPECT_EQ(Pixel565(image, 1, 1), 0xFFFF);
  EXPECT_EQ(Pixel565(image, 2, 2), 0xFFFF);
  EXPECT_EQ(Pixel565(image, 3, 2), 0xF800);
  EXPECT_EQ(DOB_ImageFillRect(image, 5, 0, 2, 1, 0), 0);  // reaches outside: refused
  EXPECT_EQ(Pixel565(image, 5, 0), 0xF800);

  ImageHandle lines = DOB_ImageCreate(6, 4);
  EXPECT_EQ(DOB_ImageLine(lines, 0, 0, 4, 0, 0xFFFFFF), 1);
  EXPECT_EQ(Pixel565(lines, 3, 0), 0xFFFF);
  EXPECT_EQ(Pixel565(lines, 4, 0), 0);  // the end point is not drawn
  EXPECT_EQ(DOB_ImageLine(lines, -3, 3, 9, 3, 0xFFFFFF), 1);  // clipped, not refused
  EXPECT_EQ(Pixel565(lines, 0, 3), 0xFFFF);
  EXPECT_EQ(Pixel565(lines, 5, 3), 0xFFFF);

  ImageHandle frame = DOB_ImageCreate(6, 4);
  // The far sides lie at x + width and y + height, so this 3 x 3 frame spans columns 1 to 4 and
  // rows 0 to 3, one more each way than a fill of that size. The result is 0 even though the frame
  // is drawn.
  EXPECT_EQ(DOB_ImageFrameRect(frame, 1, 0, 3, 3, 0xFFFFFF), 0);
  for (auto [x, y] : {std::pair{1, 0}, {3, 0}, {1, 2}, {4, 3}, {4, 1}, {2, 3}})
    EXPECT_EQ(Pixel565(frame, x, y), 0xFFFF) << x << "," << y;
  EXPECT_EQ(Pixel565(frame, 2, 1), 0);
}

TEST_F(ImageStoreTest, BackBufferReleaseOnlyRemovesTheEntry) {
  ImageHandle screen = DOB_ImageRegisterBackBuffer();
  ASSERT_GT(screen, 0);
  EXPECT_EQ(DOB_ImageRegisterBackBuffer(), screen);
  EXPECT_EQ(DOB_ImageGetWidth(screen), kFrameWidth);
  EXPECT_EQ(DOB_ImageGetHeight(screen), kFrameHeight);
  DOB_ImageFill(screen, 0x0000FF);
  uint16_t* pixels = DOB_ImageLock(screen);
  EXPECT_EQ(pixels, BoundGfx().display.BackBuffer()->Pixels());
  DOB_ImageRelease(screen);
  EXPECT_EQ(DOB_ImageIsValid(screen), 0);
  ASSERT_NE(BoundGfx().display.BackBuffer(), nullptr);
  EXPECT_EQ(BoundGfx().display.BackBuffer()->Pixels(), pixels);
  EXPECT_EQ(pixels[kFrameWidth * kFrameHeight - 1], 0xF800);
  // Shutdown leaves it alone as well.
  ImageHandle again = DOB_ImageRegisterBackBuffer();
  DOB_ImageReleaseAll();
  EXPECT_EQ(BoundGfx().display.BackBuffer()->Pixels(), pixels);
  (void)again;
}

}  // namespace
}  // namespace fc::test
