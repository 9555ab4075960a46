// SPDX-FileCopyrightText: Flitcatch contributors
// SPDX-License-Identifier: GPL-3.0-or-later
#include "gfx/image_obj.h"

#include <gtest/gtest.h>

#include "gfx/framebuffer.h"
#include "gfx/gfx_parts.h"
#include "gfx_fixture.h"

namespace fc::test {
namespace {

constexpr uint16_t kMagenta = 0xF81F;

// Background pixel (x, y) of the test worlds; never 0 and never magenta.
uint16_t Ground(int x, int y) { return uint16_t(0x2000 + x + 7 * y); }

class ImageObjTest : public GfxTest {
 protected:
  // A world of width x height over a patterned background, camera at the
  // origin with a view of viewWidth x viewHeight.
  void MakeWorld(int width, int height, uint32_t viewWidth, uint32_t viewHeight) {
    background_ = MakeImage(width, height, Ground);
    world_ = std::make_unique<Framebuffer>(uint32_t(width), uint32_t(height));
    ASSERT_TRUE(world_->SetBackground(background_));
    BoundGfx().scene.World = world_.get();
    BoundGfx().scene.ViewWidth = viewWidth;
    BoundGfx().scene.ViewHeight = viewHeight;
    world_->SetViewOrigin();
  }
  void MoveCamera(uint32_t x, uint32_t y) {
    BoundGfx().scene.CameraX = x;
    BoundGfx().scene.CameraY = y;
    world_->SetViewOrigin();
  }
  uint16_t World(int x, int y) { return world_->pixels[y * int(world_->width) + x]; }

  ImageHandle background_ = 0;
  std::unique_ptr<Framebuffer> world_;
};

// A frame of 40 x 20 (one strip of 2 frames), camera at (100, 10) with a
// view of 200 x 50.
TEST_F(ImageObjTest, ClipToViewAgainstEveryEdge) {
  MakeWorld(400, 100, 200, 50);
  MoveCamera(100, 10);
  // Along one axis: where the frame lands in the view, how much of it is
  // cut off at the start, and how much shows.
  struct Axis {
    uint32_t dest = 0, skip = 0, visible = 0;
  };
  struct Case {
    const char* name;
    uint32_t x = 0, y = 0;
    bool visible = true;
    Axis across{}, down{};
  } cases[] = {
      {.name = "inside", .x = 120, .y = 20, .across = {20, 0, 40}, .down = {10, 0, 20}},
      {.name = "cut on the left", .x = 90, .y = 20, .across = {0, 10, 30}, .down = {10, 0, 20}},
      {.name = "left of the view", .x = 59, .y = 20, .visible = false},
      {.name = "touching the left edge", .x = 60, .y = 20, .across = {0, 40, 0}, .down = {10, 0, 20}},
      {.name = "cut on the right", .x = 280, .y = 20, .across = {180, 0, 20}, .down = {10, 0, 20}},
      {.name = "at the right edge", .x = 300, .y = 20, .across = {200, 0, 0}, .down = {10, 0, 20}},
      {.name = "right of the view", .x = 301, .y = 20, .visible = false},
      {.name = "cut at the top", .x = 120, .y = 5, .across = {20, 0, 40}, .down = {0, 5, 15}},
      {.name = "above the view", .x = 120, .y = 0, .across = {20, 0, 40}, .down = {0, 10, 10}},
      {.name = "cut at the bottom", .x = 120, .y = 50, .across = {20, 0, 40}, .down = {40, 0, 10}},
      {.name = "at the bottom edge", .x = 120, .y = 60, .across = {20, 0, 40}, .down = {50, 0, 0}},
      {.name = "below the view", .x = 120, .y = 61, .visible = false},
      {.name = "left of the world", .x = uint32_t(-5), .y = 20, .visible = false},
  };
  ImageHandle strip = MakeImage(80, 20, [](int, int) { return uint16_t(1); });
  APImageObj sprite(1, 2, strip);
  sprite.SetTarget(world_->pixels, world_->pitch);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sprite.x = c.x;
    sprite.y = c.y;
    ASSERT_EQ(sprite.ClipToView(), c.visible);
    if (!c.visible) continue;
    EXPECT_EQ(sprite.destX, c.across.dest);
    EXPECT_EQ(sprite.skipX, c.across.skip);
    EXPECT_EQ(sprite.visibleWidth, c.across.visible);
    EXPECT_EQ(sprite.destY, c.down.dest);
    EXPECT_EQ(sprite.skipY, c.down.skip);
    EXPECT_EQ(sprite.visibleHeight, c.down.visible);
    EXPECT_EQ(sprite.targetAddress, world_->viewOrigin + size_t{c.down.dest} * world_->width + c.across.dest);
    EXPECT_EQ(sprite.backgroundAddress,
              world_->backgroundViewOrigin + size_t{c.down.dest} * world_->backgroundWidth + c.across.dest);
    EXPECT_EQ(sprite.strips[0].drawnWidth, c.across.visible);
    EXPECT_EQ(sprite.strips[0].drawnHeight, c.down.visible);
  }
}

TEST_F(ImageObjTest, FramesAreEqualSlicesOfTheStrip) {
  // 1730 x 161 in 10 frames: 173 x 161 each, frame 9 from column 1557.
  ImageHandle strip = MakeImage(1730, 161, [](int x, int) { return uint16_t(x + 1); });
  APImageObj sprite(2, 10, strip);
  EXPECT_EQ(sprite.frameWidth, 173u);
  EXPECT_EQ(sprite.frameHeight, 161u);
  EXPECT_EQ(sprite.StripHeight(0), 161);
  // The object has room for two strips but holds one, so the empty slot answers -1.
  EXPECT_EQ(sprite.StripHeight(1), -1);
  ASSERT_TRUE(sprite.SelectFrame(0, 9));
  EXPECT_FALSE(sprite.SelectFrame(0, 10));
  // A refused selection leaves the earlier frame in place.
  EXPECT_EQ(sprite.frame, 9u);
  ImageHandle screen = DOB_ImageCreate(200, 170);
  sprite.worldMode = 0;
  // The pitch is in bytes: 200 pixels of 2 bytes each.
  sprite.SetTarget(DOB_ImageLock(screen), 400);
  sprite.destX = 3;
  sprite.destY = 2;
  sprite.PlaceInTarget();
  sprite.Draw();
  EXPECT_EQ(sprite.frameAddress, DOB_ImageLock(strip) + 1557);
  EXPECT_EQ(sprite.visibleWidth, 172u);  // drawn in pixel pairs
  EXPECT_EQ(Pixel565(screen, 3, 2), 1557 + 1);
  // The last column drawn is 171, because the odd width of 173 is rounded down to 172; column 172
  // of the frame never reaches the screen.
  EXPECT_EQ(Pixel565(screen, 3 + 171, 2 + 160), 1557 + 171 + 1);
  EXPECT_EQ(Pixel565(screen, 3 + 172, 2), 0);
}

TEST_F(ImageObjTest, SelectFrameRefusesMissingStripsAndFrames) {
  APImageObj sprite(2, 3, MakeImage(6, 2, [](int, int) { return uint16_t(1); }));
  ASSERT_TRUE(sprite.SelectFrame(0, 2));
  EXPECT_FALSE(sprite.SelectFrame(1, 0));  // only one strip loaded
  EXPECT_FALSE(sprite.SelectFrame(0, 3));
  EXPECT_EQ(sprite.strip, 0u);
  EXPECT_EQ(sprite.frame, 2u);
}

// Strip: 2 frames of 8 x 4; frame k pixel = 0x4000 + 0x100 k + x, with a
// magenta column 2 in each frame.
TEST_F(ImageObjTest, DrawsKeyedIntoTheWorldAndRestoresOnce) {
  MakeWorld(64, 32, 64, 32);
  ImageHandle strip = MakeImage(16, 4, [](int x, int) {
    return x % 8 == 2 ? kMagenta : uint16_t(0x4000 + 0x100 * (x / 8) + x % 8);
  });
  // The key must be on the image before the sprite is built from it, since transparent is expected
  // to be set straight after construction.
  DOB_ImageSetColorKey(strip, kKeyMagenta);
  APImageObj sprite(1, 2, strip);
  ASSERT_EQ(sprite.transparent, 1);
  sprite.SetTarget(world_->pixels, world_->pitch);
  sprite.SelectFrame(0, 1);
  sprite.x = 10;
  sprite.y = 5;
  ASSERT_TRUE(sprite.ClipToView());
  sprite.MarkDrawn();
  sprite.Draw();
  EXPECT_EQ(World(10, 5), 0x4100);
  EXPECT_EQ(World(12, 5), Ground(12, 5));  // the key lets the background through
  // Last pixel of frame 1, column 7 and row 3: 0x4000 + 0x100 + 7.
  EXPECT_EQ(World(17, 8), 0x4107);
  EXPECT_EQ(World(18, 5), Ground(18, 5));

  EXPECT_EQ(sprite.RestoreDrawn(), 1u);
  for (int y = 5; y < 9; ++y)
    for (int x = 10; x < 18; ++x) ASSERT_EQ(World(x, y), Ground(x, y)) << x << "," << y;
  // The mark is gone: a second restore copies nothing.
  world_->pixels[5 * 64 + 10] = 0x0BAD;
  sprite.RestoreDrawn();
  EXPECT_EQ(World(10, 5), 0x0BAD);
}

TEST_F(ImageObjTest, OddVisibleWidthDrawsEvenButRestoresAll) {
  MakeWorld(64, 16, 64, 16);
  APImageObj sprite(1, 2, MakeImage(62, 2, [](int, int) { return uint16_t(0x4444); }));  // frames of 31
  sprite.SetTarget(world_->pixels, world_->pitch);
  sprite.x = 4;
  sprite.y = 3;
  ASSERT_TRUE(sprite.ClipToView());
  EXPECT_EQ(sprite.visibleWidth, 31u);
  sprite.MarkDrawn();
  sprite.Draw();
  EXPECT_EQ(World(4 + 29, 3), 0x4444);
  EXPECT_EQ(World(4 + 30, 3), Ground(4 + 30, 3));
  // Draw writes only 30 columns, but the recorded width stays at the 31 that ClipToView found.
  EXPECT_EQ(sprite.strips[0].drawnWidth, 31u);
  // Spoils the 31st column, which Draw left alone, to prove that the restore covers the full
  // clipped width.
  world_->pixels[3 * 64 + 4 + 30] = 0x0BAD;
  sprite.RestoreDrawn();
  EXPECT_EQ(World(4 + 30, 3), Ground(4 + 30, 3));
  EXPECT_EQ(World(4 + 31, 3), Ground(4 + 31, 3));
}

TEST_F(ImageObjTest, CameraMovesOnlyMoveTheViewOrigin) {
  MakeWorld(64, 32, 32, 16);
  MoveCamera(20, 8);
  // Row 8 of a 64-pixel-wide world plus column 20, an offset of 532 pixels into both the world and
  // its background.
  EXPECT_EQ(world_->viewOrigin, world_->pixels + 8 * 64 + 20);
  EXPECT_EQ(world_->backgroundViewOrigin, DOB_ImageLock(background_) + 8 * 64 + 20);
  APImageObj sprite(1, 1, MakeImage(4, 2, [](int, int) { return uint16_t(0x4444); }));
  sprite.SetTarget(world_->pixels, world_->pitch);
  sprite.x = 25;
  sprite.y = 10;
  ASSERT_TRUE(sprite.ClipToView());
  sprite.MarkDrawn();
  sprite.Draw();
  EXPECT_EQ(World(25, 10), 0x4444);
  EXPECT_EQ(World(28, 11), 0x4444);
  sprite.RestoreDrawn();
  EXPECT_EQ(World(25, 10), Ground(25, 10));
}

TEST_F(ImageObjTest, WithoutTargetPitchOrImageNothingIsDrawn) {
  MakeWorld(32, 16, 32, 16);
  APImageObj noPitch(1, 1, MakeImage(4, 2, [](int, int) { return uint16_t(0x4444); }));
  noPitch.x = 2;
  noPitch.y = 2;
  ASSERT_TRUE(noPitch.ClipToView());
  noPitch.Draw();
  EXPECT_EQ(World(2, 2), Ground(2, 2));

  const size_t live = ImageStoreLiveCount();
  APImageObj missing({.imageName = "no_such_sprite.tga"});
  EXPECT_EQ(missing.image, -1);
  EXPECT_EQ(ImageStoreLiveCount(), live);
  missing.SetTarget(world_->pixels, world_->pitch);
  missing.ClipToView();
  missing.Draw();
  missing.RestoreDrawn();
  EXPECT_EQ(World(0, 0), Ground(0, 0));
}

TEST_F(ImageObjTest, BufferModeDrawsWhereTheOwnerPlacesIt) {
  ImageHandle screen = DOB_ImageCreate(16, 8);
  APImageObj button(1, 2, MakeImage(8, 2, [](int x, int) { return uint16_t(0x100 + x); }));
  button.worldMode = 0;
  button.SetTarget(DOB_ImageLock(screen), 32);
  button.SelectFrame(0, 1);
  button.destX = 6;
  button.destY = 3;
  button.PlaceInTarget();
  button.Draw();
  // Frame 1 starts at strip column 4, hence 0x104; its last column is 7, hence 0x107 at x = 9.
  EXPECT_EQ(Pixel565(screen, 6, 3), 0x104);
  EXPECT_EQ(Pixel565(screen, 9, 4), 0x107);
  EXPECT_EQ(Pixel565(screen, 10, 3), 0);
  button.RestoreDrawn();  // nothing marked, nothing restored
  EXPECT_EQ(Pixel565(screen, 6, 3), 0x104);
}

TEST_F(ImageObjTest, StripsAreOwnedAndReleasedWithTheObject) {
  const size_t before = ImageStoreLiveCount();
  ImageHandle spareImage = DOB_ImageCreate(4, 2);
  {
    ImageHandle first = DOB_ImageCreate(4, 2);
    ImageHandle second = DOB_ImageCreate(8, 2);
    DOB_ImageSetColorKey(second, kKeyWhite);
    APImageObj sprite(2, 1, first);
    ASSERT_TRUE(sprite.AddStrip(2, second));
    // A refused strip stays with the caller, which is why spareImage is still valid after the
    // sprite is gone, while first and second are released with it.
    EXPECT_FALSE(sprite.AddStrip(1, spareImage));  // full: not taken over
    EXPECT_FALSE(sprite.LoadStrip(1, kKeyMagenta, "x.tga", 1));
    EXPECT_EQ(sprite.stripCount, 2u);
    EXPECT_EQ(sprite.FindStrip(second), 1);
    EXPECT_EQ(sprite.FindStrip(spareImage), -1);
    EXPECT_EQ(sprite.strips[1].transparent, 1);
    EXPECT_EQ(sprite.strips[1].key, 0xFFFF);
    EXPECT_EQ(sprite.strips[1].frameWidth, 4u);
    // The three images are spareImage, first and second; the refused calls added none.
    EXPECT_EQ(ImageStoreLiveCount(), before + 3);
  }
  EXPECT_EQ(ImageStoreLiveCount(), before + 1);
  EXPECT_EQ(DOB_ImageIsValid(spareImage), 1);
}

TEST_F(ImageObjTest, BackgroundMustFitTheWorldBuffer) {
  Framebuffer world(1280, 610);
  ASSERT_GT(world.image, 0);
  ImageHandle tooTall = MakeImage(1280, 611, [](int, int) { return uint16_t(0x7777); });
  EXPECT_FALSE(world.SetBackground(tooTall));
  // The background is one row too tall, and the refusal must come before any copying: the first
  // and last pixels are both still 0.
  EXPECT_EQ(world.pixels[0], 0);
  EXPECT_EQ(world.pixels[1280 * 610 - 1], 0);

  ImageHandle small = MakeImage(100, 50, [](int x, int y) { return Ground(x, y); });
  // Moves the origin away so that the next check can tell that SetBackground puts it back.
  world.viewOrigin = world.pixels + 5;
  EXPECT_TRUE(world.SetBackground(small));
  EXPECT_EQ(world.viewOrigin, world.pixels);
  // Rows are copied one by one at the world's step of 1280 pixels, not the background's 100, and
  // the area beyond the smaller picture stays 0.
  EXPECT_EQ(world.pixels[49 * 1280 + 99], Ground(99, 49));
  EXPECT_EQ(world.pixels[49 * 1280 + 100], 0);
  EXPECT_EQ(world.backgroundPitch, 200u);

  // The help viewer's world: a copy of its background in an image of its own.
  Framebuffer copy(small);
  EXPECT_NE(copy.image, small);
  EXPECT_EQ(copy.width, 100u);
  EXPECT_EQ(copy.pixels[49 * 100 + 99], Ground(99, 49));
  // The copy has its own pixels but still refers to the source image as its background.
  EXPECT_EQ(copy.background, small);
}

}  // namespace
}  // namespace fc::test
